/*
 * Builds or rebuilds a data folder in a fixed order: settings folder, databases, rows, then
 * Db_Ayar.ini. createDataFolder picks by isServerFolder between working on local files and going
 * through the database server. dbStep turns engine errors into KurulumHatasi, and a guard object,
 * MadeFiles or MadeDatabases, undoes the run unless its done flag is set at the very end.
 * recoverDataFolder follows the same pattern, but takes its companies from the files it finds.
 * refuseUsedFolder has to run before createDataFolder, since the creating functions do not look
 * for earlier data themselves.
 */
#include "data/Kurulum.h"

#include "data/DataPaths.h"

#include "data/Password.h"
#include "data/Schema.h"
#include "platform/fb/Fb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velora::data {

namespace {

// Connection account written into a new Db_Ayar.ini of a local folder.
const char* const kDefaultDbUser = "SYSDBA";
const char* const kDefaultDbPassword = "qvnplorth";

// refuseUsedServerFolder reads this one engine code as "no company list at that path"; with any
// other code, such as a refused login, it stops the run.
constexpr long EngineIoError = 335544344L;

const QString kFirstCompanyCode = QStringLiteral("01");
const QString kFirstCompanyTitle = QStringLiteral("FİRMA 01");
const QString kAdmin = QStringLiteral("ADMIN");

KurulumHatasi refusal(const QString& text) { return KurulumHatasi {text, QString(), 2}; }

// Runs one database step; an engine error becomes a failure that names the step.
template <class Step>
void dbStep(const QString& what, Step&& step)
{
    // Only fb::Error is translated, with the default exit code 1; a KurulumHatasi thrown inside a
    // step passes through unchanged.
    try {
        step();
    } catch (const fb::Error& e) {
        throw KurulumHatasi {what, e.message()};
    }
}

void makeFolder(const QString& path)
{
    // mkpath also makes missing parents and succeeds when the folder is already there, so calling
    // this for an existing folder does no harm.
    if (!QDir().mkpath(path))
        throw KurulumHatasi {QStringLiteral("Klasör oluşturulamadı: %1").arg(path)};
}

fb::ConnectParams params(const QString& file, const DbSettings& db)
{
    return fb::ConnectParams {file, db.user, db.password};
}

// The settings folder, made before any database so an unwritable program
// folder stops before anything is built.
void prepareSettingsFolder(const QString& settingsDir)
{
    if (!QDir().mkpath(settingsDir))
        throw KurulumHatasi {QStringLiteral("Ayarlar klasörü oluşturulamadı: %1").arg(settingsDir)};
}

void buildFirma(const QString& dir, const DbSettings& db)
{
    // The folder must exist by now: nothing here makes it, whereas buildTemplate makes the
    // subfolder its own file needs.
    const QString file = firmaDatabaseFile(dir);
    dbStep(QStringLiteral("Şirket listesi oluşturulamadı: %1").arg(file),
           [&] { createFirmaDatabase(params(file, db)); });
}

void buildTemplate(const QString& dir, const DbSettings& db)
{
    const QString file = templateDatabaseFile(dir);
    makeFolder(QFileInfo(file).absolutePath());
    dbStep(QStringLiteral("Boş şirket şablonu oluşturulamadı: %1").arg(file),
           [&] { createCompanyDatabase(params(file, db)); });
}

// Files made by this run, removed again unless the run completes, so a
// failure leaves the folder as it was and the next run starts afresh.
struct MadeFiles {
    // A path may be listed before its file exists, because QFile::remove on a missing file just
    // returns false; a half-written database is cleared the same way. List only paths that were
    // free when the run began, or a failure would delete older data.
    QStringList files;
    // A copy of this struct would run its own cleanup with its own flag, so keep the guard a
    // single local variable.
    bool done = false;
    ~MadeFiles()
    {
        if (!done)
            for (const QString& f : files)
                QFile::remove(f);
    }
};

// Databases made through the server by this run, dropped again through it
// unless the run completes.
struct MadeDatabases {
    DbSettings db;
    // Unlike in MadeFiles, a path is added only after its creation succeeded, so a creation
    // refused because a database is already there does not get that database dropped.
    QStringList files;
    bool done = false;
    ~MadeDatabases()
    {
        if (done)
            return;
        for (const QString& f : files) {
            // The try sits inside the loop so that one database that cannot be dropped does not
            // keep the rest. It also stops engine errors from leaving a destructor that may be
            // running during another exception, which would end the program.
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

// Database files in the data folder other than the company list: the
// databases of companies (".FDB" in any letter case).
QStringList companyFilesIn(const QString& folder)
{
    QStringList found;
    // Subfolders are not searched, so Bos_Data/DATA.FDB does not count as a company. Hidden files
    // are included so that they are not overlooked, and the name order decides which code
    // recoverDataFolder gives each company.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // suffix() is the part after the last dot: A.fdb and B.2.FDB match, A.fdb.bak does not.
    for (const QFileInfo& f : entries)
        if (f.suffix().compare(QLatin1String("fdb"), Qt::CaseInsensitive) == 0
            && f.fileName().compare(QLatin1String("FIRMA.FDB"), Qt::CaseInsensitive) != 0)
            found << f.fileName();
    return found;
}

void refuseUsedLocalFolder(const QString& folder)
{
    // The order of the checks picks the message: an existing list first, then databases without a
    // list, which lead the user to recovery, and a lone template last. A folder that does not
    // exist yet passes all three.
    if (QFile::exists(firmaDatabaseFile(folder)))
        throw refusal(
            QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) zaten var; hiçbir şey değiştirilmedi: %1").arg(folder));
    const QStringList companies = companyFilesIn(folder);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a company's file name
    // is not replaced by the folder.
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
    if (QFile::exists(templateDatabaseFile(folder)))
        throw refusal(QStringLiteral(
            "Bu klasörde boş şirket şablonu (Bos_Data/DATA.FDB) zaten var; hiçbir şey değiştirilmedi: %1\n"
            "Klasörde başka veri yoksa Bos_Data klasörünü silip yeniden çalıştırın.")
                          .arg(folder));
}

// Whether the server already holds the company list: it is refused then.
// Only a file the server cannot open counts as missing.
void refuseUsedServerFolder(const QString& folder, const DbSettings& db)
{
    const QString firma = firmaDatabaseFile(folder);
    // Success is what leads to refusal here: an attach that works proves the list exists, and
    // control runs on past the handler to the throw at the end.
    try {
        fb::Attachment att;
        att.attach(params(firma, db));
    } catch (const fb::Error& e) {
        if (e.hasCode(EngineIoError))
            return;
        // Exit code 1 and not 2, because the folder itself could not be examined.
        throw KurulumHatasi {QStringLiteral("Veritabanı sunucusuna bağlanılamadı: %1\n"
                                            "Sunucunun çalıştığını, adresi, VELORA_DB_USER ve VELORA_DB_PASSWORD "
                                            "bilgilerini denetleyin; hiçbir şey değiştirilmedi.")
                                 .arg(folder),
                             e.message()};
    }
    throw refusal(QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) zaten var; hiçbir şey değiştirilmedi: %1")
                      .arg(folder));
}

// The password is hashed before it reaches the statement, so its plain text is not stored. The ID
// comes from the generator insertCompany uses too, so users and companies draw on one number
// sequence.
void insertAdmin(fb::Transaction& tr, const QString& password)
{
    fb::exec(tr,
             QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, "
                            "INCELE, YONETICI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE, "
                            "'True', 'True', 'True', 'True', 'True')"),
             {{QStringLiteral("AD"), kAdmin}, {QStringLiteral("SIFRE"), hashPassword(password)}});
}

// dataYol is the name that companyDatabaseFile turns into a path, not a path itself, so the row
// does not record the folder.
void insertCompany(fb::Transaction& tr, const QString& code, const QString& title, const QString& dataYol)
{
    fb::exec(tr,
             QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                            "values (gen_id(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)"),
             {{QStringLiteral("KOD"), code}, {QStringLiteral("UNVAN"), title}, {QStringLiteral("YOL"), dataYol}});
}

void writeFirstRows(const QString& firma, const DbSettings& db, const QString& dataYol, const QString& password)
{
    dbStep(QStringLiteral("İlk şirket ve ADMIN kullanıcısı yazılamadı: %1").arg(firma), [&] {
        fb::Attachment att;
        att.attach(params(firma, db));
        // Both rows share one transaction, so a failure on the second leaves neither. The commit
        // comes before the detach because the transaction lives on that attachment.
        fb::Transaction tr(att);
        insertCompany(tr, kFirstCompanyCode, kFirstCompanyTitle, dataYol);
        insertAdmin(tr, password);
        tr.commit();
        att.detach();
    });
}

YeniVeri createServerFolder(const DbSettings& db, const QString& password, const QString& settingsDir,
                            const KurulumAdimi& step)
{
    const QString folder = db.dataFolder;
    prepareSettingsFolder(settingsDir);
    // Made once and used for both the database file and its DATA_YOL value: a second call at a
    // later moment could give another name, and the row would point to no database.
    const QString dataYol = newCompanyDatabaseName(QDateTime::currentDateTime());
    const QString firma = firmaDatabaseFile(folder);
    const QString hint = QStringLiteral(
        "\nSunucuda klasörün (ve Bos_Data alt klasörünün) var olduğunu ve veritabanı sunucusunun oraya "
        "yazabildiğini denetleyin; scripts/server-setup.sh bunları hazırlar.");
    MadeDatabases made {db, {}};
    // Both create functions have the same signature, so the table can hold them as plain pointers.
    // The company database is built from scratch like the template, since QFile::copy works on
    // this machine's files and not on the server's.
    const struct {
        QString file;
        void (*create)(const fb::ConnectParams&);
        QString what;
        QString doing;
    } steps[] = {
        {firma, createFirmaDatabase, QStringLiteral("Şirket listesi oluşturulamadı: %1"),
         QStringLiteral("Şirket listesi oluşturuluyor...")},
        {templateDatabaseFile(folder), createCompanyDatabase, QStringLiteral("Boş şirket şablonu oluşturulamadı: %1"),
         QStringLiteral("Boş şirket şablonu oluşturuluyor...")},
        {companyDatabaseFile(folder, dataYol), createCompanyDatabase,
         QStringLiteral("Şirket veritabanı oluşturulamadı: %1"),
         QStringLiteral("İlk şirketin veritabanı oluşturuluyor...")},
    };
    int n = 0;
    for (const auto& s : steps) {
        // The callback may be empty. When it is set, n goes out as 0, 1 and 2 in this loop and as
        // 3 for the rows below, out of 4 steps.
        if (step)
            step(s.doing, n++, 4);
        dbStep(s.what.arg(s.file) + hint, [&] { s.create(params(s.file, db)); });
        made.files << s.file;
    }
    if (step)
        step(QStringLiteral("İlk şirket ve ADMIN kullanıcısı yazılıyor..."), n, 4);
    writeFirstRows(firma, db, dataYol, password);
    // The settings come last so that they are written only for a completed folder; done is set
    // after them, so a failed write still drops the databases.
    writeConnectionSettings(settingsDir, db);
    made.done = true;
    return {folder, kFirstCompanyCode, kAdmin};
}

YeniVeri createLocalFolder(const DbSettings& db, const QString& password, const QString& settingsDir,
                           const KurulumAdimi& step)
{
    const QString folder = db.dataFolder;
    prepareSettingsFolder(settingsDir);
    makeFolder(folder);
    const QString dataYol = newCompanyDatabaseName(QDateTime::currentDateTime());
    const QString firma = firmaDatabaseFile(folder);
    const QString templ = templateDatabaseFile(folder);
    const QString companyFile = companyDatabaseFile(folder, dataYol);
    // All three are listed before any of them exists, which relies on refuseUsedFolder having
    // found the folder free of them.
    MadeFiles made {{firma, templ, companyFile}};
    if (step)
        step(QStringLiteral("Şirket listesi oluşturuluyor..."), 0, 4);
    buildFirma(folder, db);
    if (step)
        step(QStringLiteral("Boş şirket şablonu oluşturuluyor..."), 1, 4);
    buildTemplate(folder, db);
    if (step)
        step(QStringLiteral("İlk şirketin veritabanı oluşturuluyor..."), 2, 4);
    // The copy needs the finished template, so buildTemplate has to come first. QFile::copy does
    // not overwrite: it returns false when the target exists.
    if (!QFile::copy(templ, companyFile))
        throw KurulumHatasi {QStringLiteral("Şirket veritabanı kopyalanamadı: %1").arg(companyFile)};
    if (step)
        step(QStringLiteral("İlk şirket ve ADMIN kullanıcısı yazılıyor..."), 3, 4);
    writeFirstRows(firma, db, dataYol, password);
    writeConnectionSettings(settingsDir, db);
    made.done = true;
    return {folder, kFirstCompanyCode, kAdmin};
}

// Whether a file is a company database: it opens and has the settings
// table every company database holds.
bool isCompanyDatabase(const QString& file, const DbSettings& db, QString* why)
{
    try {
        fb::Attachment att;
        att.attach(params(file, db));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        // An empty TANIMLAR passes as well, since only a failing query throws, for instance when
        // the table is missing. *why is written on failure only, and recoverDataFolder tells good
        // files by its staying empty.
        fb::selectRows(tr, QStringLiteral("select first 1 ID from TANIMLAR"));
        return true;
    } catch (const fb::Error& e) {
        *why = e.message();
        return false;
    }
}

}  // namespace

