// The grid as a widget, driven offscreen: the filter row and "Kayıt Ara",
// fixed blocks, header sorting, the open-row signal and group rows, layout
// files (round trip and broken files), the column chooser, and a lazily
// fetched dataset that painting does not read to the end.

#include "app/Kolon_Ayarla.h"
#include "grid/GridFixture.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/Messages.h"
#include "support/TestDb.h"

#include <QDir>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velora;
using grid::Block;
using grid::DataGrid;
using grid::GridModel;

namespace {

// A grid on screen with the order rows and columns, made anew for each test that uses it. Waiting
// for the window matters: the tests click at positions and check focus and visibility, which need
// a laid-out, exposed window.
struct Shown {
    DataGrid grid;
    Shown()
    {
        grid.setSourceModel(test::orderModel(&grid));
        grid.setColumns(test::orderColumns());
        grid.resize(700, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // The grid names each filter cell "filter_" plus the field. The result is null when the column
    // has no cell or the filter row is hidden, and tests rely on that null.
    QLineEdit* filterCell(const QString& field) const
    {
        return grid.findChild<QLineEdit*>("filter_" + field);
    }
    // Visible columns of a block's view, by caption, left to right.
    QStringList captions(Block b) const
    {
        QStringList out;
        QHeaderView* h = grid.view(b)->header();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                out << grid.columns()[h->logicalIndex(v)].caption;
        return out;
    }
    // The three views show one model that has every column, and each hides the columns of the
    // other blocks. A hidden column has no area to click, so the row's rectangle is taken from a
    // column this block shows. The point is in viewport coordinates, as the mouse events need.
    QPoint rowCenter(Block b, int displayRow) const
    {
        QTreeView* v = grid.view(b);
        return v->visualRect(grid.viewModel()->index(displayRow, firstShown(b))).center();
    }
    // Walks the header by visual position but returns the logical index, which is the column
    // number in the model and in columns(). It falls back to 0 when the block shows nothing.
    int firstShown(Block b) const
    {
        QHeaderView* h = grid.view(b)->header();
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v)))
                return h->logicalIndex(v);
        return 0;
    }
};

// Replaces whatever the file held, so a test can rewrite a layout it saved before.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// Each test builds its own grid, so no filter, sort or layout carries over from one to the next.
// The slots ending in _data supply the rows for the test of the same name.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void blocksAndFilterRow();
    void typingInTheFilterRowFilters();
    void filterHandedToTheSource();
    void searchInClearsAndFocuses();
    void headerClickSortsWhereAllowed();
    void filterRowCanBeHidden();
    void incrementalSearch();
    void openRowAndGroupRows();
    void layoutRoundTrip();
    void brokenLayoutChangesNothing_data();
    void brokenLayoutChangesNothing();
    void unwritableLayoutIsReported_data();
    void unwritableLayoutIsReported();
    void columnChooser();
    void lazyListIsNotReadByPainting();
};

// Checks which columns land in which block, the widths of the fixed blocks and which columns get a
// filter cell.
void TestDataGrid::blocksAndFilterRow()
{
    Shown s;
    QCOMPARE(s.captions(Block::Left), (QStringList {"#", "Durumu"}));
    QCOMPARE(s.captions(Block::Middle), (QStringList {"Adı/Ünvanı", "Şehir", "Tarih", "Teslim Edildi"}));
    QCOMPARE(s.captions(Block::Right), QStringList {"Sipariş Tutarı"});
    // The fixed blocks keep their width; only the middle one scrolls sideways.
    QCOMPARE(s.grid.view(Block::Left)->width(), 40 + 100);
    // TUTAR sets no width, so the 100 is what a column gets by default. DURUM takes the same 100
    // beside the 40 of "#" above.
    QCOMPARE(s.grid.view(Block::Right)->width(), 100);

    QLineEdit* ad = s.filterCell("AD");
    QVERIFY(ad && ad->isVisible());
    // The two spaces after "filtreleme" belong to the expected text.
    QCOMPARE(ad->placeholderText(), QStringLiteral("Arama ve filtreleme  için tıklayınız ..."));
    QCOMPARE(DataGrid::FilterPrompt, ad->placeholderText());
    QVERIFY(!s.filterCell("#"));  // the row-number column has no filter cell
    QVERIFY(s.filterCell("DURUM")->isVisible());

    // Hiding a fixed block's only column removes the block.
    s.grid.setColumnVisible(s.grid.columnIndex("TUTAR"), false);
    QVERIFY(s.grid.view(Block::Right)->isHidden());
    s.grid.setColumnVisible(s.grid.columnIndex("TUTAR"), true);
    QVERIFY(!s.grid.view(Block::Right)->isHidden());
}

