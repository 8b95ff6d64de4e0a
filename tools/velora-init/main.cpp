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
#include "data/Password.h"
#include "data/Schema.h"
#include "platform/fb/Fb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// Why the tool stops: a text for the user, the engine's own words as a
// detail when the engine refused, and the exit code.
struct Failure {
    explicit Failure(const QString& text_, const QString& detail_ = QString(), int exitCode_ = 1)
        : text(text_)
        , detail(detail_)
        , exitCode(exitCode_)
    {
    }
    QString text;
    QString detail;
    int exitCode;
};

Failure refusal(const QString& text) { return Failure {text, QString(), 2}; }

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

// Runs one database step; an engine error becomes a failure that names the step.
template<class Step>
void dbStep(const QString& what, Step&& step)
{
    try {
        step();
    } catch (const fb::Error& e) {
        throw Failure {what, e.message()};
    }
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw Failure {QStringLiteral("Klasör oluşturulamadı: %1").arg(path)};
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
    // A server checks the password: the one written into the program would
    // let anyone who has the program in.
    if (data::isServerFolder(dataFolder) && qEnvironmentVariable("VELORA_DB_PASSWORD").isEmpty())
        throw Failure {QStringLiteral(
            "Sunucudaki veri klasörü için veritabanı kullanıcısını ve şifresini VELORA_DB_USER ve "
            "VELORA_DB_PASSWORD ortam değişkenlerinde verin (sunucu kurulumunun yazdığı bilgiler); hiçbir şey "
            "değiştirilmedi.")};
    return s;
}

// The data folder as it is stored: a server folder as written, without a
// trailing separator; a local one absolute and clean.
QString dataFolderOf(const QString& arg)
{
    if (!data::isServerFolder(arg))
        return QDir(arg).absolutePath();
    QString folder = arg;
    while (folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1String(":/"))
           && !folder.endsWith(QLatin1String("//")))
        folder.chop(1);
    return folder;
}

// Recovering looks at the files of the folder, which only the machine that
// holds them can do.
void refuseServerFolder(const QString& arg)
{
    if (data::isServerFolder(arg))
        throw refusal(QStringLiteral(
            "Sunucudaki bir veri klasörü buradan kurtarılamaz: %1\n"
            "Aracı veri klasörünün bulunduğu makinede yerel yol ile çalıştırın, "
            "bu makinede de \"velora-init --settings %1\" ile ayarları yazın.")
                          .arg(arg));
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
        throw Failure {QStringLiteral("ADMIN şifresi girilmedi (giriş sona erdi); hiçbir şey değiştirilmedi.")};
    return line;
}

