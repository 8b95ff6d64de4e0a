// The rows a grid shows: filter row conditions (Turkish case folding
// included), Turkish sorting, display rules, the "#" column after sorting and
// filtering, and grouping with group footers and totals.

#include "grid/GridFixture.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridText.h"
#include "platform/ui/NumberFormat.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace velora;
using grid::DataGrid;
using grid::GridModel;

namespace {

// A grid over the shared order data, built anew for each test so that no filter, sort or grouping
// carries over. rows() is the model as displayed: its top level holds data rows, or group rows
// once a grouping is set.
struct Fixture {
    DataGrid grid;
    Fixture()
    {
        grid.setSourceModel(test::orderModel(&grid));
        grid.setColumns(test::orderColumns());
    }
    QAbstractItemModel* rows() const { return grid.viewModel(); }
};

// The view model's rows as text: group captions, data names (AD) and group
// footers ("= sum"), indented by level.
QStringList tree(const DataGrid& g, const QModelIndex& parent = {}, int level = 0)
{
    QStringList out;
    const QAbstractItemModel* m = g.viewModel();
    // Looked up by field, so the helper does not depend on where the two columns stand.
    const int ad = g.columnIndex("AD"), tutar = g.columnIndex("TUTAR");
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        const QString pad(level * 2, u' ');
        // The kind of a row is read from its first column, and the group caption comes from that
        // same cell.
        switch (i.data(GridModel::RowKindRole).toInt()) {
        case GridModel::GroupRow:
            out << pad + i.data().toString();
            // The group's index becomes the parent for the next call, so its rows follow the
            // caption two spaces further in.
            out += tree(g, i, level + 1);
            break;
        case GridModel::DataRow:
            out << pad + m->index(r, ad, parent).data().toString();
            break;
        // Whatever is neither a group nor a data row is taken for a footer. It is a child of its
        // group and so has the indent of the group's rows: "  = 4.020,25" below "Şehir : Ankara
        // (2)".
        default:
            out << pad + "= " + m->index(r, tutar, parent).data().toString();
        }
    }
    return out;
}

}  // namespace

// Drives a DataGrid through its public calls and compares the resulting rows, numbers and footers
// as text. Two tests go below the grid and call cellText() and sheetNumberFormat() directly. Many
// expected values rest on the six rows of the order model: their source order, cities, codes and
// amounts, so a change to that data has to be followed through here.
class TestGridRows : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void filterFollowsNewRowsAndChanges();
    void sortsInTurkishOrder();
    void rowNumbersFollowSortAndFilter();
    void displayRules_data();
    void displayRules();
    void numberFormatChangeRedraws();
    void groupingWithFootersAndTotals();
    void groupingNestedAndToggled();
    void modelStaysConsistent();
    void sheetNumberFormats_data();
    void sheetNumberFormats();
};

// Each row gives conditions, applied in turn to one grid, and the names left, in source order.
// Case folding pairs i with İ and ı with I, so the two letters never stand for each other.
void TestGridRows::filter_data()
{
    QTest::addColumn<QStringList>("conditions");  // field=text pairs
    QTest::addColumn<QStringList>("names");

    // This is the source order, not a sorted one: "Çelik Ahmet" stands before "Cem Işık".
    const QStringList all {"Ali Veli", "Çelik Ahmet", "Cem Işık", "Dede Korkut", "ılgaz iğne", "Zeki"};
    QTest::newRow("none") << QStringList() << all;
    QTest::newRow("contains, any case") << QStringList {"AD=AHM"} << QStringList {"Çelik Ahmet"};
    QTest::newRow("lower i finds dotted capital İ") << QStringList {"SEHIR=istanbul"}
                                                     << QStringList {"Ali Veli", "ılgaz iğne"};
    QTest::newRow("dotless ı finds capital I") << QStringList {"SEHIR=ısparta"} << QStringList {"Cem Işık"};
    QTest::newRow("lower i does not find capital I") << QStringList {"SEHIR=isparta"} << QStringList();
    QTest::newRow("capital I finds dotless ı") << QStringList {"AD=ILGAZ"} << QStringList {"ılgaz iğne"};
    QTest::newRow("capital İ finds lower i") << QStringList {"AD=İĞNE"} << QStringList {"ılgaz iğne"};
    // The condition is compared with the caption shown, not with the stored code: "yeni" is part
    // of "Yeni Çağrı".
    QTest::newRow("code caption") << QStringList {"DURUM=yeni"} << QStringList {"Ali Veli", "Cem Işık", "Zeki"};
    QTest::newRow("yes/no caption") << QStringList {"TESLIM_EDILDI=hay"}
                                    << QStringList {"Çelik Ahmet", "Dede Korkut", "Zeki"};
    // The text matches as displayed, with a dot for thousands and a comma for decimals: "4.000,2"
    // is part of "4.000,25".
    QTest::newRow("formatted number") << QStringList {"TUTAR=4.000,2"} << QStringList {"Dede Korkut"};
    QTest::newRow("date as shown") << QStringList {"TARIH=03.01"} << QStringList {"Çelik Ahmet"};
    // Conditions on different columns must all hold: "ank" leaves Çelik Ahmet and Dede Korkut, and
    // "iptal" keeps the second.
    QTest::newRow("columns combined") << QStringList {"SEHIR=ank", "DURUM=iptal"} << QStringList {"Dede Korkut"};
    // The second condition replaces the first one on the same field, and an empty text removes it.
    QTest::newRow("cleared condition") << QStringList {"AD=zz", "AD="} << all;
    QTest::newRow("unknown field ignored") << QStringList {"YOK=x"} << all;
}

