#pragma once
// Inside of DataGrid, shared by its implementation files (widget, layout
// files, export).

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"

#include <QElapsedTimer>
#include <array>

class QItemSelectionModel;
class QScrollBar;

namespace velora::grid {

struct DataGrid::Private {
    explicit Private(DataGrid* grid) : q(grid) {}

    DataGrid* q;
    GridModel* model = nullptr;
    QItemSelectionModel* selection = nullptr;
    std::array<GridView*, 3> views {};  // indexed by Block
    std::array<FooterBar*, 3> footers {};
    QScrollBar* vbar = nullptr;
    QScrollBar* hbar = nullptr;
    QVector<int> positions;  // per column: its place among the columns of its block
    bool sortingEnabled = false;
    QStringList sortableFields;  // empty: every column
    bool filterRow = true;
    FilterHandler filterHandler;  // the filter goes to the source when set
    bool userGrouping = false;
    int incrementalColumn = -1;
    QString typedText;
    QElapsedTimer typedTimer;
    bool syncing = false;   // mirroring scroll and expansion between the views
    bool applying = false;  // moving header sections ourselves
    bool restoring = false; // re-selecting the current row after a rebuild
    bool followingDataset = false;
    bool newSource = false;
    int savedCurrent = -1;     // source row current before a rebuild; -2: the source was reset
    QString savedGroup;        // key of the group row current before a rebuild
    int lastCurrent = -1;
    QList<QMetaObject::Connection> sourceConnections;
    QList<QMetaObject::Connection> formatConnections;

    GridView* view(Block b) const { return views[int(b)]; }
    bool isGrouped(int column) const { return model->grouping().contains(column); }
    bool isShown(int column) const;  // visible and not grouped
    QVector<int> blockOrder(Block b) const;       // columns of a block in their order
    QVector<int> displayedColumns() const;        // shown columns, left to right
    void applyColumns();
    void updateFixedWidths();
    void updateSortIndicators();
    void updateFooters();
    void readPositions(Block b);
    int anchorColumn() const;
    void restoreAfterReset();
    void expandGroup(const QModelIndex& index, bool expanded, GridView* from);
    void expandAllGroups(bool expanded);  // every group, in every view
    void currentChanged();
    // Reads the next chunk of a lazy source when the last row is in view.
    void scheduleFetch();
    void fetchIfNeeded();
    bool fetchScheduled = false;
    void typed(const QString& text);
    void headerClicked(int logical);
    void headerMenu(GridView* view, const QPoint& pos);
    void applyFilter(int column, const QString& text);
    void filterTextsChanged();

    // export
    struct ExportColumn {
        int column;
        QString caption;
        int width;
    };
    QVector<ExportColumn> exportColumns() const;
};

}  // namespace velora::grid
