// The list grid with 100,000 rows (times VELORA_BENCH_SCALE) of order-like
// data, shown offscreen: loading (with totals), filtering, sorting (the first
// sort of a column, and a repeat), grouping and exporting, each against a
// plain loop over the same rows that gives the same result without the grid.
// A grid scenario ends when the view shows its result: the rows of its first
// screen are read through the model, as painting them reads them.

#include "common/BenchSupport.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <xlsxwriter.h>

using namespace velora;

namespace {

// Rows kept as plain vectors, as a fetched dataset keeps them.
class Rows : public QAbstractTableModel {
public:
    // The order here is the column index of the model: generate fills each row in it, and the
    // export loop reads row[0] to row[6] by it, so moving a name means changing both.
    QStringList fields {"ID", "TARIH", "AD", "SEHIR", "DURUM", "TUTAR", "TESLIM_EDILDI"};
    // One inner vector per row, one value per name in fields; data indexes both without a bounds
    // check, so a short row would break it.
    QVector<QVector<QVariant>> rows;

    // A valid parent is a cell of this flat table, which has no children; only the root has rows.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(fields.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? rows[i.row()][i.column()] : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? fields.value(s) : QVariant();
    }
};

// Appends straight into the vectors without telling the views, so it has to run before the model
// is given to a grid.
void generate(Rows& m, int n)
{
    const QStringList first {"Ali", "Ayşe", "Çağrı", "Şükrü", "İsmail", "Işıl", "Gül", "Ömer", "Ümran", "Zeki",
                             "Mehmet", "Fatma", "Hüseyin", "Elif", "Can", "Deniz", "Oğuz", "Selin", "Emre", "Ilgaz"};
    const QStringList last {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Öztürk", "Aydın", "Özdemir",
                            "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan", "Şimşek"};
    QStringList cities;
    for (int i = 0; i < 81; ++i)
        cities << QStringLiteral("ŞEHİR %1").arg(i, 2, 10, QChar(u'0'));
    // The fixed seed gives the same draws on every run, so timings of different runs are taken
    // over like data.
    QRandomGenerator rnd(42);
    m.rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Dates run from 1 January to 30 December 2024 (0 to 364 days added) and the status from 1
        // to 4. The amount is rounded to two decimals: a draw of 12345.6 becomes 12346 and then
        // 123.46. The last value is the text "True" or "False", not a bool, and the export loop
        // compares it as text.
        m.rows.append({i + 1, QDate(2024, 1, 1).addDays(int(rnd.bounded(365))),
                       first[int(rnd.bounded(first.size()))] + u' ' + last[int(rnd.bounded(last.size()))] + u' ' +
                           QString::number(rnd.bounded(1000)),
                       cities[int(rnd.bounded(cities.size()))], int(rnd.bounded(4)) + 1,
                       std::round(rnd.bounded(100000.0)) / 100.0, rnd.bounded(2) ? "True" : "False"});
    }
}

// The grid's columns stand in another order than the model's and include one without a field, so a
// position in this list is not an index into a row of the model.
QList<grid::GridColumn> columns()
{
    using grid::Block;
    using grid::Summary;
    auto col = [](const QString& field, const QString& caption, Block block = Block::Middle) {
        grid::GridColumn c;
        c.field = field;
        c.caption = caption;
        c.block = block;
        return c;
    };
    grid::GridColumn number = col(QString(), "#", Block::Left);
    number.rowNumber = true;
    number.footer = Summary::Count;
    number.footerPattern = "Kayıt Sayısı : ,0";
    grid::GridColumn durum = col("DURUM", "Durumu", Block::Left);
    // A text for each of the four status values that generate draws.
    durum.codes = {{1, {"Yeni Çağrı", {}}}, {2, {"Anons Edildi", {}}}, {3, {"Tamamlandı", {}}}, {4, {"İptal", {}}}};
    grid::GridColumn tarih = col("TARIH", "Tarih");
    tarih.dateFormat = "dd.MM.yyyy";
    grid::GridColumn teslim = col("TESLIM_EDILDI", "Teslim Edildi");
    teslim.yesNo = true;
    grid::GridColumn tutar = col("TUTAR", "Sipariş Tutarı", Block::Right);
    tutar.pattern = ",0.00 ;-,0.00 ";
    tutar.footer = Summary::Sum;
    // Summed per group as well as in total; the plain grouping loop adds up the same amounts for
    // each key.
    tutar.groupFooter = Summary::Sum;
    return {number, durum, tarih, col("ID", "No"), col("AD", "Adı/Ünvanı"), col("SEHIR", "Şehir"), teslim, tutar};
}

