// The product card, the product groups and the price picker on a fresh
// company: a product saved with its group only, a cancelled new product
// leaving no row (also around the group window, which commits or rolls back
// the shared transaction), the group check, the unit kept by name, the group
// checks before deletion, and prices picked into an order line.

#include "data/GroupTree.h"
#include "data/ReferenceGrid.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/DatasetTree.h"
#include "stock/Stok_Fiyat.h"
#include "stock/stok_kart.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

using namespace velora;
using dataset::Dataset;
using stock::TFrm_Stok_Kart;
using test::CompanyModule;
using ui::Messages;

namespace {

// Takes the first group found, which is GENEL only while a fresh company has no other. Call it
// before a test commits a second group.
QVariant genelGroup(CompanyModule& c) { return c.committed(QStringLiteral("select PR_ID from stok_grup")); }

// The window's add and delete calls take no argument and work from the selection. The second check
// makes sure that the tree has followed the dataset to the same row.
void focusGroup(data::GroupTreeWindow& w, const QVariant& id)
{
    QVERIFY(w.model()->dataset()->locate(QStringLiteral("PR_ID"), id));
    QCOMPARE(w.model()->datasetRow(w.tree()->currentIndex()), w.model()->dataset()->currentRow());
}

// The open order card as the price picker sees it: the order and its lines
// in the card's own transaction.
struct FakeOrderCard : data::OpenOrderCard {
    // Declared before the datasets that hold its address, so it is destroyed after them.
    fb::Transaction tr;
    Dataset order;
    Dataset lines;
    data::OpenWindows::OrderCardReference reference {this};

    // Both queries take the order's ID under the same parameter name, which lets one loop set and
    // open them.
    FakeOrderCard(data::TFrm_DataModule& dm, qint64 orderId)
        : tr(dm.Database)
        , order(&tr, QStringLiteral("select * from siparis where ID = :id"))
        , lines(&tr, QStringLiteral("select * from siparis_stok where SIPARIS_ID = :id order by ID"))
    {
        order.setUpdateTable(QStringLiteral("SIPARIS"));
        // Amounts the database derives. As read-only fields they stay out of what is written back,
        // and the test reads them again after a pick.
        order.setReadOnlyFields({QStringLiteral("TOPLAM"), QStringLiteral("TAHSILAT"), QStringLiteral("BAKIYE"),
                                 QStringLiteral("TESLIM_SURESI")});
        lines.setUpdateTable(QStringLiteral("SIPARIS_STOK"));
        lines.setReadOnlyFields({QStringLiteral("TUTAR"), QStringLiteral("KDV"), QStringLiteral("SATIR_TUTAR"),
                                 QStringLiteral("GIRIS_MIKTAR"), QStringLiteral("GIRIS_BOS"),
                                 QStringLiteral("CIKIS_MIKTAR"), QStringLiteral("CIKIS_BOS")});
        for (Dataset* d : {&order, &lines}) {
            d->setParam(QStringLiteral("id"), orderId);
            d->open();
        }
    }
    ~FakeOrderCard() override
    {
        // Closed by hand while the transaction is still alive. Nothing in this struct commits, so
        // picked prices stay unseen by other transactions.
        order.close();
        lines.close();
    }
    QVariant orderTelephone() const override { return {}; }
    Dataset* orderDataset() override { return &order; }
    Dataset* lineDataset() override { return &lines; }
    void refreshCustomerViews() override {}
};

}  // namespace

class TestStok : public QObject {
    Q_OBJECT
private slots:
    void newProductWithItsGroupOnly();
    void cancelledNewProductLeavesNoRow();
    void groupWindowOpenedFromTheCard_data();
    void groupWindowOpenedFromTheCard();
    void productWithoutGroupRefused();
    void unitKeptByName();
    void groupChecks();
    void subgroupPostedAtOnceAndCancelled();
    void pricePickedTwice();
};