void TestGridRows::filter()
{
    QFETCH(QStringList, conditions);
    QFETCH(QStringList, names);
    Fixture f;
    // The pair is split at its first "=": the part before it is the field, all the rest is the
    // text. "AD=" therefore gives an empty text.
    for (const QString& c : conditions)
        f.grid.setFilterText(c.section(u'=', 0, 0), c.section(u'=', 1));
    QCOMPARE(test::shownNames(f.grid), names);

    // Clearing has to bring back the rows and also empty the texts the grid keeps for its columns.
    f.grid.clearFilter();
    QCOMPARE(f.grid.visibleRowCount(), 6);
    QVERIFY(f.grid.filterText("AD").isEmpty());
}

void TestGridRows::filterFollowsNewRowsAndChanges()
{
    Fixture f;
    // The cast holds because the fixture's source is a QStandardItemModel; the test needs it to
    // append items. The changes below go to the source alone, with no call to the grid to filter
    // again.
    auto* source = static_cast<QStandardItemModel*>(f.grid.sourceModel());
    f.grid.setFilterText("AD", "k");
    QCOMPARE(test::shownNames(f.grid), (QStringList {"Çelik Ahmet", "Cem Işık", "Dede Korkut", "Zeki"}));

    source->setData(source->index(5, 0), "Zuhal");  // "Zeki" renamed: no longer matches
    QVERIFY(!test::shownNames(f.grid).contains("Zuhal"));
    // The new row has a name and no other cells. It passes because the capital K of "Kepçe"
    // matches "k", and the record count in the footer has to follow to 4.
    source->appendRow({new QStandardItem("Yeni Kepçe")});
    QCOMPARE(test::shownNames(f.grid), (QStringList {"Çelik Ahmet", "Cem Işık", "Dede Korkut", "Yeni Kepçe"}));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt Sayısı : %1").arg(f.grid.visibleRowCount()));
}

void TestGridRows::sortsInTurkishOrder()
{
    Fixture f;
    // Ç is a letter of its own after C, so Cem comes before Çelik, the reverse of the source
    // order. ı sorts between D and Z, not behind the plain letters.
    f.grid.setSortColumn("AD");
    QCOMPARE(test::shownNames(f.grid),
             (QStringList {"Ali Veli", "Cem Işık", "Çelik Ahmet", "Dede Korkut", "ılgaz iğne", "Zeki"}));
    f.grid.setSortColumn("AD", Qt::DescendingOrder);
    QCOMPARE(test::shownNames(f.grid).first(), QStringLiteral("Zeki"));

    // Numbers by value, empty values first; equal keys keep the source order.
    f.grid.setSortColumn("TUTAR");
    QCOMPARE(test::shownNames(f.grid),
             (QStringList {"Zeki", "ılgaz iğne", "Çelik Ahmet", "Ali Veli", "Cem Işık", "Dede Korkut"}));
    // Ali Veli, Cem Işık and Zeki share one code and stay in source order. By caption, "Anons
    // Edildi" would have come first.
    f.grid.setSortColumn("DURUM");  // by code, not by caption
    QCOMPARE(test::shownNames(f.grid),
             (QStringList {"Ali Veli", "Cem Işık", "Zeki", "Çelik Ahmet", "ılgaz iğne", "Dede Korkut"}));
    // An empty field name ends the sorting and brings the source order back.
    f.grid.setSortColumn(QString());
    QCOMPARE(test::shownNames(f.grid).first(), QStringLiteral("Ali Veli"));
    QCOMPARE(f.grid.sortField(), QString());
}