QString adminPassword()
{
    const QString fromEnv = qEnvironmentVariable("VELORA_ADMIN_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!isatty(STDIN_FILENO))
        throw Failure {QStringLiteral(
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

// The settings folder beside the program, made before any database so an
// unwritable program folder stops the tool before it starts.
void prepareSettingsFolder()
{
    if (!QDir().mkpath(data::settingsFolder()))
        throw Failure {QStringLiteral("Ayarlar klasörü oluşturulamadı: %1").arg(data::settingsFolder())};
}

void writeSettings(const QString& dataFolder, bool keepExisting)
{
    const QString dir = data::settingsFolder();
    if (keepExisting && QFileInfo(settingsFile()).isFile()) {
        const QString kept = data::readDbSettings(dir).dataFolder;
        if (!kept.isEmpty()) {
            if (kept != dataFolder)
                out() << "Ayarlar zaten var, değiştirilmedi: " << settingsFile() << "\n"
                      << "Veri klasörü: " << kept << "\n";
            return;
        }
    }
    QString error;
    if (!data::writeDbSettings(dir, connectionSettings(dataFolder), &error))
        throw Failure {QStringLiteral("Ayarlar yazılamadı: %1 (%2)").arg(settingsFile(), error)};
    out() << "Ayarlar: " << settingsFile() << "\n";
}

void buildFirma(const QString& dir, const data::DbSettings& db)
{
    const QString file = data::firmaDatabaseFile(dir);
    dbStep(QStringLiteral("Şirket listesi oluşturulamadı: %1").arg(file),
           [&] { data::createDatabaseFromScript(params(file, db), QStringLiteral("firma.sql")); });
}

void buildTemplate(const QString& dir, const data::DbSettings& db)
{
    const QString file = data::templateDatabaseFile(dir);
    makeFolder(QFileInfo(file).absolutePath());
    dbStep(QStringLiteral("Boş şirket şablonu oluşturulamadı: %1").arg(file),
           [&] { data::createDatabaseFromScript(params(file, db), QStringLiteral("data.sql")); });
}

void buildTemplates(const QString& dir, const data::DbSettings& db)
{
    makeFolder(dir);
    buildFirma(dir, db);
    buildTemplate(dir, db);
}

// Files made by this run, removed again unless the run completes, so a
// failure leaves the folder as it was and the next run starts afresh.
struct MadeFiles {
    QStringList files;
    bool done = false;
    ~MadeFiles()
    {
        if (!done)
            for (const QString& f : files)
                QFile::remove(f);
    }
};

// Database files in the data folder other than the company list: the
// databases of companies (".FDB" in any letter case).
QStringList companyFilesIn(const QString& folder)
{
    QStringList found;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : entries)
        if (f.suffix().compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0
            && f.fileName().compare(QLatin1String("FIRMA.FDB"), Qt::CaseInsensitive) != 0)
            found << f.fileName();
    return found;
}

// Stops when the folder already holds what a new company list would cover.
void refuseUsedFolder(const QString& folder)
{
    if (QFile::exists(data::firmaDatabaseFile(folder)))
        throw refusal(
            QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) zaten var; hiçbir şey değiştirilmedi: %1").arg(folder));
    const QStringList companies = companyFilesIn(folder);
    if (!companies.isEmpty())
        throw refusal(QStringLiteral(
            "Bu klasörde şirket listesi (FIRMA.FDB) yok, ama şirket veritabanları var: %1\n"
            "Klasör: %2\n"
            "Yeni bir şirket listesi kurulmadı: kurulsaydı bu şirketler programda görünmezdi; hiçbir şey "
            "değiştirilmedi.\n"
            "Kurtarmak için: FIRMA.FDB'nin yedeği varsa onu bu klasöre geri koyun. Yedek yoksa "
            "\"velora-init --recover %2\" bu şirket veritabanlarını listeleyen yeni bir FIRMA.FDB kurar "
            "(kullanıcı olarak yalnız ADMIN; şirketlerin unvanlarını sonra Şirketim penceresinde yazın).")
                          .arg(companies.join(QStringLiteral(", ")), folder));
    if (QFile::exists(data::templateDatabaseFile(folder)))
        throw refusal(QStringLiteral(
            "Bu klasörde boş şirket şablonu (Bos_Data/DATA.FDB) zaten var; hiçbir şey değiştirilmedi: %1\n"
            "Klasörde başka veri yoksa Bos_Data klasörünü silip yeniden çalıştırın.")
                          .arg(folder));
}

void insertAdmin(fb::Transaction& tr, const QString& password)
{
    fb::exec(tr,
             QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, "
                            "INCELE, YONETICI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE, "
                            "'True', 'True', 'True', 'True', 'True')"),
             {{QStringLiteral("AD"), QStringLiteral("ADMIN")}, {QStringLiteral("SIFRE"), data::hashPassword(password)}});
}

void insertCompany(fb::Transaction& tr, const QString& code, const QString& title, const QString& dataYol)
{
    fb::exec(tr,
             QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                            "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)"),
             {{QStringLiteral("KOD"), code}, {QStringLiteral("UNVAN"), title}, {QStringLiteral("YOL"), dataYol}});
}

// Databases made through the server by this run, dropped again through it
// unless the run completes.
struct MadeDatabases {
    data::DbSettings db;
    QStringList files;
    bool done = false;
    ~MadeDatabases()
    {
        if (done)
            return;
        for (const QString& f : files) {
            try {
                fb::Attachment att;
                att.attach(params(f, db));
                att.dropDatabase();
            } catch (const fb::Error&) {
                // Left for the administrator; the failure already names the step.
            }
        }
    }
};

// Whether the server already holds the company list: it is refused then.
// Only a file the server cannot open counts as missing.
void refuseUsedServerFolder(const QString& folder, const data::DbSettings& db)
{
    constexpr long EngineIoError = 335544344L;
    const QString firma = data::firmaDatabaseFile(folder);
    try {
        fb::Attachment att;
        att.attach(params(firma, db));
    } catch (const fb::Error& e) {
        if (e.hasCode(EngineIoError))
            return;
        throw Failure {QStringLiteral("Veritabanı sunucusuna bağlanılamadı: %1\n"
                                      "Sunucunun çalıştığını, adresi, VELORA_DB_USER ve VELORA_DB_PASSWORD "
                                      "bilgilerini denetleyin; hiçbir şey değiştirilmedi.")
                           .arg(folder),
                       e.message()};
    }
    throw refusal(QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) zaten var; hiçbir şey değiştirilmedi: %1")
                      .arg(folder));
}