void TestStok::newProductWithItsGroupOnly()
{
    CompanyModule c;
    c.dm.Tbl_Stok_Grup_Liste->open();  // the stock tab's tree and list, on GENEL
    c.dm.Tbl_Stok_Liste->open();
    TFrm_Stok_Kart card(c.dm);
    card.beginNew(genelGroup(c));
    card.show();
    QCOMPARE(card.cmbGrup->currentText(), QStringLiteral("GENEL"));
    // The ID is given out before saving. It is read now because the dataset is closed once the
    // card is accepted.
    const qint64 id = c.dm.Tbl_Stok_Kart->value(QStringLiteral("ID")).toLongLong();
    card.tamam();
    QCOMPARE(card.result(), int(QDialog::Accepted));

    const auto rows = c.committedRows(
        QStringLiteral("select ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, FIYAT_1, KDV_DAHIL from stok"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toLongLong(), id);
    QCOMPARE(rows[0][1], genelGroup(c));
    // From the third column on, code, name, unit, price and tax flag must be null: the card may
    // not fill in values that the user did not enter.
    for (int i = 2; i < rows[0].size(); ++i)
        QVERIFY(rows[0][i].isNull());
    QCOMPARE(c.dm.Tbl_Stok_Liste->value(QStringLiteral("ID")).toLongLong(), id);  // the tab's list stands on it
    QVERIFY(!c.dm.Tbl_Stok_Kart->isActive());  // closed with the card
}

void TestStok::cancelledNewProductLeavesNoRow()
{
    CompanyModule c;
    TFrm_Stok_Kart card(c.dm);
    card.beginNew(genelGroup(c));
    card.show();
    QTest::keyClicks(card.edtStokAdi, QStringLiteral("TUP 12 KG"));
    // The number is set from code and the signal emitted by hand, so the card takes it as an edit
    // by the user.
    card.edtFiyat[0]->setNumber(250);
    emit card.edtFiyat[0]->valueEdited();
    card.iptal();
    QCOMPARE(card.result(), int(QDialog::Rejected));
    QCOMPARE(c.count(QStringLiteral("stok")), 0);
}

void TestStok::groupWindowOpenedFromTheCard_data()
{
    // The two choices are independent: what happens to the groups must not decide what happens to
    // the product.
    QTest::addColumn<bool>("groupSaved");
    QTest::addColumn<bool>("productSaved");
    QTest::newRow("groups saved, product cancelled") << true << false;
    QTest::newRow("groups saved, product saved") << true << true;
    QTest::newRow("groups cancelled, product saved") << false << true;
}

void TestStok::groupWindowOpenedFromTheCard()
{
    QFETCH(bool, groupSaved);
    QFETCH(bool, productSaved);
    CompanyModule c;
    TFrm_Stok_Kart card(c.dm);
    card.beginNew(genelGroup(c));
    card.show();
    // Typed before the group window opens, so the name is still unsaved when that window ends the
    // shared transaction.
    QTest::keyClicks(card.edtStokAdi, QStringLiteral("DAMACANA 19 L"));

    // The group window commits or rolls back the editing transaction the
    // card works in; the product being entered is neither kept nor lost by it.
    auto ran = test::whenModal<data::GroupTreeWindow>([groupSaved](data::GroupTreeWindow* w) {
        // The added group becomes the current row, which is why the next line can name it through
        // currentIndex().
        w->grupEkle();
        QVERIFY(w->model()->setData(w->tree()->currentIndex(), QStringLiteral("SU")));
        groupSaved ? w->kaydet() : w->iptal();
    });
    // Returns only after the group window has closed, so the watcher has to be set up first.
    card.grupEkle();
    QVERIFY(*ran);
    // GENEL is there from the start, so saving SU makes 2 and cancelling leaves 1. The card's
    // combo box must offer SU in the first case only.
    QCOMPARE(c.count(QStringLiteral("stok_grup")), groupSaved ? 2 : 1);
    QCOMPARE(card.cmbGrup->findText(QStringLiteral("SU")) >= 0, groupSaved);

    productSaved ? card.tamam() : card.iptal();
    QCOMPARE(c.count(QStringLiteral("stok")), productSaved ? 1 : 0);
    // The name typed before the group window must be in the saved row, also when that window was
    // cancelled and rolled back.
    if (productSaved)
        QCOMPARE(c.committed(QStringLiteral("select STOK_ADI from stok")).toString(), QStringLiteral("DAMACANA 19 L"));
}

void TestStok::productWithoutGroupRefused()
{
    CompanyModule c;
    // Seeded directly in the table without STOK_GRUP_ID, so that an existing product without a
    // group can be opened.
    const qint64 id = c.seed(QStringLiteral("insert into stok (STOK_ADI) values ('ITHAL') returning ID")).toLongLong();
    Messages::Capture capture;
    TFrm_Stok_Kart card(c.dm);
    card.beginEdit(id);
    card.show();
    // Typing then replaces the old name instead of being added to it.
    card.edtStokAdi->selectAll();
    QTest::keyClicks(card.edtStokAdi, QStringLiteral("DEGISTI"));
    card.tamam();
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().text, QStringLiteral("Bir grup seçiniz."));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    // A refused save keeps the card open with the user's input; only the cancel below gives it up,
    // and the stored name is still ITHAL.
    QVERIFY(card.isVisible());
    card.iptal();
    QCOMPARE(c.committed(QStringLiteral("select STOK_ADI from stok")).toString(), QStringLiteral("ITHAL"));
}