void TestGridRows::rowNumbersFollowSortAndFilter()
{
    Fixture f;
    // The "#" column has no field, so the empty name finds it.
    const int hash = f.grid.columnIndex(QString());
    QCOMPARE(hash, 0);
    // Reads the numbers by displayed position, while displayText() takes a source row. The checks
    // below use both ways to show that they agree.
    const auto numbers = [&] {
        QStringList out;
        for (int r = 0; r < f.rows()->rowCount(); ++r)
            out << f.rows()->index(r, hash).data().toString();
        return out;
    };
    f.grid.setSortColumn("TARIH", Qt::DescendingOrder);
    QCOMPARE(numbers(), (QStringList {"1", "2", "3", "4", "5", "6"}));
    // The row shown first is number 1 whatever its place in the source.
    QCOMPARE(f.grid.displayText(f.grid.sourceRowAt(0), hash), QStringLiteral("1"));
    QCOMPARE(f.grid.displayText(0, hash), QStringLiteral("1"));  // Ali Veli: newest date
    QCOMPARE(f.grid.displayText(3, hash), QStringLiteral("5"));  // Dede Korkut: oldest dated

    // Two source rows are left, 1 and 3. Dede Korkut has the older date, so the descending sort
    // puts him second and his number goes from 5 to 2.
    f.grid.setFilterText("SEHIR", "ankara");
    QCOMPARE(numbers(), (QStringList {"1", "2"}));
    QCOMPARE(f.grid.displayText(3, hash), QStringLiteral("2"));
    QCOMPARE(f.grid.displayText(0, hash), QString());  // filtered out: no number

    // "#" is neither sortable nor filterable.
    f.grid.setFilterText(QString(), "1");
    // The condition on "#" is ignored: the two rows are those the city filter had already left.
    QCOMPARE(f.grid.visibleRowCount(), 2);
    f.grid.setSortingEnabled(true);
    f.grid.setSortColumn(QString());
    QCOMPARE(f.grid.sortField(), QString());
}

// The first column names a branch in displayRules() that sets up the grid column. "plain" has no
// branch there, so the type of the value alone decides its text.
void TestGridRows::displayRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("money format") << "money" << QVariant(1234.5) << "1.234,50 ";
    // -0.125 is exact in binary, so this is a true half: it rounds away from zero to -0,13, where
    // rounding to even would give -0,12.
    QTest::newRow("money, negative") << "money" << QVariant(-0.125) << "-0,13 ";
    // The part after the semicolon formats negative values and brings its own minus sign.
    QTest::newRow("fixed pattern, negative") << "pattern" << QVariant(-1234.5) << "-1.234,50 ";
    QTest::newRow("pattern with text") << "days" << QVariant(1500) << "1.500 Gün";
    QTest::newRow("date") << "date" << QVariant(QDate(2024, 2, 9)) << "09.02.2024";
    // The seconds are cut, not rounded: 07:05:59 stays 07:05.
    QTest::newRow("time in lists") << "time" << QVariant(QTime(7, 5, 59)) << "07:05";
    QTest::newRow("code") << "code" << QVariant(4) << "İptal";
    // A code without a caption is shown as its number instead of an empty cell.
    QTest::newRow("unknown code") << "code" << QVariant(9) << "9";
    QTest::newRow("True") << "yesno" << QVariant("True") << "Evet";
    QTest::newRow("False") << "yesno" << QVariant("False") << "Hayır";
    QTest::newRow("plain date") << "plain" << QVariant(QDate(2024, 12, 31)) << "31.12.2024";
    QTest::newRow("plain decimal") << "plain" << QVariant(2.5) << "2,5";
    // A null value gives an empty text even under a money format, not "0,00 ".
    QTest::newRow("null") << "money" << QVariant() << "";
}