// What painting the grid reads once a change is laid out: every cell of the
// first screen of each block, with the roles the delegate draws from, and
// the footers. Gives the number of cells read.
int readFirstScreen(const grid::DataGrid& grid)
{
    int cells = 0;
    // Lets the events queued by the change before be handled first, so the positions asked for
    // below are those of the new layout.
    QCoreApplication::processEvents();
    static const int roles[] = {Qt::DisplayRole,    Qt::DecorationRole, Qt::TextAlignmentRole, Qt::BackgroundRole,
                                Qt::ForegroundRole, Qt::FontRole,       Qt::CheckStateRole};
    for (grid::Block b : {grid::Block::Left, grid::Block::Middle, grid::Block::Right}) {
        QTreeView* v = grid.view(b);
        if (!v || !v->isVisible())
            continue;
        const QAbstractItemModel* m = v->model();
        const int height = v->viewport()->height();
        // Starts at the item in the top left corner and goes down by what is shown, so group rows
        // and the rows under them are both met. An empty view gives an invalid index at once and
        // adds no cells.
        for (QModelIndex row = v->indexAt(QPoint(1, 1)); row.isValid(); row = v->indexBelow(row)) {
            // Judged by the row's top, so a row cut off by the lower edge is still read: with a
            // height of 490 and rows of 20, the row starting at 480 counts and the one at 500 ends
            // the walk.
            if (v->visualRect(row).top() >= height)
                break;
            for (int c = 0; c < m->columnCount(row.parent()); ++c) {
                if (v->isColumnHidden(c))
                    continue;
                const QModelIndex cell = row.siblingAtColumn(c);
                for (int role : roles)
                    (void)m->data(cell, role);
                // Counted once per cell, though each is read in seven roles; the footers below are
                // not counted.
                ++cells;
            }
        }
    }
    for (int c = 0; c < grid.columns().size(); ++c)
        (void)grid.footerText(c);
    return cells;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, which picks the platform then; a value already
    // given is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 1,000 rows however small the scale: 0.5 gives 50,000, while 0.001 would give 100
    // and is raised to 1,000.
    const int n = std::max(1000, int(std::lround(100000 * bench::scale())));
    Rows model;
    generate(model, n);
    QTemporaryDir dir(bench::benchDir() + "/grid-XXXXXX");

    // Declared after the model, so it is destroyed first and never outlives the rows it shows.
    grid::DataGrid grid;
    grid.setColumns(columns());
    grid.resize(1000, 600);
    grid.show();
    const auto settle = [&grid] { (void)readFirstScreen(grid); };
    const int ad = model.fields.indexOf("AD"), sehir = model.fields.indexOf("SEHIR");
    const int tutar = model.fields.indexOf("TUTAR");

    // Loading: the rows arrive and the totals are counted.
    bench::runScenario(
        QStringLiteral("grid load %1 rows").arg(n),
        [&] {
            // Taking the model away first makes each run a full load, not a second setting of the
            // model already held.
            grid.setSourceModel(nullptr);
            grid.setSourceModel(&model);
            settle();
        },
        [&] {
            double sum = 0;
            for (const auto& r : model.rows)
                sum += r[tutar].toDouble();
            // The volatile store keeps the compiler from dropping a loop whose sum nobody uses.
            volatile double keep = sum;
            (void)keep;
        });

    QTextStream(stderr) << "first screen: " << readFirstScreen(grid) << " cells\n";

    // Filtering: a new condition in the filter row on each run.
    const QStringList needles {"şah", "ka", "ilgaz", "ömer 1", "yıl"};
    // Shared by both sides, so a run of either moves it on. Were they to alternate, the grid would
    // get needles 0, 2, 4, 1, 3: the odd length still lets it meet all five.
    int next = 0;
    bench::runScenario(
        "grid filter",
        [&] {
            grid.setFilterText("AD", needles[next++ % needles.size()]);
            settle();
        },
        [&] {
            const QString needle = needles[next++ % needles.size()];
            QVector<int> hits;
            for (int r = 0; r < n; ++r)
                if (model.rows[r][ad].toString().contains(needle, Qt::CaseInsensitive))
                    hits.append(r);
            volatile qsizetype keep = hits.size();
            (void)keep;
        });
    // The sorts below are to work on all rows, not on the last needle's hits.
    grid.clearFilter();

    // Sorting by a text column: the first sort of the column (the grid has
    // just been given its rows), and a repeat in the other direction.
    const auto sortByName = [&](bool asc) {
        // Row numbers are sorted, not the rows, so the model stays as generated for the scenarios
        // that follow.
        QVector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = model.rows[a][ad].toString().compare(model.rows[b][ad].toString());
            // Descending turns the comparison round instead of reversing the result, so equal
            // names keep their row order both ways.
            return asc ? c < 0 : c > 0;
        });
    };
    bench::runScenario(
        "grid sort, first of a column",
        [&] {
            grid.setSortColumn("AD", Qt::AscendingOrder);
            settle();
        },
        [&] { sortByName(true); }, 5,
        [&] {
            // Drops the sort and gives the rows anew, so that the next run is again a first sort.
            grid.setSortColumn(QString());
            grid.setSourceModel(nullptr);
            grid.setSourceModel(&model);
            // Handles what the reload queued here, rather than leaving it to the settle of a sort.
            QCoreApplication::processEvents();
        });
    // Sorts once outside the timing, so the repeat starts from a column already sorted.
    grid.setSortColumn("AD", Qt::AscendingOrder);
    settle();
    bool ascending = false;
    bench::runScenario(
        "grid sort, repeat (the other direction)",
        [&] {
            grid.setSortColumn("AD", ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            ascending = !ascending;
            settle();
        },
        [&] {
            sortByName(ascending);
            ascending = !ascending;
        });
    grid.setSortColumn(QString());

    // Grouping by one column and then another, with group footers.
    bool byCity = true;
    bench::runScenario(
        "grid group",
        [&] {
            // The two columns differ much in group size: 100,000 rows make about 1,235 to each of
            // 81 cities, but about 25,000 to each of four statuses.
            grid.setGroupedBy({byCity ? "SEHIR" : "DURUM"});
            byCity = !byCity;
            settle();
        },
        [&] {
            const int column = byCity ? sehir : model.fields.indexOf("DURUM");
            byCity = !byCity;
            QHash<QString, QVector<int>> groups;
            QHash<QString, double> sums;
            for (int r = 0; r < n; ++r) {
                const QString key = model.rows[r][column].toString();
                groups[key].append(r);
                sums[key] += model.rows[r][tutar].toDouble();
            }
            // A hash keeps no order, so the keys are sorted to put the groups in sequence.
            QStringList keys = groups.keys();
            std::sort(keys.begin(), keys.end());
        });

    // Exporting the grouped list: every row under its group.
    grid.setGroupedBy({"SEHIR"});
    grid.collapseAll();
    // No settle here: the result is the file, not what the view shows.
    bench::runScenario(
        "grid export",
        [&] { grid.exportToFile(dir.filePath("grid.xlsx")); },
        [&] {
            // The same cells written straight from the rows.
            const QByteArray path = QFile::encodeName(dir.filePath("plain.xlsx"));
            lxw_workbook_options options {};
            // In this mode the library keeps only the current row in memory, so cells must be
            // written row by row from the top, as the loop does.
            options.constant_memory = LXW_TRUE;
            lxw_workbook* book = workbook_new_opt(path.constData(), &options);
            lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
            lxw_format* date = workbook_add_format(book);
            format_set_num_format(date, "dd.mm.yyyy");
            lxw_format* money = workbook_add_format(book);
            format_set_num_format(money, "#,##0.00");
            for (int r = 0; r < n; ++r) {
                const auto& row = model.rows[r];
                const QDate d = row[1].toDate();
                lxw_datetime dt {d.year(), d.month(), d.day(), 0, 0, 0};
                // Sheet row 0 is left empty; the first model row goes to sheet row 1 with the
                // running number 1.
                worksheet_write_number(sheet, lxw_row_t(r + 1), 0, r + 1, nullptr);
                worksheet_write_string(sheet, lxw_row_t(r + 1), 1, row[4].toInt() == 1 ? "Yeni Çağrı" : "İptal",
                                       nullptr);
                // A date is stored as a day number, 45292 for 1 January 2024; without the format
                // the cell would show that number.
                worksheet_write_datetime(sheet, lxw_row_t(r + 1), 2, &dt, date);
                worksheet_write_number(sheet, lxw_row_t(r + 1), 3, row[0].toDouble(), nullptr);
                worksheet_write_string(sheet, lxw_row_t(r + 1), 4, row[2].toString().toUtf8().constData(), nullptr);
                worksheet_write_string(sheet, lxw_row_t(r + 1), 5, row[6].toString() == u"True" ? "Evet" : "Hayır",
                                       nullptr);
                worksheet_write_number(sheet, lxw_row_t(r + 1), 6, row[5].toDouble(), money);
            }
            // Puts the file together and frees the book with its sheet and formats, so it belongs
            // inside the timed work and none of those pointers may be used after it.
            workbook_close(book);
        },
        3);
    return 0;
}
