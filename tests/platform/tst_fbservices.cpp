// The engine's services through the access layer: backup and restore (on
// the embedded engine and through a server), shutting a database down only
// when nobody else is on it, abandoning a running backup, and the refresh
// of the index statistics.

#include "platform/fb/Services.h"
#include "support/Fingerprint.h"
#include "support/TestDb.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace velora;
using velora::test::TempDataFolder;

namespace {

// A few orders with lines and payments, a customer with a note: the
// triggers fill the derived totals, which the restore must keep.
void seed(const fb::ConnectParams& params)
{
    fb::Attachment att;
    att.attach(params);
    fb::Transaction tr(att);
    const QVariant cari = fb::selectValue(
        tr, QStringLiteral("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, NOTLAR) values "
                           "(1, '000001', 'ŞÜKRÜ ÇAĞLAR', 'kapı zili bozuk') returning ID"));
    const QVariant stok = fb::selectValue(
        tr, QStringLiteral("insert into STOK (STOK_KODU, STOK_ADI, FIYAT_1) values ('T12', 'TÜP 12 KG', 450.5) "
                           "returning ID"));
    for (int i = 1; i <= 30; ++i) {
        const QVariant order = fb::selectValue(
            tr, QStringLiteral("insert into SIPARIS (KAYNAK, DURUM, TARIH, CARI_ID) values (1, 0, "
                               ":T, :C) returning ID"),
            {{"T", QDate::currentDate().addDays(-(i % 7))}, {"C", cari}});
        fb::exec(tr,
                 QStringLiteral("insert into SIPARIS_STOK (SIPARIS_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, ISLEM_YERI, "
                                "CARI_ID, TARIH, TESLIM_YERI) values (:O, :S, :M, 450.5, 1, :C, current_date, 1)"),
                 {{"O", order}, {"S", stok}, {"M", 1 + i % 3}, {"C", cari}});
        fb::exec(tr,
                 QStringLiteral("insert into KASA (SIPARIS_ID, TUTAR, GELIR_GIDER, ISLEM_YERI, TARIH) "
                                "values (:O, :T, 1, 2, current_date)"),
                 {{"O", order}, {"T", 100.25 * i}});
    }
    tr.commit();
}

}  // namespace

class TestFbServices : public QObject {
    Q_OBJECT
private slots:
    void backupThenRestoreKeepsRowsAndTotals_data();
    void backupThenRestoreKeepsRowsAndTotals();
    void restoreNeverOverwritesAFile();
    void backupIntoAnUnwritablePlaceFails();
    void cancelledBackupStops();
    void shutdownOnlyWhenNobodyElseIsOn();
    void indexStatisticsAreRecounted();
};

