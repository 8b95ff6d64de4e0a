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

// Whether the file begins the way the engine's backups begin: a backup this
// program made, which a new backup may replace.
bool isBackupFile(const QString& file);

// Why a backup may not be written to target, in the user's words; empty when
// it may. A backup never replaces a database: not one of this installation
// (databases: the company databases, FIRMA.FDB and the template, as files of
// the data folder), nor any existing file that is not a backup, nor does it
// go into the data folder beside the databases (only its "Yedek"), into the
// program's own folder or into the system's folders. On a server the engine
// writes the file with the server's rights, so there a backup goes only into
// the data folder's "Yedek" under a name the program makes.
QString backupTargetRefusal(const QString& dataFolder, const QString& target, const QStringList& databases);

// A backup writes its file under "<file>.tmp", a restore its database into
// the data folder's "Yarim" (a folder only its owner enters), each holding
// "<unfinished file>.lock" while it runs; the finished file takes its own
// name only once complete. What a killed run left behind is removed by the
// next start of the program, and no company is ever made of it.
QString unfinishedName(const QString& file);
QString unfinishedRestoreName(const QString& target);
// Removes the unfinished files of killed runs from a local data folder's
// "Yarim" and "Yedek" (those whose run still holds its lock stay). Returns
// the names removed.
QStringList removeUnfinishedWork(const QString& dataFolder);

// The engine's backup of the database into target. In a local folder (made
// when missing) the engine writes "<target>.tmp", which replaces target only
// once complete, so a failed run never leaves a broken file under the
// backup's name nor touches an older one; the file is readable by its owner
// only from the start. On a server the engine writes target itself, in a
// folder that has to exist there.
void backupTo(const fb::ConnectParams& params, const QString& target, const fb::ServiceLine& onLine = {},
              const std::atomic_bool* cancel = nullptr);

// Runs work on a thread of its own while this thread's event loop goes on;
// the lines it reports reach onLine here, in order, before the call returns.
// The work's error is thrown again here.
void runAside(const std::function<void(const fb::ServiceLine&)>& work, const fb::ServiceLine& onLine);

// The engine's restore of backup (a path on the machine that serves the
// database) into the new database file target of a local folder: the engine
// writes it in "Yarim", and it takes target's name once complete, so a
// killed restore never leaves a database under a company's name. On a
// server the engine makes target itself.
void restoreTo(const fb::ConnectParams& params, const QString& target, const QString& backup,
               const fb::ServiceLine& onLine = {});

// The user's words for a company database found damaged while in use: the
// writing into it stopped, and the newest backups of the company that can
// bring it back (in a local folder), or the folder that holds them.
QString damageNotice(const QString& dataFolder, const QString& companyCode, const QString& databaseFile);

// The user's words for a backup that could not be written: the file and the
// likely reasons (full disk, a read-only or missing folder).
QString backupFailureText(const QString& target);

}  // namespace velora::app
