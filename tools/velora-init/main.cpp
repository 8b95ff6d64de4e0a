// velora-init: prepares a data folder.
//
//   velora-init DATA_FOLDER          builds FIRMA.FDB and Bos_Data/DATA.FDB from the
//                                    schema, creates the first company "01" with its
//                                    database and the user "ADMIN", and writes
//                                    Ayarlar/Db_Ayar.ini beside the program
//   velora-init --settings DATA_FOLDER  only writes Ayarlar/Db_Ayar.ini (keeps an existing one)
//   velora-init --templates DIR      only builds the two template databases (build step)
//
// The ADMIN password comes from VELORA_ADMIN_PASSWORD or is asked on the
// terminal; there is no built-in one. It is stored as a salted hash.

#include "data/DataPaths.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "platform/fb/Fb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace velora;

namespace {

// Connection account written into a new Db_Ayar.ini; the environment may
// give another one for installations whose server uses its own.
const char* const kDefaultDbUser = "SYSDBA";
const char* const kDefaultDbPassword = "qvnplorth";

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

fb::ConnectParams params(const QString& file, const data::DbSettings& db)
{
    return fb::ConnectParams {file, db.user, db.password};
}

data::DbSettings connectionSettings(const QString& dataFolder)
{
    data::DbSettings s;
    s.dataFolder = dataFolder;
    s.user = qEnvironmentVariable("VELORA_DB_USER", QString::fromLatin1(kDefaultDbUser));
    s.password = qEnvironmentVariable("VELORA_DB_PASSWORD", QString::fromLatin1(kDefaultDbPassword));
    return s;
}

QString readLineHidden(const QString& prompt)
{
    err() << prompt << Qt::flush;
    termios old {};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        err() << "\n" << Qt::flush;
    }
    return line;
}

QString adminPassword()
{
    const QString fromEnv = qEnvironmentVariable("VELORA_ADMIN_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!isatty(STDIN_FILENO))
        throw fb::Error(QStringLiteral(
            "ADMIN şifresi için VELORA_ADMIN_PASSWORD ortam değişkenini verin "
            "(Set VELORA_ADMIN_PASSWORD for the ADMIN password)."));
    for (;;) {
        const QString first = readLineHidden(QStringLiteral("ADMIN şifresi / password: "));
        if (first.isEmpty()) {
            err() << "Şifre boş olamaz / The password may not be empty.\n";
            continue;
        }
        const QString second = readLineHidden(QStringLiteral("Tekrar / Again: "));
        if (first == second)
            return first;
        err() << "Şifreler aynı değil / The passwords differ.\n";
    }
}

void buildTemplates(const QString& dir, const data::DbSettings& db)
{
    QDir().mkpath(dir + QStringLiteral("/Bos_Data"));
    data::createDatabaseFromScript(params(data::firmaDatabaseFile(dir), db), QStringLiteral("firma.sql"));
    data::createDatabaseFromScript(params(data::templateDatabaseFile(dir), db), QStringLiteral("data.sql"));
}

void writeSettings(const QString& dataFolder, bool keepExisting)
{
    const QString dir = data::settingsFolder();
    if (keepExisting && QFile::exists(dir + QStringLiteral("/Db_Ayar.ini"))
        && !data::readDbSettings(dir).dataFolder.isEmpty())
        return;
    QString error;
    if (!data::writeDbSettings(dir, connectionSettings(dataFolder), &error))
        throw fb::Error(QStringLiteral("Ayar dosyası yazılamadı: %1 (%2)")
                            .arg(QDir(dir).filePath(QStringLiteral("Db_Ayar.ini")), error));
    out() << "Ayarlar: " << QDir(dir).filePath(QStringLiteral("Db_Ayar.ini")) << "\n";
}

int initDataFolder(const QString& folderArg)
{
    const QString folder = QDir(folderArg).absolutePath();
    const QString firma = data::firmaDatabaseFile(folder);
    const QString templ = data::templateDatabaseFile(folder);
    if (QFile::exists(firma) || QFile::exists(templ)) {
        err() << "Bu klasörde veritabanları zaten var, değiştirilmedi / "
                 "The folder already holds the databases; nothing was changed: "
              << folder << "\n";
        return 2;
    }
    const QString password = adminPassword();
    const data::DbSettings db = connectionSettings(folder);
    QDir().mkpath(folder);
    const QString dataYol = data::newCompanyDatabaseName(QDateTime::currentDateTime());
    const QString companyFile = data::companyDatabaseFile(folder, dataYol);
    if (QFile::exists(companyFile))
        throw fb::Error(QStringLiteral("Dosya zaten var: %1").arg(companyFile));
    // A failure half way leaves no database behind, so the next run starts
    // afresh instead of refusing the folder.
    struct Cleanup {
        QStringList files;
        bool done = false;
        ~Cleanup()
        {
            if (!done)
                for (const QString& f : files)
                    QFile::remove(f);
        }
    } cleanup {{firma, templ, companyFile}};
    buildTemplates(folder, db);
    if (!QFile::copy(templ, companyFile))
        throw fb::Error(QStringLiteral("Şirket veritabanı kopyalanamadı: %1").arg(companyFile));

    fb::Attachment att;
    att.attach(params(firma, db));
    fb::Transaction tr(att);
    fb::exec(tr,
             QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                            "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)"),
             {{QStringLiteral("KOD"), QStringLiteral("01")},
              {QStringLiteral("UNVAN"), QStringLiteral("FİRMA 01")},
              {QStringLiteral("YOL"), dataYol}});
    fb::exec(tr,
             QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, "
                            "INCELE, YONETICI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE, "
                            "'True', 'True', 'True', 'True', 'True')"),
             {{QStringLiteral("AD"), QStringLiteral("ADMIN")},
              {QStringLiteral("SIFRE"), data::hashPassword(password)}});
    tr.commit();
    att.detach();
    cleanup.done = true;

    writeSettings(folder, false);
    out() << "Veri klasörü / data folder: " << folder << "\n"
          << "Firma Kodu / company code: 01\n"
          << "Kullanıcı Adı / user name: ADMIN\n";
    return 0;
}

int usage()
{
    err() << "Kullanım / usage:\n"
             "  velora-init VERI_KLASORU\n"
             "  velora-init --settings VERI_KLASORU\n"
             "  velora-init --templates KLASOR\n";
    return 64;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QStringLiteral("--templates")) {
            buildTemplates(QDir(args[1]).absolutePath(), connectionSettings(QString()));
            return 0;
        }
        if (args.size() == 2 && args[0] == QStringLiteral("--settings")) {
            writeSettings(QDir(args[1]).absolutePath(), true);
            return 0;
        }
        if (args.size() == 1 && !args[0].startsWith(QStringLiteral("--")))
            return initDataFolder(args[0]);
        return usage();
    } catch (const fb::Error& e) {
        err() << e.message() << "\n";
        return 1;
    }
}
