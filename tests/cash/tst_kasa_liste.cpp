// The cash page on a company whose cash book spans three months (February,
// the queried March, April): the carry-over, period and overall balances
// under each filter, every typed filter reaching the database as a
// parameter, the figures and footer sums read without reading every row,
// the grid's own filter narrowing the rows and their footer but not the
// figures, and the commands that open and delete rows by their origin.

#include "cash/KasaFixture.h"
#include "cash/Kasa_Emanet.h"
#include "cash/Kasa_Fis.h"
#include "cash/Kasa_Sorgu.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "support/Modal.h"

#include <QLabel>
#include <QTest>

using namespace velora;
using test::KasaFirma;
using test::press;
using test::whenModal;
using ui::Messages;

namespace {

const QDate Feb10(2024, 2, 10), Feb20(2024, 2, 20), Feb25(2024, 2, 25), Feb26(2024, 2, 26);
const QDate Mar1(2024, 3, 1), Mar10(2024, 3, 10), Mar15(2024, 3, 15), Mar20(2024, 3, 20), Mar31(2024, 3, 31);
const QDate Apr1(2024, 4, 1);

// February: +1000 at A ("F-100"), -200 at A paid to ALİ, +300 at B from
//   AYŞE, and an account debit note of AYŞE (never cash).
// March: +150 at A from AYŞE in cash ("F-101"), +60 at A collected on
//   O'NEIL's order, an escrow of 40 from A to B (main and mirror), -25 at B
//   "KİRA %50", and an account credit note.
// April: +5000 at A.
struct UcAy : KasaFirma {
    qint64 order = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;

    UcAy()
    {
        row(Feb10, 1, 7, 1, 1000, kasaA, {{"EVRAK_NO", QStringLiteral("F-100")}});
        row(Feb20, 1, 3, 2, 200, kasaA, {{"PERSONEL_ID", ali}});
        row(Feb25, 1, 1, 1, 300, kasaB, {{"CARI_ID", ayse}});
        row(Feb26, 4, 8, 2, 999, kasaA, {{"CARI_ID", ayse}});
        p1 = row(Mar1, 1, 1, 1, 150, kasaA,
                 {{"CARI_ID", ayse}, {"ODEME_TIPI", nakit}, {"EVRAK_NO", QStringLiteral("F-101")}});
        order = c.seed(QStringLiteral("insert into SIPARIS (KAYNAK, CARI_ID, TARIH) values (2, :C, :T) returning ID"),
                       {{"C", burak}, {"T", Mar15}})
                    .toLongLong();
        p2 = row(Mar15, 2, 1, 1, 60, kasaA,
                 {{"CARI_ID", burak}, {"SIPARIS_ID", order}, {"ACIKLAMA", QStringLiteral("Sipariş Tahsilat")}});
        p3 = row(Mar20, 3, 8, 2, 40, kasaA, {{"KARSI_HESAP", kasaB}});
        p4 = row(Mar20, 3, 8, 1, 40, kasaB, {{"KARSI_HESAP", kasaA}, {"ANA_HESAP_ID", p3}});
        p5 = row(Mar31, 1, 5, 2, 25, kasaB, {{"ACIKLAMA", QStringLiteral("KİRA %50")}});
        row(Mar10, 4, 9, 1, 77, kasaA, {{"CARI_ID", burak}});
        row(Apr1, 1, 7, 1, 5000, kasaA);
    }
};

// The page on March.
struct Mart {
    UcAy f;
    Messages::Capture capture;
    cash::Kasa_Liste page {f.c.dm, f.record};
    Mart()
    {
        page.showPage();
        f.record.setValue(QStringLiteral("ftarih"), Mar1);
        f.record.setValue(QStringLiteral("etarih"), Mar31);
        press(page, QStringLiteral("Sorgula"));
    }
    // Puts the grid on the row with the key.
    void select(qint64 id)
    {
        QVERIFY(page.Tbl_Rapor_Kasa->locateKey(id));
        page.grid()->setCurrentSourceRow(page.Tbl_Rapor_Kasa->currentRow());
    }
    QList<qint64> shownKeys()
    {
        QList<qint64> keys;
        for (int i = 0; i < page.grid()->visibleRowCount(); ++i)
            keys << page.Tbl_Rapor_Kasa->value(page.grid()->sourceRowAt(i), QStringLiteral("ID")).toLongLong();
        return keys;
    }
};

}  // namespace

