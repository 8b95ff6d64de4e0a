// The server going away during work and coming back: a private Firebird
// server on a loopback port is killed and started again. The connection is
// made again, what the transaction had written and not committed is written
// again (and what was rolled back to a savepoint is not), prepared statements
// and event watchers carry on, and an order card keeps its entries and saves
// them once the connection is back. Keys drawn before the loss are never
// drawn again, though the server comes back with its generators behind; a
// change written again after the loss is checked as a write is, so another
// workstation's change made meanwhile is never overwritten.

#include "app/Baglanti.h"
#include "data/Schema.h"
#include "data/datamodul.h"
#include "orders/CellGrid.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextEdit.h"
#include "support/CellInput.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace velora;
using test::chooseInCell;
using dataset::Dataset;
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
    data::createCompanyDatabase(p);
    return p;
}

QVariant committed(const fb::ConnectParams& p, const QString& sql, const QVariantMap& params = {})
{
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att);
    const QVariant v = fb::selectValue(tr, sql, params);
    tr.commit();
    return v;
}

// Another workstation's statement, committed at once.
void elsewhere(const fb::ConnectParams& p, const QString& sql, const QVariantMap& params = {})
{
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att);
    fb::exec(tr, sql, params);
    tr.commit();
}

// A company with a product and the customer 7, as the order card needs.
fb::ConnectParams companyWithCustomer()
{
    const fb::ConnectParams p = company();
    elsewhere(p, QStringLiteral("insert into STOK (ID, STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, "
                                "FIYAT_1) values (50, 1, 'TÜP 12 KG', 'ADET', 20, 'True', 100)"));
    elsewhere(p, QStringLiteral("insert into CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) values "
                                "(7, 1, '000007', 'AYŞE')"));
    return p;
}

// A new order as the order card begins it.
void beginOrder(Dataset& orders)
{
    orders.append();
    orders.setValue(QStringLiteral("KAYNAK"), 2);
    orders.setValue(QStringLiteral("CARI_ID"), -1);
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
    void keysDrawnBeforeTheLossAreNotDrawnAgain_data();
    void keysDrawnBeforeTheLossAreNotDrawnAgain();
    void changeWrittenAgainIsChecked_data();
    void changeWrittenAgainIsChecked();
    void orderCardRefusesAChangeOverwrittenMeanwhile();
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
    const fb::ConnectParams p = companyWithCustomer();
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

    // The next "Sipariş Ekle" draws a key of its own: the server came back
    // with the order generator behind the key drawn before it stopped.
    card = orders::newOrderForCustomer(dm, nullptr, 7);
    QVERIFY2(card, qPrintable(capture.last().detail));
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card));
    card->urunEkle();
    chooseInCell(card->grdSatir, 0, QStringLiteral("STOK_ID"), QStringLiteral("TÜP 12 KG"));
    typeInCell(card->grdSatir, 0, QStringLiteral("MIKTAR"), QStringLiteral("2"));
    card->kaydet();
    QVERIFY2(int(capture.records().size()) == messages, qPrintable(capture.last().detail));
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(committed(p, "select count(*) from SIPARIS where CARI_ID = 7").toInt(), 2);
    QCOMPARE(committed(p, "select sum(MIKTAR) from SIPARIS_STOK where CARI_ID = 7").toDouble(), 5.0);
}

void TestBaglanti::keysDrawnBeforeTheLossAreNotDrawnAgain_data()
{
    QTest::addColumn<bool>("writtenBeforeTheLoss");
    QTest::newRow("row written, then written again") << true;
    QTest::newRow("key drawn, row written after the loss") << false;
}