void TestStok::unitKeptByName()
{
    CompanyModule c;
    c.seed(QStringLiteral("insert into birim (BIRIM) values ('KOLİ')"));
    {
        // The block destroys the card before the unit list is edited through its own window.
        TFrm_Stok_Kart card(c.dm);
        card.beginNew(genelGroup(c));
        card.show();  // opens the unit list
        card.cmbBirim->choose(QStringLiteral("KOLİ"));
        card.edtKdvOrani->setNumber(18);
        emit card.edtKdvOrani->valueEdited();
        // The edit shows two decimals, a decimal comma and a trailing blank, which the comparison
        // has to include.
        QCOMPARE(card.edtKdvOrani->text(), QStringLiteral("18,00 "));
        card.tamam();
    }
    QCOMPARE(c.committed(QStringLiteral("select BIRIM from stok")).toString(), QStringLiteral("KOLİ"));
    QCOMPARE(c.committed(QStringLiteral("select KDV_ORANI from stok")).toDouble(), 18.0);

    // Renaming the unit leaves the product's text as it was.
    c.dm.Tbl_Birim->open();
    QVERIFY(c.dm.Tbl_Birim->locate(QStringLiteral("BIRIM"), QStringLiteral("KOLİ")));
    {
        data::ReferenceGridWindow units(c.dm, data::ReferenceGridWindow::Birim);
        QAbstractItemModel* m = units.grid()->model();
        // Column 1 is the unit's name; the row is the one located above. The change is written to
        // the table by kaydet().
        QVERIFY(m->setData(m->index(c.dm.Tbl_Birim->currentRow(), 1), QStringLiteral("KASA")));
        units.kaydet();
    }
    // The product stores the unit's name and not a reference to its row, so KOLİ stays although
    // the unit is now KASA.
    QCOMPARE(c.committed(QStringLiteral("select BIRIM from stok")).toString(), QStringLiteral("KOLİ"));
}

void TestStok::groupChecks()
{
    CompanyModule c;
    const QVariant genel = genelGroup(c);
    // One product in the group is enough to block its deletion.
    c.seed(QStringLiteral("insert into stok (STOK_GRUP_ID, STOK_ADI) values (:g, 'TUP')"), {{"g", genel}});
    Messages::Capture capture;
    data::GroupTreeWindow w(c.dm, data::GroupTreeWindow::StokGrup);
    w.show();
    focusGroup(w, genel);
    w.grupSil();
    QCOMPARE(capture.last().text, QStringLiteral("Bu grup silinemez !"));
    QCOMPARE(capture.last().title, QStringLiteral("Bilgi"));

    // With a saved subgroup as well, the subgroup is reported first.
    c.seed(QStringLiteral("insert into stok_grup (PR_PARENT, PR_NAME) values (:g, 'ALT')"), {{"g", genel}});
    w.grupSil();
    QCOMPARE(capture.last().text, QStringLiteral("Önce Alt grup silinmeli !"));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    // One message for each attempt, so the second one stops at the subgroup and does not report
    // the products too.
    QCOMPARE(capture.records().size(), 2);
    w.iptal();
    QCOMPARE(c.count(QStringLiteral("stok_grup")), 2);
}