class TestKasaListe : public QObject {
    Q_OBJECT
private slots:
    void periodFigures_data();
    void periodFigures();
    void gridFilterMovesThePeriodOnly();
    void longPeriodReadsAScreen();
    void carryOverFollowsEveryWrite();
    void columns();
    void deleting_data();
    void deleting();
    void deletingFromAnEmptyList();
    void editingOpensTheRowsWindow();
};

void TestKasaListe::periodFigures_data()
{
    QTest::addColumn<QString>("field");  // of the query record; empty: none
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<double>("devir");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("gunluk");
    const QList<int> none;
    QTest::newRow("every box") << QString() << QVariant() << none << 1100.0 << 5 << 185.0;
    QTest::newRow("box A") << "islem_yeri" << QVariant() << none << 800.0 << 3 << 170.0;
    QTest::newRow("box B: the escrow arrives") << "islem_yeri" << QVariant(-2) << none << 300.0 << 2 << 15.0;
    QTest::newRow("escrow types at B") << "islem_yeri" << QVariant(-2) << QList<int> {8, 9} << 0.0 << 1 << 40.0;
    QTest::newRow("customer name, lower case") << "cari" << QVariant("yilmaz") << none << 300.0 << 1 << 150.0;
    QTest::newRow("customer name with a quote") << "cari" << QVariant("o'neil %1") << none << 0.0 << 1 << 60.0;
    QTest::newRow("wildcard typed is a character") << "cari" << QVariant("_") << none << 0.0 << 0 << 0.0;
    QTest::newRow("expense") << "giris_cikis" << QVariant(2) << none << -200.0 << 2 << -65.0;
    QTest::newRow("staff") << "personel" << QVariant() << none << -200.0 << 0 << 0.0;
    QTest::newRow("document number") << "evrak_no" << QVariant("f-10") << none << 1000.0 << 1 << 150.0;
    QTest::newRow("description with %") << "aciklama" << QVariant("%50") << none << 0.0 << 1 << -25.0;
    QTest::newRow("payment type") << "odeme_tipi" << QVariant() << none << 0.0 << 1 << 150.0;
    QTest::newRow("types 1 and 5") << QString() << QVariant() << QList<int> {1, 5} << 300.0 << 3 << 185.0;
    // Without a complete period every matching row is listed; nothing lies
    // before the list, so nothing is counted twice.
    QTest::newRow("period without its end") << "etarih" << QVariant(QDate()) << none << 0.0 << 9 << 6285.0;
}

void TestKasaListe::periodFigures()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, types);
    QFETCH(double, devir);
    QFETCH(int, rows);
    QFETCH(double, gunluk);
    Mart m;
    // Placeholders for keys known only now.
    if (field == QLatin1String("islem_yeri"))
        value = value.toInt() == -2 ? m.f.kasaB : m.f.kasaA;
    else if (field == QLatin1String("personel"))
        value = m.f.ali;
    else if (field == QLatin1String("odeme_tipi"))
        value = m.f.nakit;
    if (!field.isEmpty())
        m.f.record.setValue(field, value);
    for (int t : types)
        m.page.panel()->tipler->setChecked(t, true);
    m.page.panel()->tipler->hidePopup();  // closing the list takes the checks
    press(m.page, QStringLiteral("Sorgula"));
    QVERIFY2(m.capture.records().isEmpty(), qPrintable(m.capture.last().text));
    QCOMPARE(m.page.kasaDevir(), devir);
    QCOMPARE(m.page.grid()->visibleRowCount(), rows);
    QCOMPARE(m.page.gunlukKasa(), gunluk);
    QCOMPARE(m.page.genelKasa(), devir + gunluk);
    QCOMPARE(m.page.findChild<QLabel*>(QStringLiteral("Kasa_Devir"))->text(),
             ui::formatFloat(QStringLiteral(",0.00 ;-,0.00 "), devir));
    QCOMPARE(m.page.findChild<QLabel*>(QStringLiteral("Genel_Kasa"))->text(),
             ui::formatFloat(QStringLiteral(",0.00 ;-,0.00 "), devir + gunluk));
    // Every typed value went as a parameter: the statements hold none of it.
    if (value.typeId() == QMetaType::QString && value.toString().size() > 2)
        QVERIFY(!m.page.Tbl_Rapor_Kasa->selectSql().contains(value.toString(), Qt::CaseInsensitive));
}

