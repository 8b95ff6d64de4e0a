// The reference-list windows on a fresh company: the grid editors add,
// delete, save and cancel inside the settings transaction; the personnel and
// region lists add and change rows through their record windows.

#include "data/Bolge_Kayit.h"
#include "data/Personel_Kayit.h"
#include "data/ReferenceGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "support/CompanyModule.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace velora;
using data::ReferenceGridWindow;
using data::ReferenceListWindow;
using test::CompanyModule;
using ui::Messages;

namespace {

// These values travel through the QTest data table as plain int, because QFETCH needs a type the
// meta-object system knows. That is why addKinds casts them and gridWindow takes an int.
enum Kind { PaymentTypes, Places, Units };

// The caller owns the window and ends its life by dropping the pointer. The tests rely on that:
// the first window has to be gone before a second one is built on the same data module.
std::unique_ptr<ReferenceGridWindow> gridWindow(int kind, data::TFrm_DataModule& dm)
{
    // A kind other than the first two gives the units window, so a value added to Kind needs its
    // own case here.
    switch (kind) {
    case PaymentTypes:
        return std::make_unique<ReferenceGridWindow>(dm, ReferenceGridWindow::OdemeTipi);
    case Places:
        return std::make_unique<ReferenceGridWindow>(dm, ReferenceGridWindow::TeslimYeri);
    default:
        return std::make_unique<ReferenceGridWindow>(dm, ReferenceGridWindow::Birim);
    }
}

// Types a name into the current row's cell as the in-place editor does.
void typeName(ReferenceGridWindow& w, const QString& name)
{
    // Column 1 of the model holds the name. The write goes to the row the list calls current, so
    // the caller must have moved there first, as kayitEkle does for a new row. A failed QVERIFY
    // leaves this helper only; the test is marked as failed but runs on.
    QAbstractItemModel* m = w.grid()->model();
    QVERIFY(m->setData(m->index(w.list()->currentRow(), 1), name));
}

// Shared by the tests that run once for each of the three grid windows. In these tables the name
// column is called the same as the table; the two are still passed separately because the check
// query puts them in different places.
void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("payment types") << int(PaymentTypes) << "ODEME_TIPI" << "ODEME_TIPI";
    QTest::newRow("places") << int(Places) << "TESLIM_YERI" << "TESLIM_YERI";
    QTest::newRow("units") << int(Units) << "BIRIM" << "BIRIM";
}

}  // namespace

// Each test builds its own CompanyModule, so counts and keys start from the same state and no test
// depends on another. Changes are made through the windows, while the results are mostly read back
// from the database, which shows what a save or a cancel really left behind.
class TestReferenceLists : public QObject {
    Q_OBJECT
private slots:
    void addThenCancelLeavesNoRow_data() { addKinds(); }
    void addThenCancelLeavesNoRow();
    void deletedRowReturnsAfterCancel_data() { addKinds(); }
    void deletedRowReturnsAfterCancel();
    void deleteOnEmptyList();
    void enterAndDownInTheGrid();
    void unitsWindowKeepsTheCardsList();
    void personnelThroughRecordWindow();
    void regionRecordLookupsAndLevel();
    void listsSortByNameOnlyAndHaveNoFilterRow_data();
    void listsSortByNameOnlyAndHaveNoFilterRow();
};

// Runs two editing sessions on one company: the first adds a row and cancels, the second adds a
// row and saves. The count read before the first window opens is the yardstick for the cancel.
void TestReferenceLists::addThenCancelLeavesNoRow()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, column);
    CompanyModule c;
    const qint64 before = c.count(table);

    // Declared outside the block because it must outlive the first window: the second session
    // compares its own key with it.
    qint64 abandonedKey = 0;
    {
        auto w = gridWindow(kind, c.dm);
        w->show();
        w->kayitEkle();
        QCOMPARE(w->list()->rowCount(), int(before) + 1);
        // The new row stands last and is the current one in both the grid and the list. typeName
        // depends on this, since otherwise it would overwrite the name of a starter row.
        QCOMPARE(w->grid()->currentIndex().row(), w->list()->rowCount() - 1);
        abandonedKey = w->list()->key().toLongLong();
        typeName(*w, QStringLiteral("VAZGEÇİLEN"));
        w->iptal();
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }
    // The row had been inserted and named before iptal, so an equal count shows that the insert
    // was undone, not merely that nothing had been written.
    QCOMPARE(c.count(table), before);

    // A saved row takes a new key: the abandoned one is not drawn again.
    auto w = gridWindow(kind, c.dm);
    w->show();
    w->kayitEkle();
    const qint64 key = w->list()->key().toLongLong();
    // Firebird generators stand outside transaction control, so a cancel does not give a drawn
    // value back. The second key must therefore be strictly greater than the abandoned one.
    QVERIFY(key > abandonedKey);
    typeName(*w, QStringLiteral("YENİ"));
    w->kaydet();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // fixed data rows; the key is bound.
    QCOMPARE(c.committed(QStringLiteral("select %1 from %2 where ID = :id").arg(column, table), {{"id", key}})
                 .toString(),
             QStringLiteral("YENİ"));
}

