/*
 * Connects grid and dataset in both directions with one shared busy flag: the side that moves
 * first raises it, so the echo from the other side returns at once instead of looping.
 */
#include "platform/ui/GridLink.h"

#include "platform/dataset/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <memory>

namespace velora::ui {

void linkCurrentRow(grid::DataGrid* grid, dataset::Dataset* dataset)
{
    // Shared ownership, because both lambdas outlive this function and must see the same flag.
    auto busy = std::make_shared<bool>(false);
    QPointer<dataset::Dataset> ds(dataset);
    QObject::connect(grid, &grid::DataGrid::currentSourceRowChanged, dataset, [ds, busy](int row) {
        if (*busy || !ds || !ds->isActive() || row < 0 || row == ds->currentRow())
            return;
        *busy = true;
        // attempt catches fb::Error and std::exception, so the flag is lowered again even when
        // such an error stops the move.
        Messages::attempt(nullptr, [&] { ds->setCurrentRow(row); });  // posts a pending edit first
        *busy = false;
    });
    QPointer<grid::DataGrid> g(grid);
    auto follow = [g, ds, busy] {
        if (*busy || !g || !ds)
            return;
        *busy = true;
        if (ds->currentRow() >= 0 && g->currentSourceRow() != ds->currentRow())
            g->setCurrentSourceRow(ds->currentRow());
        *busy = false;
    };
    QObject::connect(dataset, &dataset::Dataset::currentRowChanged, grid, follow);
    QObject::connect(dataset, &dataset::Dataset::reset, grid, follow);
}

}  // namespace velora::ui
