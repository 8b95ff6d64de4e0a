#pragma once
// The full check of a company database (the engine's validation of every
// table and index) and when it runs. It reads every page, so it stays off
// the login: the login runs it only after a session of this workstation on
// the company did not end cleanly (the program was killed, the computer went
// down). Besides, the daily backup runs it before each backup, and
// "Yedekle / Geri Yükle" offers it on demand.
//
// A session leaves a mark in the workstation's settings folder (one file per
// company database, so every workstation keeps its own) from the login until
// its connection is closed; a mark found at the next login asks for the
// check. A check that found damage leaves the mark in place, so every later
// login checks again until the database is mended or restored.

#include "platform/fb/Fb.h"

#include <QString>
#include <QStringList>

namespace velora::app {

// The mark's file in the settings folder for the company's database:
// "Oturum_<company>_<short hash of the database file>.acik".
QString sessionMarkFile(const QString& settingsDir, const QString& companyCode, const QString& databaseFile);
// Whether the full check is due at this login (a mark is there).
bool checkDueAtLogin(const QString& settingsDir, const QString& companyCode, const QString& databaseFile);
// Writes the mark (at login, and when a check found damage); false when the
// settings folder cannot be written.
bool markCheckDue(const QString& settingsDir, const QString& companyCode, const QString& databaseFile);
// Removes the mark once the session's connection was closed cleanly.
void clearCheckDue(const QString& settingsDir, const QString& companyCode, const QString& databaseFile);

// The engine's validation of the database: its lines that report a fault,
// empty for a sound database. Throws fb::Error when the check cannot run.
QStringList checkDatabase(const fb::ConnectParams& params);

// Stops the writing through the connection as the engine's own report of
// damage does (the user is told the damage notice at every later write);
// detail: what the check reported.
void stopWritingForDamage(fb::Attachment& attachment, const QString& detail);

// The user's words for damage the check found, before the database was
// opened (the login refuses it).
QString damageFoundText(const QString& databaseFile);

}  // namespace velora::app