// Deletes a row three times with different ends: refused at the question, confirmed and then
// cancelled, confirmed and then saved. The row count must drop for good after the last one.
void TestReferenceLists::deletedRowReturnsAfterCancel()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    CompanyModule c;
    const qint64 rows = c.count(table);
    QVERIFY(rows > 0);  // the template's starter rows
    Messages::Capture capture;

    {
        auto w = gridWindow(kind, c.dm);
        w->show();
        // The reply has to be set before kayitSil, because the question is asked and answered
        // inside that call.
        capture.answer(false);
        w->kayitSil();
        QCOMPARE(capture.last().kind, Messages::Kind::Confirm);
        QCOMPARE(capture.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(capture.last().title, QStringLiteral("Dikkat"));
        QCOMPARE(w->list()->rowCount(), int(rows));
        capture.answer(true);
        w->kayitSil();
        QCOMPARE(w->list()->rowCount(), int(rows) - 1);
        // The deletion was visible in the list but still belongs to the open edit, so iptal brings
        // the row back. The next window proves it by reading the table anew.
        w->iptal();
    }
    {
        auto w = gridWindow(kind, c.dm);
        QCOMPARE(w->list()->rowCount(), int(rows));  // back after "İptal"
        capture.answer(true);
        w->kayitSil();
        w->kaydet();
    }
    QCOMPARE(c.count(table), rows - 1);
}

// With no row to delete there must be exactly one message, a warning, and no confirm question
// ahead of it. The window need not be shown for this.
void TestReferenceLists::deleteOnEmptyList()
{
    CompanyModule c;
    c.seed(QStringLiteral("delete from odeme_tipi"));
    Messages::Capture capture;
    ReferenceGridWindow w(c.dm, ReferenceGridWindow::OdemeTipi);
    w.kayitSil();
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, Messages::Kind::Warning);
    QCOMPARE(capture.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(capture.last().title, QStringLiteral("Uyarı"));
}

void TestReferenceLists::enterAndDownInTheGrid()
{
    CompanyModule c;
    ReferenceGridWindow w(c.dm, ReferenceGridWindow::OdemeTipi);  // the two starter payment types
    w.show();
    w.activateWindow();
    // Keyboard focus takes effect in an active window only, so the test waits here before it gives
    // the focus to the grid.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTableView* grid = w.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Return);  // to the next cell, pressing no button
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(w.list()->currentRow(), 1);
    QVERIFY(w.isVisible());
    QTest::keyClick(grid, Qt::Key_Down);  // past the last row: a new one
    QCOMPARE(w.list()->rowCount(), 3);
    // Two starter rows and the new one make three, and the new one has index 2. Cancelling
    // afterwards must bring the table back to two.
    QCOMPARE(w.list()->currentRow(), 2);
    w.iptal();
    QCOMPARE(c.count(QStringLiteral("odeme_tipi")), 2);
}

// The units window works on the dataset that the data module shares with other users. If the
// window found it open, it must leave it open and up to date; the second half checks the opposite
// case.
void TestReferenceLists::unitsWindowKeepsTheCardsList()
{
    CompanyModule c;
    dataset::Dataset& units = *c.dm.Tbl_Birim;
    units.open();  // as the product card has it
    {
        ReferenceGridWindow w(c.dm, ReferenceGridWindow::Birim);
        w.kayitEkle();
        typeName(w, QStringLiteral("KOLİ"));
        w.kaydet();
    }
    QVERIFY(units.isActive());
    // locate searches the dataset that was open before the window appeared, so finding the new
    // name shows that the rows held there include the saved unit.
    QVERIFY(units.locate(QStringLiteral("BIRIM"), QStringLiteral("KOLİ")));

    // Opened on its own, the window closes what it opened.
    units.close();
    { ReferenceGridWindow w(c.dm, ReferenceGridWindow::Birim); }
    QVERIFY(!units.isActive());
}