// Types as a user would and checks that the rows, the view model and the footer all follow the
// filter.
void TestDataGrid::typingInTheFilterRowFilters()
{
    Shown s;
    QLineEdit* sehir = s.filterCell("SEHIR");
    QTest::mouseClick(sehir, Qt::LeftButton);
    QTest::keyClicks(sehir, "ist");
    QCOMPARE(s.grid.filterText("SEHIR"), QStringLiteral("ist"));
    // The lower case "ist" finds "İSTANBUL" in source rows 0 and 4; "ISPARTA" does not contain it.
    QCOMPARE(test::shownNames(s.grid), (QStringList {"Ali Veli", "ılgaz iğne"}));
    QCOMPARE(s.grid.viewModel()->rowCount(), 2);
    // The count in the footer is of the rows left by the filter, not of the six in the model.
    QCOMPARE(s.grid.footerText(0), QStringLiteral("Kayıt Sayısı : 2"));

    // A condition set in code shows in its cell; clearing empties every cell.
    s.grid.setFilterText("AD", "veli");
    QCOMPARE(s.filterCell("AD")->text(), QStringLiteral("veli"));
    QCOMPARE(test::shownNames(s.grid), QStringList {"Ali Veli"});
    s.grid.clearFilter();
    QVERIFY(sehir->text().isEmpty() && s.filterCell("AD")->text().isEmpty());
    QCOMPARE(s.grid.visibleRowCount(), 6);
}

// A list that filters itself: the typed texts go to the handler by field,
// the grid narrows nothing, and clearing hands over an empty set.
void TestDataGrid::filterHandedToTheSource()
{
    Shown s;
    QList<QHash<QString, QString>> calls;
    s.grid.setFilterHandler([&](const QHash<QString, QString>& texts) { calls.append(texts); });
    QLineEdit* sehir = s.filterCell("SEHIR");
    QTest::mouseClick(sehir, Qt::LeftButton);
    QTest::keyClicks(sehir, "an");
    s.grid.setFilterText("AD", "%_'");
    // One call for each change: "a", then "an" from the two keys, then the AD text set in code.
    // Each call carries all the texts in force, not just the changed one, and the characters "%_'"
    // arrive as they were given.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[1], (QHash<QString, QString> {{"SEHIR", "an"}}));
    QCOMPARE(calls[2], (QHash<QString, QString> {{"SEHIR", "an"}, {"AD", "%_'"}}));
    QCOMPARE(s.grid.filterText("AD"), QStringLiteral("%_'"));
    // All six rows stay, though "an" and "%_'" would have narrowed them if the grid had filtered
    // too.
    QCOMPARE(s.grid.visibleRowCount(), 6);
    s.grid.clearFilter();
    QCOMPARE(calls.last(), (QHash<QString, QString> {}));
    QVERIFY(sehir->text().isEmpty());

    // Without the handler the grid filters its rows again.
    s.grid.setFilterHandler({});
    // Counted after the handler is taken away, so the check below sees only whether the new text
    // still reached it.
    const auto before = calls.size();
    s.grid.setFilterText("SEHIR", "ank");
    QCOMPARE(calls.size(), before);
    QCOMPARE(s.grid.visibleRowCount(), 2);
}

// searchIn drops the conditions of every column before it puts the cursor in the asked cell, so a
// search starts from the full list.
void TestDataGrid::searchInClearsAndFocuses()
{
    Shown s;
    s.grid.setFilterText("SEHIR", "ank");
    s.grid.searchIn("TUTAR");
    QCOMPARE(s.grid.visibleRowCount(), 6);
    QCOMPARE(QApplication::focusWidget(), s.filterCell("TUTAR"));
    QTest::keyClicks(QApplication::focusWidget(), "300");
    // The typed digits are matched against an amount column, and 300 occurs in one amount only.
    QCOMPARE(test::shownNames(s.grid), QStringList {"Cem Işık"});
    // Down goes back to the rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Focus goes to the view of the block the cell belongs to, here the right one because of
    // TUTAR.
    QCOMPARE(QApplication::focusWidget(), s.grid.view(Block::Right));
}