void TestKasaListe::gridFilterMovesThePeriodOnly()
{
    Mart m;
    grid::DataGrid& g = *m.page.grid();
    auto footer = [&](const char* field) { return g.footerText(g.columnIndex(QString::fromLatin1(field))); };
    auto sum = [](double v) { return ui::formatFloat(QStringLiteral(",0.00"), v); };
    QCOMPARE(m.page.gunlukKasa(), 185.0);
    QCOMPARE(footer("GELIR"), sum(250));
    QCOMPARE(footer("GIDER"), sum(65));
    // The filter row narrows the rows, their footer sums and the period's
    // figures; the carry-over stays that of the query.
    g.setFilterText(QStringLiteral("EVRAK_NO"), QStringLiteral("F-101"));
    QCOMPARE(g.visibleRowCount(), 1);
    QCOMPARE(footer("GELIR"), sum(150));
    QCOMPARE(footer("GIDER"), sum(0));
    QCOMPARE(m.page.kasaDevir(), 1100.0);
    QCOMPARE(m.page.gunlukKasa(), 150.0);
    QCOMPARE(m.page.genelKasa(), 1250.0);
    QCOMPARE(m.page.findChild<QLabel*>(QStringLiteral("Gunluk_Kasa"))->text(),
             ui::formatFloat(QStringLiteral(",0.00 ;-,0.00 "), 150.0));
    g.clearFilter();
    QCOMPARE(footer("GELIR"), sum(250));
    g.setGroupedBy({QStringLiteral("HAREKET_TIPI")});
    QCOMPARE(m.page.gunlukKasa(), 185.0);
    // "Kayıt Ara" clears the grid's filter.
    g.setFilterText(QStringLiteral("EVRAK_NO"), QStringLiteral("F-101"));
    press(m.page, QStringLiteral("Kayıt Ara"));
    QCOMPARE(g.filterText(QStringLiteral("EVRAK_NO")), QString());
    QCOMPARE(footer("GIDER"), sum(65));
    QCOMPARE(m.page.gunlukKasa(), 185.0);
}