int initServerFolder(const QString& folderArg)
{
    const QString folder = dataFolderOf(folderArg);
    const data::DbSettings db = connectionSettings(folder);
    refuseUsedServerFolder(folder, db);
    const QString password = adminPassword();
    prepareSettingsFolder();
    const QString dataYol = data::newCompanyDatabaseName(QDateTime::currentDateTime());
    const QString firma = data::firmaDatabaseFile(folder);
    const QString hint = QStringLiteral(
        "\nSunucuda klasörün (ve Bos_Data alt klasörünün) var olduğunu ve veritabanı sunucusunun oraya "
        "yazabildiğini denetleyin; scripts/server-setup.sh bunları hazırlar.");
    MadeDatabases made {db, {}};
    const struct {
        QString file;
        const char* script;
        QString what;
    } steps[] = {
        {firma, "firma.sql", QStringLiteral("Şirket listesi oluşturulamadı: %1")},
        {data::templateDatabaseFile(folder), "data.sql", QStringLiteral("Boş şirket şablonu oluşturulamadı: %1")},
        {data::companyDatabaseFile(folder, dataYol), "data.sql", QStringLiteral("Şirket veritabanı oluşturulamadı: %1")},
    };
    for (const auto& step : steps) {
        dbStep(step.what.arg(step.file) + hint, [&] {
            data::createDatabaseFromScript(params(step.file, db), QString::fromLatin1(step.script));
        });
        made.files << step.file;
    }
    dbStep(QStringLiteral("İlk şirket ve ADMIN kullanıcısı yazılamadı: %1").arg(firma), [&] {
        fb::Attachment att;
        att.attach(params(firma, db));
        fb::Transaction tr(att);
        insertCompany(tr, QStringLiteral("01"), QStringLiteral("FİRMA 01"), dataYol);
        insertAdmin(tr, password);
        tr.commit();
        att.detach();
    });
    writeSettings(folder, false);
    made.done = true;

    out() << "Veri klasörü (sunucu): " << folder << "\n"
          << "Firma Kodu: 01\n"
          << "Kullanıcı Adı: ADMIN\n";
    return 0;
}

int initDataFolder(const QString& folderArg)
{
    if (data::isServerFolder(folderArg))
        return initServerFolder(folderArg);
    const QString folder = QDir(folderArg).absolutePath();
    refuseUsedFolder(folder);
    const QString password = adminPassword();
    const data::DbSettings db = connectionSettings(folder);
    prepareSettingsFolder();
    makeFolder(folder);
    const QString dataYol = data::newCompanyDatabaseName(QDateTime::currentDateTime());
    const QString firma = data::firmaDatabaseFile(folder);
    const QString templ = data::templateDatabaseFile(folder);
    const QString companyFile = data::companyDatabaseFile(folder, dataYol);
    MadeFiles made {{firma, templ, companyFile}};
    buildTemplates(folder, db);
    if (!QFile::copy(templ, companyFile))
        throw Failure {QStringLiteral("Şirket veritabanı kopyalanamadı: %1").arg(companyFile)};

    dbStep(QStringLiteral("İlk şirket ve ADMIN kullanıcısı yazılamadı: %1").arg(firma), [&] {
        fb::Attachment att;
        att.attach(params(firma, db));
        fb::Transaction tr(att);
        insertCompany(tr, QStringLiteral("01"), QStringLiteral("FİRMA 01"), dataYol);
        insertAdmin(tr, password);
        tr.commit();
        att.detach();
    });
    writeSettings(folder, false);
    made.done = true;

    out() << "Veri klasörü: " << folder << "\n"
          << "Firma Kodu: 01\n"
          << "Kullanıcı Adı: ADMIN\n";
    return 0;
}

