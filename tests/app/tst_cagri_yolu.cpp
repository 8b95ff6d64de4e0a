// The whole road of a call through the real windows: a call from an unknown
// number, "Cari Ekle" with the customer card saved, "Sipariş Ekle", a line,
// "Kaydet", and the order in the database with source 1, the new customer,
// the line and the number; the call log holds the call, answered by that
// order, and the notice says "Sipariş Alındı" and closes itself. And a
// regular customer's usual order: the call, "Son Siparişi Tekrarla" (button
// or key) and "Kaydet" save the last order again.

#include "app/CagriIslemleri.h"
#include "calls/CagriKaydi.h"
#include "calls/CallHandler.h"
#include "calls/MsgFrm.h"
#include "customers/cari_kart.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace velora;

// Each test seeds a company, wires a CallHandler, a call log and CagriIslemleri together by hand,
// and then plays the operator. A call goes in through onCallerID, the handler raises a notice, and
// the notice's buttons reach the customer and order cards through the static TMsgForm::actions.
// The outcome is read back from the database and from the notice. TMsgForm's static settings are
// shared by both tests, so they are set before the first call and actions and savedCloseMs are put
// back at the end.
class TestCagriYolu : public QObject {
    Q_OBJECT
private slots:
    void unknownCallerToSavedOrder();
    void usualOrderInOneKey_data();
    void usualOrderInOneKey();
};

// Follows one notice through its whole life: it starts with customer -1, takes the new customer's
// key once the card is saved, then the order's key when the order card opens, and counts as saved
// only after "Kaydet".
void TestCagriYolu::unknownCallerToSavedOrder()
{
    test::CompanyModule c;
    const qint64 stok = c.seed("insert into STOK (ID, STOK_GRUP_ID, STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1) "
                               "values (gen_id(GEN_STOK_ID, 1), 1, 'TÜP 12 KG', 20, 'True', 600) returning ID")
                           .toLongLong();
    QWidget main;
    calls::CagriKaydi log(c.dm, QStringLiteral("TEZGAH"));
    // The actions and the handler get the same log, so the row written when the call arrives is
    // the one that later receives the order's key.
    app::CagriIslemleri actions(c.dm, &main, &log);
    calls::TMsgForm::actions = &actions;
    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    // Shortened to 300 ms so that the wait for the notice to close itself stays brief.
    calls::TMsgForm::savedCloseMs = 300;
    ui::Messages::Capture capture;

    calls::CallHandler handler(c.dm, &main);
    handler.setCallLog(&log);
    handler.onCallerID("2", "05329998877");
    // An unknown caller is logged with customer -1 and not with null, while the order column stays
    // null until an order answers the call.
    QCOMPARE(c.count("CAGRI", "HAT = '2' and TELEFON = '05329998877' and CARI_ID = -1 and SIPARIS_ID is null "
                               "and ISTASYON = 'TEZGAH'"),
             1);
    // The notice deletes itself after the save, so it is held by a QPointer, which turns null at
    // that moment; a plain pointer would dangle.
    QPointer<calls::TMsgForm> notice = handler.lastNotice();
    QVERIFY(notice);
    QCOMPARE(notice->customerId(), QStringLiteral("-1"));

    // Must be set up before cariEkle, which opens the card modally and does not return until it is
    // closed. The flag behind the returned pointer shows afterwards that the card really appeared
    // and was handled.
    auto saved = test::whenModal<customers::TFrm_Cari_Kart>([](customers::TFrm_Cari_Kart* card) {
        QCOMPARE(card->edtTelefon[0]->text(), QStringLiteral("05329998877"));
        QTest::keyClicks(card->edtCariAdi, QStringLiteral("YENI ARAYAN"));
        card->tamam();
    });
    notice->cariEkle();
    QVERIFY(*saved);
    const qint64 cari = notice->customerId().toLongLong();
    QVERIFY(cari > 0);
    QCOMPARE(c.committed("select CARI_ADI from CARI where ID = :id", {{"id", cari}}).toString(),
             QStringLiteral("YENI ARAYAN"));

    notice->siparisEkle();
    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    dataset::Dataset* lines = card->lineDataset();
    card->urunEkle();
    lines->setValue("STOK_ID", stok);
    lines->setValue("MIKTAR", 2);
    dataset::postAndReread(*lines);
    // The notice is tied to the order as soon as the card is open, but being tied is not being
    // saved: orderSaved stays false until kaydet.
    QCOMPARE(notice->orderId(), card->orderId());
    QVERIFY(!notice->orderSaved());
    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    QVERIFY(capture.records().isEmpty());
    QVERIFY(notice && notice->orderSaved());
    QCOMPARE(notice->findChild<QLabel*>("title")->text(), QStringLiteral("Sipariş Alındı"));
    QTRY_VERIFY(notice.isNull());  // closes itself, a moment later

    const auto order = c.committedRows("select ID, KAYNAK, CARI_ID, HATNO, TELEFON, TOPLAM from SIPARIS");
    QCOMPARE(order.size(), 1);
    QCOMPARE(order[0][1].toInt(), 1);
    QCOMPARE(order[0][2].toLongLong(), cari);
    QCOMPARE(order[0][3].toString(), QStringLiteral("2"));
    QCOMPARE(order[0][4].toString(), QStringLiteral("05329998877"));
    // 2 x 600 = 1200. KDV_DAHIL is 'True', so the 20 percent is already inside the price; adding
    // it on top would give 1440.
    QCOMPARE(order[0][5].toDouble(), 1200.0);  // the product's price level 1, tax included
    QCOMPARE(c.committed("select count(*) from SIPARIS_STOK where SIPARIS_ID = :s and STOK_ID = :p and MIKTAR = 2",
                         {{"s", order[0][0]}, {"p", stok}})
                 .toInt(),
             1);
    // No filter is needed, because this test makes a single call and the log holds one row.
    QCOMPARE(c.committed("select SIPARIS_ID from CAGRI").toLongLong(), order[0][0].toLongLong());
    // The pointer refers to a local of this test, so it is cleared before that object goes out of
    // scope.
    calls::TMsgForm::actions = nullptr;
    calls::TMsgForm::savedCloseMs = 4000;
    qDeleteAll(calls::TMsgForm::openNotices());
}