void TestStok::subgroupPostedAtOnceAndCancelled()
{
    CompanyModule c;
    data::GroupTreeWindow w(c.dm, data::GroupTreeWindow::StokGrup);
    w.show();
    focusGroup(w, genelGroup(c));
    w.altGrupEkle();
    // Written inside the editing transaction, not committed.
    QCOMPARE(fb::selectValue(c.dm.Tr_Kayit, QStringLiteral("select count(*) from stok_grup")).toInt(), 2);
    QCOMPARE(c.count(QStringLiteral("stok_grup")), 1);
    w.iptal();
    QCOMPARE(fb::selectValue(c.dm.Tr_Kayit, QStringLiteral("select count(*) from stok_grup")).toInt(), 1);
}

void TestStok::pricePickedTwice()
{
    CompanyModule c;
    // Tax is 0 and not included in the price, so the amounts below are simply quantity times
    // price. Six different prices show which one was picked.
    const qint64 product =
        c.seed(QStringLiteral("insert into stok (STOK_ADI, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, "
                              "FIYAT_5, FIYAT_6) values ('TUP 12 KG', 0, 'False', 10, 20, 30, 40, 50, 60) "
                              "returning ID"))
            .toLongLong();
    const qint64 order = c.seed(QStringLiteral("insert into siparis (CARI_ID) values (-1) returning ID")).toLongLong();
    // Quantity 2 at a starting price of 1, which is the committed price the last check expects to
    // find unchanged.
    c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, STOK_ID, ISLEM_YERI, MIKTAR, BIRIM_FIYAT) "
                          "values (:o, :p, 1, 2, 1)"),
           {{"o", order}, {"p", product}});
    FakeOrderCard card(c.dm, order);

    stock::TFrm_Stok_Fiyat picker(c.dm, card);
    picker.show();
    QCOMPARE(picker.lblStokAdi->text(), QStringLiteral("TUP 12 KG"));
    QCOMPARE(picker.grdFiyat->rowCount(), 6);
    // Rows count from 0 and prices from 1, so row 1 is FIYAT_2 with 20.
    QCOMPARE(picker.grdFiyat->verticalHeaderItem(1)->text(), QStringLiteral("Fiyat 2"));
    QCOMPARE(picker.grdFiyat->item(1, 0)->text(), QStringLiteral("20,00 "));

    picker.grdFiyat->setCurrentCell(1, 0);
    // Writes the selected price into the current order line: 2 x 20 = 40. The order's total comes
    // from the database, so the order has to be read again after the line is written.
    picker.fiyatSec();
    QCOMPARE(card.lines.value(QStringLiteral("BIRIM_FIYAT")).toDouble(), 20.0);
    QCOMPARE(card.order.value(QStringLiteral("TOPLAM")).toDouble(), 40.0);  // derived by the database

    // Row 4 is FIYAT_5 with 50, and the second pick replaces the first: 2 x 50 = 100 in the line
    // and in the total, not 140.
    picker.grdFiyat->setCurrentCell(4, 0);
    picker.fiyatSec();
    QVERIFY(picker.isVisible());  // stays open for another pick
    QCOMPARE(card.lines.value(QStringLiteral("BIRIM_FIYAT")).toDouble(), 50.0);
    QCOMPARE(card.lines.value(QStringLiteral("SATIR_TUTAR")).toDouble(), 100.0);
    QCOMPARE(card.order.value(QStringLiteral("TOPLAM")).toDouble(), 100.0);
    QCOMPARE(c.committed(QStringLiteral("select BIRIM_FIYAT from siparis_stok")).toDouble(), 1.0);  // card not saved
}

QTEST_MAIN(TestStok)
#include "tst_stok.moc"