void TestGridRows::displayRules()
{
    QFETCH(QString, rule);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The column keeps only a pointer to this format, so the format has to live until cellText()
    // has run.
    ui::NumberFormat money(ui::NumberFormat::MoneyMaxDecimals, 2);
    grid::GridColumn c;
    if (rule == "money")
        c.numberFormat = &money;
    else if (rule == "pattern")
        c.pattern = ",0.00 ;-,0.00 ";
    else if (rule == "days")
        c.pattern = ",0 Gün";
    else if (rule == "date")
        c.dateFormat = "dd.MM.yyyy";
    else if (rule == "time")
        c.dateFormat = "HH:mm";
    else if (rule == "code")
        c.codes = {{1, {"Yeni Çağrı", {}}}, {4, {"İptal", {}}}};
    else if (rule == "yesno")
        c.yesNo = true;
    QCOMPARE(grid::cellText(c, value), text);
}

void TestGridRows::numberFormatChangeRedraws()
{
    // Declared before the grid and so destroyed after it, since the grid's column points to this
    // format.
    ui::NumberFormat money(ui::NumberFormat::MoneyMaxDecimals, 2);
    DataGrid grid;
    grid.setSourceModel(test::orderModel(&grid));
    auto columns = test::orderColumns();
    columns[6].pattern.clear();
    columns[6].numberFormat = &money;
    columns[6].footerPattern.clear();  // the footer follows the column's format
    grid.setColumns(columns);
    grid.setFilterText("TUTAR", "100,50");
    QCOMPARE(grid.visibleRowCount(), 1);
    QCOMPARE(grid.displayText(0, 6), QStringLiteral("100,50 "));
    QCOMPARE(grid.footerText(6), QStringLiteral("100,50 "));

    // Nothing is called on the grid after this change; the cell and the footer have to pick up the
    // third decimal from the shared format.
    money.setDecimals(3);
    QCOMPARE(grid.displayText(0, 6), QStringLiteral("100,500 "));
    QCOMPARE(grid.footerText(6), QStringLiteral("100,500 "));
    QCOMPARE(grid.visibleRowCount(), 1);  // "100,50" is still contained in "100,500"
}

void TestGridRows::groupingWithFootersAndTotals()
{
    Fixture f;
    f.grid.setGroupedBy({"SEHIR"});
    QCOMPARE(f.grid.groupedBy(), QStringList {"SEHIR"});
    // Groups in Turkish order (empty first, İ after I), each ending in its footer.
    QCOMPARE(tree(f.grid), (QStringList {
                               "Şehir :  (1)", "  Zeki", "  = 0,00",
                               "Şehir : Ankara (2)", "  Çelik Ahmet", "  Dede Korkut", "  = 4.020,25",
                               "Şehir : ISPARTA (1)", "  Cem Işık", "  = 300,00",
                               "Şehir : İSTANBUL (2)", "  Ali Veli", "  ılgaz iğne", "  = 50,50",
                           }));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt Sayısı : 6"));
    // The total is the sum of the group footers: 0 + 4.020,25 + 300 + 50,50 = 4.370,75.
    QCOMPARE(f.grid.footerText(6), QStringLiteral("4.370,75"));
    QCOMPARE(f.grid.footerText(2), QString());  // no total for this column

    // "#" counts data rows as displayed, across groups.
    QCOMPARE(f.grid.displayText(5, 0), QStringLiteral("1"));  // Zeki
    // Ali Veli is source row 0 but is shown after Zeki, Çelik Ahmet, Dede Korkut and Cem Işık.
    // Captions and footers take no number.
    QCOMPARE(f.grid.displayText(0, 0), QStringLiteral("5"));  // Ali Veli

    // Filtering narrows groups, group footers and totals alike.
    f.grid.setFilterText("AD", "l");
    QCOMPARE(tree(f.grid), (QStringList {
                               "Şehir : Ankara (1)", "  Çelik Ahmet", "  = 20,00",
                               "Şehir : İSTANBUL (2)", "  Ali Veli", "  ılgaz iğne", "  = 50,50",
                           }));
    // Groups with no matching row vanish along with their footers, and the count in the caption
    // covers only the rows left.
    f.grid.setFilterText("AD", "ahm");
    QCOMPARE(tree(f.grid), (QStringList {"Şehir : Ankara (1)", "  Çelik Ahmet", "  = 20,00"}));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt Sayısı : 1"));
    QCOMPARE(f.grid.footerText(6), QStringLiteral("20,00"));
}