// A new order's key is drawn, the server is killed and comes back with its
// generator behind that key. The order is saved once, and the next new
// order, after a second loss too, draws a key never handed out before.
void TestBaglanti::keysDrawnBeforeTheLossAreNotDrawnAgain()
{
    QFETCH(bool, writtenBeforeTheLoss);
    const fb::ConnectParams p = company();
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att);
    Dataset orders(&tr, QStringLiteral("select ID, KAYNAK, CARI_ID from SIPARIS where ID = -1"));
    orders.setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_ID"));
    orders.open();
    beginOrder(orders);
    const qint64 first = orders.key().toLongLong();
    if (writtenBeforeTheLoss)
        orders.post();

    server().stop();
    if (!writtenBeforeTheLoss) {
        QVERIFY_THROWS_EXCEPTION(fb::Error, orders.post());
        QVERIFY(orders.isEditing());
    }
    QVERIFY(server().restart());
    att.reconnect();
    orders.post();
    tr.commit();
    QCOMPARE(committed(p, "select count(*) from SIPARIS where ID = :ID", {{"ID", first}}).toInt(), 1);

    // The record of drawn keys outlives a reconnect: a second loss may take
    // back the generator again.
    server().stop();
    QVERIFY(server().restart());
    att.reconnect();
    beginOrder(orders);
    const qint64 second = orders.key().toLongLong();
    QVERIFY2(second > first, qPrintable(QStringLiteral("%1 after %2").arg(second).arg(first)));
    orders.post();
    tr.commit();
    QCOMPARE(committed(p, "select count(*) from SIPARIS").toInt(), 2);
    // Another workstation's next key follows them too.
    const qint64 third = committed(p, "select gen_id(GEN_SIPARIS_ID, 1) from rdb$database").toLongLong();
    QVERIFY(third > second);
}

void TestBaglanti::changeWrittenAgainIsChecked_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing changed elsewhere") << "" << "";
    QTest::newRow("name changed elsewhere") << "update CARI set CARI_ADI = 'AYŞE YILMAZ' where ID = 7"
                                            << "başka bir iş istasyonunda değiştirilmiş";
    QTest::newRow("another column changed elsewhere") << "update CARI set TELEFON_1 = '222' where ID = 7" << "";
    QTest::newRow("row deleted elsewhere") << "delete from CARI where ID = 7" << "başka bir iş istasyonunda silinmiş";
}

// A name is changed and written, with a new row besides; the server is
// killed and, while it is back and the workstation not yet, another one
// changes the same row. Writing again compares the name as the normal write
// did: a change saved meanwhile refuses it, the workstation's writes are
// dropped, the other's value stays, and the transaction commits nothing
// until it is rolled back; reading goes on.
void TestBaglanti::changeWrittenAgainIsChecked()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, refusal);
    const fb::ConnectParams p = companyWithCustomer();
    fb::Attachment att;
    att.attach(p);
    fb::Transaction tr(att);
    Dataset customer(&tr, QStringLiteral("select ID, CARI_ADI, TELEFON_1 from CARI where ID = 7"));
    customer.setUpdateTable(QStringLiteral("CARI"), QStringLiteral("ID"), QStringLiteral("GEN_CARI_ID"));
    customer.setFieldCaption(QStringLiteral("CARI_ADI"), QStringLiteral("Adı/Ünvanı"));
    customer.open();
    customer.setValue(QStringLiteral("CARI_ADI"), QStringLiteral("AYŞE KAYA"));
    customer.post();
    fb::exec(tr, QStringLiteral("insert into BOLGE (BOLGE) values ('ÇARŞI')"));

    server().stop();
    QVERIFY(server().restart());
    if (!meanwhile.isEmpty())
        elsewhere(p, meanwhile);
    att.reconnect();

    if (refusal.isEmpty()) {
        tr.commit();
        QCOMPARE(committed(p, "select CARI_ADI from CARI where ID = 7").toString(), QStringLiteral("AYŞE KAYA"));
        QCOMPARE(committed(p, "select count(*) from BOLGE where BOLGE = 'ÇARŞI'").toInt(), 1);
        QCOMPARE(committed(p, "select TELEFON_1 from CARI where ID = 7").toString(),
                 meanwhile.contains(QLatin1String("TELEFON_1")) ? QStringLiteral("222") : QString());
        return;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            tr.commit();
            QFAIL("a change saved elsewhere meanwhile was overwritten");
        } catch (const fb::Error& e) {
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("İptal")), qPrintable(e.message()));
            if (!meanwhile.startsWith(QLatin1String("delete")))
                QCOMPARE(e.detail(), QStringLiteral("Adı/Ünvanı: şimdi AYŞE YILMAZ (siz okuduğunuzda AYŞE, "
                                                    "sizin girdiğiniz AYŞE KAYA)"));
        }
    }
    QCOMPARE(committed(p, "select count(*) from CARI where CARI_ADI = 'AYŞE KAYA'").toInt(), 0);
    QCOMPARE(committed(p, "select count(*) from BOLGE where BOLGE = 'ÇARŞI'").toInt(), 0);
    // Reading shows what is stored now.
    customer.refresh();
    if (meanwhile.startsWith(QLatin1String("delete")))
        QCOMPARE(customer.rowCount(), 0);
    else
        QCOMPARE(customer.value(QStringLiteral("CARI_ADI")).toString(), QStringLiteral("AYŞE YILMAZ"));
    // Rolled back, the transaction is whole again.
    tr.rollback();
    fb::exec(tr, QStringLiteral("insert into BOLGE (BOLGE) values ('PAZAR')"));
    tr.commit();
    QCOMPARE(committed(p, "select list(BOLGE) from BOLGE where BOLGE in ('ÇARŞI', 'PAZAR')").toString(),
             QStringLiteral("PAZAR"));
}