// Clicks at points in the headers and follows the sort through three settings: not allowed,
// allowed on every field, and limited to SEHIR.
void TestDataGrid::headerClickSortsWhereAllowed()
{
    Shown s;
    QHeaderView* h = s.grid.view(Block::Middle)->header();
    const int ad = s.grid.columnIndex("AD");
    // The same point serves for all clicks on AD, since sorting does not move the sections.
    const QPoint adHeader(h->sectionViewportPosition(ad) + 5, 5);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, adHeader);
    QCOMPARE(s.grid.sortField(), QString());  // sorting not allowed on this page

    s.grid.setSortingEnabled(true);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, adHeader);
    QCOMPARE(s.grid.sortField(), QStringLiteral("AD"));
    QCOMPARE(test::shownNames(s.grid).first(), QStringLiteral("Ali Veli"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, adHeader);
    // A second click on the sorted column turns the order round.
    QCOMPARE(s.grid.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(test::shownNames(s.grid).first(), QStringLiteral("Zeki"));
    QVERIFY(h->isSortIndicatorShown());
    // Each block has a header of its own, so only the one with the sorted column may show the
    // arrow.
    QVERIFY(!s.grid.view(Block::Left)->header()->isSortIndicatorShown());

    // "#" does not sort; its numbers follow the new order.
    QHeaderView* left = s.grid.view(Block::Left)->header();
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, QPoint(left->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(s.grid.sortField(), QStringLiteral("AD"));
    // Source row 5 is "Zeki", which the descending order puts on top, so its number is 1. The
    // number tells the place in the list, not the source row.
    QCOMPARE(s.grid.displayText(5, 0), QStringLiteral("1"));

    // Limited to some columns: a click on another changes nothing.
    s.grid.setSortableFields({"SEHIR"});
    const int sehir = s.grid.columnIndex("SEHIR");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, adHeader);
    // The sort by AD made earlier stays in force although AD may no longer be clicked.
    QCOMPARE(s.grid.sortOrder(), Qt::DescendingOrder);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(sehir) + 5, 5));
    QCOMPARE(s.grid.sortField(), QStringLiteral("SEHIR"));
    QVERIFY(!s.grid.isSortable(ad));
}

void TestDataGrid::filterRowCanBeHidden()
{
    Shown s;
    QHeaderView* h = s.grid.view(Block::Middle)->header();
    // Taken while the filter row is shown, to compare with the header's height without it and
    // after it comes back.
    const int withRow = h->height();
    s.grid.setFilterText("SEHIR", "ank");
    s.grid.setFilterRowVisible(false);
    QVERIFY(!s.grid.isFilterRowVisible());
    QCOMPARE(s.grid.visibleRowCount(), 6);  // hiding clears the filter
    // The cells can no longer be found by name, which is how the other tests tell that a column
    // has none.
    QVERIFY(!s.filterCell("SEHIR") && !s.filterCell("AD") && !s.filterCell("TUTAR"));
    // The height is polled for because the header may take its new size only once events have been
    // handled.
    QTRY_VERIFY(h->height() < withRow);
    for (QLineEdit* e : s.grid.findChildren<QLineEdit*>())
        QVERIFY(!e->isVisible());
    // Nothing filters a grid without the row, not even the program.
    s.grid.setFilterText("AD", "veli");
    QCOMPARE(s.grid.visibleRowCount(), 6);
    s.grid.searchIn("AD");
    // With no cell to go to, searchIn gives the focus to the rows of the block that holds the
    // column.
    QCOMPARE(QApplication::focusWidget(), s.grid.view(Block::Middle));

    s.grid.setFilterRowVisible(true);
    QVERIFY(s.filterCell("AD") && s.filterCell("AD")->isVisible());
    QTRY_COMPARE(h->height(), withRow);
}

