/*
 * Carries out the file side of backups and restores: which targets are allowed, how files are
 * named, how old ones are pruned and how a result gets its final name. Local work is written under
 * an unfinished name, guarded by a lock file beside it, and takes the real name only when the
 * engine is done, so a broken run does not pass for a finished one. For a server folder the engine
 * writes straight to the target. runAside() keeps such work off the calling thread and brings its
 * lines and its exception back there. Failures are thrown as fb::Error.
 */
#include "app/Yedekleme.h"

#include "data/DataPaths.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace velora::app {

namespace {

// Both formats are also read back by patterns: the server rule in backupTargetRefusal() and, for
// the date, pruneDailyBackups(). Change a format and its patterns together.
const char* const kDateFormat = "yyyy-MM-dd";
const char* const kMomentFormat = "yyyy-MM-dd_HHmmss";

QString settingsFile(const QString& settingsDir) { return QDir(settingsDir).filePath(QStringLiteral("Yedek.ini")); }

// The absolute, clean form of a local path, every link of the part that
// exists resolved: two names of one file come out the same.
QString resolvedPath(const QString& path)
{
    // Climbs to the nearest part that exists and keeps the remainder. If /home/u/disk links to
    // /mnt/d, then /home/u/disk/new/a.fbk stops at /home/u/disk with "/new/a.fbk" left over and
    // becomes /mnt/d/new/a.fbk.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = clean;
    QString rest;
    while (existing.size() > 1 && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest = existing.mid(slash) + rest;
        // A slash at position 0 means the parent is the root, which must stay "/" and not become
        // empty. The double slash this can cause is removed by the last cleanPath().
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

bool within(const QString& path, const QString& folder)
{
    // The general test would look for a leading "//" here and miss the paths below the root.
    if (folder == QLatin1String("/"))
        return true;
    // The added slash keeps neighbours apart: /data/ab is not within /data/a. Both arguments
    // should come from resolvedPath(), since only text is compared.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Folders of the system, where no backup belongs; removable disks are
// mounted under /media, /mnt or /run/media and stay open.
bool systemFolder(const QString& path)
{
    static const char* const folders[] = {"/bin",  "/boot", "/dev",  "/etc", "/lib", "/lib32", "/lib64",
                                          "/libx32", "/proc", "/sbin", "/sys", "/usr", "/var",  "/opt"};
    // /run is left out of the list below because it needs this exception for mounted disks.
    if (within(path, QStringLiteral("/run")) && !within(path, QStringLiteral("/run/media")))
        return true;
    if (QFileInfo(path).absolutePath() == QLatin1String("/"))
        return true;  // a file at the disk's root
    for (const char* f : folders)
        if (within(path, QString::fromLatin1(f)))
            return true;
    return false;
}

// The lock a run holds on its unfinished file while it writes it; a run that
// was killed leaves it behind without an owner.
QString lockName(const QString& partial) { return partial + QStringLiteral(".lock"); }

// Holds the lock for as long as the object lives. Both users create it before their try block: if
// the lock is refused, their clean-up does not run and cannot delete the file the other run is
// writing.
class UnfinishedRun {
public:
    explicit UnfinishedRun(const QString& partial)
        : lock_(lockName(partial))
    {
        // Zero switches off expiry by age. Qt still recognises a lock whose process no longer
        // exists, so a killed run does not block the next one.
        lock_.setStaleLockTime(0);  // a long run stays its owner's however long it takes
        // Does not wait. The old partial file may be removed only once the lock is held, because
        // before that it could belong to a run still going.
        if (!lock_.tryLock(0))
            throw fb::Error(QStringLiteral("\"%1\" dosyasına şu anda başka bir yedekleme ya da geri yükleme "
                                           "yazıyor; bitmesini bekleyip yeniden deneyiniz.")
                                .arg(QDir::toNativeSeparators(partial)));
        // What is there under the name is left by a run that was killed.
        QFile::remove(partial);
    }

private:
    // Released by its destructor, after giveName() has finished, as the object lives to the end of
    // the calling function.
    QLockFile lock_;
};

// Gives the finished file its name without replacing a file of that name.
void giveName(const QString& partial, const QString& target, bool replace)
{
    // Needs both names on one file system, for rename() as well as for link(). With replace the
    // new file takes over the name in one step; without it link() fails if the name exists, which
    // leaves no gap between a check and the naming.
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(target);
    const int done = replace ? std::rename(from.constData(), to.constData()) : ::link(from.constData(), to.constData());
    if (done != 0) {
        // Read before the removal below, which could change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        throw fb::Error(QStringLiteral("%1: %2").arg(target, reason));
    }
    // After link() the file has two names, and removing the first leaves the data under the
    // target. After rename() the first name is already gone.
    if (!replace)
        QFile::remove(partial);
}

}  // namespace

// Tells a backup by its first seven bytes, not by its extension. A file that cannot be opened or
// is shorter gives false, and backupTargetRefusal() then refuses to overwrite it.
bool isBackupFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The engine's first record: its own attributes, beginning with the
    // format of the backup as a four-byte number.
    const QByteArray head = f.read(7);
    if (head.size() < 7 || head[0] != 0 || head[1] != 2 || head[2] != 4)
        return false;
    // Puts the number together with the lowest byte first: bytes 0A 00 00 00 give 10, while 00 01
    // 00 00 give 256 and are rejected. The uchar casts stop a byte above 127 from turning negative
    // and filling the higher bits.
    const uint format = uchar(head[3]) | uint(uchar(head[4])) << 8 | uint(uchar(head[5])) << 16
                      | uint(uchar(head[6])) << 24;
    return format >= 1 && format <= 64;
}

// Returns an empty string when the backup may be written there, otherwise the text to show. The
// order matters: databases are compared before anything else is asked about a local file, and the
// backup folder is accepted before the data folder around it is refused.
QString backupTargetRefusal(const QString& dataFolder, const QString& target, const QStringList& databases)
{
    const QString shown = QDir::toNativeSeparators(target);
    if (data::isServerFolder(dataFolder)) {
        const QString folder = backupFolder(dataFolder) + QLatin1Char('/');
        // Accepts the three forms made by manualBackupName(), dailyBackupName() and
        // beforeRestoreBackupName(), such as CODE_2024-05-01_093000.fbk. The pattern has no slash,
        // so a subfolder does not match either.
        static const QRegularExpression programName(QStringLiteral(
            "^[A-Za-z0-9_-]+_(\\d{4}-\\d{2}-\\d{2}_\\d{6}|gunluk_\\d{4}-\\d{2}-\\d{2}|"
            "geri_yukleme_oncesi_\\d{4}-\\d{2}-\\d{2}_\\d{6})\\.fbk$"));
        if (target.startsWith(folder) && programName.match(target.mid(folder.size())).hasMatch())
            return QString();
        return QStringLiteral("Yedek bu dosyaya alınamaz: \"%1\".\n\nSunucudaki veri klasöründe yedekler "
                              "yalnız sunucunun \"%2\" klasörüne, programın önerdiği adla alınır.")
            .arg(shown, QDir::toNativeSeparators(backupFolder(dataFolder)));
    }
    // A relative path would depend on the current directory, and a server's name makes no sense
    // with a local data folder.
    if (!QFileInfo(target).isAbsolute() || data::isServerFolder(target))
        return QStringLiteral("Yedek dosyasının bu bilgisayardaki tam yolunu yazınız (örneğin %1).")
            .arg(QDir::toNativeSeparators(backupFolder(dataFolder) + QStringLiteral("/yedek.fbk")));
    const QFileInfo info(target);
    const QString path = resolvedPath(target);
    const QString databaseRefusal =
        QStringLiteral("Yedek bu dosyaya alınamaz: \"%1\" bir veritabanı dosyası. Yedek bir veritabanının "
                       "üzerine yazılmaz; yazılsaydı veritabanındaki bütün kayıtlar kaybolurdu.\n\nYedek için "
                       "yeni bir dosya adı veriniz.")
            .arg(shown);
    // Compares resolved paths, so a link or a ".." in the typed name does not hide a database.
    for (const QString& database : databases)
        if (!database.isEmpty() && resolvedPath(database) == path)
            return databaseRefusal;
    if (info.isDir())
        return QStringLiteral("Yedek bu dosyaya alınamaz: \"%1\" bir klasör. Klasörün içinde bir dosya adı "
                              "veriniz.")
            .arg(shown);
    // exists() follows a link and is false if its end is missing, so links are asked about
    // separately. A link is refused even if it leads to a backup.
    if (info.exists() || info.isSymLink()) {
        if (info.isSymLink() || !isBackupFile(path)) {
            // Catches a database that is not in the list, going by its extension, and gives it the
            // clearer message.
            if (info.suffix().compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0)
                return databaseRefusal;
            return QStringLiteral("Yedek bu dosyaya alınamaz: \"%1\" dosyası var ve bu programın aldığı bir "
                                  "yedek değil. Yedek yalnız yeni bir dosyaya ya da daha önce alınmış bir yedeğin "
                                  "üzerine yazılır.\n\nYedek için yeni bir dosya adı veriniz.")
                .arg(shown);
        }
    }
    const QString data = resolvedPath(dataFolder);
    const QString backups = resolvedPath(backupFolder(dataFolder));
    // Must come before the next test: the backup folder normally lies inside the data folder and
    // would be refused with it.
    if (within(path, backups))
        return QString();
    if (within(path, data) || within(path, resolvedPath(QCoreApplication::applicationDirPath()))
        || systemFolder(path))
        return QStringLiteral("Yedek bu klasöre alınamaz: \"%1\".\n\nYedekler veri klasörünün yanına değil, "
                              "\"%2\" klasörüne ya da kendi klasörlerinizden birine veya bir taşınabilir diske "
                              "alınır.")
            .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()),
                 QDir::toNativeSeparators(backupFolder(dataFolder)));
    return QString();
}