// Whether a file is a company database: it opens and has the settings
// table every company database holds.
bool isCompanyDatabase(const QString& file, const data::DbSettings& db, QString* why)
{
    try {
        fb::Attachment att;
        att.attach(params(file, db));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        fb::selectRows(tr, QStringLiteral("select first 1 ID from TANIMLAR"));
        return true;
    } catch (const fb::Error& e) {
        *why = e.message();
        return false;
    }
}

int recoverDataFolder(const QString& folderArg)
{
    refuseServerFolder(folderArg);
    const QString folder = QDir(folderArg).absolutePath();
    const QString firma = data::firmaDatabaseFile(folder);
    if (QFile::exists(firma))
        throw refusal(
            QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) var; kurtarılacak bir şey yok: %1").arg(folder));
    const QStringList files = companyFilesIn(folder);
    if (files.isEmpty())
        throw refusal(QStringLiteral(
            "Bu klasörde şirket veritabanı yok: %1\nYeni bir veri klasörü için: velora-init %1").arg(folder));
    const data::DbSettings db = connectionSettings(folder);

    struct Found {
        QString file;
        QString dataYol;
    };
    QVector<Found> companies;
    for (const QString& name : files) {
        const QString dataYol = QFileInfo(name).completeBaseName();
        QString why;
        if (dataYol.size() > 100)
            why = QStringLiteral("adı 100 karakterden uzun");
        else if (isCompanyDatabase(QDir(folder).filePath(name), db, &why))
            companies.append({name, dataYol});
        if (!why.isEmpty())
            err() << "Şirket veritabanı değil, listeye alınmadı: " << name << "\nAyrıntı: " << why << "\n"
                  << Qt::flush;
    }
    if (companies.isEmpty())
        throw refusal(QStringLiteral("Bu klasördeki dosyaların hiçbiri şirket veritabanı değil: %1").arg(folder));

    const QString password = adminPassword();
    prepareSettingsFolder();
    const QString templ = data::templateDatabaseFile(folder);
    MadeFiles made {{firma}};
    buildFirma(folder, db);
    if (!QFile::exists(templ)) {
        made.files << templ;
        buildTemplate(folder, db);
    }
    QStringList listed;
    dbStep(QStringLiteral("Şirketler ve ADMIN kullanıcısı yazılamadı: %1").arg(firma), [&] {
        fb::Attachment att;
        att.attach(params(firma, db));
        fb::Transaction tr(att);
        for (const Found& c : companies) {
            const QString code = QStringLiteral("%1").arg(listed.size() + 1, 2, 10, QLatin1Char('0'));
            insertCompany(tr, code, c.dataYol, c.dataYol);
            listed << QStringLiteral("%1  %2").arg(code, c.file);
        }
        insertAdmin(tr, password);
        tr.commit();
        att.detach();
    });
    writeSettings(folder, false);
    made.done = true;

    out() << "Veri klasörü: " << folder << "\n"
          << "Şirket listesi yeniden kuruldu (Firma Kodu, veritabanı):\n";
    for (const QString& l : listed)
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
            buildTemplates(QDir(args[1]).absolutePath(), connectionSettings(QString()));
            return 0;
        }
        if (args.size() == 2 && args[0] == QStringLiteral("--settings")) {
            writeSettings(dataFolderOf(args[1]), true);
            return 0;
        }
        if (args.size() == 2 && args[0] == QStringLiteral("--recover"))
            return recoverDataFolder(args[1]);
        if (args.isEmpty())
            return initDataFolder(data::programFolders().dataFolder);
        if (args.size() == 1 && !args[0].startsWith(QStringLiteral("--")))
            return initDataFolder(args[0]);
        return usage();
    } catch (const Failure& f) {
        err() << (f.exitCode == 1 ? QStringLiteral("Hata: ") : QString()) << f.text << "\n";
        if (!f.detail.isEmpty())
            err() << "Ayrıntı: " << f.detail << "\n";
        return f.exitCode;
    } catch (const std::exception& e) {
        err() << "Hata: beklenmeyen bir sorun oluştu.\nAyrıntı: " << QString::fromLocal8Bit(e.what()) << "\n";
        return 1;
    }
}