void TestDataGrid::incrementalSearch()
{
    Shown s;
    QTreeView* mid = s.grid.view(Block::Middle);
    mid->setFocus();
    s.grid.setCurrentSourceRow(0);
    QTest::keyClicks(mid, "de");
    // With the search on, "de" would have moved to "Dede Korkut" in row 3.
    QCOMPARE(s.grid.currentSourceRow(), 0);  // off unless the page asks for it

    s.grid.setIncrementalSearch("AD");
    QTest::keyClicks(mid, "ce");
    // "Çelik Ahmet" comes first in the list, so a search that took "ç" for "c" would stop at row
    // 1. The "de" typed before is not part of the search text either.
    QCOMPARE(s.grid.currentSourceRow(), 2);  // "Cem Işık", not "Çelik Ahmet"
    QTest::keyClicks(mid, "x");
    QCOMPARE(s.grid.currentSourceRow(), 2);  // no "cex": the row stays
}

// Follows the current row and the open signal through a sort, grouping and a filter. The signals
// and the current row speak of source rows throughout, while the clicks aim at display rows.
void TestDataGrid::openRowAndGroupRows()
{
    Shown s;
    QSignalSpy opened(&s.grid, &DataGrid::openRow);
    QSignalSpy moved(&s.grid, &DataGrid::currentSourceRowChanged);
    // The order from the top is then source rows 5, 4, 3, 1, 2, 0, so display row and source row
    // differ where the test clicks.
    s.grid.setSortColumn("AD", Qt::DescendingOrder);
    QTreeView* mid = s.grid.view(Block::Middle);
    QTest::mouseClick(mid->viewport(), Qt::LeftButton, {}, s.rowCenter(Block::Middle, 1));
    QCOMPARE(opened.count(), 0);
    QTest::mouseDClick(mid->viewport(), Qt::LeftButton, {}, s.rowCenter(Block::Middle, 1));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.last().at(0).toInt(), 4);  // "ılgaz iğne", second from the top
    QCOMPARE(s.grid.currentSourceRow(), 4);
    QVERIFY(moved.count() >= 1);
    QCOMPARE(moved.last().at(0).toInt(), 4);

    s.grid.setCurrentSourceRow(3);
    // The key goes to the left view although the mouse was used in the middle one: the blocks
    // share one current row.
    QTest::keyClick(s.grid.view(Block::Left), Qt::Key_Return);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.last().at(0).toInt(), 3);

    // Group rows open and close in every block at once and raise nothing.
    s.grid.setGroupedBy({"DURUM"});
    QVERIFY(s.grid.view(Block::Left)->isColumnHidden(1));  // the grouped column leaves the rows
    const QModelIndex first = s.grid.viewModel()->index(0, 0);
    // The text is the column's caption, the name the code 1 stands for and the number of rows in
    // the group, here source rows 0, 2 and 5.
    QCOMPARE(first.data().toString(), QStringLiteral("Durumu : Yeni Çağrı (3)"));
    const QTreeView* views[] = {s.grid.view(Block::Left), mid, s.grid.view(Block::Right)};
    // Closing all groups first makes the double click below an opening one.
    s.grid.collapseAll();
    QTest::mouseDClick(mid->viewport(), Qt::LeftButton, {}, s.rowCenter(Block::Middle, 0));
    for (const QTreeView* v : views)
        QVERIFY(v->isExpanded(first));
    // Still the two from the data rows: the double click on the group row opened the group, not a
    // record.
    QCOMPARE(opened.count(), 2);
    // Column 6 is TUTAR, the column the right view shows. Minus is the tree view's own key for
    // closing the current row, and the other two views must close with it.
    s.grid.view(Block::Right)->setCurrentIndex(s.grid.viewModel()->index(0, 6));
    QTest::keyClick(s.grid.view(Block::Right), Qt::Key_Minus);
    for (const QTreeView* v : views)
        QVERIFY(!v->isExpanded(first));

    // The current data row is kept when a filter rebuilds the groups.
    s.grid.setCurrentSourceRow(5);
    for (const QTreeView* v : views)
        QVERIFY(v->isExpanded(first));
    // Every name has an "e", so no row drops out. The filter still makes the grid build its groups
    // anew, which is what is tested.
    s.grid.setFilterText("AD", "e");
    QCOMPARE(s.grid.currentSourceRow(), 5);
    // The index is asked for again because the one taken before belongs to the groups as they were
    // before the filter.
    QVERIFY(mid->isExpanded(s.grid.viewModel()->index(0, 0)));
    s.grid.setGroupedBy({});
    QVERIFY(!s.grid.view(Block::Left)->isColumnHidden(1));
    QCOMPARE(s.grid.currentSourceRow(), 5);
}