// Stays in the folder of the final file, so that giveName() can rename it there.
QString unfinishedName(const QString& file) { return file + QStringLiteral(".tmp"); }

// For /veri/a.fdb this gives /veri/Yarim/a.fdb: the same file name, one folder further down.
QString unfinishedRestoreName(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/Yarim/") + info.fileName();
}

// Deletes what killed runs left in a local data folder and returns the paths it removed. Runs that
// still hold their lock are skipped, so it may be called while another backup or restore is going
// on.
QStringList removeUnfinishedWork(const QString& dataFolder)
{
    QStringList removed;
    if (dataFolder.isEmpty() || data::isServerFolder(dataFolder))
        return removed;
    // Restores leave *.fdb in "Yarim" and backups leave *.fbk.tmp in the backup folder. These
    // patterns have to follow unfinishedRestoreName() and unfinishedName().
    const QList<QPair<QString, QString>> places {{dataFolder + QStringLiteral("/Yarim"), QStringLiteral("*.fdb")},
                                                 {backupFolder(dataFolder), QStringLiteral("*.fbk.tmp")}};
    for (const auto& [folder, pattern] : places) {
        QDir dir(folder);
        const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            const QString partial = dir.filePath(name);
            // Uses the same lock name and expiry as UnfinishedRun, so each side sees the other's
            // lock.
            QLockFile lock(lockName(partial));
            lock.setStaleLockTime(0);
            // A run still going holds its lock; a killed one's lock has no owner.
            if (!lock.tryLock(0))
                continue;
            if (QFile::remove(partial))
                removed << partial;
            // Releases the lock after the partial file is gone, and takes the lock file away with
            // it.
            lock.unlock();
        }
    }
    return removed;
}


