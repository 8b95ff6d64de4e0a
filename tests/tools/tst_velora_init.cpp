// The data-folder tool run as a program: a fresh folder gets both databases,
// the first company with its own database file and the ADMIN user with a
// hashed password; an existing folder is refused; a missing password leaves
// nothing behind.

#include "data/DataPaths.h"
#include "data/Password.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velora;

namespace {

// Runs a copy of the tool from its own folder, so the settings it writes
// beside itself land in that folder.
struct Tool {
    QTemporaryDir home;
    QString exe = home.filePath("velora-init");
    Tool() { QFile::copy(QStringLiteral(VELORA_BIN_DIR "/velora-init"), exe); }

    int run(const QStringList& args, const QString& password, QString* err = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("VELORA_ADMIN_PASSWORD");
        if (!password.isNull())
            env.insert("VELORA_ADMIN_PASSWORD", password);
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(exe, args);
        p.waitForFinished(120000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

}  // namespace

class TestVeloraInit : public QObject {
    Q_OBJECT
private slots:
    void preparesFolder();
    void refusesExistingFolder();
    void missingPasswordLeavesNothing();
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

QTEST_GUILESS_MAIN(TestVeloraInit)
#include "tst_velora_init.moc"
