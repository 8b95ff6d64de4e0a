// The stock tab and its vouchers on a fresh company, driven through the
// page's commands and the real voucher windows: each voucher kind moves the
// four quantities and the page shows the new totals; transfers and refills
// write their pair, are edited as a pair and deleted together; a refill
// shows the empties at its place and asks before sending more than the
// place holds; a cancelled or refused
// voucher writes nothing; products are added through the card reached from
// the page (and used on an order line), deleted only without movements, and
// listed over all groups on request; a product's notes in their window and
// pop-up; a container movement opened in the deposit window.

#include "app/ShellFixture.h"
#include "customers/Depozito.h"
#include "customers/Notlar.h"
#include "data/GroupTree.h"
#include "platform/ui/DatasetTree.h"
#include "orders/CellGrid.h"
#include "orders/Siparis_Kart.h"
#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextEdit.h"
#include "stock/Stok_Aktar.h"
#include "stock/Stok_Dolum.h"
#include "stock/Stok_Fis.h"
#include "stock/Stok_Sayfasi.h"
#include "stock/stok_kart.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

using namespace velora;
using stock::Stok_Sayfasi;
using stock::TFrm_Stok_Aktar;
using stock::TFrm_Stok_Dolum;
using stock::TFrm_Stok_Fis;
using ui::Messages;

namespace {

// A dealer with two places (MERKEZ from the template, DEPO) and a cylinder
// in the group GENEL, the stock tab open on it.
struct Stock {
    // Declared first because the page is built on its data module; being destroyed last, it also
    // outlives the page.
    test::CompanyModule c;
    // Keys of the seeded rows. 0 is no real key here: the helpers below use it for "not given".
    qint64 merkez = 0, depo = 0, tup = 0, genel = 0;
    Stok_Sayfasi page {c.dm};

    // The rows are seeded before the page is shown, so its first reading already finds the
    // cylinder.
    Stock()
    {
        // Read before DEPO is inserted: the query has no condition and relies on the template's
        // single place.
        merkez = c.committed(QStringLiteral("select ID from teslim_yeri")).toLongLong();
        genel = c.committed(QStringLiteral("select PR_ID from stok_grup")).toLongLong();
        depo = c.seed(QStringLiteral("insert into teslim_yeri (TESLIM_YERI) values ('DEPO') returning ID")).toLongLong();
        tup = product(QStringLiteral("TÜP 12 KG"));
        page.resize(1000, 700);
        page.show();
        page.showPage();
    }
    // Group 0 means GENEL. The row is committed behind the page's back, so a test calls showPage()
    // again before it looks for the product in the grid.
    qint64 product(const QString& name, qint64 group = 0)
    {
        return c.seed(QStringLiteral("insert into stok (STOK_GRUP_ID, STOK_ADI, KDV_ORANI) values (:g, :n, 0) "
                                     "returning ID"),
                      {{"g", group ? group : genel}, {"n", name}})
            .toLongLong();
    }
    // A committed increase (kind 2, in) at a place.
    qint64 increase(qint64 place, double full, double empty)
    {
        // Writes just the quantity, the empties and the direction. The in and out columns that
        // stock() adds up are not named here; the database derives them from these.
        return c.seed(QStringLiteral("insert into siparis_stok (STOK_ID, TESLIM_YERI, MIKTAR, ALINAN_BOS, "
                                     "ISLEM_YERI, GIRIS_CIKIS) values (:s, :t, :m, :b, 2, 1) returning ID"),
                      {{"s", tup}, {"t", place}, {"m", full}, {"b", empty}})
            .toLongLong();
    }
    // Full and empty stock of the cylinder, at one place or (0) everywhere.
    QPair<double, double> stock(qint64 place = 0)
    {
        // A sum over no rows is null, which coalesce turns into 0, so a place without movements
        // gives 0 and 0.
        const auto rows = c.committedRows(
            QStringLiteral("select coalesce(sum(giris_miktar-cikis_miktar),0), coalesce(sum(giris_bos-cikis_bos),0) "
                           "from siparis_stok where stok_id = :s and (:t = 0 or teslim_yeri = :t)"),
            {{"s", tup}, {"t", place}});
        return {rows[0][0].toDouble(), rows[0][1].toDouble()};
    }
    // Counts the rows of every product and kind, order lines included; a transfer or a refill
    // therefore adds two.
    qint64 movements() { return c.count(QStringLiteral("siparis_stok")); }
    // What the product grid shows for the cylinder.
    QString shown(const char* field)
    {
        grid::DataGrid* g = page.grid();
        for (int i = 0; i < g->visibleRowCount(); ++i) {
            const int row = g->sourceRowAt(i);
            if (c.dm.Tbl_Stok_Liste->value(row, QStringLiteral("ID")).toLongLong() == tup)
                return g->displayText(row, g->columnIndex(QString::fromLatin1(field))).trimmed();
        }
        return QStringLiteral("<none>");
    }
    // Puts the movement list on the row with this key.
    void onMovement(qint64 id)
    {
        grid::DataGrid* g = page.hareketGrid();
        for (int i = 0; i < g->visibleRowCount(); ++i)
            if (c.dm.Tbl_Stok_Hareket->value(g->sourceRowAt(i), QStringLiteral("ID")).toLongLong() == id) {
                g->setCurrentSourceRow(g->sourceRowAt(i));
                return;
            }
        // QFAIL leaves this helper and not the test: the test is marked as failed, but its next
        // lines still run.
        QFAIL("movement not listed");
    }
};

// Types a quantity and leaves it with Enter, as a user does.
void type(ui::NumberEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setModified(true);
    emit edit->returnPressed();
}

}  // namespace

// Nearly every test builds its own Stock and with it a fresh company, so the tests share no rows
// and can run in any order.
class TestStokSayfasi : public QObject {
    Q_OBJECT
private slots:
    void voucherMovesQuantities_data();
    void voucherMovesQuantities();
    void transferPairEditedAndDeletedTogether();
    void refillPairEditedAndDeletedTogether();
    void refillAboveEmptiesAtPlace_data();
    void refillAboveEmptiesAtPlace();
    void cancelledVoucherWritesNothing_data();
    void cancelledVoucherWritesNothing();
    void refusedEntriesWriteNothing_data();
    void refusedEntriesWriteNothing();
    void movementDeletion();
    void productAddedFromPageUsedOnOrderLine();
    void productDeletedOnlyWithoutMovements();
    void productNotes();
    void depositRowOpensDepositWindow();
    void totalsKeptThroughChanges_data();
    void totalsKeptThroughChanges();
    void allGroupsAndBack();
    void groupWindowFromMenu();
    void placeTotals();
    void orderLineOpensOrderCard();
    void reachedFromMainWindow();
};