void TestFbServices::backupThenRestoreKeepsRowsAndTotals_data()
{
    QTest::addColumn<bool>("throughServer");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestFbServices::backupThenRestoreKeepsRowsAndTotals()
{
    QFETCH(bool, throughServer);
    TempDataFolder folder;
    std::unique_ptr<test::TestServer> server;
    QString local = folder.path();  // where the files are, seen from here
    QString served = folder.path(); // the same folder as the engine is given it
    fb::ConnectParams account = TempDataFolder::params(QString());
    if (throughServer) {
        server = std::make_unique<test::TestServer>();
        QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
        local = server->localDataFolder();
        served = server->dataFolder();
        account = server->params(QString(), QStringLiteral("SYSDBA"), server->adminPassword());
        QVERIFY(QDir().mkpath(local));
        QVERIFY(QFile::copy(folder.templateFile(), local + "/CANLI.FDB"));
    } else {
        folder.addCompanyFile(QStringLiteral("CANLI"));
    }
    fb::ConnectParams live = account;
    live.database = served + "/CANLI.FDB";
    seed(live);

    QStringList lines;
    fb::backupDatabase(live, local + "/canli.fbk", [&](const QString& line) { lines << line; });
    QVERIFY(QFileInfo(local + "/canli.fbk").size() > 0);
    // The verbose output names each table as it is written.
    QVERIFY(lines.filter(QStringLiteral("SIPARIS_STOK")).size() > 0);

    fb::ConnectParams restored = account;
    restored.database = served + "/GERI.FDB";
    fb::restoreDatabase(restored, local + "/canli.fbk");
    const QStringList before = test::fingerprint(live);
    QVERIFY(before.filter(QRegularExpression(QStringLiteral("^SIPARIS_STOK 30 "))).size() == 1);
    QCOMPARE(test::fingerprint(restored), before);
    QCOMPARE(fb::validateDatabase(restored), QStringList());
}

void TestFbServices::restoreNeverOverwritesAFile()
{
    TempDataFolder folder;
    const QString live = folder.addCompanyFile(QStringLiteral("CANLI"));
    const QString other = folder.addCompanyFile(QStringLiteral("DIGER"));
    seed(TempDataFolder::params(live));
    fb::backupDatabase(TempDataFolder::params(live), folder.path() + "/canli.fbk");
    const QStringList untouched = test::fingerprint(TempDataFolder::params(other));
    try {
        fb::restoreDatabase(TempDataFolder::params(other), folder.path() + "/canli.fbk");
        QFAIL("restored over a file");
    } catch (const fb::Error& e) {
        QVERIFY(e.message().contains(QStringLiteral("already exists")));
    }
    // The engine looks at the file (its header may change), not at its rows.
    QCOMPARE(test::fingerprint(TempDataFolder::params(other)), untouched);
}

void TestFbServices::backupIntoAnUnwritablePlaceFails()
{
    TempDataFolder folder;
    const QString live = folder.addCompanyFile(QStringLiteral("CANLI"));
    // A folder that cannot exist (its parent is a file): the engine cannot
    // write there whoever runs the test.
    try {
        fb::backupDatabase(TempDataFolder::params(live), live + "/alt/canli.fbk");
        QFAIL("the backup reported success");
    } catch (const fb::Error& e) {
        QVERIFY(!e.message().isEmpty());
    }
}

void TestFbServices::cancelledBackupStops()
{
    TempDataFolder folder;
    const QString live = folder.addCompanyFile(QStringLiteral("CANLI"));
    std::atomic_bool cancel = false;
    int seen = 0;
    QVERIFY_THROWS_EXCEPTION(fb::Error, fb::backupDatabase(TempDataFolder::params(live), folder.path() + "/x.fbk",
                                                           [&](const QString&) {
                                                               if (++seen == 3)
                                                                   cancel = true;
                                                           },
                                                           &cancel));
    // The database is free for what follows.
    fb::Attachment att;
    att.attach(TempDataFolder::params(live));
}

void TestFbServices::shutdownOnlyWhenNobodyElseIsOn()
{
    TempDataFolder folder;
    const fb::ConnectParams live = TempDataFolder::params(folder.addCompanyFile(QStringLiteral("CANLI")));
    {
        fb::Attachment other;
        other.attach(live);
        fb::Attachment mine;
        mine.attach(live);
        QCOMPARE(fb::otherAttachments(mine).size(), 1);
        QVERIFY_THROWS_EXCEPTION(fb::Error, fb::shutDownDatabase(live));
        // Still in use by both.
        fb::Transaction tr(other);
        QCOMPARE(fb::selectValue(tr, QStringLiteral("select count(*) from TANIMLAR")).toInt(), 1);
    }
    fb::shutDownDatabase(live);
    fb::Attachment refused;
    QVERIFY_THROWS_EXCEPTION(fb::Error, refused.attach(live));
    fb::bringDatabaseOnline(live);
    refused.attach(live);
}

void TestFbServices::indexStatisticsAreRecounted()
{
    TempDataFolder folder;
    const fb::ConnectParams live = TempDataFolder::params(folder.addCompanyFile(QStringLiteral("CANLI")));
    seed(live);
    fb::Attachment att;
    att.attach(live);
    auto selectivity = [&] {
        fb::Transaction tr(att, fb::Transaction::Mode::ReadOnly);
        return fb::selectValue(tr, QStringLiteral("select RDB$STATISTICS from RDB$INDICES where "
                                                  "RDB$INDEX_NAME = 'PK_SIPARIS'"))
            .toDouble();
    };
    // Made on an empty table, the figure still says so.
    QCOMPARE(selectivity(), 0.0);
    int calls = 0;
    int total = 0;
    const int n = fb::refreshIndexStatistics(att, [&](int done, int all, const QString&) {
        QCOMPARE(done, calls++);
        total = all;
    });
    QVERIFY(n > 10);
    QCOMPARE(total, n);
    QCOMPARE(calls, n + 1);
    // Kept as a single-precision figure: one key in 30.
    QVERIFY(qAbs(selectivity() - 1.0 / 30) < 1e-6);
}

QTEST_MAIN(TestFbServices)
#include "tst_fbservices.moc"
