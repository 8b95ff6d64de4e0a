/*
 * Keeps the mark that makes the next login run the full check, and links that check to the
 * connection. The mark is a plain file: writing it makes the check due, finding it answers the
 * question at login, and removing it ends the matter. All three build the path with
 * sessionMarkFile(), so they must be given the same folder, company code and database path.
 */
#include "app/Denetim.h"

#include "app/Yedekleme.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace velora::app {

QString sessionMarkFile(const QString& settingsDir, const QString& companyCode, const QString& databaseFile)
{
    // Eight hex digits keep apart the databases of companies sharing a code. The hash is taken
    // from the path's text, not the file's content, so another spelling of the same path gives
    // another mark.
    const QByteArray hash =
        QCryptographicHash::hash(databaseFile.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QDir(settingsDir).filePath(QStringLiteral("Oturum_%1_%2.acik")
                                          .arg(backupPrefix(companyCode), QString::fromLatin1(hash)));
}

bool checkDueAtLogin(const QString& settingsDir, const QString& companyCode, const QString& databaseFile)
{
    return QFile::exists(sessionMarkFile(settingsDir, companyCode, databaseFile));
}

bool markCheckDue(const QString& settingsDir, const QString& companyCode, const QString& databaseFile)
{
    // What the mark holds is for whoever looks at the folder; only its
    // presence counts.
    ini::IniFile mark(sessionMarkFile(settingsDir, companyCode, databaseFile));
    const QString section = QStringLiteral("OTURUM");
    mark.setValue(section, QStringLiteral("FIRMA"), companyCode);
    mark.setValue(section, QStringLiteral("VERITABANI"), databaseFile);
    mark.setValue(section, QStringLiteral("ISTASYON"), QSysInfo::machineHostName());
    mark.setValue(section, QStringLiteral("SUREC"), QString::number(QCoreApplication::applicationPid()));
    mark.setValue(section, QStringLiteral("ZAMAN"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // If this fails and no earlier mark exists, the next login finds nothing and skips the check.
    return mark.save();
}

void clearCheckDue(const QString& settingsDir, const QString& companyCode, const QString& databaseFile)
{
    // The result is not used: a missing mark is already the wanted state, and one that cannot be
    // removed only makes the next login check again.
    QFile::remove(sessionMarkFile(settingsDir, companyCode, databaseFile));
}

QStringList checkDatabase(const fb::ConnectParams& params) { return fb::validateDatabase(params); }

void stopWritingForDamage(fb::Attachment& attachment, const QString& detail)
{
    // The engine's code for a corrupt database file: the connection takes it
    // as damage met in use.
    constexpr long EngineDatabaseCorrupt = 335544335L;
    attachment.checked(fb::Error(detail, EngineDatabaseCorrupt));
}

QString damageFoundText(const QString& databaseFile)
{
    return QStringLiteral("Firma veritabanı hasarlı: \"%1\" dosyasının denetiminde hata bulundu. "
                          "Kayıtların zarar görmemesi için veritabanı açılmadı.\n\n"
                          "Veritabanını son yedekten geri yükleyiniz; yedek yoksa teknik desteğe "
                          "başvurunuz.")
        .arg(QDir::toNativeSeparators(databaseFile));
}

}  // namespace velora::app