// "/veri" and "/veri/" both give "/veri/Yedek". A double slash would break the startsWith() test
// for server folders in backupTargetRefusal().
QString backupFolder(const QString& dataFolder)
{
    if (dataFolder.endsWith(QLatin1Char('/')))
        return dataFolder + QStringLiteral("Yedek");
    return dataFolder + QStringLiteral("/Yedek");
}

// Keeps ASCII letters, digits, "-" and "_" and turns the rest into "_", so "A.B 1" becomes
// "A_B_1". The result is never empty, as the server rule asks for at least one character before
// the date.
QString backupPrefix(const QString& companyCode)
{
    QString out;
    for (QChar c : companyCode.trimmed())
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// One name per company and day, so a second backup on the same day takes the place of the first.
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

// The words in the middle keep these apart from daily backups, so pruneDailyBackups() does not
// match them.
QString beforeRestoreBackupName(const QString& companyCode, const QDateTime& at)
{
    return backupPrefix(companyCode) + QStringLiteral("_geri_yukleme_oncesi_")
         + at.toString(QLatin1String(kMomentFormat)) + QStringLiteral(".fbk");
}

// Deletes only this company's daily backups and returns the names removed. Manual backups and
// those made before a restore are left alone whatever their age.
QStringList pruneDailyBackups(const QString& folder, const QString& companyCode, QDate today, int keepDays)
{
    const QRegularExpression daily(QStringLiteral("^%1_gunluk_(\\d{4}-\\d{2}-\\d{2})\\.fbk(\\.tmp)?$")
                                       .arg(QRegularExpression::escape(backupPrefix(companyCode))));
    // Today counts as one of the days kept: with 14 days on 14 March the oldest kept is 1 March.
    const QDate oldestKept = today.addDays(1 - keepDays);
    QDir dir(folder);
    QStringList removed;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const auto m = daily.match(name);
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(1), QLatin1String(kDateFormat));
        // The pattern lets through digits that are no date, such as 2024-02-31. Such a file is
        // left alone.
        if (!day.isValid())
            continue;
        const bool unfinished = !m.captured(2).isEmpty();
        // An unfinished file goes from the next day on, without waiting for keepDays. Today's is
        // spared because its run may still be writing.
        if ((day < oldestKept || (unfinished && day < today)) && dir.remove(name)) {
            removed << name;
            if (unfinished)
                dir.remove(name + QStringLiteral(".lock"));  // its run is long gone
        }
    }
    return removed;
}