// Saves a changed layout from one grid and reads it into another, then edits the file by hand to
// see what a restore and a later save do with entries that are absent or unknown.
void TestDataGrid::layoutRoundTrip()
{
    QTemporaryDir dir;
    // The folder "Ayarlar" does not exist yet; saving has to make it.
    const QString file = dir.filePath("Ayarlar/GrdCagri");
    {
        Shown s;
        s.grid.setColumnVisible(s.grid.columnIndex("TARIH"), false);
        s.grid.view(Block::Middle)->header()->resizeSection(s.grid.columnIndex("AD"), 222);
        QHeaderView* h = s.grid.view(Block::Middle)->header();
        // moveSection takes visual positions, so both columns are looked up by visualIndex.
        // "Teslim Edildi" ends up in front of "Adı/Ünvanı".
        h->moveSection(h->visualIndex(s.grid.columnIndex("TESLIM_EDILDI")), h->visualIndex(s.grid.columnIndex("AD")));
        s.grid.setSortColumn("TUTAR", Qt::DescendingOrder);
        s.grid.setGroupedBy({"DURUM", "SEHIR"});
        s.grid.setFilterText("AD", "a");  // filters are not kept
        QVERIFY(s.grid.saveLayout(file));
    }
    Shown s;
    QVERIFY(s.grid.restoreLayout(file));
    QVERIFY(!s.grid.isColumnVisible(s.grid.columnIndex("TARIH")));
    QCOMPARE(s.grid.columns()[s.grid.columnIndex("AD")].width, 222);
    QCOMPARE(s.grid.view(Block::Middle)->header()->sectionSize(s.grid.columnIndex("AD")), 222);
    QCOMPARE(s.grid.sortField(), QStringLiteral("TUTAR"));
    QCOMPARE(s.grid.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(s.grid.groupedBy(), (QStringList {"DURUM", "SEHIR"}));
    QVERIFY(s.grid.filterText("AD").isEmpty());
    QCOMPARE(s.grid.visibleRowCount(), 6);
    // Grouped columns leave the rows, so SEHIR would be absent from the captions while the
    // grouping is on.
    s.grid.setGroupedBy({});
    QCOMPARE(s.captions(Block::Middle), (QStringList {"Teslim Edildi", "Adı/Ünvanı", "Şehir"}));

    // Saving updates the file's entries and keeps what it does not know; a
    // column missing from the file keeps its built-in layout.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonObject views = root["views"].toObject();
    // The grid keeps its own entries under the name "view"; the entry "baska" added below stands
    // for a view it knows nothing of.
    QJsonObject view = views["view"].toObject();
    QJsonObject cols = view["columns"].toObject();
    cols.remove("TESLIM_EDILDI");
    cols.insert("ESKI_KOLON", QJsonObject {{"width", 10}});
    view["columns"] = cols;
    views["view"] = view;
    views["baska"] = QJsonObject {{"x", 1}};
    root["views"] = views;
    writeFile(file, QJsonDocument(root).toJson());

    Shown fresh;
    QVERIFY(fresh.grid.restoreLayout(file));
    fresh.grid.setGroupedBy({});
    // "Teslim Edildi" is back in its built-in place at the end, as its entry was taken out of the
    // file. "Tarih" stays hidden because its entry is still there.
    QCOMPARE(fresh.captions(Block::Middle), (QStringList {"Adı/Ünvanı", "Şehir", "Teslim Edildi"}));
    QVERIFY(fresh.grid.saveLayout(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    root = QJsonDocument::fromJson(f.readAll()).object();
    QVERIFY(root["views"].toObject().contains("baska"));
    cols = root["views"].toObject()["view"].toObject()["columns"].toObject();
    QVERIFY(cols.contains("ESKI_KOLON"));
    // The save writes the removed entry again, while the two foreign ones above are left alone.
    QVERIFY(cols.contains("TESLIM_EDILDI"));
    // The row-number column has no field, so it is kept under its caption.
    QVERIFY(cols.contains("#"));
}

void TestDataGrid::brokenLayoutChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // What restoreLayout should answer. False means the file is not taken as a layout at all.
    QTest::addColumn<bool>("readable");
    // Empty content means that no file is written, not that an empty one is.
    QTest::newRow("missing") << QByteArray() << false;
    // The content starts with a zero byte. QByteArrayLiteral takes its length from the literal;
    // read as a plain C string it would be empty and count as the missing file.
    QTest::newRow("binary garbage") << QByteArrayLiteral("\x00\xff\x10PK\x03\x04garbage") << false;
    QTest::newRow("cut short") << QByteArray(R"({"velora-grid-layout": 1, "views": {"view": {"col)") << false;
    QTest::newRow("foreign json") << QByteArray(R"({"columns": {"AD": {"width": 5}}})") << false;
    QTest::newRow("other version") << QByteArray(R"({"velora-grid-layout": 7, "views": {}})") << false;
    QTest::newRow("ini file") << QByteArray("[GrdCagri]\nAD=100\n") << false;
    // The format and version are right, so the file is accepted, but no value in it is usable:
    // wrong types, a negative position, a width of 99999. Each is passed over and the column keeps
    // what it had.
    QTest::newRow("wrong types") << QByteArray(R"({"velora-grid-layout": 1, "views": {"view": {"columns": {
        "AD": {"width": "wide", "visible": "no", "block": "top", "position": -3, "sort": 1, "group": "x"},
        "SEHIR": [1, 2], "TUTAR": {"width": 99999}}}}})") << true;
}

