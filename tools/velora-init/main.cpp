// velora-init: prepares a data folder.
//
//   velora-init DATA_FOLDER          builds FIRMA.FDB and Bos_Data/DATA.FDB from the
//                                    schema, creates the first company "01" with its
//                                    database and the user "ADMIN", and writes
//                                    Ayarlar/Db_Ayar.ini (data::ProgramFolders: beside
//                                    the program, or in the user's folders when
//                                    installed)
//   velora-init                      the same in the default data folder
//                                    (installed: ~/.local/share/velora/veri)
//   velora-init HOST:/DATA_FOLDER    the same on a database server: every database is
//                                    made through the server (the folder and its
//                                    Bos_Data must exist there, writable by the
//                                    server; scripts/server-setup.sh prepares them).
//                                    The connection account comes from VELORA_DB_USER
//                                    and VELORA_DB_PASSWORD; the server road has no
//                                    built-in password
//   velora-init --recover DATA_FOLDER  for a folder whose FIRMA.FDB is lost: builds a
//                                    new one listing the company databases found
//                                    there (and the template when it is missing too)
//                                    with the user "ADMIN"; the company files stay
//                                    as they are
//   velora-init --settings DATA_FOLDER  only writes Ayarlar/Db_Ayar.ini (keeps an existing
//                                    one); the folder may be on a server: host:/path,
//                                    host/port:/path or inet://host:port/path
//   velora-init --templates DIR      only builds the two template databases (build step)
//
// The ADMIN password comes from VELORA_ADMIN_PASSWORD or is asked on the
// terminal; there is no built-in one. It is stored as a salted hash.
//
// Exit codes: 0 done, 1 failed (nothing half made is left behind), 2 the
// folder was refused as it stands (nothing changed), 64 wrong arguments.

#include "data/DataPaths.h"
#include "data/Kurulum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace velora;
using data::KurulumHatasi;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// The connection account: the one written for a local folder unless the
// environment gives another. A server checks the password: the one written
// into the program would let anyone who has the program in.
data::DbSettings connectionSettings(const QString& dataFolder)
{
    data::DbSettings s = data::localConnection(dataFolder);
    s.user = qEnvironmentVariable("VELORA_DB_USER", s.user);
    s.password = qEnvironmentVariable("VELORA_DB_PASSWORD", s.password);
    if (data::isServerFolder(dataFolder) && qEnvironmentVariable("VELORA_DB_PASSWORD").isEmpty())
        throw KurulumHatasi {QStringLiteral(
            "Sunucudaki veri klasörü için veritabanı kullanıcısını ve şifresini VELORA_DB_USER ve "
            "VELORA_DB_PASSWORD ortam değişkenlerinde verin (sunucu kurulumunun yazdığı bilgiler); hiçbir şey "
            "değiştirilmedi.")};
    return s;
}

// Recovering looks at the files of the folder, which only the machine that
// holds them can do.
void refuseServerFolder(const QString& arg)
{
    if (data::isServerFolder(arg))
        throw KurulumHatasi {QStringLiteral(
                                 "Sunucudaki bir veri klasörü buradan kurtarılamaz: %1\n"
                                 "Aracı veri klasörünün bulunduğu makinede yerel yol ile çalıştırın, "
                                 "bu makinede de \"velora-init --settings %1\" ile ayarları yazın.")
                                 .arg(arg),
                             QString(), 2};
}

// One line typed on the terminal without echo; end of input stops the tool.
QString readLineHidden(const QString& prompt)
{
    static QTextStream in(stdin);
    err() << prompt << Qt::flush;
    termios old {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err() << "\n" << Qt::flush;
    }
    if (line.isNull())
        throw KurulumHatasi {QStringLiteral("ADMIN şifresi girilmedi (giriş sona erdi); hiçbir şey değiştirilmedi.")};
    return line;
}