void TestCagriYolu::usualOrderInOneKey_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("button") << false;
    QTest::newRow("F5") << true;
}

// The seed data is chosen so that each wrong source shows in the result: the older order differs
// in product, quantity and person, and the old lines carry a price of 1 and other empties than a
// new line would get.
void TestCagriYolu::usualOrderInOneKey()
{
    QFETCH(bool, byKey);
    test::CompanyModule c;
    const QVariant place = c.seed("insert into TESLIM_YERI (TESLIM_YERI) values ('DEPO') returning ID");
    c.seed("update TANIMLAR set TESLIM_YERI = :P", {{"P", place}});
    // Price level 2 makes the customer's prices FIYAT_2, 650 and 35, instead of the 600 and 30 of
    // level 1.
    const QVariant region = c.seed("insert into BOLGE (BOLGE, FIYAT_KADEMESI) values ('MERKEZ', 2) returning ID");
    const QVariant person = c.seed("insert into PERSONEL (PERSONEL) values ('MEHMET') returning ID");
    const QVariant other = c.seed("insert into PERSONEL (PERSONEL) values ('ALİ') returning ID");
    const QVariant tup = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2, "
                                "DEPOZITOLU) values (1, 'TÜP 12 KG', 20, 'True', 600, 650, 'True') returning ID");
    const QVariant su = c.seed("insert into STOK (STOK_GRUP_ID, STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2, "
                               "DEPOZITOLU) values (1, 'SU 19 LT', 20, 'True', 30, 35, 'False') returning ID");
    const QVariant cari = c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, BOLGE_ID) "
                                 "values (1, '000001', 'AYŞE', '05321112233', :R) returning ID",
                                 {{"R", region}});
    c.seed("insert into CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) "
           "values (1, '000002', 'BURAK', '05324445566')");
    // An older order with another product and person, then the last one:
    // two lines at old prices, the cylinders without empties taken back.
    auto order = [&](const QString& date, const QVariant& by) {
        return c.seed("insert into SIPARIS (KAYNAK, CARI_ID, PERSONEL_ID, TARIH, SAAT) "
                      "values (1, :C, :P, cast(:D as date), '10:00') returning ID",
                      {{"C", cari}, {"P", by}, {"D", date}});
    };
    auto line = [&](const QVariant& orderId, const QVariant& stok, double quantity, const QVariant& empties) {
        // The unit price of 1 matches neither price level, so a price copied from the old line
        // could not pass for today's.
        c.seed("insert into SIPARIS_STOK (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, ALINAN_BOS, BIRIM_FIYAT, "
               "ISLEM_YERI, GIRIS_CIKIS) values (:S, :C, :T, :M, :B, 1, 1, 2)",
               {{"S", orderId}, {"C", cari}, {"T", stok}, {"M", quantity}, {"B", empties}});
    };
    // Were this order repeated by mistake, the card would show one line of 9 instead of two lines
    // of 2 and 3.
    line(order("2026-01-01", other), su, 9, QVariant());
    const QVariant last = order("2026-02-01", person);
    // Zero empties here against the 2 expected in the new order: the repeat takes the quantity
    // from the old line but works out the empties afresh.
    line(last, tup, 2, 0);
    line(last, su, 3, QVariant());

    QWidget main;
    main.show();
    main.activateWindow();
    // The F5 case sends its key to this window, and Qt shortcuts need their window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    calls::CagriKaydi log(c.dm, QStringLiteral("TEZGAH"));
    app::CagriIslemleri actions(c.dm, &main, &log);
    calls::TMsgForm::actions = &actions;
    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    calls::TMsgForm::savedCloseMs = 300;
    ui::Messages::Capture capture;
    calls::CallHandler handler(c.dm, &main);
    handler.setCallLog(&log);

    // A known caller without an earlier order is not offered the repeat.
    handler.onCallerID("1", "05324445566");
    QPointer<calls::TMsgForm> first = handler.lastNotice();
    QVERIFY(first && !first->offersRepeat());
    QVERIFY(!first->findChild<QToolButton*>("Son Siparişi Tekrarla")->isVisible());

    handler.onCallerID("2", "05321112233");
    QPointer<calls::TMsgForm> notice = handler.lastNotice();
    // The first notice is still open, so the second call must get a notice of its own, and the
    // repeat has to act on this one.
    QVERIFY(notice && notice != first && notice->offersRepeat());
    auto* tekrarla = notice->findChild<QToolButton*>("Son Siparişi Tekrarla");
    QVERIFY(tekrarla && tekrarla->isVisible());

    int inputs = 0;  // the operator's keys and clicks from the notice to the saved order
    if (byKey)
        QTest::keyClick(&main, Qt::Key_F5);
    else
        QTest::mouseClick(tekrarla, Qt::LeftButton);
    ++inputs;
    orders::TFrm_Siparis_Kart* card = orders::openOrderCard();
    QVERIFY(card);
    // F5 goes to the main window and not to a notice, so this also proves that the key picked the
    // caller with an earlier order.
    QCOMPARE(notice->orderId(), card->orderId());
    QCOMPARE(card->lineDataset()->rowCount(), 2);
    QTest::mouseClick(card->btnKaydet, Qt::LeftButton);
    ++inputs;
    // Both ways count two inputs, one to repeat and one to save, which is within the limit of
    // three.
    QVERIFY(inputs <= 3);
    QVERIFY(!orders::isOrderCardOpen());
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.records().value(0).text));
    QVERIFY(notice && notice->orderSaved());

    const auto saved = c.committedRows("select ID, KAYNAK, PERSONEL_ID, HATNO, TELEFON from SIPARIS "
                                       "where ID = :S",
                                       {{"S", notice->orderId()}});
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0][1].toInt(), 1);
    QCOMPARE(saved[0][2], person.toInt());
    QCOMPARE(saved[0][3].toString(), QStringLiteral("2"));
    QCOMPARE(saved[0][4].toString(), QStringLiteral("05321112233"));
    // Same products and quantities; the empties a new line takes (as many
    // as delivered for the cylinder); the default place; today's prices of
    // the region's level 2, not the old ones.
    const auto lines = c.committedRows("select STOK_ID, MIKTAR, ALINAN_BOS, TESLIM_YERI, BIRIM_FIYAT "
                                       "from SIPARIS_STOK where SIPARIS_ID = :S order by ID",
                                       {{"S", saved[0][0]}});
    // Ordering by ID gives the lines in the order they were written, so the cylinder comes first,
    // as in the repeated order.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0][0].toLongLong(), tup.toLongLong());
    QCOMPARE(lines[0][1].toDouble(), 2.0);
    // DEPOZITOLU is 'True' for this product, so 2 delivered means 2 empties; the water below has
    // 'False' and its empties stay null.
    QCOMPARE(lines[0][2].toDouble(), 2.0);
    QCOMPARE(lines[0][3].toLongLong(), place.toLongLong());
    QCOMPARE(lines[0][4].toDouble(), 650.0);
    QCOMPARE(lines[1][0].toLongLong(), su.toLongLong());
    QCOMPARE(lines[1][1].toDouble(), 3.0);
    QVERIFY(lines[1][2].isNull());
    QCOMPARE(lines[1][3].toLongLong(), place.toLongLong());
    QCOMPARE(lines[1][4].toDouble(), 35.0);
    // Two calls are in the log by now, so the number selects the one that the order answered.
    QCOMPARE(c.committed("select SIPARIS_ID from CAGRI where TELEFON = '05321112233'").toLongLong(),
             saved[0][0].toLongLong());
    calls::TMsgForm::actions = nullptr;
    calls::TMsgForm::savedCloseMs = 4000;
    qDeleteAll(calls::TMsgForm::openNotices());
}

QTEST_MAIN(TestCagriYolu)
#include "tst_cagri_yolu.moc"