void TestGridRows::groupingNestedAndToggled()
{
    Fixture f;
    // The descending order applies to the names inside a group, so Cem Işık precedes Ali Veli. The
    // groups keep their own order, by code and not by caption: "Yeni Çağrı" stands before "Anons
    // Edildi". An outer footer adds up its inner ones: 400,50 - 50,00 = 350,50.
    f.grid.setSortColumn("AD", Qt::DescendingOrder);  // within the groups
    f.grid.setGroupedBy({"TESLIM_EDILDI", "DURUM"});
    QCOMPARE(tree(f.grid), (QStringList {
                               "Teslim Edildi : Evet (3)",
                               "  Durumu : Yeni Çağrı (2)", "    Cem Işık", "    Ali Veli", "    = 400,50",
                               "  Durumu : Tamamlandı (1)", "    ılgaz iğne", "    = -50,00",
                               "  = 350,50",
                               "Teslim Edildi : Hayır (3)",
                               "  Durumu : Yeni Çağrı (1)", "    Zeki", "    = 0,00",
                               "  Durumu : Anons Edildi (1)", "    Çelik Ahmet", "    = 20,00",
                               "  Durumu : İptal (1)", "    Dede Korkut", "    = 4.000,25",
                               "  = 4.020,25",
                           }));
    QCOMPARE(f.grid.displayText(2, 0), QStringLiteral("1"));  // Cem Işık leads

    // Toggling a field that is grouped takes it out and moves the inner level up: the four status
    // groups become the top level.
    f.grid.toggleGrouping("TESLIM_EDILDI");
    QCOMPARE(f.grid.groupedBy(), QStringList {"DURUM"});
    QCOMPARE(f.rows()->rowCount(), 4);
    f.grid.toggleGrouping("durum");  // field names in any case
    QVERIFY(f.grid.groupedBy().isEmpty());
    QCOMPARE(f.rows()->rowCount(), 6);
    // With the last grouping gone, the top level holds data rows again, with no group or footer
    // row among them.
    QCOMPARE(f.rows()->index(0, 0).data(GridModel::RowKindRole).toInt(), int(GridModel::DataRow));
}

void TestGridRows::modelStaysConsistent()
{
    Fixture f;
    // The tester has to be attached before the changes, as it checks the model on the signals each
    // change sends. In this mode a broken rule counts as a test failure.
    QAbstractItemModelTester tester(f.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.grid.setGroupedBy({"SEHIR", "DURUM"});
    f.grid.expandAll();
    f.grid.setFilterText("AD", "a");
    f.grid.setSortColumn("TUTAR");
    f.grid.setGroupedBy({"DURUM"});
    auto* source = static_cast<QStandardItemModel*>(f.grid.sourceModel());
    // The source changes while grouping, filter and sorting are all active, so the model has to
    // report rows that move in and out of groups.
    source->removeRow(1);
    source->appendRow({new QStandardItem("Son Ad")});
    f.grid.setGroupedBy({});
    f.grid.clearFilter();
    // Six rows less the removed one plus the appended one.
    QCOMPARE(f.grid.visibleRowCount(), 6);
}

// A comma in the grid pattern turns into the sheet's "#,##0" grouping. The section for negative
// values and the trailing space do not appear in the result.
void TestGridRows::sheetNumberFormats_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("format");
    QTest::newRow("money") << ",0.00 ;-,0.00 " << "#,##0.00";
    QTest::newRow("no decimals") << ",0" << "#,##0";
    QTest::newRow("ungrouped") << "0.000" << "0.000";
    QTest::newRow("optional decimals") << "0.0#" << "0.0#";
    // Literal text has to stand in double quotes in a sheet format, its leading space included.
    QTest::newRow("suffix") << ",0 Gün" << "#,##0\" Gün\"";
    QTest::newRow("prefix") << "Kayıt Sayısı : ,0" << "\"Kayıt Sayısı : \"#,##0";
    // The single quotes that mark literal text in a grid pattern are replaced by double ones, not
    // kept inside them.
    QTest::newRow("quoted") << "'TL '0.00" << "\"TL \"0.00";
    // A pattern without a digit place cannot format a number, so the sheet's default is used.
    QTest::newRow("no digits") << "abc" << "General";
}

void TestGridRows::sheetNumberFormats()
{
    QFETCH(QString, pattern);
    QFETCH(QString, format);
    QCOMPARE(grid::sheetNumberFormat(pattern), format);
}

QTEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