void TestStokSayfasi::voucherMovesQuantities_data()
{
    QTest::addColumn<bool>("increase");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<double>("fullAfter");
    QTest::addColumn<double>("emptyAfter");
    // Starting from 10 full and 10 empty at MERKEZ.
    QTest::newRow("increase full and empty") << true << "5" << "2" << 15.0 << 12.0;
    // A blank quantity is left as it is: 10 full stay 10, while the empties go from 10 to 13.
    QTest::newRow("increase empties only") << true << "" << "3" << 10.0 << 13.0;
    QTest::newRow("decrease full and empty") << false << "5" << "2" << 5.0 << 8.0;
    // The comma is the decimal sign: 10 - 1.5 = 8.5.
    QTest::newRow("decrease with decimals") << false << "1,5" << "" << 8.5 << 10.0;
}

void TestStokSayfasi::voucherMovesQuantities()
{
    QFETCH(bool, increase);
    QFETCH(QString, full);
    QFETCH(QString, empty);
    QFETCH(double, fullAfter);
    QFETCH(double, emptyAfter);
    // The constructor has already shown the page, so it has to be shown again after the seeding
    // below to read the new totals.
    Stock s;
    s.increase(s.merkez, 10, 10);
    s.page.showPage();
    QCOMPARE(s.shown("DOLU"), QStringLiteral("10"));

    // One window class serves both commands; its mode and its text tell which of them opened it.
    auto ran = test::whenModal<TFrm_Stok_Fis>([&](TFrm_Stok_Fis* w) {
        QCOMPARE(w->mode(), increase ? TFrm_Stok_Fis::Mode::Arttir : TFrm_Stok_Fis::Mode::Azalt);
        QVERIFY(w->lblBilgi1->text().contains(increase ? QStringLiteral("arttırmak") : QStringLiteral("eksiltmek")));
        w->cmbYer->choose(s.merkez);
        w->cmbStok->choose(s.tup);
        type(w->edtDolu, full);
        type(w->edtBos, empty);
        w->kaydet();
    });
    // Comes back once the window has closed, which is why the handler above had to be ready
    // beforehand.
    increase ? s.page.urunArttir() : s.page.urunAzalt();
    QVERIFY(*ran);
    // The page must not hold on to a voucher that has been closed.
    QVERIFY(!s.page.openVoucher());

    // Newest first: row 0 is the voucher just saved and row 1 the seeded increase.
    const auto rows = s.c.committedRows(
        QStringLiteral("select ISLEM_YERI, GIRIS_CIKIS, TARIH, SAAT, ANA_HESAP_ID from siparis_stok order by ID desc"));
    QCOMPARE(rows.size(), 2);
    // The kind is 2 for an increase and 3 for a decrease; the direction below is 1 for in and 2
    // for out.
    QCOMPARE(rows[0][0].toInt(), increase ? 2 : 3);
    QCOMPARE(rows[0][1].toInt(), increase ? 1 : 2);
    QCOMPARE(rows[0][2].toDate(), QDate::currentDate());
    QVERIFY(!rows[0][3].isNull());
    // ANA_HESAP_ID links the second row of a pair to its main row. A single voucher has no partner
    // and leaves it empty.
    QVERIFY(rows[0][4].isNull());
    QCOMPARE(s.stock(), qMakePair(fullAfter, emptyAfter));
    // The other place must stay untouched, which the total over both places would not show.
    QCOMPARE(s.stock(s.depo), qMakePair(0.0, 0.0));
    // The page read the totals again and lists the new movement.
    QCOMPARE(s.shown("DOLU"), s.c.dm.miktar_ondalik_format.format(fullAfter).trimmed());
    // The expected text goes through the data module's own number format, so values such as 8.5
    // match whatever that format looks like.
    QCOMPARE(s.shown("BOS"), s.c.dm.miktar_ondalik_format.format(emptyAfter).trimmed());
    QCOMPARE(s.page.hareketGrid()->visibleRowCount(), 2);
}

