// The server going away during work and coming back: a private Firebird
// server on a loopback port is killed and started again. The connection is
// made again, what the transaction had written and not committed is written
// again (and what was rolled back to a savepoint is not), prepared statements
// and event watchers carry on, and an order card keeps its entries and saves
// them once the connection is back.

#include "app/Baglanti.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "orders/CellGrid.h"
#include "orders/Siparis_Kart.h"
#include "platform/ui/Messages.h"
#include "support/CellInput.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace velora;
using test::chooseInCell;
using test::typeInCell;
using ui::Messages;

namespace {

test::TestServer& server()
{
    static test::TestServer s;
    return s;
}

// A company database of its own on the server.
fb::ConnectParams company()
{
    static int made = 0;
    const fb::ConnectParams p {server().dataFolder() + QStringLiteral("/BAGLANTI_%1.FDB").arg(++made),
                               QStringLiteral("SYSDBA"), server().adminPassword()};
    data::createDatabaseFromScript(p, QStringLiteral("data.sql"));
    return p;
}

QVariant committed(const fb::ConnectParams& p, const QString& sql)
{
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att);
    const QVariant v = fb::selectValue(tr, sql);
    tr.commit();
    return v;
}

}  // namespace

class TestBaglanti : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writesAgainWhatTheServerLost();
    void orderCardKeepsItsEntries();
    void serverOfDatabase_data();
    void serverOfDatabase();
};

void TestBaglanti::initTestCase()
{
    if (!server().error().isEmpty())
        QFAIL(qPrintable(server().error()));
}

void TestBaglanti::init() { QVERIFY(server().restart()); }

void TestBaglanti::cleanup() { fb::setConnectionLostHandler({}); }

void TestBaglanti::writesAgainWhatTheServerLost()
{
    const fb::ConnectParams p = company();
    fb::Attachment att;
    att.attach(p);
    int reports = 0;
    fb::setConnectionLostHandler([&] { ++reports; });
    fb::Transaction tr(att);
    fb::Statement add(tr, QStringLiteral("insert into BOLGE (BOLGE) values (:B)"));
    add.bind(QStringLiteral("B"), QStringLiteral("ÇARŞI"));
    add.execute();
    tr.savepoint(QStringLiteral("ONCE"));
    add.bind(QStringLiteral("B"), QStringLiteral("GERİ ALINAN"));
    add.execute();
    fb::EventWatcher watcher(att, {QStringLiteral("CARI")});

    server().stop();
    try {
        tr.rollbackToSavepoint(QStringLiteral("ONCE"));
        QFAIL("the server is gone, yet the rollback went through");
    } catch (const fb::Error& e) {
        QVERIFY2(e.isConnectionLost(), qPrintable(e.message()));
    }
    QVERIFY(reports > 0);
    QVERIFY_THROWS_EXCEPTION(fb::Error, att.reconnect());

    QVERIFY(server().restart());
    att.reconnect();
    QSignalSpy fired(&watcher, &fb::EventWatcher::fired);
    // The prepared statement is prepared again; the transaction first writes
    // again what it held (not the rolled-back row), then the new row.
    add.bind(QStringLiteral("B"), QStringLiteral("PAZAR"));
    add.execute();
    tr.commit();
    QCOMPARE(committed(p, "select list(BOLGE, ',') from (select BOLGE from BOLGE where BOLGE in "
                          "('ÇARŞI', 'GERİ ALINAN', 'PAZAR') order by BOLGE)")
                 .toString(),
             QStringLiteral("PAZAR,ÇARŞI"));

    // The event watcher queued itself on the new connection.
    fired.clear();
    fb::Attachment other;
    other.attach(p);
    fb::Transaction otr(other);
    fb::exec(otr, QStringLiteral("insert into CARI (CARI_ADI) values ('YENİ')"));
    otr.commit();
    QTRY_VERIFY_WITH_TIMEOUT(!fired.isEmpty(), 3000);
    QVERIFY(fired.last().first().toStringList().contains(QStringLiteral("CARI")));
}

