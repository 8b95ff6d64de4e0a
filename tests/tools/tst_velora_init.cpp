// The data-folder tool run as a program: a fresh folder gets both databases,
// the first company with its own database file and the ADMIN user with a
// hashed password; an existing folder is refused; a missing password leaves
// nothing behind; settings that cannot be written fail; the password prompt
// ends with its input; company files without their list are never hidden
// behind a new list and can be listed again; server folders are kept as
// written, and a folder on a real server is prepared through it.

#include "data/DataPaths.h"
#include "data/Password.h"
#include "support/TestDb.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velora;

namespace {

// Runs a copy of the tool from its own folder, so the settings it writes
// beside itself land in that folder.
struct Tool {
    QTemporaryDir home;
    QString exe = home.filePath("velora-init");
    QString input = QProcess::nullDevice();  // the tool's standard input
    QString workDir;
    QByteArray typed;                        // written to the terminal after the start
    QMap<QString, QString> env;              // added to the tool's environment
    int terminal = -1;                       // its controlling side, when input is a terminal
    QString out;
    QString err;
    Tool() { QFile::copy(QStringLiteral(VELORA_BIN_DIR "/velora-init"), exe); }

    int run(const QStringList& args, const QString& password, QString* errText = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VELORA_ADMIN_PASSWORD");
        env.remove("VELORA_DB_USER");
        env.remove("VELORA_DB_PASSWORD");
        if (!password.isNull())
            env.insert("VELORA_ADMIN_PASSWORD", password);
        for (auto it = this->env.cbegin(); it != this->env.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setStandardInputFile(input);
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.start(exe, args);
        if (terminal >= 0 && p.waitForStarted())
            ::write(terminal, typed.constData(), size_t(typed.size()));
        // Three databases made through a server take long on a busy machine;
        // the bound only catches a tool that never ends.
        const bool ended = p.waitForFinished(120000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        if (errText)
            *errText = err;
        return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList databaseFiles(const QString& folder)
{
    return QDir(folder).entryList({"*.FDB", "*.fdb", "*.Fdb"}, QDir::Files, QDir::Name);
}

QVector<QVector<QVariant>> rowsOf(const QString& file, const QString& sql)
{
    fb::Attachment att;
    att.attach(test::TempDataFolder::params(file));
    fb::Transaction tr(att);
    return fb::selectRows(tr, sql);
}

}  // namespace

class TestVeloraInit : public QObject {
    Q_OBJECT
private slots:
    void preparesFolder();
    void refusesExistingFolder();
    void missingPasswordLeavesNothing();
    void unwritableSettingsFail_data();
    void unwritableSettingsFail();
    void passwordPromptStopsAtEndOfInput_data();
    void passwordPromptStopsAtEndOfInput();
    void companiesWithoutListAreKept_data();
    void companiesWithoutListAreKept();
    void settingsTakeServerFolders_data();
    void settingsTakeServerFolders();
    void serverFolder();
};

void TestVeloraInit::preparesFolder()
{
    Tool tool;
    QTemporaryDir data;
    QCOMPARE(tool.run({data.path()}, "Gizli-123"), 0);
    QVERIFY(QFile::exists(data.filePath("Bos_Data/DATA.FDB")));

    fb::Attachment att;
    att.attach(test::TempDataFolder::params(data.filePath("FIRMA.FDB")));
    fb::Transaction tr(att);
    const auto companies = fb::selectRows(tr, "select FIRMA_KODU, DATA_YOL from FIRMA_TANIM");
    QCOMPARE(companies.size(), 1);
    QCOMPARE(companies[0][0].toString(), QStringLiteral("01"));
    QVERIFY(QFile::exists(data::companyDatabaseFile(data.path(), companies[0][1].toString())));
    QVERIFY(QFile::exists(data.filePath(companies[0][1].toString() + ".FDB")));

    const auto users = fb::selectRows(tr, "select KULLANICI_ADI, SIFRE, YONETICI from KULLANICI");
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0][0].toString(), QStringLiteral("ADMIN"));
    QVERIFY(data::verifyPassword(users[0][1].toString(), "Gizli-123"));
    QCOMPARE(users[0][2].toString(), QStringLiteral("True"));

    const data::DbSettings s = data::readDbSettings(tool.home.filePath("Ayarlar"));
    QCOMPARE(s.dataFolder, data.path());
    QCOMPARE(s.user, QStringLiteral("SYSDBA"));
    QVERIFY(!s.password.isEmpty());
}

void TestVeloraInit::refusesExistingFolder()
{
    Tool tool;
    QTemporaryDir data;
    QCOMPARE(tool.run({data.path()}, "a"), 0);
    const QByteArray before = [&] {
        QFile f(data.filePath("FIRMA.FDB"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QString err;
    QCOMPARE(tool.run({data.path()}, "b", &err), 2);
    QVERIFY(!err.isEmpty());
    QFile f(data.filePath("FIRMA.FDB"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(data.path()).entryList({"*.FDB"}, QDir::Files).size(), 2);  // FIRMA and one company
}

void TestVeloraInit::missingPasswordLeavesNothing()
{
    Tool tool;
    QTemporaryDir data;
    QString err;
    QCOMPARE(tool.run({data.path()}, QString(), &err), 1);
    QVERIFY(err.contains("VELORA_ADMIN_PASSWORD"));
    QVERIFY(QDir(data.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!QFile::exists(tool.home.filePath("Ayarlar/Db_Ayar.ini")));
}

void TestVeloraInit::unwritableSettingsFail_data()
{
    QTest::addColumn<QString>("blocker");  // what stands where the settings go
    QTest::addColumn<bool>("newFolder");   // a whole new data folder, not only the settings
    QTest::newRow("settings folder is a file") << "file" << false;
    QTest::newRow("settings file is a folder") << "folder" << false;
    QTest::newRow("program folder read only") << "readonly" << false;
    QTest::newRow("new data folder, settings folder is a file") << "file" << true;
}

void TestVeloraInit::unwritableSettingsFail()
{
    QFETCH(QString, blocker);
    QFETCH(bool, newFolder);
    Tool tool;
    QTemporaryDir data;
    const QString settings = tool.home.filePath("Ayarlar");
    if (blocker == "file") {
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (blocker == "folder") {
        QVERIFY(QDir().mkpath(settings + "/Db_Ayar.ini"));
    } else {
        if (geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        QVERIFY(::chmod(QFile::encodeName(tool.home.path()).constData(), 0555) == 0);
    }
    const int code = newFolder ? tool.run({data.path()}, "Gizli-123") : tool.run({"--settings", data.path()}, QString());
    ::chmod(QFile::encodeName(tool.home.path()).constData(), 0755);
    QCOMPARE(code, 1);
    QVERIFY2(tool.err.contains("Db_Ayar.ini") || tool.err.contains("Ayarlar"), qPrintable(tool.err));
    QVERIFY(!QFileInfo(settings + "/Db_Ayar.ini").isFile());
    // Nothing half made stays in the data folder, so the next run starts afresh.
    QCOMPARE(databaseFiles(data.path()), QStringList());
    QVERIFY(!QFile::exists(data.filePath("Bos_Data/DATA.FDB")));
}

void TestVeloraInit::passwordPromptStopsAtEndOfInput_data()
{
    QTest::addColumn<QByteArray>("typed");  // on the terminal; Ctrl-D is end of input
    QTest::addColumn<int>("exitCode");
    QTest::newRow("end of input at the first prompt") << QByteArray("\x04") << 1;
    QTest::newRow("end of input at the second prompt") << QByteArray("Gizli-123\n\x04") << 1;
    QTest::newRow("empty, then end of input") << QByteArray("\n\x04") << 1;
    QTest::newRow("typed twice") << QByteArray("Gizli-123\nGizli-123\n") << 0;
}

void TestVeloraInit::passwordPromptStopsAtEndOfInput()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, exitCode);
    int master = -1, slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    Tool tool;
    tool.input = QString::fromLocal8Bit(name);
    tool.terminal = master;
    tool.typed = typed;
    QTemporaryDir data;
    const int code = tool.run({data.path()}, QString());
    ::close(slave);
    ::close(master);
    QVERIFY2(code >= 0, "the tool kept waiting after its input ended");
    QCOMPARE(code, exitCode);
    if (exitCode != 0) {
        QVERIFY(!tool.err.isEmpty());
        QCOMPARE(databaseFiles(data.path()), QStringList());
        return;
    }
    const auto users = rowsOf(data.filePath("FIRMA.FDB"), "select SIFRE from KULLANICI");
    QCOMPARE(users.size(), 1);
    QVERIFY(data::verifyPassword(users[0][0].toString(), "Gizli-123"));
}

void TestVeloraInit::companiesWithoutListAreKept_data()
{
    QTest::addColumn<bool>("templateKept");
    QTest::newRow("template kept") << true;
    QTest::newRow("template gone too") << false;
}

void TestVeloraInit::companiesWithoutListAreKept()
{
    QFETCH(bool, templateKept);
    Tool tool;
    QTemporaryDir data;
    QCOMPARE(tool.run({data.path()}, "Eski-1"), 0);
    const QString dataYol = rowsOf(data.filePath("FIRMA.FDB"), "select DATA_YOL from FIRMA_TANIM")[0][0].toString();
    // The company has a row of its own that must come back with it.
    {
        fb::Attachment att;
        att.attach(test::TempDataFolder::params(data::companyDatabaseFile(data.path(), dataYol)));
        fb::Transaction tr(att);
        fb::exec(tr, "insert into BIRIM (ID, BIRIM) values (gen_id(GEN_BIRIM_ID, 1), 'KOLİ')");
        tr.commit();
    }
    const QString companyFile = dataYol + ".FDB";
    const QByteArray companyBytes = fileBytes(data.filePath(companyFile));
    QVERIFY(QFile::remove(data.filePath("FIRMA.FDB")));
    if (!templateKept)
        QVERIFY(QDir(data.filePath("Bos_Data")).removeRecursively());

    // A new list would hide the company: refused, naming what is there and the way back.
    QCOMPARE(tool.run({data.path()}, "Yeni-2"), 2);
    QVERIFY2(tool.err.contains(companyFile) && tool.err.contains("FIRMA.FDB") && tool.err.contains("--recover"),
             qPrintable(tool.err));
    QVERIFY(!QFile::exists(data.filePath("FIRMA.FDB")));
    QCOMPARE(fileBytes(data.filePath(companyFile)), companyBytes);

    // The way back: a new list holding the company files that are there.
    QCOMPARE(tool.run({"--recover", data.path()}, "Yeni-2"), 0);
    const auto companies = rowsOf(data.filePath("FIRMA.FDB"), "select FIRMA_KODU, DATA_YOL from FIRMA_TANIM");
    QCOMPARE(companies.size(), 1);
    QCOMPARE(companies[0][0].toString(), QStringLiteral("01"));
    QCOMPARE(companies[0][1].toString(), dataYol);
    const auto users = rowsOf(data.filePath("FIRMA.FDB"), "select KULLANICI_ADI, SIFRE, YONETICI from KULLANICI");
    QCOMPARE(users.size(), 1);
    QVERIFY(data::verifyPassword(users[0][1].toString(), "Yeni-2"));
    QVERIFY(QFile::exists(data.filePath("Bos_Data/DATA.FDB")));
    QCOMPARE(rowsOf(data.filePath(companyFile), "select BIRIM from BIRIM where BIRIM = 'KOLİ'").size(), 1);
    QCOMPARE(data::readDbSettings(tool.home.filePath("Ayarlar")).dataFolder, data.path());
    // Once listed, the folder is complete again: neither way runs twice.
    QCOMPARE(tool.run({"--recover", data.path()}, "Yeni-2"), 2);
    QCOMPARE(tool.run({data.path()}, "Yeni-2"), 2);
}

void TestVeloraInit::settingsTakeServerFolders_data()
{
    QTest::addColumn<QString>("folder");  // as given to --settings
    QTest::addColumn<QString>("stored");  // "@" stands for the working folder
    QTest::newRow("host:/path") << "sunucu:/srv/velora" << "sunucu:/srv/velora";
    QTest::newRow("host/port:/path/") << "10.0.0.5/3051:/srv/velora/" << "10.0.0.5/3051:/srv/velora";
    QTest::newRow("url form") << "inet://sunucu:3051//srv/velora" << "inet://sunucu:3051//srv/velora";
    QTest::newRow("relative local folder") << "veri" << "@/veri";
    QTest::newRow("absolute local folder") << "/var/lib/velora/./veri/" << "/var/lib/velora/veri";
}

void TestVeloraInit::settingsTakeServerFolders()
{
    QFETCH(QString, folder);
    QFETCH(QString, stored);
    Tool tool;
    QTemporaryDir cwd;
    tool.workDir = cwd.path();
    const bool server = !folder.startsWith('/') && folder != "veri";
    if (server) {
        // A server checks the password: none is written without one given.
        QCOMPARE(tool.run({"--settings", folder}, QString()), 1);
        QVERIFY2(tool.err.contains("VELORA_DB_PASSWORD"), qPrintable(tool.err));
        QVERIFY(!QFile::exists(tool.home.filePath("Ayarlar/Db_Ayar.ini")));
        tool.env = {{"VELORA_DB_USER", "VELORA"}, {"VELORA_DB_PASSWORD", "Rastgele-1"}};
    }
    QCOMPARE(tool.run({"--settings", folder}, QString()), 0);
    stored.replace("@", cwd.path());
    const data::DbSettings written = data::readDbSettings(tool.home.filePath("Ayarlar"));
    QCOMPARE(written.dataFolder, stored);
    if (server) {
        QCOMPARE(written.user, QStringLiteral("VELORA"));
        QCOMPARE(written.password, QStringLiteral("Rastgele-1"));
    }
    // The file holds the connection password: its owner alone reads it.
    QCOMPARE(QFile::permissions(tool.home.filePath("Ayarlar/Db_Ayar.ini"))
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestVeloraInit::serverFolder()
{
    test::TestServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    server.createUser(QStringLiteral("VELORA"), QStringLiteral("Rastgele-1"));
    const QString folder = server.dataFolder();
    Tool tool;

    // Wrong account: told, nothing made.
    tool.env = {{"VELORA_DB_USER", "VELORA"}, {"VELORA_DB_PASSWORD", "yanlis"}};
    QCOMPARE(tool.run({folder}, "Gizli-123"), 1);
    QVERIFY2(tool.err.contains("sunucusuna bağlanılamadı"), qPrintable(tool.err));
    QCOMPARE(databaseFiles(server.localDataFolder()), QStringList());

    tool.env = {{"VELORA_DB_USER", "VELORA"}, {"VELORA_DB_PASSWORD", "Rastgele-1"}};
    QCOMPARE(tool.run({folder}, "Gizli-123"), 0);
    const QStringList files = databaseFiles(server.localDataFolder());
    QCOMPARE(files.size(), 2);  // FIRMA.FDB and the first company
    QVERIFY(QFile::exists(server.localDataFolder() + "/Bos_Data/DATA.FDB"));
    const data::DbSettings written = data::readDbSettings(tool.home.filePath("Ayarlar"));
    QCOMPARE(written.dataFolder, folder);
    QCOMPARE(written.user, QStringLiteral("VELORA"));

    // Every database is the workstation account's own, reached through the server.
    const auto through = [&](const QString& file, const QString& sql) {
        fb::Attachment att;
        att.attach(server.params(file, "VELORA", "Rastgele-1"));
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        return fb::selectRows(tr, sql);
    };
    const auto company = through(data::firmaDatabaseFile(folder), "select FIRMA_KODU, DATA_YOL from FIRMA_TANIM");
    QCOMPARE(company.size(), 1);
    const QString companyFile = data::companyDatabaseFile(folder, company[0][1].toString());
    QCOMPARE(through(companyFile, "select trim(MON$OWNER) from MON$DATABASE")[0][0].toString(),
             QStringLiteral("VELORA"));
    QCOMPARE(through(companyFile, "select count(*) from TANIMLAR")[0][0].toInt(), 1);
    const auto admin = through(data::firmaDatabaseFile(folder), "select SIFRE from KULLANICI where KULLANICI_ADI = 'ADMIN'");
    QVERIFY(data::verifyPassword(admin[0][0].toString(), "Gizli-123"));

    // A second run finds the list and changes nothing.
    QCOMPARE(tool.run({folder}, "Gizli-123"), 2);
    QCOMPARE(databaseFiles(server.localDataFolder()), files);
}

QTEST_GUILESS_MAIN(TestVeloraInit)
#include "tst_velora_init.moc"