QString defaultDataFolder()
{
    // A variable that is set but empty counts as not set.
    const QString fromEnv = qEnvironmentVariable("VELORA_DATA");
    if (!fromEnv.isEmpty())
        return normalDataFolder(fromEnv);
    // Built from the sources, the program runs from <source>/build/bin and
    // run.sh keeps the data in <source>/data; installed, the data lives in
    // the user's data folder, and an unpacked folder keeps it beside itself.
    const QDir sources(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../..")));
    // With the program in /home/velora/build/bin, "../.." leads to /home/velora; if run.sh is
    // there, cleanPath gives /home/velora/data.
    if (!programFolders().inUserFolders && QFileInfo::exists(sources.filePath(QStringLiteral("run.sh"))))
        return QDir::cleanPath(sources.filePath(QStringLiteral("data")));
    return programFolders().dataFolder;
}

DbSettings localConnection(const QString& dataFolder)
{
    return DbSettings {dataFolder, QString::fromLatin1(kDefaultDbUser), QString::fromLatin1(kDefaultDbPassword)};
}

QString normalDataFolder(const QString& folder)
{
    // A relative local folder is resolved against the working directory. For a server,
    // "host:/data/" becomes "host:/data", while "host:/" keeps its slash because that is the root.
    if (!isServerFolder(folder))
        return QDir(folder).absolutePath();
    QString out = folder;
    while (out.endsWith(QLatin1Char('/')) && !out.endsWith(QLatin1String(":/")) && !out.endsWith(QLatin1String("//")))
        out.chop(1);
    return out;
}

void refuseUsedFolder(const QString& folder, const DbSettings& db)
{
    // db matters only to the server check; a local folder is examined through the file system
    // without opening a database.
    if (isServerFolder(folder))
        refuseUsedServerFolder(folder, db);
    else
        refuseUsedLocalFolder(folder);
}

YeniVeri createDataFolder(const DbSettings& db, const QString& adminPassword, const QString& settingsDir,
                          const KurulumAdimi& step)
{
    return isServerFolder(db.dataFolder) ? createServerFolder(db, adminPassword, settingsDir, step)
                                         : createLocalFolder(db, adminPassword, settingsDir, step);
}

KurtarilanVeri recoverDataFolder(const QString& folder, const DbSettings& db,
                                 const std::function<QString(const QStringList& skipped)>& adminPassword,
                                 const QString& settingsDir)
{
    const QString firma = firmaDatabaseFile(folder);
    if (QFile::exists(firma))
        throw refusal(
            QStringLiteral("Bu klasörde şirket listesi (FIRMA.FDB) var; kurtarılacak bir şey yok: %1").arg(folder));
    const QStringList files = companyFilesIn(folder);
    if (files.isEmpty())
        throw refusal(QStringLiteral(
            "Bu klasörde şirket veritabanı yok: %1\nYeni bir veri klasörü için: velora-init %1").arg(folder));

    struct Found {
        QString file;
        QString dataYol;
    };
    QVector<Found> companies;
    KurtarilanVeri result;
    for (const QString& name : files) {
        // Only the last extension is cut off: "ABC.2024.FDB" gives "ABC.2024".
        const QString dataYol = QFileInfo(name).completeBaseName();
        QString why;
        // A name of 100 characters still goes on to the check; one of 101 is skipped without being
        // opened.
        if (dataYol.size() > 100)
            why = QStringLiteral("adı 100 karakterden uzun");
        else if (isCompanyDatabase(QDir(folder).filePath(name), db, &why))
            companies.append({name, dataYol});
        if (!why.isEmpty())
            result.skipped << name + QLatin1Char('\n') + why;
    }
    if (companies.isEmpty())
        throw refusal(QStringLiteral("Bu klasördeki dosyaların hiçbiri şirket veritabanı değil: %1").arg(folder));

    // Asked before anything is created, so an exception from the callback leaves no new files
    // behind.
    const QString password = adminPassword(result.skipped);
    prepareSettingsFolder(settingsDir);
    const QString templ = templateDatabaseFile(folder);
    MadeFiles made {{firma}};
    buildFirma(folder, db);
    // An existing template is kept and stays out of the guard's list, so a failed recovery does
    // not delete it.
    if (!QFile::exists(templ)) {
        made.files << templ;
        buildTemplate(folder, db);
    }
    dbStep(QStringLiteral("Şirketler ve ADMIN kullanıcısı yazılamadı: %1").arg(firma), [&] {
        fb::Attachment att;
        att.attach(params(firma, db));
        fb::Transaction tr(att);
        for (const Found& c : companies) {
            // The code follows from the companies listed so far: 0 gives "01", 9 gives "10", and
            // 99 gives "100", as the width is only a minimum. The append below must therefore
            // follow each insert.
            const QString code = QStringLiteral("%1").arg(result.listed.size() + 1, 2, 10, QLatin1Char('0'));
            // The database name also serves as the title, since the files found supply no other
            // here.
            insertCompany(tr, code, c.dataYol, c.dataYol);
            result.listed << QStringLiteral("%1  %2").arg(code, c.file);
        }
        insertAdmin(tr, password);
        tr.commit();
        att.detach();
    });
    writeConnectionSettings(settingsDir, db);
    made.done = true;
    return result;
}

void buildTemplates(const QString& dir, const DbSettings& db)
{
    // Made first because buildFirma expects its folder. No company, user or settings are written
    // on this path.
    makeFolder(dir);
    buildFirma(dir, db);
    buildTemplate(dir, db);
}

void tryServerFolder(const DbSettings& db)
{
    const QString firma = firmaDatabaseFile(db.dataFolder);
    try {
        fb::Attachment att;
        // Attaching to the list itself, and not just reaching the server, tests address, folder,
        // account and file in one go; nothing is written.
        att.attach(params(firma, db));
        att.detach();
    } catch (const fb::Error& e) {
        throw KurulumHatasi {
            QStringLiteral("Sunucudaki verilere bağlanılamadı: %1\n\n"
                           "Sunucu adresini, sunucudaki klasörü, hesabı ve şifreyi denetleyiniz; sunucunun "
                           "çalıştığından ve klasörde şirket listesi (FIRMA.FDB) bulunduğundan emin olunuz. "
                           "Ayarlar kaydedilmedi.")
                .arg(firma),
            e.message()};
    }
}

void writeConnectionSettings(const QString& settingsDir, const DbSettings& db)
{
    // The reason goes into the text and not into detail, which carries the engine's own words.
    QString error;
    if (!writeDbSettings(settingsDir, db, &error))
        throw KurulumHatasi {QStringLiteral("Ayarlar yazılamadı: %1 (%2)")
                                 .arg(QDir(settingsDir).filePath(QStringLiteral("Db_Ayar.ini")), error)};
}

}  // namespace velora::data
