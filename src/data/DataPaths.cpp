/*
 * Works out where settings, shipped files and databases lie, and reads and writes the connection
 * settings. programFolders() feeds the real system locations into chooseProgramFolders(), and
 * settingsFolder() takes its answer from there. The database functions only build path text from a
 * data folder, which may also be a server reference. No state is kept, so each call looks at the
 * disk again.
 */
#include "data/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include "platform/ini/IniFile.h"

namespace velora::data {

static QString installedShareFolder(const QString& programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/velora"));
}

// A writable "Ayarlar" beside the program wins even when the shared folder exists. The user's
// folders are chosen only if the shared folder exists and "Ayarlar" is missing or read-only; for a
// program in /usr/bin that shared folder is /usr/share/velora. Nothing is created here.
ProgramFolders chooseProgramFolders(const QString& programDir, const QString& configHome, const QString& dataHome)
{
    const QString own = QDir(programDir).filePath(QStringLiteral("Ayarlar"));
    const QFileInfo ownInfo(own);
    const bool ownUsable = ownInfo.isDir() && ownInfo.isWritable();
    const bool installed = QFileInfo(installedShareFolder(programDir)).isDir();
    ProgramFolders f;
    f.inUserFolders = installed && !ownUsable;
    if (f.inUserFolders) {
        f.home = QDir(configHome).filePath(QStringLiteral("velora"));
        f.dataFolder = QDir(dataHome).filePath(QStringLiteral("velora/veri"));
    } else {
        f.home = programDir;
        f.dataFolder = QDir(programDir).filePath(QStringLiteral("veri"));
    }
    f.settings = QDir(f.home).filePath(QStringLiteral("Ayarlar"));
    return f;
}

ProgramFolders programFolders()
{
    return chooseProgramFolders(QCoreApplication::applicationDirPath(),
                                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString settingsFolder() { return programFolders().settings; }

QString shippedFile(const QString& relativePath)
{
    return shippedFile(relativePath, QCoreApplication::applicationDirPath());
}

// A copy beside the program takes precedence over the installed one. If neither exists, the path
// beside the program is returned, so a result does not prove that the file is there.
QString shippedFile(const QString& relativePath, const QString& programDir)
{
    const QString beside = QDir(programDir).filePath(relativePath);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(installedShareFolder(programDir)).filePath(relativePath);
    return QFileInfo::exists(installed) ? installed : beside;
}

// Plain text joining leaves a server reference as it stands: "host:/db" and "FIRMA.FDB" give
// "host:/db/FIRMA.FDB".
static QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return QLatin1Char('/') + name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isServerFolder(const QString& folder)
{
    static const QRegularExpression server(QStringLiteral(
        "^(?:[A-Za-z][A-Za-z0-9+.-]*://|(?:[A-Za-z0-9._-]+|\\[[0-9A-Fa-f:.]+\\])(?:/[A-Za-z0-9_-]+)?:).+"));
    return server.match(folder).hasMatch() && !QFileInfo::exists(folder);
}

QString firmaDatabaseFile(const QString& dataFolder) { return join(dataFolder, QStringLiteral("FIRMA.FDB")); }

QString templateDatabaseFile(const QString& dataFolder)
{
    return join(dataFolder, QStringLiteral("Bos_Data/DATA.FDB"));
}

QString companyDatabaseFile(const QString& dataFolder, const QString& dataYol)
{
    const QString preferred = join(dataFolder, dataYol + QStringLiteral(".FDB"));
    // A server reference (host:path) cannot be looked at from here.
    const QFileInfo info(preferred);
    if (!info.isAbsolute() || info.exists())
        return preferred;
    const QDir dir(dataFolder);
    // Name filters in QDir ignore case by default, so this can also return names whose main part
    // differs in case. The loop accepts any case in the extension only: for "Abc" it takes
    // "Abc.fdb" and passes over "ABC.fdb".
    const QStringList matches =
        dir.entryList({dataYol + QStringLiteral(".fdb")}, QDir::Files, QDir::Name);
    for (const QString& m : matches)
        if (m.compare(dataYol + QStringLiteral(".FDB"), Qt::CaseInsensitive) == 0
            && m.left(dataYol.size()) == dataYol)
            return dir.filePath(m);
    // With no match the upper-case name is returned, although no such file exists.
    return preferred;
}

QString newCompanyDatabaseName(const QDateTime& moment)
{
    // 14:05:09 in 2024 gives "2024_14_05_09", without an extension.
    return moment.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

DbSettings readDbSettings(const QString& settingsDir)
{
    const ini::IniFile file(QDir(settingsDir).filePath(QStringLiteral("Db_Ayar.ini")));
    DbSettings s;
    s.dataFolder = file.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"));
    s.user = file.value(QStringLiteral("BAGLANTI"), QStringLiteral("KULLANICI"));
    s.password = file.value(QStringLiteral("BAGLANTI"), QStringLiteral("SIFRE"));
    return s;
}

// Returns false when the folder or the file cannot be written; error may be null and is set only
// then. Section and key names must stay equal to those in readDbSettings().
bool writeDbSettings(const QString& settingsDir, const DbSettings& settings, QString* error)
{
    if (!QDir().mkpath(settingsDir)) {
        if (error)
            *error = QStringLiteral("klasör oluşturulamadı");
        return false;
    }
    ini::IniFile file(QDir(settingsDir).filePath(QStringLiteral("Db_Ayar.ini")));
    // The connection password is in it: only the owner reads it.
    file.setOwnerOnly(true);
    file.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), settings.dataFolder);
    file.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("KULLANICI"), settings.user);
    file.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("SIFRE"), settings.password);
    if (file.save())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}  // namespace velora::data