void TestStokSayfasi::transferPairEditedAndDeletedTogether()
{
    Stock s;
    // All the stock is at MERKEZ, so whatever appears at DEPO later comes from the transfer.
    s.increase(s.merkez, 10, 4);
    s.page.showPage();

    // The two places are the source and the destination; the quantities typed must leave the first
    // and reach the second.
    auto ran = test::whenModal<TFrm_Stok_Aktar>([&](TFrm_Stok_Aktar* w) {
        w->cmbYer->choose(s.merkez);
        w->cmbGirisYeri->choose(s.depo);
        w->cmbStok->choose(s.tup);
        QCOMPARE(w->edtEnFazlaDolu->number(), std::optional<double>(10));  // over all places, for information
        QCOMPARE(w->edtEnFazlaBos->number(), std::optional<double>(4));
        type(w->edtDolu, QStringLiteral("3"));
        type(w->edtBos, QStringLiteral("1"));
        w->kaydet();
    });
    s.page.aktarim();
    QVERIFY(*ran);
    // Ordered by ID because the main row is written before its partner: pair[0] goes out of MERKEZ
    // and pair[1] comes into DEPO.
    const auto pair = s.c.committedRows(QStringLiteral(
        "select ID, TESLIM_YERI, KARSI_HESAP, GIRIS_CIKIS, MIKTAR, ALINAN_BOS, ANA_HESAP_ID, ISLEM_YERI "
        "from siparis_stok where ISLEM_YERI = 4 order by ID"));
    QCOMPARE(pair.size(), 2);
    // Both keys are kept to show later that an edit changes these two rows and does not replace
    // them.
    const qint64 main = pair[0][0].toLongLong(), partner = pair[1][0].toLongLong();
    QCOMPARE(pair[0][1].toLongLong(), s.merkez);
    // Each row names the place of the other one in KARSI_HESAP.
    QCOMPARE(pair[0][2].toLongLong(), s.depo);
    QCOMPARE(pair[0][3].toInt(), 2);
    QVERIFY(pair[0][6].isNull());
    QCOMPARE(pair[1][1].toLongLong(), s.depo);
    QCOMPARE(pair[1][2].toLongLong(), s.merkez);
    QCOMPARE(pair[1][3].toInt(), 1);
    QCOMPARE(pair[1][4].toDouble(), 3.0);
    QCOMPARE(pair[1][5].toDouble(), 1.0);
    // The link goes one way: the partner carries the key of the main row, whose own field is
    // empty.
    QCOMPARE(pair[1][6].toLongLong(), main);
    // 10 - 3 = 7 full and 4 - 1 = 3 empties stay behind.
    QCOMPARE(s.stock(s.merkez), qMakePair(7.0, 3.0));
    QCOMPARE(s.stock(s.depo), qMakePair(3.0, 1.0));
    QCOMPARE(s.stock(), qMakePair(10.0, 4.0));  // a transfer changes no total
    QCOMPARE(s.shown("DOLU"), QStringLiteral("10"));

    // Opened from the partner row, the voucher edits the main row; the same
    // partner is written again.
    s.onMovement(partner);
    ran = test::whenModal<TFrm_Stok_Aktar>([&](TFrm_Stok_Aktar* w) {
        QCOMPARE(w->mode(), TFrm_Stok_Aktar::Mode::Duzenle);
        // The partner row was selected, but the voucher's dataset holds the main row, so both rows
        // lead to the same edit.
        QCOMPARE(s.c.dm.Tbl_Stok_Fis->value(QStringLiteral("ID")).toLongLong(), main);
        QCOMPARE(w->cmbYer->value().toLongLong(), s.merkez);
        // Just the full quantity is typed again; the one empty has to survive the save.
        type(w->edtDolu, QStringLiteral("5"));
        w->kaydet();
    });
    s.page.hareketDuzenle();
    QVERIFY(*ran);
    // The seeded increase and the pair: saving the edit added no row.
    QCOMPARE(s.movements(), 3);
    // Looked up by the partner's old key: finding 5 there shows that the row kept its ID while its
    // quantity followed the main row.
    QCOMPARE(s.c.committed(QStringLiteral("select MIKTAR from siparis_stok where ID = :p"), {{"p", partner}})
                 .toDouble(),
             5.0);
    QCOMPARE(s.stock(s.depo), qMakePair(5.0, 1.0));

    // Deleting either row removes both.
    Messages::Capture capture;
    // The deletion asks first, so the answer has to be ready before the command runs.
    capture.answer(true);
    s.onMovement(partner);
    s.page.hareketSil();
    QCOMPARE(capture.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
    // The seeded increase is left. Had one half of the pair stayed, the totals below would be off
    // as well.
    QCOMPARE(s.movements(), 1);
    QCOMPARE(s.stock(s.merkez), qMakePair(10.0, 4.0));
    QCOMPARE(s.page.hareketGrid()->visibleRowCount(), 1);
}

void TestStokSayfasi::refillPairEditedAndDeletedTogether()
{
    Stock s;
    // Empties alone, 6 here and 20 at DEPO, so a refill at MERKEZ can be told apart from the 26 in
    // total.
    s.increase(s.merkez, 0, 6);
    s.increase(s.depo, 0, 20);
    s.page.showPage();

    // In place before the voucher opens, so that a question asked while saving would be recorded.
    Messages::Capture capture;
    auto ran = test::whenModal<TFrm_Stok_Dolum>([&](TFrm_Stok_Dolum* w) {
        w->cmbYer->choose(s.merkez);
        w->cmbStok->choose(s.tup);
        type(w->edtMiktar, QStringLiteral("4"));
        w->kaydet();
    });
    s.page.dolum();
    QVERIFY(*ran);
    // A refill is two rows at one place: the empties go out, then the same number comes in full.
    const auto pair = s.c.committedRows(QStringLiteral(
        "select ID, TESLIM_YERI, GIRIS_CIKIS, MIKTAR, ALINAN_BOS, ANA_HESAP_ID from siparis_stok "
        "where ISLEM_YERI = 5 order by ID"));
    QCOMPARE(pair.size(), 2);
    QCOMPARE(pair[0][2].toInt(), 2);
    // The outgoing row has no full quantity at all, null and not 0.
    QVERIFY(pair[0][3].isNull());
    QCOMPARE(pair[0][4].toDouble(), 4.0);
    QCOMPARE(pair[1][1].toLongLong(), s.merkez);
    QCOMPARE(pair[1][2].toInt(), 1);
    QCOMPARE(pair[1][3].toDouble(), 4.0);
    QCOMPARE(pair[1][5].toLongLong(), pair[0][0].toLongLong());
    // 4 of the 6 empties were filled, which leaves 4 full and 2 empty.
    QCOMPARE(s.stock(s.merkez), qMakePair(4.0, 2.0));
    QCOMPARE(s.shown("DOLU"), QStringLiteral("4"));
    // The grid shows the stock over both places: 26 - 4 = 22 empties.
    QCOMPARE(s.shown("BOS"), QStringLiteral("22"));

    QVERIFY(capture.records().isEmpty());

    // Editing the refill may use its own empties again: 6 are there for it,
    // shown as soon as it opens, and 6 are taken without a question.
    s.onMovement(pair[0][0].toLongLong());
    ran = test::whenModal<TFrm_Stok_Dolum>([&](TFrm_Stok_Dolum* w) {
        // 2 empties are left at MERKEZ and this refill holds 4 itself. Without adding those back,
        // the window would show 2 and ask about its own cylinders.
        QCOMPARE(w->edtEnFazlaBos->number(), std::optional<double>(6));
        type(w->edtMiktar, QStringLiteral("6"));
        w->kaydet();
    });
    s.page.hareketDuzenle();
    QVERIFY(*ran);
    QVERIFY(capture.records().isEmpty());
    // The edit replaces the 4 by 6 and does not add to it, so exactly no empties are left.
    QCOMPARE(s.stock(s.merkez), qMakePair(6.0, 0.0));
    // Two seeded increases and the one pair.
    QCOMPARE(s.movements(), 4);

    capture.answer(true);
    s.onMovement(pair[0][0].toLongLong());
    s.page.hareketSil();
    // Selected by its main row this time; the transfer test deletes from the partner row. Both
    // halves go in either case.
    QCOMPARE(s.movements(), 2);
    QCOMPARE(s.stock(s.merkez), qMakePair(0.0, 6.0));
}

void TestStokSayfasi::refillAboveEmptiesAtPlace_data()
{
    // "asked" is whether the question appears, "yes" the answer given to it, "written" whether the
    // refill is stored.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("written");
    // 6 is exactly what the place holds: the limit itself needs no question, just a quantity above
    // it.
    QTest::newRow("within") << "6" << false << false << true;
    QTest::newRow("above, No") << "8" << true << false << false;
    QTest::newRow("above, Yes") << "8" << true << true << true;
}

void TestStokSayfasi::refillAboveEmptiesAtPlace()
{
    QFETCH(QString, quantity);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(bool, written);
    Stock s;
    s.increase(s.merkez, 0, 6);
    s.increase(s.depo, 0, 20);  // empties elsewhere do not count
    s.page.showPage();

    Messages::Capture capture;
    // Set for each row, but it takes effect just where the question is asked.
    capture.answer(yes);
    // Filled in by the handler, because the window is gone by the time the command returns.
    bool open = false;
    auto ran = test::whenModal<TFrm_Stok_Dolum>([&](TFrm_Stok_Dolum* w) {
        // "En Fazla" follows the place chosen.
        w->cmbStok->choose(s.tup);
        // DEPO first and then MERKEZ: the figure has to change from 20 to 6 without the product
        // being chosen again.
        w->cmbYer->choose(s.depo);
        QCOMPARE(w->edtEnFazlaBos->number(), std::optional<double>(20));
        w->cmbYer->choose(s.merkez);
        QCOMPARE(w->edtEnFazlaBos->number(), std::optional<double>(6));
        type(w->edtMiktar, quantity);
        w->kaydet();
        open = w->isVisible();
        if (open) {
            // After No the user can correct the number at once, so the cursor is back in the
            // quantity.
            QCOMPARE(w->focusWidget(), w->edtMiktar);
            // Counted inside the save transaction, where rows not yet committed would show as
            // well: just the two seeded ones are there.
            QCOMPARE(fb::selectValue(s.c.dm.Tr_Kayit, QStringLiteral("select count(*) from siparis_stok")).toInt(), 2);
            // Ends the modal window; while it is open, dolum() does not come back.
            w->iptal();
        }
    });
    s.page.dolum();
    QVERIFY(*ran);
    QCOMPARE(capture.records().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(capture.last().kind, Messages::Kind::Confirm);
        // The number in the question is what this place holds, not the 26 in total.
        QCOMPARE(capture.last().text, QStringLiteral("Bu yerde 6 boş ürün var. Yine de kaydedilsin mi?"));
    }
    QCOMPARE(open, !written);
    // A refill that is written adds its pair to the two seeded rows.
    QCOMPARE(s.movements(), written ? 4 : 2);
    // Saved as entered, even where it leaves the place short of empties.
    const double filled = written ? quantity.toDouble() : 0;
    // Answering Yes to 8 gives 8 full and 6 - 8 = -2 empties: the stock may go below zero.
    QCOMPARE(s.stock(s.merkez), qMakePair(filled, 6 - filled));
    // The missing empties are not taken from the other place.
    QCOMPARE(s.stock(s.depo), qMakePair(0.0, 20.0));
}

void TestStokSayfasi::cancelledVoucherWritesNothing_data()
{
    // The numbers are those stored in ISLEM_YERI.
    QTest::addColumn<int>("kind");
    QTest::newRow("increase") << 2;
    QTest::newRow("decrease") << 3;
    QTest::newRow("transfer") << 4;
    QTest::newRow("refill") << 5;
}

void TestStokSayfasi::cancelledVoucherWritesNothing()
{
    QFETCH(int, kind);
    Stock s;
    s.increase(s.merkez, 5, 5);
    // The voucher kinds have window classes of their own, so the window is recognised by the base
    // they share.
    auto ran = test::whenModalWidget([](QWidget* w) { return qobject_cast<stock::StokFisi*>(w) != nullptr; },
                                     [&](QWidget* w) {
                                         auto* fis = qobject_cast<stock::StokFisi*>(w);
                                         fis->cmbYer->choose(s.merkez);
                                         fis->cmbStok->choose(s.tup);
                                         // Found by object name, which is the field's name: a
                                         // refill is entered in empties and the other kinds in
                                         // full cylinders.
                                         auto* qty = w->findChild<ui::NumberEdit*>(
                                             kind == 5 ? QStringLiteral("ALINAN_BOS") : QStringLiteral("MIKTAR"));
                                         type(qty, QStringLiteral("2"));
                                         // Cancelled with the place, product and quantity filled
                                         // in, so there was something that could have been
                                         // written.
                                         fis->iptal();
                                     });
    switch (kind) {
    case 2: s.page.urunArttir(); break;
    case 3: s.page.urunAzalt(); break;
    case 4: s.page.aktarim(); break;
    default: s.page.dolum(); break;
    }
    QVERIFY(*ran);
    QCOMPARE(s.movements(), 1);
    // The count above sees committed rows. This one looks inside the save transaction, so a row
    // left waiting there would be found too.
    QCOMPARE(fb::selectValue(s.c.dm.Tr_Kayit, QStringLiteral("select count(*) from siparis_stok")).toInt(), 1);
    // The voucher's dataset is closed again, so the next voucher does not start on the abandoned
    // row.
    QVERIFY(!s.c.dm.Tbl_Stok_Fis->isActive());
}

void TestStokSayfasi::refusedEntriesWriteNothing_data()
{
    // "place" and "product" say whether that box is chosen; a row leaves out or spoils what its
    // message is about.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("place");
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("message");
    QTest::newRow("no place") << 2 << false << true << "1" << "İşlem yeri seçiniz !";
    QTest::newRow("no product") << 2 << true << false << "1" << "Ürün seçiniz !";
    QTest::newRow("not a number") << 2 << true << true << "beş" << "Miktar alanına geçerli bir sayı giriniz !";
    // A typed 0 and a blank are not the same: 0 is refused as too small, while a blank in both
    // quantities is reported as nothing moved.
    QTest::newRow("below one") << 3 << true << true << "0" << "Dolu ve boş miktarı en az 1 olabilir !";
    QTest::newRow("negative") << 2 << true << true << "-4" << "Dolu ve boş miktarı en az 1 olabilir !";
    QTest::newRow("nothing moved") << 2 << true << true << "" << "Dolu ya da boş miktarını giriniz !";
    QTest::newRow("transfer without entry place") << 4 << true << true << "1" << "Giriş yeri seçiniz !";
    // No entry place is chosen here either, yet the message is about the quantity: the sign is
    // checked before the entry place.
    QTest::newRow("transfer negative") << 4 << true << true << "-1" << "Aktarılacak miktar eksi olamaz !";
    QTest::newRow("refill without place") << 5 << false << true << "1" << "İşlem yeri seçiniz !";
}

void TestStokSayfasi::refusedEntriesWriteNothing()
{
    QFETCH(int, kind);
    QFETCH(bool, place);
    QFETCH(bool, product);
    QFETCH(QString, full);
    QFETCH(QString, message);
    Stock s;
    s.increase(s.merkez, 5, 5);
    Messages::Capture capture;
    // The checks run inside the modal window, because the refusal has to be seen while the window
    // is still open.
    auto ran = test::whenModalWidget(
        [](QWidget* w) { return qobject_cast<stock::StokFisi*>(w) != nullptr; },
        [&](QWidget* w) {
            auto* fis = qobject_cast<stock::StokFisi*>(w);
            if (place)
                fis->cmbYer->choose(s.merkez);
            if (product)
                fis->cmbStok->choose(s.tup);
            auto* qty =
                w->findChild<ui::NumberEdit*>(kind == 5 ? QStringLiteral("ALINAN_BOS") : QStringLiteral("MIKTAR"));
            // Unlike type(), no Enter is sent: saving has to take over the text still being
            // edited, or "beş" would go unnoticed.
            qty->setText(full);  // typed, not yet left
            qty->setModified(true);
            fis->kaydet();
            // A refused entry keeps the window open, so nothing typed is lost.
            QVERIFY(fis->isVisible());
            QCOMPARE(capture.last().kind, Messages::Kind::Information);
            QCOMPARE(capture.last().text, message);
            // One message for each attempt: the check stops at the first fault.
            QCOMPARE(capture.records().size(), 1);
            // The window would otherwise stay open and the page's command below would not return.
            fis->iptal();
        });
    kind == 2 ? s.page.urunArttir() : kind == 3 ? s.page.urunAzalt() : kind == 4 ? s.page.aktarim() : s.page.dolum();
    QVERIFY(*ran);
    // Just the seeded increase is left.
    QCOMPARE(s.movements(), 1);
}

void TestStokSayfasi::movementDeletion()
{
    Stock s;
    const qint64 order = s.c.seed(QStringLiteral("insert into siparis (CARI_ID) values (-1) returning ID")).toLongLong();
    // Kind 1 is an order line: 2 full going out, without a place.
    const qint64 line =
        s.c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, STOK_ID, ISLEM_YERI, GIRIS_CIKIS, MIKTAR) "
                                "values (:o, :s, 1, 2, 2) returning ID"),
                 {{"o", order}, {"s", s.tup}})
            .toLongLong();
    // An ordinary voucher next to it, which may be deleted, so both rules are tried on the same
    // list.
    const qint64 voucher = s.increase(s.merkez, 5, 0);
    s.page.showPage();
    Messages::Capture capture;

    s.onMovement(line);
    s.page.hareketSil();
    // Refused for what the row is: an order line is not deleted from the stock tab.
    QCOMPARE(capture.last().text, QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"));
    s.onMovement(voucher);
    s.page.hareketSil();  // answered No
    // After a refusal and a No, both rows are still there.
    QCOMPARE(s.movements(), 2);
    capture.answer(true);
    // The voucher is still the current row after the No, so it need not be selected again.
    s.page.hareketSil();
    QCOMPARE(s.movements(), 1);
    // The 5 of the voucher are gone and the order line's 2 going out remain: 0 - 2 = -2.
    QCOMPARE(s.shown("DOLU"), QStringLiteral("-2"));
}