QString adminPassword()
{
    const QString fromEnv = qEnvironmentVariable("VELORA_ADMIN_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!isatty(STDIN_FILENO))
        throw KurulumHatasi {QStringLiteral(
            "ADMIN şifresini VELORA_ADMIN_PASSWORD ortam değişkeninde verin ya da aracı bir terminalde "
            "çalıştırın; hiçbir şey değiştirilmedi.")};
    for (;;) {
        const QString first = readLineHidden(QStringLiteral("ADMIN şifresi: "));
        if (first.isEmpty()) {
            err() << "Şifre boş olamaz.\n" << Qt::flush;
            continue;
        }
        const QString second = readLineHidden(QStringLiteral("Şifre (tekrar): "));
        if (first == second)
            return first;
        err() << "Şifreler aynı değil.\n" << Qt::flush;
    }
}

QString settingsFile() { return QDir(data::settingsFolder()).filePath(QStringLiteral("Db_Ayar.ini")); }

void writeSettings(const QString& dataFolder)
{
    const QString dir = data::settingsFolder();
    if (QFileInfo(settingsFile()).isFile()) {
        const QString kept = data::readDbSettings(dir).dataFolder;
        if (!kept.isEmpty()) {
            if (kept != dataFolder)
                out() << "Ayarlar zaten var, değiştirilmedi: " << settingsFile() << "\n"
                      << "Veri klasörü: " << kept << "\n";
            return;
        }
    }
    data::writeConnectionSettings(dir, connectionSettings(dataFolder));
    out() << "Ayarlar: " << settingsFile() << "\n";
}

int initDataFolder(const QString& folderArg)
{
    const QString folder = data::normalDataFolder(folderArg);
    data::DbSettings db;
    // A server is asked only with the account given; a local folder is
    // looked at before anything is asked.
    if (data::isServerFolder(folder)) {
        db = connectionSettings(folder);
        data::refuseUsedFolder(folder, db);
    } else {
        data::refuseUsedFolder(folder, db);
        db = connectionSettings(folder);
    }
    const QString password = adminPassword();
    const data::YeniVeri made = data::createDataFolder(db, password, data::settingsFolder());
    out() << "Ayarlar: " << settingsFile() << "\n"
          << (data::isServerFolder(folder) ? "Veri klasörü (sunucu): " : "Veri klasörü: ") << made.dataFolder << "\n"
          << "Firma Kodu: " << made.companyCode << "\n"
          << "Kullanıcı Adı: " << made.user << "\n";
    return 0;
}

int recoverDataFolder(const QString& folderArg)
{
    refuseServerFolder(folderArg);
    const QString folder = QDir(folderArg).absolutePath();
    // The files left out are told before the password is asked.
    const auto tellSkippedThenAsk = [](const QStringList& skipped) {
        for (const QString& s : skipped)
            err() << "Şirket veritabanı değil, listeye alınmadı: " << s.section(QLatin1Char('\n'), 0, 0)
                  << "\nAyrıntı: " << s.section(QLatin1Char('\n'), 1) << "\n"
                  << Qt::flush;
        return adminPassword();
    };
    const data::KurtarilanVeri found =
        data::recoverDataFolder(folder, connectionSettings(folder), tellSkippedThenAsk, data::settingsFolder());
    out() << "Ayarlar: " << settingsFile() << "\n"
          << "Veri klasörü: " << folder << "\n"
          << "Şirket listesi yeniden kuruldu (Firma Kodu, veritabanı):\n";
    for (const QString& l : found.listed)
        out() << "  " << l << "\n";
    out() << "Kullanıcı Adı: ADMIN\n";
    return 0;
}

int usage()
{
    err() << "Kullanım:\n"
             "  velora-init                           varsayılan veri klasörünü hazırlar\n"
             "  velora-init VERI_KLASORU              yeni veri klasörü hazırlar\n"
             "  velora-init --recover VERI_KLASORU    kaybolan FIRMA.FDB'yi klasördeki şirketlerle yeniden kurar\n"
             "  velora-init --settings VERI_KLASORU   yalnız ayarları yazar (sunucu:/yol da olur)\n"
             "  velora-init --templates KLASOR        yalnız boş veritabanlarını kurar\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QStringLiteral("--templates")) {
            data::buildTemplates(QDir(args[1]).absolutePath(), connectionSettings(QString()));
            return 0;
        }
        if (args.size() == 2 && args[0] == QStringLiteral("--settings")) {
            writeSettings(data::normalDataFolder(args[1]));
            return 0;
        }
        if (args.size() == 2 && args[0] == QStringLiteral("--recover"))
            return recoverDataFolder(args[1]);
        if (args.isEmpty())
            return initDataFolder(data::defaultDataFolder());
        if (args.size() == 1 && !args[0].startsWith(QStringLiteral("--")))
            return initDataFolder(args[0]);
        return usage();
    } catch (const KurulumHatasi& f) {
        err() << (f.exitCode == 1 ? QStringLiteral("Hata: ") : QString()) << f.text << "\n";
        if (!f.detail.isEmpty())
            err() << "Ayrıntı: " << f.detail << "\n";
        return f.exitCode;
    } catch (const std::exception& e) {
        err() << "Hata: beklenmeyen bir sorun oluştu.\nAyrıntı: " << QString::fromLocal8Bit(e.what()) << "\n";
        return 1;
    }
}