void TestDataGrid::brokenLayoutChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString file = dir.filePath("GrdCagri");
    if (!content.isEmpty())
        writeFile(file, content);
    Shown s;
    // Grouping and sorting are set beforehand so that a restore that cleared them would show.
    s.grid.setGroupedBy({"DURUM"});
    s.grid.setSortColumn("AD");
    const QStringList before = s.captions(Block::Middle);
    // Width, visibility and block of every column in one list of numbers, so that a single
    // comparison covers them all.
    const auto widths = [&] {
        QList<int> out;
        for (const auto& c : s.grid.columns())
            out << c.width << c.visible << int(c.block);
        return out;
    };
    const QList<int> w = widths();
    QCOMPARE(s.grid.restoreLayout(file), readable);
    QCOMPARE(s.captions(Block::Middle), before);
    QCOMPARE(widths(), w);
    QCOMPARE(s.grid.groupedBy(), QStringList {"DURUM"});
    QCOMPARE(s.grid.sortField(), QStringLiteral("AD"));
}

void TestDataGrid::unwritableLayoutIsReported_data()
{
    // Paths that no user, root included, can write a file at.
    QTest::addColumn<QString>("blocker");  // made as a folder or a file
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("layout");
    // A folder already has the name the layout file needs.
    QTest::newRow("a folder where the file goes")
        << QStringLiteral("Ayarlar/GrdCagri") << true << QStringLiteral("Ayarlar/GrdCagri");
    // Here "Ayarlar" is a plain file, so the folder for the layout cannot be made.
    QTest::newRow("a file where the folder goes")
        << QStringLiteral("Ayarlar") << false << QStringLiteral("Ayarlar/GrdCagri");
}

