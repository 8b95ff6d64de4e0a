// The account tabs under the customer list on a fresh company: the running
// account with orders, notes and cash rows in date order and the list's
// balance; vouchers recorded from the tab; containers given and taken back
// through "Zimmet(Depozito)" and what "Zimmet Durum" and the container-debt
// list make of them; rows a tab does not own; switching customers.

#include "customers/Cari_Fis.h"
#include "customers/Cari_Hesaplar.h"
#include "customers/Cari_Liste.h"
#include "customers/Depozito.h"
#include "customers/Zimmet_Liste.h"
#include "data/datamodul.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace velora;
using customers::Cari_Hesaplar;
using customers::Cari_Liste;
using test::CompanyModule;
using test::whenModal;
using ui::Messages;

namespace {

struct Company {
    CompanyModule c;
    qint64 genel = c.committed(QStringLiteral("select PR_ID from cari_grup")).toLongLong();
    qint64 tup = c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1, DEPOZITOLU) "
                                       "values ('TÜP 12 KG', 0, 'False', 10, 'True') returning ID"))
                     .toLongLong();

    qint64 customer(const QString& name)
    {
        return c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) values (:G, :N) returning ID"),
                      {{"G", genel}, {"N", name}})
            .toLongLong();
    }
    // An order of the day with one line of the amount.
    qint64 order(qint64 cari, const QDate& day, double amount)
    {
        const qint64 id = c.seed(QStringLiteral("insert into siparis (CARI_ID, TARIH, SAAT) values (:C, :T, '10:00') "
                                                "returning ID"),
                                 {{"C", cari}, {"T", day}})
                              .toLongLong();
        c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, CARI_ID, STOK_ID, MIKTAR, BIRIM_FIYAT, "
                              "ISLEM_YERI, TARIH) values (:S, :C, :P, 1, :F, 1, :T)"),
               {{"S", id}, {"C", cari}, {"P", tup}, {"F", amount}, {"T", day}});
        return id;
    }
    // A cash or account row of the customer.
    void kasa(qint64 cari, const QDate& day, int origin, int type, int direction, double amount)
    {
        c.seed(QStringLiteral("insert into kasa (CARI_ID, TARIH, SAAT, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR) "
                              "values (:C, :T, '12:00', :O, :H, :G, :A)"),
               {{"C", cari}, {"T", day}, {"O", origin}, {"H", type}, {"G", direction}, {"A", amount}});
    }
};

QPushButton* button(Cari_Hesaplar* tabs, int tab, const QString& caption)
{
    return tabs->widget(tab)->findChild<QPushButton*>(caption);
}

void locateCustomer(CompanyModule& c, qint64 id) { QVERIFY(c.dm.Tbl_Cari_Liste->locate(QStringLiteral("ID"), id)); }

double listValue(CompanyModule& c, const char* field)
{
    return c.dm.Tbl_Cari_Liste->value(QString::fromLatin1(field)).toDouble();
}

}  // namespace

class TestCariHesaplar : public QObject {
    Q_OBJECT
private slots:
    void runningAccount();
    void vouchersFromTheTab();
    void depositsThroughTheTab();
    void rowsATabDoesNotOwn();
    void switchingCustomersRereads();
};

void TestCariHesaplar::runningAccount()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const QDate d = QDate::currentDate();
    s.kasa(ali, d.addDays(-1), 1, 1, 1, 40);  // collection
    s.order(ali, d.addDays(-3), 100);
    s.kasa(ali, d.addDays(-2), 4, 9, 1, 30);  // credit note
    s.order(ali, d, 50);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    QVERIFY(tabs->isVisible());
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Hareketler);
    QCOMPARE(g->visibleRowCount(), 4);
    // In date order: order, credit note, collection, order.
    const int tip = g->columnIndex(QStringLiteral("HAREKET_TIPI"));
    QStringList types;
    for (int r = 0; r < g->visibleRowCount(); ++r)
        types << g->displayText(g->sourceRowAt(r), tip);
    QCOMPARE(types, QStringList({QStringLiteral("Sipariş"), QStringLiteral("Alacaklandır"),
                                 QStringLiteral("Cariden Tahsilat"), QStringLiteral("Sipariş")}));
    // Debit minus credit over the movements is the list's balance.
    s.c.dm.para_ondalik_format.setDecimals(2);
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GIDER"))).trimmed(), QStringLiteral("150,00"));
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GELIR"))).trimmed(), QStringLiteral("70,00"));
    QCOMPARE(listValue(s.c, "BAKIYE"), 80.0);
}

void TestCariHesaplar::vouchersFromTheTab()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);

    auto borc = whenModal<customers::TFrm_Cari_Fis>([](customers::TFrm_Cari_Fis* w) {
        w->edtTutar->setNumber(100);
        emit w->edtTutar->valueEdited();
        w->saveButton()->click();
    });
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Borçlandır"))->click();
    QVERIFY(*borc);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    // The list was read again with the customer on its row.
    locateCustomer(s.c, ali);
    QCOMPARE(listValue(s.c, "BAKIYE"), 100.0);
    QCOMPARE(listValue(s.c, "BORC"), 100.0);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 1);
    // It stays out of the cash book.
    QCOMPARE(s.c.committed(QStringLiteral("select count(*) from kasa where islem_yeri <> 4")).toInt(), 0);

    // Deleting the note from the tab takes it off the balance.
    tabs->grid(Cari_Hesaplar::Hareketler)->setCurrentSourceRow(0);
    capture.answer(true);
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Kayıt Sil"))->click();
    QCOMPARE(s.c.count(QStringLiteral("KASA")), 0);
    locateCustomer(s.c, ali);
    QCOMPARE(listValue(s.c, "BAKIYE"), 0.0);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 0);
}

