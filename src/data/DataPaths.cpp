#include "data/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include "platform/ini/IniFile.h"

namespace velora::data {

QString settingsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Ayarlar"));
}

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
    const QStringList matches =
        dir.entryList({dataYol + QStringLiteral(".fdb")}, QDir::Files, QDir::Name);
    for (const QString& m : matches)
        if (m.compare(dataYol + QStringLiteral(".FDB"), Qt::CaseInsensitive) == 0
            && m.left(dataYol.size()) == dataYol)
            return dir.filePath(m);
    return preferred;
}

QString newCompanyDatabaseName(const QDateTime& moment)
{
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