// Takes one person through adding, a cancelled add, editing and deleting. The handler for
// whenModal is set before each call that opens the record window, because the window is filled in
// and closed while that call is still running; the returned flag tells afterwards whether the
// handler ran.
void TestReferenceLists::personnelThroughRecordWindow()
{
    CompanyModule c;
    Messages::Capture capture;
    ReferenceListWindow w(c.dm, ReferenceListWindow::Personel);
    w.show();

    auto typed = test::whenModal<data::TFrm_Personel_Kayit>([](data::TFrm_Personel_Kayit* k) {
        QTest::keyClicks(k->edtPersonel, QStringLiteral("ALI KAYA"));
        QTest::keyClicks(k->edtGsm, QStringLiteral("05321112233"));
        k->tamam();
    });
    w.kayitEkle();
    QVERIFY(*typed);
    QCOMPARE(c.committed(QStringLiteral("select GSM from personel where PERSONEL = 'ALI KAYA'")).toString(),
             QStringLiteral("05321112233"));
    QCOMPARE(w.list()->rowCount(), 1);  // the list was re-read
    QVERIFY(!c.dm.Tbl_Personel_Kayit->isActive());  // the record window closed its dataset

    // "Kayıt Ekle" then "İ&ptal": the empty row written at once is gone.
    auto cancelled = test::whenModal<data::TFrm_Personel_Kayit>([](data::TFrm_Personel_Kayit* k) { k->iptal(); });
    w.kayitEkle();
    QVERIFY(*cancelled);
    // The one row left is ALI KAYA from the first pass. A cancelled record that stayed behind
    // would make it two.
    QCOMPARE(c.count(QStringLiteral("personel")), 1);

    // "Düzenle" changes the list's current row.
    auto edited = test::whenModal<data::TFrm_Personel_Kayit>([](data::TFrm_Personel_Kayit* k) {
        QCOMPARE(k->edtPersonel->text(), QStringLiteral("ALI KAYA"));
        k->edtEmail->setFocus();
        QTest::keyClicks(k->edtEmail, QStringLiteral("ali@example.com"));
        k->tamam();
    });
    w.duzenle();
    QVERIFY(*edited);
    QCOMPARE(c.committed(QStringLiteral("select EMAIL from personel")).toString(), QStringLiteral("ali@example.com"));

    // Three deletes in a row: a refusal keeps the person, a consent removes the row from table and
    // list, and the third finds the list empty and ends in the warning.
    capture.answer(false);
    w.kayitSil();
    QCOMPARE(c.count(QStringLiteral("personel")), 1);
    capture.answer(true);
    w.kayitSil();
    QCOMPARE(c.count(QStringLiteral("personel")), 0);
    QCOMPARE(w.list()->rowCount(), 0);
    w.kayitSil();
    QCOMPARE(capture.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
}

void TestReferenceLists::regionRecordLookupsAndLevel()
{
    CompanyModule c;
    // The person is stored before the window opens, so that the lookup of the record window has a
    // row to offer.
    const qint64 person = c.seed(QStringLiteral("insert into personel (PERSONEL) values ('VELİ') returning ID")).toLongLong();
    ReferenceListWindow w(c.dm, ReferenceListWindow::Bolge);
    w.show();

    // The handler captures by reference. That holds because it runs inside kayitEkle below, while
    // this function's variables are still alive.
    auto entered = test::whenModal<data::TFrm_Bolge_Kayit>([&](data::TFrm_Bolge_Kayit* k) {
        QVERIFY(c.dm.Tbl_Personel_Liste->isActive());
        QTest::keyClicks(k->edtBolge, QStringLiteral("KUZEY"));
        // Choosing, clearing and choosing again shows that Delete writes null into the record and
        // does not just blank the box. The second choice is what the saved row must contain.
        k->cmbPersonel->choose(person);
        QCOMPARE(k->record()->value(QStringLiteral("PERSONEL_ID")).toLongLong(), person);
        k->cmbPersonel->setFocus();
        QTest::keyClick(k->cmbPersonel, Qt::Key_Delete);  // Delete clears the person
        QVERIFY(k->record()->value(QStringLiteral("PERSONEL_ID")).isNull());
        QCOMPARE(k->cmbPersonel->currentIndex(), -1);
        k->cmbPersonel->choose(person);
        k->cmbFiyatKademesi->setCurrentIndex(2);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself.
        emit k->cmbFiyatKademesi->activated(2);
        k->tamam();
    });
    w.kayitEkle();
    QVERIFY(*entered);
    QVERIFY(!c.dm.Tbl_Personel_Liste->isActive());  // closed with the record window

    const auto rows = c.committedRows(QStringLiteral("select BOLGE, PERSONEL_ID, FIYAT_KADEMESI from bolge"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("KUZEY"));
    QCOMPARE(rows[0][1].toLongLong(), person);
    // The box counts from 0 and the stored price level from 1: index 2 is saved as 3, which the
    // grid below shows as "Fiyat 3".
    QCOMPARE(rows[0][2].toInt(), 3);

    grid::DataGrid* g = w.grid();
    // The row stores the person's key, while the grid has to show the name that belongs to it.
    QCOMPARE(g->displayText(0, g->columnIndex(QStringLiteral("PERSONEL"))), QStringLiteral("VELİ"));
    QCOMPARE(g->displayText(0, g->columnIndex(QStringLiteral("FIYAT_KADEMESI"))), QStringLiteral("Fiyat 3"));
}

void TestReferenceLists::listsSortByNameOnlyAndHaveNoFilterRow_data()
{
    QTest::addColumn<bool>("regions");
    QTest::addColumn<QString>("other");  // a column that must not sort
    QTest::newRow("personnel") << false << "GSM";
    QTest::newRow("regions") << true << "PERSONEL";
}

void TestReferenceLists::listsSortByNameOnlyAndHaveNoFilterRow()
{
    QFETCH(bool, regions);
    QFETCH(QString, other);
    CompanyModule c;
    // The second columns run against the names, so a sort by them would show.
    const QString insertPerson = QStringLiteral("insert into personel (PERSONEL, GSM) values (:n, :g) returning ID");
    // The numbers fall while the names rise: AHMET 3, BEKİR 2, CEMAL 1. Sorting by GSM would turn
    // the list round.
    const QVariant ahmet = c.seed(insertPerson, {{"n", QStringLiteral("AHMET")}, {"g", "3"}});
    const QVariant bekir = c.seed(insertPerson, {{"n", QStringLiteral("BEKİR")}, {"g", "2"}});
    const QVariant cemal = c.seed(insertPerson, {{"n", QStringLiteral("CEMAL")}, {"g", "1"}});
    const QString insertRegion = QStringLiteral("insert into bolge (BOLGE, PERSONEL_ID) values (:b, :p)");
    // The regions get their persons in reverse: BATI has CEMAL, DOĞU has BEKİR, KUZEY has AHMET.
    // Sorting by PERSONEL would put KUZEY first.
    c.seed(insertRegion, {{"b", QStringLiteral("BATI")}, {"p", cemal}});
    c.seed(insertRegion, {{"b", QStringLiteral("DOĞU")}, {"p", bekir}});
    c.seed(insertRegion, {{"b", QStringLiteral("KUZEY")}, {"p", ahmet}});

    auto w = std::make_unique<ReferenceListWindow>(
        c.dm, regions ? ReferenceListWindow::Bolge : ReferenceListWindow::Personel);
    w->show();
    // The header clicks further down need real section positions, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    grid::DataGrid* g = w->grid();
    const int first = 0;
    // Reads the first column in the order shown. sourceRowAt turns a visible position into a
    // source row; without it the result would not follow the sorting.
    auto firstNames = [&] {
        QStringList out;
        for (int i = 0; i < g->visibleRowCount(); ++i)
            out << g->displayText(g->sourceRowAt(i), first);
        return out;
    };
    const QStringList byName = firstNames();
    QCOMPARE(byName.size(), 3);

    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        QVERIFY2(!e->isVisible(), qPrintable(e->objectName()));
    QVERIFY(!g->isFilterRowVisible());

    QHeaderView* h = g->view(grid::Block::Middle)->header();
    // Clicks five pixels inside the left edge of the section. sectionViewportPosition takes
    // horizontal scrolling into account.
    auto clickHeader = [&](int column) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 5));
    };
    clickHeader(g->columnIndex(other));
    QVERIFY(g->sortField().isEmpty());
    QCOMPARE(firstNames(), byName);

    // Two clicks are needed to reach descending order, where the three names must stand exactly
    // reversed.
    clickHeader(first);
    clickHeader(first);
    QCOMPARE(g->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(firstNames(), (QStringList {byName[2], byName[1], byName[0]}));
    // A click on the other column must also leave an existing sort alone, not clear it or take it
    // over.
    clickHeader(g->columnIndex(other));
    QCOMPARE(g->sortField(), g->columns()[first].field);
}

// These tests show widgets, so they need the main function that creates a QApplication.
QTEST_MAIN(TestReferenceLists)
#include "tst_reference_lists.moc"