// The order card: an address typed into an order and written with a new
// line, the server killed and back, the same address changed by another
// workstation. "Kaydet" refuses with the field's caption in the detail and
// keeps refusing; the other's address stays and the line is not saved;
// "İptal" ends the card.
void TestBaglanti::orderCardRefusesAChangeOverwrittenMeanwhile()
{
    const fb::ConnectParams p = companyWithCustomer();
    elsewhere(p, QStringLiteral("insert into SIPARIS (ID, CARI_ID, KAYNAK, TESLIMAT_ADRESI) values "
                                "(900, 7, 2, 'ESKİ ADRES')"));
    data::TFrm_DataModule dm;
    dm.connectTo(p.database, p.user, p.password);
    dm.Tbl_Tanimlar->open();
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    app::Baglanti baglanti({&dm.Database});
    baglanti.setInterval(100);
    Messages::Capture capture;

    orders::TFrm_Siparis_Kart* card = orders::editOrder(dm, nullptr, 900);
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    card->activateWindow();
    QTRY_VERIFY(card->isActiveWindow());
    card->memTeslimatAdresi->selectAll();
    QTest::keyClicks(card->memTeslimatAdresi, QStringLiteral("YENI ADRES"));
    card->urunEkle();  // writes the order, then the line
    chooseInCell(card->grdSatir, 0, QStringLiteral("STOK_ID"), QStringLiteral("TÜP 12 KG"));
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);

    server().stop();
    QVERIFY(server().restart());
    elsewhere(p, QStringLiteral("update SIPARIS set TESLIMAT_ADRESI = 'BAŞKA ADRES' where ID = 900"));
    card->kaydet();  // finds the connection gone
    QVERIFY(orders::isOrderCardOpen());
    QTRY_VERIFY(baglanti.isLost());
    QTRY_VERIFY_WITH_TIMEOUT(!baglanti.isLost(), 10000);

    for (int attempt = 0; attempt < 2; ++attempt) {
        card->kaydet();
        QVERIFY(orders::isOrderCardOpen());
        QVERIFY2(capture.last().text.contains(QStringLiteral("başka bir iş istasyonunda değiştirilmiş")),
                 qPrintable(capture.last().text));
        QVERIFY2(capture.last().detail.contains(QStringLiteral("Teslim Adresi: şimdi BAŞKA ADRES (siz okuduğunuzda "
                                                               "ESKİ ADRES, sizin girdiğiniz YENI ADRES)")),
                 qPrintable(capture.last().detail));
    }
    QCOMPARE(committed(p, "select TESLIMAT_ADRESI from SIPARIS where ID = 900").toString(),
             QStringLiteral("BAŞKA ADRES"));
    QCOMPARE(committed(p, "select count(*) from SIPARIS_STOK").toInt(), 0);

    const int messages = int(capture.records().size());
    card->iptal();
    QCOMPARE(int(capture.records().size()), messages);
    QVERIFY(!orders::isOrderCardOpen());
    QCOMPARE(committed(p, "select TESLIMAT_ADRESI from SIPARIS where ID = 900").toString(),
             QStringLiteral("BAŞKA ADRES"));
    QCOMPARE(committed(p, "select count(*) from SIPARIS_STOK").toInt(), 0);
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