void TestCariHesaplar::depositsThroughTheTab()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Zimmet);
    auto deposit = [&](int direction, double count) {
        auto ran = whenModal<customers::TFrm_Depozito>([&](customers::TFrm_Depozito* w) {
            w->cmbStok->choose(s.tup);
            const int at = w->cmbGirisCikis->findData(direction);
            w->cmbGirisCikis->setCurrentIndex(at);
            emit w->cmbGirisCikis->activated(at);
            w->edtMiktar->setNumber(count);
            emit w->edtMiktar->valueEdited();
            w->saveButton()->click();
        });
        button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Ekle"))->click();
        QVERIFY(*ran);
    };
    deposit(2, 3);
    deposit(1, 2);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    grid::DataGrid* g = tabs->grid(Cari_Hesaplar::Zimmet);
    QCOMPARE(g->visibleRowCount(), 2);
    s.c.dm.miktar_ondalik_format.setDecimals(0);
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("CIKIS_BOS"))).trimmed(), QStringLiteral("3"));
    QCOMPARE(g->footerText(g->columnIndex(QStringLiteral("GIRIS_BOS"))).trimmed(), QStringLiteral("2"));

    tabs->setCurrentIndex(Cari_Hesaplar::ZimmetDurum);
    dataset::Dataset* durum = s.c.dm.Tbl_Siparisler;
    QCOMPARE(durum->rowCount(), 1);
    QCOMPARE(durum->value(0, QStringLiteral("STOK_ADI")).toString(), QStringLiteral("TÜP 12 KG"));
    QCOMPARE(durum->value(0, QStringLiteral("ZIMMET")).toDouble(), 1.0);

    // The container-debt list agrees.
    customers::Zimmet_Liste debts(s.c.dm);
    debts.zimmetleriListele();
    QCOMPARE(durum->rowCount(), 1);
    QCOMPARE(durum->value(0, QStringLiteral("ZIMMET")).toDouble(), 1.0);
}

void TestCariHesaplar::rowsATabDoesNotOwn()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    s.order(ali, QDate::currentDate(), 25);
    // A line the database marks as a container movement, recorded by an order.
    s.c.seed(QStringLiteral("update siparis_stok set depozitolu = 2"));
    Messages::Capture capture;
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    locateCustomer(s.c, ali);
    Cari_Hesaplar* tabs = page.hesapSekmeleri();

    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    tabs->grid(Cari_Hesaplar::Hareketler)->setCurrentSourceRow(0);
    button(tabs, Cari_Hesaplar::Hareketler, QStringLiteral("Kayıt Sil"))->click();
    QCOMPARE(capture.last().text, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
    QCOMPARE(s.c.count(QStringLiteral("SIPARIS")), 1);

    tabs->setCurrentIndex(Cari_Hesaplar::Zimmet);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Zimmet)->visibleRowCount(), 1);
    tabs->grid(Cari_Hesaplar::Zimmet)->setCurrentSourceRow(0);
    const auto before = capture.records().size();
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Sil"))->click();
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Düzenle"))->click();
    QCOMPARE(capture.records().size(), before);  // not even asked
    QVERIFY(!customers::TFrm_Depozito::current());
    QCOMPARE(s.c.count(QStringLiteral("SIPARIS_STOK")), 1);

    // Empty grids: the information, nothing else.
    const qint64 bos = s.customer(QStringLiteral("BOŞ MÜŞTERİ"));
    page.showPage();
    locateCustomer(s.c, bos);
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Düzenle"))->click();
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    button(tabs, Cari_Hesaplar::Zimmet, QStringLiteral("Kayıt Sil"))->click();
    QCOMPARE(capture.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
}

void TestCariHesaplar::switchingCustomersRereads()
{
    Company s;
    const qint64 ali = s.customer(QStringLiteral("ALİ VELİ"));
    const qint64 ayse = s.customer(QStringLiteral("AYŞE KAYA"));
    s.order(ali, QDate::currentDate(), 10);
    s.order(ayse, QDate::currentDate(), 20);
    s.order(ayse, QDate::currentDate(), 30);
    Cari_Liste page(s.c.dm);
    page.show();
    page.showPage();
    Cari_Hesaplar* tabs = page.hesapSekmeleri();
    tabs->setCurrentIndex(Cari_Hesaplar::Siparisler);
    locateCustomer(s.c, ali);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Siparisler)->visibleRowCount(), 1);
    locateCustomer(s.c, ayse);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Siparisler)->visibleRowCount(), 2);
    tabs->setCurrentIndex(Cari_Hesaplar::Hareketler);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 2);
    locateCustomer(s.c, ali);
    QCOMPARE(tabs->grid(Cari_Hesaplar::Hareketler)->visibleRowCount(), 1);
}

QTEST_MAIN(TestCariHesaplar)
#include "tst_cari_hesaplar.moc"