void TestStokSayfasi::productAddedFromPageUsedOnOrderLine()
{
    Stock s;
    // The card is filled in as a user would: the name through the keyboard, the first price
    // through its edit.
    auto ran = test::whenModal<stock::TFrm_Stok_Kart>([](stock::TFrm_Stok_Kart* card) {
        QCOMPARE(card->cmbGrup->currentText(), QStringLiteral("GENEL"));  // the tree's group
        QTest::keyClicks(card->edtStokAdi, QStringLiteral("SU 19 LT"));
        // The number is set from code, so the signal that reports a user's change is sent by hand
        // on the next line.
        card->edtFiyat[0]->setNumber(40);
        emit card->edtFiyat[0]->valueEdited();
        card->tamam();
    });
    s.page.kayitEkle();
    QVERIFY(*ran);
    // Read as committed, so the card must have finished its own transaction. No row would give 0,
    // which the next line catches.
    const qint64 su = s.c.committed(QStringLiteral("select ID from stok where STOK_ADI = 'SU 19 LT'")).toLongLong();
    QVERIFY(su > 0);
    // The list shows it, on it, with no stock yet.
    QCOMPARE(s.c.dm.Tbl_Stok_Liste->value(QStringLiteral("ID")).toLongLong(), su);
    QCOMPARE(s.page.grid()->visibleRowCount(), 2);
    // A product without movements shows 0 and not a blank cell.
    QCOMPARE(s.page.grid()->displayText(s.c.dm.Tbl_Stok_Liste->currentRow(), 4).trimmed(), QStringLiteral("0"));

    // An order line takes the new product and its price.
    orders::TFrm_Siparis_Kart* card = orders::newOrder(s.c.dm, nullptr);
    QVERIFY(card);
    card->activateWindow();
    // The cell editor below depends on the keyboard focus, which a window gets once it is active.
    QVERIFY(QTest::qWaitForWindowActive(card));
    card->urunEkle();
    orders::CellGrid* lines = card->grdSatir;
    // Opens the editor of the product cell on the line just added; without it there would be no
    // combo to fetch below.
    lines->focusCell(QStringLiteral("STOK_ID"));
    auto* combo = qobject_cast<QComboBox*>(lines->view()->currentEditor());
    QVERIFY(combo);
    const int at = combo->findText(QStringLiteral("SU 19 LT"));
    QVERIFY(at >= 0);
    combo->setCurrentIndex(at);
    // Setting the index from code does not send activated, which QComboBox keeps for a choice by
    // the user. The line takes over the product and its price on that signal.
    emit combo->activated(at);
    card->kaydet();
    QVERIFY(!orders::isOrderCardOpen());
    // 40 is the first price typed on the product card; nobody typed it on the order.
    QCOMPARE(s.c.committed(QStringLiteral("select BIRIM_FIYAT from siparis_stok where STOK_ID = :s"), {{"s", su}})
                 .toDouble(),
             40.0);
    // Carries out the deletions put off with deleteLater, so no closed card outlives the data
    // module of this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStokSayfasi::productDeletedOnlyWithoutMovements()
{
    Stock s;
    // A second product that never moves, next to the cylinder that gets one movement.
    const qint64 bos = s.product(QStringLiteral("BOŞ ÜRÜN"));
    s.increase(s.merkez, 1, 0);
    s.page.showPage();
    Messages::Capture capture;

    QVERIFY(s.c.dm.Tbl_Stok_Liste->locate(QStringLiteral("ID"), s.tup));
    // Yes is ready, so the cylinder is kept because of its movement and not because of a No.
    capture.answer(true);
    s.page.kayitSil();
    QCOMPARE(capture.last().text, QStringLiteral("İşlem gören kayıt silinemez !"));
    // Both products are still stored.
    QCOMPARE(s.c.count(QStringLiteral("stok")), 2);

    QVERIFY(s.c.dm.Tbl_Stok_Liste->locate(QStringLiteral("ID"), bos));
    capture.answer(true);
    s.page.kayitSil();
    // Asked by key, so it is certain that the unused product went and not the other one.
    QCOMPARE(s.c.count(QStringLiteral("stok"), QStringLiteral("ID = :i"), {{"i", bos}}), 0);
    // The list was read again and shows the cylinder alone.
    QCOMPARE(s.page.grid()->visibleRowCount(), 1);
}

void TestStokSayfasi::totalsKeptThroughChanges_data()
{
    QTest::addColumn<bool>("olderDatabase");  // made before the stock totals: the rows are summed
    QTest::newRow("stock totals") << false;
    QTest::newRow("database without them") << true;
}

void TestStokSayfasi::totalsKeptThroughChanges()
{
    QFETCH(bool, olderDatabase);
    Stock s;
    if (olderDatabase) {
        // The data module lets go of the database first, as objects in use cannot be dropped
        // safely under it.
        s.c.dm.disconnectDb();
        const fb::ConnectParams params = test::TempDataFolder::params(s.c.file());
        fb::Attachment ddl;
        ddl.attach(params);
        // Trigger, procedure, table: Firebird refuses to drop an object that another one still
        // depends on, so the table has to go last.
        ddl.executeDdl(QStringLiteral("drop trigger SIPARIS_STOK_OZET"));
        ddl.executeDdl(QStringLiteral("drop procedure STOK_OZET_TOPLA"));
        ddl.executeDdl(QStringLiteral("drop table STOK_OZET"));
        // The extra connection is closed before the data module connects again and finds the
        // database without the totals.
        ddl.detach();
        s.c.dm.connectTo(params.database, params.user, params.password);
    }
    // Rows added, changed (quantity and place) and deleted, committed by
    // another connection; the page reads what the rows add up to.
    const qint64 a = s.increase(s.merkez, 10, 4);
    const qint64 b = s.increase(s.merkez, 3, 1);
    s.increase(s.depo, 2, 0);
    // Changes quantity and place at once: 10 have to leave MERKEZ and 7 arrive at DEPO, and the 4
    // empties move along with them.
    s.c.seed(QStringLiteral("update siparis_stok set MIKTAR = 7, TESLIM_YERI = :d where ID = :id"), {{"d", s.depo}, {"id", a}});
    // With this row gone MERKEZ is back to nothing. DEPO holds 7 + 2 = 9 full and 4 empty.
    s.c.seed(QStringLiteral("delete from siparis_stok where ID = :id"), {{"id", b}});
    for (int pass = 0; pass < 2; ++pass) {  // before and after the totals are merged
        s.page.showPage();
        QCOMPARE(s.shown("DOLU"), QStringLiteral("9"));
        QCOMPARE(s.shown("BOS"), QStringLiteral("4"));
        // The list of places follows the current product, so the cylinder is selected before the
        // page below is opened.
        QVERIFY(s.c.dm.Tbl_Stok_Liste->locate(QStringLiteral("ID"), s.tup));
        s.page.lowerPages()->setCurrentIndex(Stok_Sayfasi::Toplamlar);
        dataset::Dataset& places = *s.c.dm.Tbl_StokToplam;
        QCOMPARE(places.rowCount(), 1);  // MERKEZ has nothing left
        QCOMPARE(places.value(0, QStringLiteral("TESLIM")).toString(), QStringLiteral("DEPO"));
        // Read by position, counted from 0: field 4 is the full stock at the place and field 5 the
        // empty stock.
        QCOMPARE(places.value(0, 4).toDouble(), 9.0);
        QCOMPARE(places.value(0, 5).toDouble(), 4.0);
    }
    // Asked just where the table exists; in the other case it was dropped above.
    if (!olderDatabase)  // merged: one row per product and place with something in it
        QCOMPARE(s.c.committed(QStringLiteral("select count(*) from stok_ozet")).toInt(), 1);
}

void TestStokSayfasi::productNotes()
{
    // The stock tab's "Notlar" opens the notes window on the current product.
    Stock s;
    s.page.showPage();
    // The notes belong to the current product of the list, so it is selected first.
    QVERIFY(s.c.dm.Tbl_Stok_Liste->locate(QStringLiteral("ID"), s.tup));
    auto ran = test::whenModal<customers::TFrm_Notlar>([](customers::TFrm_Notlar* w) {
        // Switches the window to editing; the text is typed after that.
        w->degistir();
        test::typeText(w->memNotlar(), QStringLiteral("VANA DEĞİŞECEK"));
        w->tamam();
    });
    s.page.notlar();
    QVERIFY(*ran);
    // Read from the database and not from the grid, so the text is known to be committed.
    QCOMPARE(s.c.committed(QStringLiteral("select notlar from stok where id = :i"), {{"i", s.tup}}).toString(),
             QStringLiteral("VANA DEĞİŞECEK"));

    // A click on the note in the product grid shows it whole in a pop-up.
    grid::DataGrid* g = s.page.grid();
    const int notes = g->columnIndex(QStringLiteral("NOTLAR"));
    QCOMPARE(g->displayText(g->sourceRowAt(0), notes), QStringLiteral("VANA DEĞİŞECEK"));
    QTreeView* rows = g->view(grid::Block::Middle);
    // Item views take the mouse on their viewport, and visualRect gives its rectangle in the
    // viewport's coordinates, so the two fit together.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(g->viewModel()->index(0, notes)).center());
    // The pop-up is a child of the view that was clicked, which is where it is looked for.
    auto* popup = rows->findChild<QFrame*>(QStringLiteral("Not_Penceresi"));
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // Compared with the full text, since a cell may be too narrow to show it.
    QCOMPARE(popup->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("VANA DEĞİŞECEK"));
    popup->close();

    // No product shown: a warning, no window.
    g->setFilterText(QStringLiteral("STOK_ADI"), QStringLiteral("YOK BÖYLE"));
    // The filter hides the product without deleting it, so the command has to go by what the grid
    // shows.
    QCOMPARE(g->visibleRowCount(), 0);
    Messages::Capture capture;
    s.page.notlar();
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt bulunamadı !"));
}

void TestStokSayfasi::depositRowOpensDepositWindow()
{
    // A container handed to a customer, listed among the product's movements.
    Stock s;
    // The product is marked as one with a deposit before a container movement is written for it.
    s.c.seed(QStringLiteral("update stok set depozitolu = 'True' where id = :s"), {{"s", s.tup}});
    const qint64 cari = s.c.seed(QStringLiteral("insert into cari (CARI_GRUP_ID, CARI_ADI) "
                                                "values ((select min(pr_id) from cari_grup), 'ALİ VELİ') returning ID"))
                            .toLongLong();
    // Kind 6 with direction 2: three empties go out to the customer, without a place and without
    // an order.
    const qint64 deposit = s.c.seed(QStringLiteral("insert into siparis_stok (CARI_ID, STOK_ID, ALINAN_BOS, GIRIS_CIKIS, "
                                                   "ISLEM_YERI, DEPOZITOLU, TARIH) "
                                                   "values (:c, :s, 3, 2, 6, 2, current_date) returning ID"),
                                    {{"c", cari}, {"s", s.tup}})
                               .toLongLong();
    s.page.showPage();
    s.onMovement(deposit);

    // "Düzenle" opens the row in the deposit window; what is saved there shows on the page.
    auto ran = test::whenModal<customers::TFrm_Depozito>([](customers::TFrm_Depozito* w) {
        // The window opens on the selected row, with its 3 containers filled in.
        QCOMPARE(w->edtMiktar->number(), std::optional<double>(3));
        type(w->edtMiktar, QStringLiteral("5"));
        w->saveButton()->click();
    });
    // Records a message that would otherwise hold up the test; none is expected.
    Messages::Capture capture;
    s.page.hareketDuzenle();
    QVERIFY(*ran);
    QVERIFY2(capture.records().isEmpty(), qPrintable(capture.last().text));
    // The window has to be gone, or the second opening below would meet it.
    QVERIFY(!customers::TFrm_Depozito::current());
    // The 5 were typed as a quantity; the outgoing column is read here because the stock is added
    // up from it.
    QCOMPARE(s.c.committed(QStringLiteral("select cikis_bos from siparis_stok where id = :i"), {{"i", deposit}})
                 .toDouble(),
             5.0);
    // The row itself was changed and no second one written.
    QCOMPARE(s.movements(), 1);
    // Nothing came in and 5 went out, so the stock of empties is -5.
    QCOMPARE(s.shown("BOS"), QStringLiteral("-5"));

    // Double-click on the row does the same; cancelled, it writes nothing.
    ran = test::whenModal<customers::TFrm_Depozito>([](customers::TFrm_Depozito* w) {
        type(w->edtMiktar, QStringLiteral("7"));
        w->cancelButton()->click();
    });
    s.onMovement(deposit);
    // Sends the grid's signal directly in place of a mouse double-click on the row.
    emit s.page.hareketGrid()->openRow(s.page.hareketGrid()->currentSourceRow());
    QVERIFY(*ran);
    // Still 5: the 7 typed before cancelling went nowhere.
    QCOMPARE(s.c.committed(QStringLiteral("select cikis_bos from siparis_stok where id = :i"), {{"i", deposit}})
                 .toDouble(),
             5.0);
}

void TestStokSayfasi::allGroupsAndBack()
{
    Stock s;
    // -1 is the parent of a top group, so SU stands next to GENEL.
    const qint64 su = s.c.seed(QStringLiteral("insert into stok_grup (PR_PARENT, PR_NAME) values (-1, 'SU') "
                                              "returning PR_ID"))
                          .toLongLong();
    s.product(QStringLiteral("SU 19 LT"), su);
    s.page.showPage();
    QCOMPARE(s.page.grid()->visibleRowCount(), 1);  // GENEL only

    // Looked up by object name. The pointer is kept because the text on the entry changes with
    // each use while the action stays the same.
    QAction* toggle = s.page.islemlerMenu()->findChild<QAction*>(QStringLiteral("Tümünü Göster"));
    QVERIFY(toggle);
    toggle->trigger();
    // With all products listed there is no group to choose, so the tree is hidden and the entry
    // offers the way back.
    QVERIFY(!s.page.groupTree()->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("Gruplandır"));
    QCOMPARE(s.page.grid()->visibleRowCount(), 2);

    toggle->trigger();
    QVERIFY(s.page.groupTree()->isVisible());
    QCOMPARE(toggle->text(), QStringLiteral("Tümünü Göster"));
    // The choice of GENEL survived the detour: its one product is listed again.
    QCOMPARE(s.page.grid()->visibleRowCount(), 1);
    // Choosing the other group lists its product.
    QVERIFY(s.c.dm.Tbl_Stok_Grup_Liste->locate(QStringLiteral("PR_ID"), su));
    // One row again, as before, so the count alone would prove nothing; the name below tells the
    // two groups apart.
    QCOMPARE(s.page.grid()->visibleRowCount(), 1);
    QCOMPARE(s.c.dm.Tbl_Stok_Liste->value(QStringLiteral("STOK_ADI")).toString(), QStringLiteral("SU 19 LT"));
}

void TestStokSayfasi::groupWindowFromMenu()
{
    Stock s;
    // The count before the change, so the new group can be told from one that was there already.
    QCOMPARE(s.page.groupTree()->model()->rowCount(), 1);
    auto ran = test::whenModal<data::GroupTreeWindow>([](data::GroupTreeWindow* w) {
        // The new group becomes the current one in the tree, which is why the name below goes to
        // the current index.
        w->grupEkle();
        QVERIFY(w->model()->setData(w->tree()->currentIndex(), QStringLiteral("SU")));
        w->kaydet();
    });
    QAction* grup = s.page.islemlerMenu()->findChild<QAction*>(QStringLiteral("Grup Düzenle"));
    QVERIFY(grup);
    grup->trigger();
    QVERIFY(*ran);
    // The tab's tree shows the new group at once.
    QCOMPARE(s.page.groupTree()->model()->rowCount(), 2);
    // The group is stored as well as shown.
    QCOMPARE(s.c.count(QStringLiteral("stok_grup")), 2);
}

void TestStokSayfasi::placeTotals()
{
    Stock s;
    // Different numbers for each place and column, so that a mixed-up column would be noticed.
    s.increase(s.merkez, 5, 2);
    s.increase(s.depo, 1, 0);
    // A decrease, kind 3 and direction 2, of 2 full and 1 empty. It fills the outgoing columns
    // that increase() cannot.
    s.c.seed(QStringLiteral("insert into siparis_stok (STOK_ID, TESLIM_YERI, MIKTAR, ALINAN_BOS, ISLEM_YERI, "
                            "GIRIS_CIKIS) values (:s, :t, 2, 1, 3, 2)"),
             {{"s", s.tup}, {"t", s.merkez}});
    s.page.showPage();
    s.page.lowerPages()->setCurrentIndex(Stok_Sayfasi::Toplamlar);
    grid::DataGrid* g = s.page.toplamGrid();
    // One row for each place that has movements.
    QCOMPARE(g->visibleRowCount(), 2);
    QStringList merkez;
    for (int i = 0; i < g->visibleRowCount(); ++i) {
        const int row = g->sourceRowAt(i);
        // Finds the place by name, so the test does not depend on the order of the rows.
        if (g->displayText(row, 0) != QStringLiteral("MERKEZ"))
            continue;
        // Column 0 is the place and the six after it are the figures: full 5 in, 2 out, 3 left;
        // empty 2 in, 1 out, 1 left.
        for (int c = 1; c < 7; ++c)
            merkez << g->displayText(row, c).trimmed();
    }
    // Giriş Dolu, Çıkış Dolu, Giriş Boş, Çıkış Boş, Dolu Mevut, Boş Mevcut
    QCOMPARE(merkez, QStringList({"5", "2", "2", "1", "3", "1"}));

    // A product without movements has no place rows.
    const qint64 yeni = s.product(QStringLiteral("YENİ"));
    // Shown again because the new product was committed after the list was read.
    s.page.showPage();
    s.page.lowerPages()->setCurrentIndex(Stok_Sayfasi::Toplamlar);
    QVERIFY(s.c.dm.Tbl_Stok_Liste->locate(QStringLiteral("ID"), yeni));
    // The totals page stays open while the current product changes, so its rows must have followed
    // the product.
    QCOMPARE(g->visibleRowCount(), 0);
}

void TestStokSayfasi::orderLineOpensOrderCard()
{
    Stock s;
    // An order without a real customer is enough here; what counts is that the line below points
    // to it.
    const qint64 order = s.c.seed(QStringLiteral("insert into siparis (CARI_ID) values (-1) returning ID")).toLongLong();
    s.c.seed(QStringLiteral("insert into siparis_stok (SIPARIS_ID, STOK_ID, ISLEM_YERI, GIRIS_CIKIS, MIKTAR) "
                            "values (:o, :s, 1, 2, 2)"),
             {{"o", order}, {"s", s.tup}});
    // A movement without an order, to stand in the same list as the order line.
    s.increase(s.merkez, 5, 0);
    s.page.showPage();
    s.page.lowerPages()->setCurrentIndex(Stok_Sayfasi::Siparisler);
    grid::DataGrid* g = s.page.siparisGrid();
    QCOMPARE(g->visibleRowCount(), 2);  // the order line and the voucher

    Messages::Capture capture;
    // Selects the row without an order key, which is the voucher.
    for (int i = 0; i < g->visibleRowCount(); ++i)
        if (s.c.dm.Tbl_Siparisler->value(g->sourceRowAt(i), QStringLiteral("SIPARIS_ID")).isNull())
            g->setCurrentSourceRow(g->sourceRowAt(i));
    s.page.siparisDuzenle();
    // A voucher has no order to open, so the command ends with a message and no card.
    QCOMPARE(capture.last().text, QStringLiteral("Kayıt Bulunumadı !"));
    QVERIFY(!orders::isOrderCardOpen());

    // The same search the other way round selects the order line.
    for (int i = 0; i < g->visibleRowCount(); ++i)
        if (!s.c.dm.Tbl_Siparisler->value(g->sourceRowAt(i), QStringLiteral("SIPARIS_ID")).isNull())
            g->setCurrentSourceRow(g->sourceRowAt(i));
    s.page.siparisDuzenle();
    // The order card does not hold up the caller like the vouchers do: the command is back while
    // the card is still open.
    QVERIFY(orders::isOrderCardOpen());
    QCOMPARE(orders::openOrderCard()->orderId(), order);
    // A second card is refused while one is open.
    capture.clear();
    s.page.siparisEkle();
    QCOMPARE(capture.records().size(), 1);
    // The open card was neither replaced nor moved to another order.
    QCOMPARE(orders::openOrderCard()->orderId(), order);
    // The card is removed without saving, and before the company it works on is taken down.
    delete orders::openOrderCard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStokSayfasi::reachedFromMainWindow()
{
    // This test goes through the login and the main window, so it sets up an installation in place
    // of Stock.
    test::Installation inst;
    inst.standard();
    // The product is stored before the login, so the stock tab finds it when it first reads its
    // list.
    inst.execCompany(QStringLiteral("insert into stok (STOK_GRUP_ID, STOK_ADI) values (1, 'TÜP 12 KG')"));
    auto w = inst.login(QStringLiteral("01"), QStringLiteral("ADMIN"), QStringLiteral("gizli"));
    QVERIFY(w);
    auto* page = w->page(app::TFrm_Ana_Form::Stoklar)->findChild<Stok_Sayfasi*>();
    QVERIFY(page);
    // A filter that "TÜP 12 KG" does not match, left behind as from earlier work on the tab.
    page->grid()->setFilterText(QStringLiteral("STOK_ADI"), QStringLiteral("SU"));

    QAction* urunler = w->findChild<QAction*>(QStringLiteral("Ürünler"));
    QVERIFY(urunler);
    urunler->trigger();
    QCOMPARE(w->currentPage(), int(app::TFrm_Ana_Form::Stoklar));
    // Opening the tab from the menu clears the old filter; otherwise the list would look empty.
    QCOMPARE(page->grid()->filterText(QStringLiteral("STOK_ADI")), QString());
    QCOMPARE(page->grid()->visibleRowCount(), 1);
    // The lower part starts on the movements.
    QCOMPARE(page->lowerPages()->currentIndex(), int(Stok_Sayfasi::Hareketler));
}

// Supplies main() and the QApplication. The moc output is included below because the class with
// Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(TestStokSayfasi)
#include "tst_stok_sayfasi.moc"