void TestKasaListe::longPeriodReadsAScreen()
{
    Mart m;
    KasaFirma& f = m.f;
    // 300 expenses of 1 at box B in March, written by one statement.
    f.c.seed(QStringLiteral("insert into KASA (TARIH, SAAT, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TESLIM_YERI, "
                            "ACIKLAMA) select '2024-03-05', '09:00', 1, 6, 2, 1, :B, 'MASRAF' "
                            "from rdb$relations a cross join rdb$relations b rows 300"),
             {{"B", f.kasaB}});
    QCOMPARE(f.c.count(QStringLiteral("kasa"), QStringLiteral("aciklama = 'MASRAF'")), 300);
    grid::DataGrid& g = *m.page.grid();
    const int screen = m.page.Tbl_Rapor_Kasa->fetchChunk();
    // The sums from the daily totals, and (a text filter) from the rows.
    struct Case {
        QString aciklama;
        double gelir, gider;
    };
    for (const Case& c : {Case {QString(), 250, 365}, Case {QStringLiteral("masraf"), 0, 300}}) {
        f.record.setValue(QStringLiteral("aciklama"), c.aciklama);
        press(m.page, QStringLiteral("Sorgula"));
        QVERIFY2(m.capture.records().isEmpty(), qPrintable(m.capture.last().text));
        // One screen of rows is read; the figures and the footer cover all.
        QCOMPARE(m.page.Tbl_Rapor_Kasa->rowCount(), screen);
        QCOMPARE(m.page.donemGelir(), c.gelir);
        QCOMPARE(m.page.donemGider(), c.gider);
        QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("GIDER"))), ui::formatFloat(QStringLiteral(",0.00"), c.gider));
    }
    f.record.setValue(QStringLiteral("aciklama"), QString());
    press(m.page, QStringLiteral("Sorgula"));
    QCOMPARE(m.page.gunlukKasa(), 185.0 - 300);
    // A row deleted re-reads the list and the figures with it.
    m.select(m.f.p1);
    m.capture.answer(true);
    press(m.page, QStringLiteral("Kayıt Sil"));
    QCOMPARE(m.page.donemGelir(), 100.0);
    QCOMPARE(m.page.gunlukKasa(), 185.0 - 300 - 150);
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("GELIR"))), ui::formatFloat(QStringLiteral(",0.00"), 100));
    // Scrolling to the end reads the rest; the sums stay.
    m.page.Tbl_Rapor_Kasa->fetchAll();
    QCOMPARE(g.visibleRowCount(), 304);
    QCOMPARE(g.footerText(g.columnIndex(QStringLiteral("GELIR"))), ui::formatFloat(QStringLiteral(",0.00"), 100));
}

void TestKasaListe::carryOverFollowsEveryWrite()
{
    Mart m;
    KasaFirma& f = m.f;
    // What every workstation sees summed from the rows themselves.
    auto direct = [&](qint64 box) {
        return f.c
            .committed(QStringLiteral("select coalesce(sum(GELIR - GIDER), 0) from KASA where ISLEM_YERI <> 4 "
                                      "and TARIH < :F and (:B = 0 or TESLIM_YERI = :B)"),
                       {{"F", Mar1}, {"B", box}})
            .toDouble();
    };
    auto devir = [&](qint64 box) {
        f.record.setValue(QStringLiteral("islem_yeri"), box ? QVariant(box) : QVariant());
        press(m.page, QStringLiteral("Sorgula"));
        return m.page.kasaDevir();
    };
    // Before the period: an amount changed, a row moved to the other box,
    // a row moved into the period, a row deleted, and a row written by a
    // transaction that commits only after the totals were merged.
    f.c.seed(QStringLiteral("update KASA set TUTAR = 1100 where EVRAK_NO = 'F-100'"));
    f.c.seed(QStringLiteral("update KASA set TESLIM_YERI = :B where PERSONEL_ID = :P"), {{"B", f.kasaB}, {"P", f.ali}});
    f.row(Feb10, 1, 6, 2, 15, f.kasaA);
    f.c.seed(QStringLiteral("update KASA set TARIH = :D where CARI_ID = :C and TARIH = :E"),
             {{"D", Mar15}, {"C", f.ayse}, {"E", Feb25}});
    f.c.seed(QStringLiteral("delete from KASA where TUTAR = 15"));
    fb::exec(f.c.dm.Tr_Kayit,
             QStringLiteral("insert into KASA (TARIH, SAAT, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TESLIM_YERI) "
                            "values (:D, '08:00', 1, 7, 1, 70, :B)"),
             {{"D", Feb20}, {"B", f.kasaA}});
    for (qint64 box : {qint64(0), f.kasaA, f.kasaB})
        QCOMPARE(devir(box), direct(box));
    QCOMPARE(devir(0), 900.0);
    // Merged: one row per day and combination of values before the period.
    QCOMPARE(f.c.count(QStringLiteral("kasa_ozet"), QStringLiteral("tarih < '2024-03-01'")),
             f.c.committed(QStringLiteral("select count(*) from (select distinct TARIH, TESLIM_YERI, HAREKET_TIPI, "
                                          "GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI from KASA_OZET "
                                          "where TARIH < '2024-03-01')"))
                 .toLongLong());

    f.c.dm.Tr_Kayit.commitRetaining();
    for (qint64 box : {qint64(0), f.kasaA, f.kasaB})
        QCOMPARE(devir(box), direct(box));
    QCOMPARE(devir(0), 970.0);
    // A company database made before the daily totals sums its rows.
    {
        KasaFirma old;
        old.row(Feb10, 1, 7, 1, 40, old.kasaA);
        for (const char* ddl : {"drop procedure KASA_OZET_TOPLA", "drop trigger KASA_AIUD1", "drop table KASA_OZET"})
            old.c.seed(QString::fromLatin1(ddl));
        cash::Kasa_Liste page(old.c.dm, old.record);
        old.record.setValue(QStringLiteral("ftarih"), Mar1);
        old.record.setValue(QStringLiteral("etarih"), Mar31);
        press(page, QStringLiteral("Sorgula"));
        QCOMPARE(page.kasaDevir(), 40.0);
    }
    // A text filter sums the rows themselves, with the same result.
    f.record.setValue(QStringLiteral("islem_yeri"), QVariant());
    f.record.setValue(QStringLiteral("aciklama"), QStringLiteral("x"));
    QVERIFY(!cash::kasaSorgusu(f.record, QStringLiteral(" ")).fromTotals);
    QVERIFY(m.capture.records().isEmpty());
}

