#pragma once
// Backups of a company database: where they go and how they are named, the
// daily backup's retention, its on/off setting, and running a long engine
// service beside the event loop so that its window shows the progress.

#include "platform/fb/Services.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velora::app {

// "Yedek" in the data folder, written as the engine takes the folder (a
// server's folder stays a path on the server).
QString backupFolder(const QString& dataFolder);
// The company code as the first part of a backup's file name: letters,
// digits, '-' and '_' kept, anything else turned into '_'.
QString backupPrefix(const QString& companyCode);
// <prefix>_gunluk_<yyyy-MM-dd>.fbk: the automatic backup of a day.
QString dailyBackupName(const QString& companyCode, QDate day);
// <prefix>_<yyyy-MM-dd_HHmmss>.fbk: a backup the user asked for.
QString manualBackupName(const QString& companyCode, const QDateTime& at);
// <prefix>_geri_yukleme_oncesi_<yyyy-MM-dd_HHmmss>.fbk: the live database
// as it was before a restore replaced it.
QString beforeRestoreBackupName(const QString& companyCode, const QDateTime& at);

// Deletes the company's daily backups older than the last keepDays days
// (today counting as one) from a local folder, and the unfinished ".tmp"
// files of daily backups of earlier days; any other file stays. Returns the
// names deleted.
QStringList pruneDailyBackups(const QString& folder, const QString& companyCode, QDate today, int keepDays = 14);

// The automatic daily backup at exit: on unless turned off in
// Ayarlar/Yedek.ini (section YEDEK, key OTOMATIK).
bool autoBackupEnabled(const QString& settingsDir);
bool setAutoBackupEnabled(const QString& settingsDir, bool on, QString* error = nullptr);
// Adds a dated line to Ayarlar/Yedek.log (what the automatic backup did).
void logBackup(const QString& settingsDir, const QString& text);

// A file in a server's folder ("host:/path/x.fbk") as the server's engine
// names it ("/path/x.fbk"); any other name as it is.
QString pathOnServer(const QString& file);

// The engine's backup of the database into target. In a local folder (made
// when missing) the engine writes "<target>.tmp", which replaces target only
// once complete, so a failed run never leaves a broken file under the
// backup's name nor touches an older one. On a server the engine writes
// target itself, in a folder that has to exist there.
void backupTo(const fb::ConnectParams& params, const QString& target, const fb::ServiceLine& onLine = {},
              const std::atomic_bool* cancel = nullptr);

// Runs work on a thread of its own while this thread's event loop goes on;
// the lines it reports reach onLine here, in order, before the call returns.
// The work's error is thrown again here.
void runAside(const std::function<void(const fb::ServiceLine&)>& work, const fb::ServiceLine& onLine);

// The user's words for a backup that could not be written: the file and the
// likely reasons (full disk, a read-only or missing folder).
QString backupFailureText(const QString& target);

}  // namespace velora::app