void TestBaglanti::orderCardKeepsItsEntries()
{
    const fb::ConnectParams p = company();
    {
        fb::Attachment att;
        att.attach(p);
        fb::Transaction tr(att);
        fb::exec(tr, QStringLiteral("insert into STOK (ID, STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, "
                                    "FIYAT_1) values (50, 1, 'TÜP 12 KG', 'ADET', 20, 'True', 100)"));
        fb::exec(tr, QStringLiteral("insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                    "(7, 1, '000007', 'AYŞE')"));
        tr.commit();
    }
    data::TFrm_DataModule dm;
    dm.connectTo(p.database, p.user, p.password);
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    app::Baglanti baglanti({&dm.Database});
    baglanti.setInterval(100);
    QSignalSpy states(&baglanti, &app::Baglanti::lostChanged);
    Messages::Capture capture;

    orders::TFrm_Siparis_Kart* card = orders::newOrderForCustomer(dm, nullptr, 7);
    QVERIFY(card);
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card));
    card->urunEkle();
    chooseInCell(card->grdSatir, 0, QStringLiteral("STOK_ID"), QStringLiteral("TÜP 12 KG"));
    typeInCell(card->grdSatir, 0, QStringLiteral("MIKTAR"), QStringLiteral("3"));

    // "Kaydet" while the server is away: a Turkish message, the card stays
    // with what was typed, and the program starts trying to reconnect.
    server().stop();
    card->kaydet();
    QVERIFY(orders::isOrderCardOpen());
    QVERIFY(!capture.records().isEmpty());
    QVERIFY2(capture.last().text.startsWith(QStringLiteral("Veritabanı sunucusuyla bağlantı kesildi")),
             qPrintable(capture.last().text));
    QVERIFY(!capture.last().detail.isEmpty());  // the engine's own text
    QTRY_VERIFY(baglanti.isLost());
    QCOMPARE(card->Tbl_Siparis_Satir->value(QStringLiteral("MIKTAR")).toDouble(), 3.0);
    QTest::qWait(300);  // a few tries against the stopped server
    QVERIFY(baglanti.isLost());

    // The server is back: the program reconnects by itself and the same
    // "Kaydet" saves the order with its line, once.
    QVERIFY(server().restart());
    QTRY_VERIFY_WITH_TIMEOUT(!baglanti.isLost(), 10000);
    QCOMPARE(states.size(), 2);
    const int messages = int(capture.records().size());
    card->kaydet();
    QVERIFY2(int(capture.records().size()) == messages, qPrintable(capture.last().text));
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(committed(p, "select count(*) from SIPARIS where CARI_ID = 7").toInt(), 1);
    QCOMPARE(committed(p, "select sum(MIKTAR) from SIPARIS_STOK where CARI_ID = 7 and STOK_ID = 50").toDouble(),
             3.0);
    QCOMPARE(committed(p, "select count(*) from SIPARIS_STOK").toInt(), 1);
}

void TestBaglanti::serverOfDatabase_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("local file") << "/var/lib/velora/veri/FIRMA.FDB" << "" << 0;
    QTest::newRow("drive letter") << "C:\\Velora\\FIRMA.FDB" << "" << 0;
    QTest::newRow("host") << "sunucu:/var/lib/velora/veri/FIRMA.FDB" << "sunucu" << 3050;
    QTest::newRow("host and port") << "127.0.0.1/3051:/srv/veri/01.FDB" << "127.0.0.1" << 3051;
    QTest::newRow("bad port") << "sunucu/abc:/srv/veri/01.FDB" << "sunucu" << 3050;
}

void TestBaglanti::serverOfDatabase()
{
    QFETCH(QString, database);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto server = app::Baglanti::serverOf(database);
    QCOMPARE(server.first, host);
    QCOMPARE(int(server.second), port);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestBaglanti t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_baglanti.moc"
