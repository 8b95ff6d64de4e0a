#include "app/Yedekleme.h"

#include "data/DataPaths.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace velora::app {

namespace {

const char* const kDateFormat = "yyyy-MM-dd";
const char* const kMomentFormat = "yyyy-MM-dd_HHmmss";

QString settingsFile(const QString& settingsDir) { return QDir(settingsDir).filePath(QStringLiteral("Yedek.ini")); }

}  // namespace

QString backupFolder(const QString& dataFolder)
{
    if (dataFolder.endsWith(QLatin1Char('/')))
        return dataFolder + QStringLiteral("Yedek");
    return dataFolder + QStringLiteral("/Yedek");
}

QString backupPrefix(const QString& companyCode)
{
    QString out;
    for (QChar c : companyCode.trimmed())
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString dailyBackupName(const QString& companyCode, QDate day)
{
    return backupPrefix(companyCode) + QStringLiteral("_gunluk_") + day.toString(QLatin1String(kDateFormat))
         + QStringLiteral(".fbk");
}

QString manualBackupName(const QString& companyCode, const QDateTime& at)
{
    return backupPrefix(companyCode) + QLatin1Char('_') + at.toString(QLatin1String(kMomentFormat))
         + QStringLiteral(".fbk");
}

QString beforeRestoreBackupName(const QString& companyCode, const QDateTime& at)
{
    return backupPrefix(companyCode) + QStringLiteral("_geri_yukleme_oncesi_")
         + at.toString(QLatin1String(kMomentFormat)) + QStringLiteral(".fbk");
}

QStringList pruneDailyBackups(const QString& folder, const QString& companyCode, QDate today, int keepDays)
{
    const QRegularExpression daily(QStringLiteral("^%1_gunluk_(\\d{4}-\\d{2}-\\d{2})\\.fbk(\\.tmp)?$")
                                       .arg(QRegularExpression::escape(backupPrefix(companyCode))));
    const QDate oldestKept = today.addDays(1 - keepDays);
    QDir dir(folder);
    QStringList removed;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const auto m = daily.match(name);
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(1), QLatin1String(kDateFormat));
        if (!day.isValid())
            continue;
        const bool unfinished = !m.captured(2).isEmpty();
        if ((day < oldestKept || (unfinished && day < today)) && dir.remove(name))
            removed << name;
    }
    return removed;
}

bool autoBackupEnabled(const QString& settingsDir)
{
    return ini::IniFile(settingsFile(settingsDir)).value(QStringLiteral("YEDEK"), QStringLiteral("OTOMATIK"))
        != QLatin1String("0");
}

bool setAutoBackupEnabled(const QString& settingsDir, bool on, QString* error)
{
    ini::IniFile file(settingsFile(settingsDir));
    file.setValue(QStringLiteral("YEDEK"), QStringLiteral("OTOMATIK"), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (file.save())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

void logBackup(const QString& settingsDir, const QString& text)
{
    QDir().mkpath(settingsDir);
    QFile log(QDir(settingsDir).filePath(QStringLiteral("Yedek.log")));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&log) << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ' '
                      << QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")) << '\n';
}

QString pathOnServer(const QString& file)
{
    if (!data::isServerFolder(file))
        return file;
    // "host:", "host/port:" or "[v6 address]:" before the path.
    const int start = file.startsWith(QLatin1Char('[')) ? file.indexOf(QLatin1Char(']')) : 0;
    const int colon = file.indexOf(QLatin1Char(':'), qMax(start, 0));
    return colon < 0 ? file : file.mid(colon + 1);
}

void backupTo(const fb::ConnectParams& params, const QString& target, const fb::ServiceLine& onLine,
              const std::atomic_bool* cancel)
{
    if (data::isServerFolder(target)) {
        fb::backupDatabase(params, pathOnServer(target), onLine, cancel);
        return;
    }
    const QString partial = target + QStringLiteral(".tmp");
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw fb::Error(QStringLiteral("Klasör oluşturulamadı: %1").arg(QFileInfo(target).absolutePath()));
    QFile::remove(partial);  // left by an interrupted run
    try {
        fb::backupDatabase(params, partial, onLine, cancel);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // The engine makes the file readable by everyone; it holds what the
    // database holds, so it gets the database file's permissions.
    const QFileInfo database(params.database);
    if (database.isAbsolute() && database.exists())
        QFile::setPermissions(partial, database.permissions());
    // rename() replaces an older file of the name in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        throw fb::Error(QStringLiteral("%1: %2").arg(target, reason));
    }
}

void runAside(const std::function<void(const fb::ServiceLine&)>& work, const fb::ServiceLine& onLine)
{
    QObject receiver;
    std::exception_ptr failure;
    QThread* thread = QThread::create([&] {
        try {
            work([&receiver, &onLine](const QString& line) {
                QMetaObject::invokeMethod(
                    &receiver,
                    [&onLine, line] {
                        if (onLine)
                            onLine(line);
                    },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    delete thread;
    QCoreApplication::sendPostedEvents(&receiver);
    if (failure)
        std::rethrow_exception(failure);
}

QString backupFailureText(const QString& target)
{
    return QStringLiteral("Yedek alınamadı: \"%1\" dosyası yazılamadı.\n\n"
                          "Diskte yer kalmamış, klasör salt okunur ya da erişilemez olabilir. Daha önce alınmış "
                          "yedekler olduğu gibi duruyor.")
        .arg(QDir::toNativeSeparators(target));
}

}  // namespace velora::app
