// Grid layout files: an arbitrary file restored onto a grid with columns in
// all three blocks, grouping and sorting, then saved and restored again. Any
// file is either refused or applied without fault, and what is saved then
// restores to the same grouping, sort and visible columns.
#include "FuzzInput.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QStandardItemModel>
#include <cstdlib>
#include <memory>

using namespace velora;

namespace {

QApplication* app = nullptr;
QStandardItemModel* model = nullptr;

QList<grid::GridColumn> columns()
{
    QList<grid::GridColumn> cols;
    grid::GridColumn number;
    number.rowNumber = true;
    number.caption = QStringLiteral("#");
    number.block = grid::Block::Left;
    cols << number;
    const char* fields[] = {"DURUM", "CARI_ADI", "TARIH", "TOPLAM", "BAKIYE", "NOT"};
    int i = 0;
    for (const char* f : fields) {
        grid::GridColumn c = grid::makeColumn(QString::fromLatin1(f), QString::fromLatin1(f), 80);
        c.block = i == 0 ? grid::Block::Left : (i == 5 ? grid::Block::Right : grid::Block::Middle);
        cols << c;
        ++i;
    }
    return cols;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    model = new QStandardItemModel(3, 6);
    const char* fields[] = {"DURUM", "CARI_ADI", "TARIH", "TOPLAM", "BAKIYE", "NOT"};
    for (int c = 0; c < 6; ++c)
        model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            model->setData(model->index(r, c), QStringLiteral("%1").arg((r * 7 + c) % 4));
    return 0;
}

// The grids live across inputs (making windows is what would cost the time);
// each input starts from the same columns, grouping and sort.
static void reset(grid::DataGrid& g, bool grouped)
{
    g.setGroupedBy({});
    g.setSortColumn(QString());
    g.setColumns(columns());
    if (grouped) {
        g.setGroupedBy({QStringLiteral("DURUM")});
        g.setSortColumn(QStringLiteral("TOPLAM"));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static grid::DataGrid* first = nullptr;
    static grid::DataGrid* second = nullptr;
    if (!first) {
        first = new grid::DataGrid;
        second = new grid::DataGrid;
        for (grid::DataGrid* g : {first, second}) {
            g->setSourceModel(model);
            g->setSortingEnabled(true);
        }
    }
    ui::Messages::Capture capture;
    const QString file = fuzz::inputFile("layout", data, size);
    reset(*first, true);
    first->restoreLayout(file);
    (void)first->visibleRowCount();
    if (!first->saveLayout(file))
        abort();
    // What was saved restores onto a plain grid to the same grouping, sort
    // and visible columns.
    reset(*second, false);
    if (!second->restoreLayout(file))
        abort();
    if (second->groupedBy() != first->groupedBy() || second->sortField() != first->sortField())
        abort();
    for (int c = 0; c < int(first->columns().size()); ++c)
        if (second->isColumnVisible(c) != first->isColumnVisible(c))
            abort();
    return 0;
}
