#pragma once
// Where the program keeps its files: the settings folder "Ayarlar", the
// files shipped with it, and inside the data folder the company list, the
// company databases and the empty company template.

#include <QDateTime>
#include <QString>

namespace velora::data {

// The folders a run of the program uses. Run from a build or an unpacked
// folder, the program keeps what it writes beside itself, as "Ayarlar" and
// "Rapor" there, and the data by default in "veri" there. Installed (its
// shipped files in ../share/velora next to the executable's folder, e.g.
// /usr/bin and /usr/share/velora) it keeps them in the user's folders:
// <config>/velora/Ayarlar and, by default, the data in <data>/velora/veri,
// unless the program's folder holds a writable "Ayarlar" of its own.
struct ProgramFolders {
    QString home;        // holds "Ayarlar" and the user's "Rapor"
    QString settings;    // <home>/Ayarlar
    QString dataFolder;  // the data folder offered when none is set yet
    bool inUserFolders = false;
};
// programDir: the executable's folder; configHome and dataHome: the user's
// configuration and data folders (~/.config, ~/.local/share).
ProgramFolders chooseProgramFolders(const QString& programDir, const QString& configHome, const QString& dataHome);
ProgramFolders programFolders();  // for this process
QString settingsFolder();         // programFolders().settings
// A file shipped with the program (templates, pictures): beside the
// executable, else in the installed ../share/velora; the first path when
// neither exists.
QString shippedFile(const QString& relativePath);
QString shippedFile(const QString& relativePath, const QString& programDir);
// A data folder on a database server, written the way the engine takes it:
// "host:/path", "host/port:/path", "[v6 address]:/path" or a URL form
// ("inet://host:port/path"). A local folder of that look wins. Databases in
// it are made through the server, never by copying files.
bool isServerFolder(const QString& folder);
QString firmaDatabaseFile(const QString& dataFolder);     // <data>/FIRMA.FDB
QString templateDatabaseFile(const QString& dataFolder);  // <data>/Bos_Data/DATA.FDB
// The file of a company's database. New files are named <DATA_YOL>.FDB; an
// existing file whose extension differs only in letter case (".Fdb") is
// found as well, since the file system may be case sensitive.
QString companyDatabaseFile(const QString& dataFolder, const QString& dataYol);
// Name of a new company's database: year_hours_minutes_seconds of the moment.
QString newCompanyDatabaseName(const QDateTime& moment);

// Connection settings kept in Ayarlar/Db_Ayar.ini.
struct DbSettings {
    QString dataFolder;  // section DB_YOL, key "Veri Tabani Yol"
    QString user;        // section BAGLANTI, key KULLANICI
    QString password;    // section BAGLANTI, key SIFRE
};
DbSettings readDbSettings(const QString& settingsDir);
// Writes Db_Ayar.ini (creating the folder); false when it cannot be written,
// the file then left as it was and *error holding the system's reason.
bool writeDbSettings(const QString& settingsDir, const DbSettings& settings, QString* error = nullptr);

}  // namespace velora::data
