// The whole road of a call through the real windows: a call from an unknown
// number, "Cari Ekle" with the customer card saved, "Sipariş Ekle", a line,
// "Kaydet", and the order in the database with source 1, the new customer,
// the line and the number; the call log holds the call, answered by that
// order, and the notice says "Sipariş Alındı" and closes itself.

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
#include <QTest>

using namespace velora;

class TestCagriYolu : public QObject {
    Q_OBJECT
private slots:
    void unknownCallerToSavedOrder();
};

void TestCagriYolu::unknownCallerToSavedOrder()
{
    test::CompanyModule c;
    const qint64 stok = c.seed("insert into STOK (ID, STOK_GRUP_ID, STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1) "
                               "values (gen_id(GEN_STOK_ID, 1), 1, 'TÜP 12 KG', 20, 'True', 600) returning ID")
                           .toLongLong();
    QWidget main;
    calls::CagriKaydi log(c.dm, QStringLiteral("TEZGAH"));
    app::CagriIslemleri actions(c.dm, &main, &log);
    calls::TMsgForm::actions = &actions;
    calls::TMsgForm::workAreaOverride = QRect(0, 0, 1280, 1000);
    calls::TMsgForm::savedCloseMs = 300;
    ui::Messages::Capture capture;

    calls::CallHandler handler(c.dm, &main);
    handler.setCallLog(&log);
    handler.onCallerID("2", "05329998877");
    QCOMPARE(c.count("CAGRI", "HAT = '2' and TELEFON = '05329998877' and CARI_ID = -1 and SIPARIS_ID is null "
                               "and ISTASYON = 'TEZGAH'"),
             1);
    QPointer<calls::TMsgForm> notice = handler.lastNotice();
    QVERIFY(notice);
    QCOMPARE(notice->customerId(), QStringLiteral("-1"));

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
    QCOMPARE(order[0][5].toDouble(), 1200.0);  // the product's price level 1, tax included
    QCOMPARE(c.committed("select count(*) from SIPARIS_STOK where SIPARIS_ID = :s and STOK_ID = :p and MIKTAR = 2",
                         {{"s", order[0][0]}, {"p", stok}})
                 .toInt(),
             1);
    QCOMPARE(c.committed("select SIPARIS_ID from CAGRI").toLongLong(), order[0][0].toLongLong());
    calls::TMsgForm::actions = nullptr;
    calls::TMsgForm::savedCloseMs = 4000;
    qDeleteAll(calls::TMsgForm::openNotices());
}

QTEST_MAIN(TestCagriYolu)
#include "tst_cagri_yolu.moc"