// Compares the two ways to save: saveLayout returns false and fills in the error, while
// saveLayoutReported also tells the user.
void TestDataGrid::unwritableLayoutIsReported()
{
    QFETCH(QString, blocker);
    QFETCH(bool, folder);
    QFETCH(QString, layout);
    QTemporaryDir dir;
    if (folder)
        QVERIFY(QDir().mkpath(dir.filePath(blocker)));
    else
        writeFile(dir.filePath(blocker), "not a folder");
    const QString file = dir.filePath(layout);
    Shown s;
    // Collects the messages raised from here on, so the test can count and read them.
    ui::Messages::Capture capture;
    QString error;
    QVERIFY(!s.grid.saveLayout(file, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(capture.records().isEmpty());  // the plain save only answers

    QVERIFY(!s.grid.saveLayoutReported(file, &s.grid));
    QCOMPARE(capture.records().size(), 1);
    QCOMPARE(capture.last().kind, ui::Messages::Kind::Warning);
    QVERIFY(capture.last().text.startsWith(QStringLiteral("Tablo düzeni kaydedilemedi")));
    QVERIFY(capture.last().text.contains(QDir::toNativeSeparators(file)));
    // The warning's detail is the same error text the plain save gave for this path.
    QCOMPARE(capture.last().detail, error);

    // A writable place saves without a word.
    QVERIFY(s.grid.saveLayoutReported(dir.filePath("GrdGSiparis"), &s.grid));
    // Still the one record from the failed save.
    QCOMPARE(capture.records().size(), 1);
}

// Works the chooser by keyboard and checks that each tick reaches the grid while the window is
// still open.
void TestDataGrid::columnChooser()
{
    Shown s;
    // Hidden beforehand so that the list opens with one entry unticked.
    s.grid.setColumnVisible(s.grid.columnIndex("TARIH"), false);
    app::TFrm_Kolon_Ayarla chooser(&s.grid, &s.grid);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
    QCOMPARE(chooser.findChild<QLabel*>()->text(),
             QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \nGizlemek için seçimi kaldırınız."));
    QListWidget* list = chooser.checkList();
    QCOMPARE(QApplication::focusWidget(), list);
    QStringList entries;
    // A "+" or "-" after the caption stands for the tick, so one comparison checks names, order
    // and state. The entries follow the grid's column numbers across all blocks.
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    QCOMPARE(entries, (QStringList {"#+", "Durumu+", "Adı/Ünvanı+", "Şehir+", "Tarih-", "Teslim Edildi+",
                                    "Sipariş Tutarı+"}));

    // Space on an entry shows or hides its column at once.
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(!s.grid.isColumnVisible(2));
    QVERIFY(s.grid.view(Block::Middle)->isColumnHidden(2));
    list->setCurrentRow(4);
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(s.grid.isColumnVisible(4));
    QCOMPARE(s.captions(Block::Middle), (QStringList {"Şehir", "Tarih", "Teslim Edildi"}));

    QPushButton* kapat = chooser.findChild<QPushButton*>("Kapat");
    QCOMPARE(kapat->text(), QStringLiteral("Kapat"));
    QTest::mouseClick(kapat, Qt::LeftButton);
    QVERIFY(!chooser.isVisible());
    QVERIFY(!s.grid.isColumnVisible(2));  // the change stays in the grid
}

// Uses a real dataset over a table much longer than the window and follows how many rows have been
// read after painting, scrolling and filtering.
void TestDataGrid::lazyListIsNotReadByPainting()
{
    test::CompanyDb db;
    const int total = 3000;
    // Adds the names B00000 to B02999. The leading zeros keep them at one length, which the filter
    // at the end counts on.
    db.att().executeDdl(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %1) do begin "
        "insert into BIRIM (ID, BIRIM) values (gen_id(GEN_BIRIM_ID, 1), 'B' || lpad(:i, 5, '0')); "
        "i = i + 1; end end").arg(total));
    // The table may hold rows of its own, so the full count is read back instead of taken to be
    // 3000.
    const int rows = db.value("select count(*) from BIRIM").toInt();
    QVERIFY(rows >= total);
    dataset::Dataset ds(&db.tr(), "select * from BIRIM order by ID");
    dataset::DatasetModel model(&ds);
    ds.open();

    DataGrid grid;
    grid::GridColumn number;
    number.caption = "#";
    number.rowNumber = true;
    number.block = Block::Left;
    grid::GridColumn birim;
    birim.field = "BIRIM";
    birim.caption = "Birim";
    // The columns are set before the model here and after it in the shared fixture; the grid has
    // to work either way.
    grid.setColumns({number, birim});
    grid.setSourceModel(&model);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(50);  // let the views lay out and paint
    // rowCount is the number of rows fetched so far, so one chunk means that showing the grid
    // asked for no more.
    QCOMPARE(ds.rowCount(), ds.fetchChunk());  // the first chunk fills the window
    QVERIFY(ds.canFetchMore());

    // The grid's row is the dataset's row and the other way round.
    grid.setCurrentSourceRow(5);
    QCOMPARE(ds.currentRow(), 5);
    ds.setCurrentRow(9);
    QCOMPARE(grid.currentSourceRow(), 9);

    // Scrolling to the end reads further chunks.
    const int before = ds.rowCount();
    grid.view(Block::Middle)->scrollToBottom();
    QTest::qWait(20);
    QVERIFY(ds.rowCount() > before);

    // A filter needs every row.
    grid.setFilterText("BIRIM", "b0299");
    QCOMPARE(ds.rowCount(), rows);
    QCOMPARE(grid.visibleRowCount(), 10);
    QCOMPARE(grid.displayText(grid.sourceRowAt(0), 1), QStringLiteral("B02990"));
    QCOMPARE(ds.currentRow(), grid.sourceRowAt(0));  // the current row moved into the narrowed list
}

// Widgets need a full application object, so this is not the guiless main the database tests use.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
