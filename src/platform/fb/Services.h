#pragma once
// The engine's services: validation, backup and restore through the
// services manager of the engine that serves the file (the embedded engine's
// "service_mgr" for a local path, the server's for "host:path"), taking a
// database away from everyone and giving it back, the connections others
// hold, and the refresh of the index statistics.

#include "platform/fb/Attachment.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace velora::fb {

// The engine's online validation of a database's tables and indexes (their
// pages, records and index entries), run through the services manager of the
// engine that serves the file, without taking the database away from others.
// Returns the engine's lines that report a fault, empty for a sound database.
// Throws Error when the validation cannot run (no services manager, no
// right, a file the engine cannot open at all).
QStringList validateDatabase(const ConnectParams& params, int lockTimeoutSeconds = 1);

// A line of a long service's verbose output, as the engine writes it.
using ServiceLine = std::function<void(const QString&)>;

// The engine's backup of params.database into backupFile, a path on the
// machine that serves the database (this one for the embedded engine, the
// server for "host:path"). The database stays in use meanwhile. Each verbose
// line goes to onLine. When *cancel becomes true the service is abandoned
// (checked about once a second) and Error is thrown. The engine writes
// backupFile itself: a failed run may leave a partial file behind.
void backupDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine = {},
                    const std::atomic_bool* cancel = nullptr);
// The engine's restore of backupFile into a new database params.database
// (fails when that file exists), with the page size of the backup.
void restoreDatabase(const ConnectParams& params, const QString& backupFile, const ServiceLine& onLine = {},
                     const std::atomic_bool* cancel = nullptr);
// Takes the database away from everyone (full shutdown), only when nobody is
// attached to it; otherwise throws Error and the database stays in use.
void shutDownDatabase(const ConnectParams& params);
// Opens a shut-down database to everyone again.
void bringDatabaseOnline(const ConnectParams& params);

// Other connections to the attached database (its own left out), as
// "user@address (process)" lines. Only a database's owner or administrator
// sees every connection; any other user sees its own.
QStringList otherAttachments(Attachment& attachment);

// Recounts the selectivity of every active index of the application's
// tables (the engine's own catalogue left alone): the figure the optimizer
// chooses plans by, which ages as the tables grow. progress gets (done,
// total, index name) before each index; returns the number of indexes.
int refreshIndexStatistics(Attachment& attachment,
                           const std::function<void(int, int, const QString&)>& progress = {});

}  // namespace velora::fb