void TestKasaListe::columns()
{
    Mart m;
    grid::DataGrid& g = *m.page.grid();
    QCOMPARE(m.shownKeys(), (QList<qint64> {m.f.p1, m.f.p2, m.f.p3, m.f.p4, m.f.p5}));
    auto text = [&](qint64 id, const char* field) {
        m.page.Tbl_Rapor_Kasa->locateKey(id);
        return g.displayText(m.page.Tbl_Rapor_Kasa->currentRow(), g.columnIndex(QString::fromLatin1(field)));
    };
    QCOMPARE(text(m.f.p1, "HAREKET_TIPI"), QStringLiteral("Cariden Tahsilat"));
    QCOMPARE(text(m.f.p1, "TESLIMYERI"), QStringLiteral("KASA A"));
    QCOMPARE(text(m.f.p1, "CARI_ADI"), QStringLiteral("AYŞE YILMAZ"));
    QCOMPARE(text(m.f.p1, "CARI_KODU"), QStringLiteral("000001"));
    QCOMPARE(text(m.f.p1, "ODEME"), QStringLiteral("NAKİT"));
    QCOMPARE(text(m.f.p1, "GELIR_GIDER"), QStringLiteral("Gelir"));
    QCOMPARE(text(m.f.p1, "TARIH"), QStringLiteral("01.03.2024"));
    QCOMPARE(text(m.f.p1, "SAAT"), QStringLiteral("12:00"));
    QCOMPARE(text(m.f.p3, "HAREKET_TIPI"), QStringLiteral("Emanet Ver"));
    QCOMPARE(text(m.f.p5, "GELIR_GIDER"), QStringLiteral("Gider"));
    // The origin is a picture without caption.
    m.page.Tbl_Rapor_Kasa->locateKey(m.f.p2);
    const QModelIndex origin = g.viewModel()->index(0, g.columnIndex(QStringLiteral("ISLEM_YERI")));
    QVERIFY(origin.isValid());
    QVERIFY(!g.viewModel()->data(origin, Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(text(m.f.p2, "ISLEM_YERI"), QString());
}

void TestKasaListe::deleting_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("left");  // cash rows left (of 11)
    QTest::addColumn<QString>("message");
    QTest::newRow("voucher row") << "p1" << true << 10 << QString();
    QTest::newRow("voucher row, No") << "p1" << false << 11 << QString();
    QTest::newRow("order payment") << "p2" << true << 11 << "Sipariş İşlemi Silme Yapılamaz !";
    QTest::newRow("escrow from its main row") << "p3" << true << 9 << QString();
    QTest::newRow("escrow from its mirror") << "p4" << true << 9 << QString();
}

void TestKasaListe::deleting()
{
    QFETCH(QString, which);
    QFETCH(bool, yes);
    QFETCH(int, left);
    QFETCH(QString, message);
    Mart m;
    const QHash<QString, qint64> keys {{"p1", m.f.p1}, {"p2", m.f.p2}, {"p3", m.f.p3}, {"p4", m.f.p4}};
    m.select(keys.value(which));
    m.capture.answer(yes);
    press(m.page, QStringLiteral("Kayıt Sil"));
    QCOMPARE(m.f.c.count(QStringLiteral("kasa")), left);
    if (!message.isEmpty()) {
        QCOMPARE(m.capture.last().kind, Messages::Kind::Information);
        QCOMPARE(m.capture.last().text, message);
        return;
    }
    QCOMPARE(m.capture.last().kind, Messages::Kind::Confirm);
    QCOMPARE(m.capture.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
    QCOMPARE(m.capture.last().title, QStringLiteral("Dikkat"));
    QCOMPARE(m.page.grid()->visibleRowCount(), 5 - (11 - left));
    // No escrow is left without its other half.
    QCOMPARE(m.f.c.count(QStringLiteral("kasa"), QStringLiteral("islem_yeri = 3")) % 2, 0);
}

void TestKasaListe::deletingFromAnEmptyList()
{
    Mart m;
    m.f.record.setValue(QStringLiteral("evrak_no"), QStringLiteral("YOK"));
    press(m.page, QStringLiteral("Sorgula"));
    QCOMPARE(m.page.grid()->visibleRowCount(), 0);
    press(m.page, QStringLiteral("Kayıt Sil"));
    QCOMPARE(m.capture.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
    QCOMPARE(m.capture.last().title, QStringLiteral("Bilgi"));
    press(m.page, QStringLiteral("Düzenle"));
    QCOMPARE(m.capture.last().text, QStringLiteral("Kayıt bulunamadı !"));
    QCOMPARE(m.capture.records().size(), 2);
    QCOMPARE(m.f.c.count(QStringLiteral("kasa")), 11);
}

void TestKasaListe::editingOpensTheRowsWindow()
{
    Mart m;
    // A voucher row: the cash voucher on that row.
    m.select(m.f.p1);
    QVariant voucherKey;
    bool cariEnabled = false;
    whenModal<cash::TFrm_Kasa_Fis>([&](cash::TFrm_Kasa_Fis* w) {
        voucherKey = m.f.c.dm.Tbl_Kasa_Fis->key();
        cariEnabled = w->cmbCari->isEnabled();
        w->cancelButton()->click();
    });
    press(m.page, QStringLiteral("Düzenle"));
    QCOMPARE(voucherKey.toLongLong(), m.f.p1);
    QVERIFY(cariEnabled);

    // A row of an order: its order card, modally.
    m.select(m.f.p2);
    qint64 orderShown = 0;
    whenModal<orders::TFrm_Siparis_Kart>([&](orders::TFrm_Siparis_Kart* card) {
        orderShown = card->orderId();
        card->iptal();
    });
    emit m.page.grid()->openRow(m.page.grid()->currentSourceRow());  // double click
    QCOMPARE(orderShown, m.f.order);

    // An escrow row: the escrow voucher on the pair's main row.
    m.select(m.f.p4);
    QVariant escrowKey;
    whenModal<cash::TFrm_Kasa_Emanet>([&](cash::TFrm_Kasa_Emanet* w) {
        escrowKey = m.f.c.dm.Tbl_Kasa_Fis->key();
        w->cancelButton()->click();
    });
    press(m.page, QStringLiteral("Düzenle"));
    QCOMPARE(escrowKey.toLongLong(), m.f.p3);
    QVERIFY2(m.capture.records().isEmpty(), qPrintable(m.capture.last().text));
    QCOMPARE(m.f.c.count(QStringLiteral("kasa")), 11);
}

QTEST_MAIN(TestKasaListe)
#include "tst_kasa_liste.moc"