// Everything except "0" counts as on, so only a stored "0" turns the daily backup off.
bool autoBackupEnabled(const QString& settingsDir)
{
    return ini::IniFile(settingsFile(settingsDir)).value(QStringLiteral("YEDEK"), QStringLiteral("OTOMATIK"))
        != QLatin1String("0");
}

// On failure returns false and, if error is not null, puts the reason there. The caller then sets
// its tick back.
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

// Gives up silently if the log cannot be opened, so a missing log does not make the backup fail.
// Line breaks become " | ", which keeps one entry on one line.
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
    // "srv/3050:/d/a.fbk" becomes "/d/a.fbk". For "[::1]:/d/a.fbk" the search starts at the
    // bracket, so the colons of the address are passed over. Without a closing bracket it starts
    // at 0.
    const int colon = file.indexOf(QLatin1Char(':'), qMax(start, 0));
    return colon < 0 ? file : file.mid(colon + 1);
}

// Throws on failure and returns only when the backup has its final name. For a local target an
// older backup of that name stays untouched until the new one is complete.
void backupTo(const fb::ConnectParams& params, const QString& target, const fb::ServiceLine& onLine,
              const std::atomic_bool* cancel)
{
    if (data::isServerFolder(target)) {
        // The engine on the server writes the file itself, so it gets the server's own path, and
        // no partial name or lock is used.
        fb::backupDatabase(params, pathOnServer(target), onLine, cancel);
        return;
    }
    const QString partial = unfinishedName(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw fb::Error(QStringLiteral("Klasör oluşturulamadı: %1").arg(QFileInfo(target).absolutePath()));
    const UnfinishedRun run(partial);
    try {
        // Made before the engine writes into it: the engine keeps a file's
        // permissions, and the backup holds the customers' data, so only its
        // owner reads it, even while it is written.
        const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes the open fail if something already has the name, instead of writing into
        // it. UnfinishedRun has cleared leftovers just before, so normally the name is free.
        if (fd < 0)
            throw fb::Error(QStringLiteral("%1: %2").arg(partial, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        fb::backupDatabase(params, partial, onLine, cancel);
    } catch (...) {
        // Half a backup must not stay behind. The plain throw passes on the original exception, so
        // callers still catch it as fb::Error.
        QFile::remove(partial);
        throw;
    }
    // rename() replaces an older backup of the name in one step.
    giveName(partial, target, true);
}

// The target must not exist yet. Locally the database is built in "Yarim" and then moved up;
// params supplies the login, while its database name is replaced here.
void restoreTo(const fb::ConnectParams& params, const QString& target, const QString& backup,
               const fb::ServiceLine& onLine)
{
    fb::ConnectParams into = params;
    if (data::isServerFolder(target)) {
        into.database = target;
        fb::restoreDatabase(into, backup, onLine);
        return;
    }
    into.database = unfinishedRestoreName(target);
    // The engine gives a new database file a group's rights of its own; the
    // folder of unfinished restores lets nobody else in.
    const QString folder = QFileInfo(into.database).absolutePath();
    // The permissions apply only when the folder is created here; an existing one is used as it
    // is. mkdir() makes a single level, so the data folder itself must already be there.
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw fb::Error(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    const UnfinishedRun run(into.database);
    try {
        fb::restoreDatabase(into, backup, onLine);
    } catch (...) {
        QFile::remove(into.database);
        throw;
    }
    // Without replacement: if a database has appeared under this name meanwhile, it stays, and the
    // restore fails with the system's reason.
    giveName(into.database, target, false);
}

// Returns after the work has ended and its lines have been delivered, then rethrows its exception,
// if there was one. The local event loop keeps the window alive meanwhile, so the caller must
// guard against being started again.
void runAside(const std::function<void(const fb::ServiceLine&)>& work, const fb::ServiceLine& onLine)
{
    QObject receiver;
    std::exception_ptr failure;
    QThread* thread = QThread::create([&] {
        try {
            work([&receiver, &onLine](const QString& line) {
                // Queued to receiver, which belongs to the calling thread, so onLine runs there
                // and not beside the work. The line is copied because the text may be gone by the
                // time the call is handled.
                QMetaObject::invokeMethod(
                    &receiver,
                    [&onLine, line] {
                        if (onLine)
                            onLine(line);
                    },
                    Qt::QueuedConnection);
            });
        } catch (...) {
            // An exception may not leave the thread's function, as that would end the program. It
            // is kept here and read only after wait().
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    // Connected before start(), so a very short job cannot finish unnoticed. The signal comes from
    // the other thread, so quit() is queued and still works if it arrives before exec().
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    // finished is emitted shortly before the thread has really ended, and a running QThread must
    // not be deleted.
    thread->wait();
    delete thread;
    // Delivers lines still waiting when the loop ended; otherwise they would be lost with
    // receiver.
    QCoreApplication::sendPostedEvents(&receiver);
    if (failure)
        std::rethrow_exception(failure);
}

// Puts together the message for a damaged database and names up to three of the company's newest
// backups. For a server folder the files cannot be listed from here, so only the folder is named.
QString damageNotice(const QString& dataFolder, const QString& companyCode, const QString& databaseFile)
{
    const QString folder = backupFolder(dataFolder);
    QString backups;
    if (!data::isServerFolder(dataFolder)) {
        const QFileInfoList newest = QDir(folder).entryInfoList({backupPrefix(companyCode) + QStringLiteral("_*.fbk")},
                                                                QDir::Files, QDir::Time);
        for (int i = 0; i < newest.size() && i < 3; ++i)
            backups += QStringLiteral("\n  %1  (%2)")
                           .arg(newest[i].fileName(),
                                newest[i].lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    return QStringLiteral("Firma veritabanı hasarlı: \"%1\". Kayıtların zarar görmemesi için bu firmaya kayıt "
                          "yazılması durduruldu.\n\nProgramı kapatıp "
                          "\"Yedekle / Geri Yükle\" ile son yedeği geri yükleyiniz. Yedekler \"%2\" klasöründedir.%3")
        .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(folder),
             backups.isEmpty() ? QString() : QStringLiteral("\nSon yedekler:") + backups);
}

// For a local target, the promise that older backups are intact rests on backupTo() writing under
// another name first.
QString backupFailureText(const QString& target)
{
    return QStringLiteral("Yedek alınamadı: \"%1\" dosyası yazılamadı.\n\n"
                          "Diskte yer kalmamış, klasör salt okunur ya da erişilemez olabilir. Daha önce alınmış "
                          "yedekler olduğu gibi duruyor.")
        .arg(QDir::toNativeSeparators(target));
}

}  // namespace velora::app
