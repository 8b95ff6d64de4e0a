/*
 * Shows one source model as a single table made of three tree views side by side, which share one
 * GridModel and one selection model. The constructor wires the scroll bars, headers and selection
 * to the private part. Column changes end in applyColumns(), which pushes order, width and
 * visibility into the headers. The current row travels both ways between the selection and a
 * dataset, and flags such as syncing, applying, restoring and followingDataset keep a signal from
 * feeding back into its own cause. Across a model reset the current row or group is saved and then
 * restored. Further rows are fetched in chunks as the middle view nears its end.
 */
#include "platform/grid/DataGrid_p.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberFormat.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace velora::grid {

GridColumn makeColumn(const QString& field, const QString& caption, int width, bool visible)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

const QString DataGrid::FilterPrompt = QStringLiteral("Arama ve filtreleme  için tıklayınız ...");

namespace {

// Null for a null model as well as for a model of another type, so callers can treat both as
// having no dataset to follow.
dataset::Dataset* datasetOf(QAbstractItemModel* model)
{
    auto* dm = qobject_cast<dataset::DatasetModel*>(model);
    return dm ? dm->dataset() : nullptr;
}

// The grid's own scroll bar takes the range and steps of the middle
// block's, and shows only while there is something to scroll.
void followRange(QObject* grid, QScrollBar* own, QScrollBar* middle)
{
    QObject::connect(middle, &QScrollBar::rangeChanged, grid, [own, middle](int min, int max) {
        own->setRange(min, max);
        own->setPageStep(middle->pageStep());
        own->setSingleStep(middle->singleStep());
        own->setVisible(max > min);
    });
}

}  // namespace

// ---------------------------------------------------------------- construction

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this))
{
    d->model = new GridModel(this);
    d->selection = new QItemSelectionModel(d->model, this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* const names[] = {"GridLeft", "GridMiddle", "GridRight"};
    for (int b = 0; b < 3; ++b) {
        auto* v = new GridView(this);
        v->setObjectName(QLatin1String(names[b]));
        v->setModel(d->model);
        // setModel() gave the view a selection model of its own, and setSelectionModel() does not
        // delete the one it replaces. It is picked up before the swap, because afterwards
        // selectionModel() returns the shared one.
        QItemSelectionModel* own = v->selectionModel();
        v->setSelectionModel(d->selection);
        delete own;
        if (b != int(Block::Middle))
            v->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        d->views[b] = v;
        auto* footer = new FooterBar(v->header(), [this](int c) { return d->model->footerText(c); }, this);
        footer->setObjectName(QLatin1String(names[b]) + QLatin1String("Footer"));
        // Stays hidden until updateFixedWidths() finds a column with a footer summary.
        footer->hide();
        d->footers[b] = footer;
        layout->addWidget(v, 0, b);
        layout->addWidget(footer, 1, b);
    }
    layout->setColumnStretch(int(Block::Middle), 1);
    d->vbar = new QScrollBar(Qt::Vertical, this);
    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->vbar->hide();
    d->hbar->hide();
    layout->addWidget(d->vbar, 0, 3);
    layout->addWidget(d->hbar, 2, int(Block::Middle));
    setFocusProxy(d->view(Block::Middle));

    // One vertical position for all blocks, shown by one scroll bar.
    for (GridView* v : d->views) {
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (d->syncing)
                return;
            // Setting the other bars emits valueChanged from each of them; the flag makes those
            // nested calls return at once. When the left block scrolls to 7, the middle, right and
            // outer bars are set to 7 in this one pass.
            d->syncing = true;
            for (GridView* other : d->views)
                other->verticalScrollBar()->setValue(value);
            d->vbar->setValue(value);
            d->syncing = false;
        });
    }
    QScrollBar* midV = d->view(Block::Middle)->verticalScrollBar();
    followRange(this, d->vbar, midV);
    // Driving the middle block is enough: its valueChanged handler above carries the position to
    // the side blocks.
    connect(d->vbar, &QScrollBar::valueChanged, midV, &QScrollBar::setValue);
    connect(midV, &QScrollBar::valueChanged, this, [this] { d->scheduleFetch(); });
    connect(midV, &QScrollBar::rangeChanged, this, [this] { d->scheduleFetch(); });
    QScrollBar* midH = d->view(Block::Middle)->horizontalScrollBar();
    followRange(this, d->hbar, midH);
    connect(d->hbar, &QScrollBar::valueChanged, midH, &QScrollBar::setValue);
    // The two bars drive each other without looping, because setValue() emits only when the value
    // really changes.
    connect(midH, &QScrollBar::valueChanged, d->hbar, &QScrollBar::setValue);
    // The footer lies outside the view's viewport, so horizontal scrolling does not repaint it by
    // itself.
    connect(midH, &QScrollBar::valueChanged, d->footers[int(Block::Middle)], qOverload<>(&QWidget::update));

    for (GridView* v : d->views) {
        connect(v, &QTreeView::expanded, this, [this, v](const QModelIndex& i) { d->expandGroup(i, true, v); });
        connect(v, &QTreeView::collapsed, this, [this, v](const QModelIndex& i) { d->expandGroup(i, false, v); });
        connect(v, &GridView::rowActivated, this, [this](const QModelIndex& i) {
            // An activated row that maps to no source row gives a negative number and opens
            // nothing.
            const int row = d->model->sourceRowAt(d->model->positionOf(i));
            if (row >= 0)
                emit openRow(row);
        });
        connect(v, &GridView::typed, this, [this](const QString& t) { d->typed(t); });
        FilterHeader* h = v->filterHeader();
        connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { d->headerClicked(logical); });
        connect(h, &QHeaderView::sectionResized, this, [this, v](int logical, int, int size) {
            // Only a resize made in the header itself is stored as the column's width. The ones
            // applyColumns() makes, and the size 0 of a section being hidden, would otherwise
            // overwrite it.
            if (d->applying || size <= 0 || v->isColumnHidden(logical) || logical >= d->model->columns().size())
                return;
            d->model->column(logical).width = size;
            d->updateFixedWidths();
        });
        // moveSection() in applyColumns() emits this signal too, hence the test of applying. The
        // view's index in d->views serves as its Block value.
        connect(h, &QHeaderView::sectionMoved, this, [this, v] {
            if (!d->applying)
                d->readPositions(Block(std::find(d->views.begin(), d->views.end(), v) - d->views.begin()));
        });
        connect(h, &FilterHeader::filterEdited, this,
                [this](int logical, const QString& text) { d->applyFilter(logical, text); });
        connect(h, &FilterHeader::leaveDown, v, [v] { v->setFocus(); });
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& pos) { d->headerMenu(v, pos); });
    }

    connect(d->model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Until restoreAfterReset() clears this, currentChanged() ignores the selection's passing
        // states, so neither the dataset nor listeners see them.
        d->restoring = true;
        d->savedGroup.clear();
        if (d->newSource) {
            // -2 asks restoreAfterReset() to pick the row afresh, as a row number of the old
            // source means nothing in the new one. It differs from -1, which currentSourceRow()
            // gives when no data row is current.
            d->savedCurrent = -2;
            return;
        }
        d->savedCurrent = currentSourceRow();
        // A current group is remembered by its key, since its index may differ once the groups are
        // built again.
        const int g = d->model->groupOf(d->selection->currentIndex());
        if (g >= 0)
            d->savedGroup = d->model->groups()[g].key;
    });
    connect(d->model, &QAbstractItemModel::modelReset, this, [this] {
        d->restoreAfterReset();
        d->scheduleFetch();
    });
    connect(d->model, &QAbstractItemModel::rowsInserted, this, [this] { d->scheduleFetch(); });
    connect(d->model, &GridModel::totalsChanged, this, [this] { d->updateFooters(); });
    connect(d->model, &GridModel::filterChanged, this, [this] { d->filterTextsChanged(); });
    connect(d->selection, &QItemSelectionModel::currentChanged, this, [this] { d->currentChanged(); });
}

DataGrid::~DataGrid()
{
    // The children outlive the inside they report to: cut them off first.
    d->model->disconnect(this);
    d->selection->disconnect(this);
    for (const auto& c : d->sourceConnections)
        disconnect(c);
    // Deleted while d still exists, because their signals lead to lambdas that use it. Left to
    // QWidget's destructor, they would go only after the members are destroyed.
    for (GridView* v : d->views)
        delete v;
    d->views = {};
}

void DataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // fetchIfNeeded() does nothing while the grid is invisible, so a fetch passed over then is
    // asked for again here.
    d->scheduleFetch();
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A taller viewport may reach past the last loaded row without any scrolling.
    d->scheduleFetch();
}

// ---------------------------------------------------------------- source and columns

void DataGrid::setSourceModel(QAbstractItemModel* model)
{
    for (const auto& c : d->sourceConnections)
        disconnect(c);
    d->sourceConnections.clear();
    // Read by the modelAboutToBeReset handler, so it has to be set around setSource() and nowhere
    // else.
    d->newSource = true;
    d->model->setSource(model);
    d->newSource = false;
    if (!model)
        return;
    // After the source resets, an old row number may stand for another record, so the row is
    // chosen afresh.
    d->sourceConnections << connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                    [this] { d->savedCurrent = -2; });
    if (dataset::Dataset* ds = datasetOf(model)) {
        d->sourceConnections << connect(ds, &dataset::Dataset::currentRowChanged, this, [this](int row) {
            if (d->followingDataset || d->restoring || row < 0)
                return;
            // Keeps currentChanged() from writing the row straight back to the dataset that has
            // just announced it.
            d->followingDataset = true;
            setCurrentSourceRow(row);
            d->followingDataset = false;
        });
    }
}

QAbstractItemModel* DataGrid::sourceModel() const { return d->model->source(); }

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    for (const auto& c : d->formatConnections)
        disconnect(c);
    d->formatConnections.clear();
    // positions[c] is the place of column c in the header order; new columns start in the order of
    // the list.
    d->positions.resize(columns.size());
    std::iota(d->positions.begin(), d->positions.end(), 0);
    d->model->setColumns(columns);

    QStringList names;
    QVector<bool> filterable;
    // A set, so that a format shared by several columns is connected once and a change repaints
    // once.
    QSet<const ui::NumberFormat*> formats;
    for (const GridColumn& c : columns) {
        // A column without a field is named by its caption: field PRICE gives filter_PRICE.
        names << QStringLiteral("filter_") + (c.field.isEmpty() ? c.caption : c.field);
        filterable << !c.rowNumber;
        if (c.numberFormat)
            formats.insert(c.numberFormat);
    }
    for (const ui::NumberFormat* f : formats) {
        d->formatConnections << connect(f, &ui::NumberFormat::changed, this, [this] {
            // The kept texts are dropped before the repaint, which would otherwise draw them in
            // the old format.
            d->model->invalidateTexts();
            for (GridView* v : d->views)
                v->viewport()->update();
            d->updateFooters();
        });
    }
    // The editors must exist before applyColumns(), which ends its work on each header by
    // positioning them.
    for (GridView* v : d->views)
        v->filterHeader()->setEditors(names, filterable);
    d->applyColumns();
}

const QList<GridColumn>& DataGrid::columns() const { return d->model->columns(); }

// Ignores case and returns the first match, or -1. An empty name finds the row number column that
// has no field.
int DataGrid::columnIndex(const QString& field) const
{
    const auto& cols = d->model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (field.isEmpty() ? cols[i].field.isEmpty() && cols[i].rowNumber
                            : cols[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Grouping by a column hides it but leaves its visible flag alone, so it shows again when the
// grouping ends.
bool DataGrid::Private::isShown(int column) const
{
    return model->columns()[column].visible && !isGrouped(column);
}

// Hidden columns are included. Columns 0, 2 and 3 at positions 5, 1 and 3 come out as 2, 3, 0.
QVector<int> DataGrid::Private::blockOrder(Block b) const
{
    QVector<int> out;
    for (int c = 0; c < model->columns().size(); ++c)
        if (model->columns()[c].block == b)
            out.append(c);
    std::stable_sort(out.begin(), out.end(), [this](int x, int y) { return positions.value(x) < positions.value(y); });
    return out;
}

QVector<int> DataGrid::Private::displayedColumns() const
{
    QVector<int> out;
    for (Block b : {Block::Left, Block::Middle, Block::Right})
        for (int c : blockOrder(b))
            if (isShown(c))
                out.append(c);
    return out;
}

// Each header holds all the columns in the same order and hides those of the other blocks, so a
// logical index means the same column in every view.
void DataGrid::Private::applyColumns()
{
    const auto& cols = model->columns();
    const int n = int(cols.size());
    // Becomes the inverse of positions: order[i] is the column at place i. Positions {2, 0, 1}
    // give the order {1, 2, 0}.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int x, int y) { return positions[x] < positions[y]; });
    applying = true;
    for (int b = 0; b < 3; ++b) {
        GridView* v = views[b];
        QHeaderView* h = v->header();
        if (h->count() != n)
            continue;
        // Places are filled from the left. A section still to be placed lies at i or beyond, so
        // moving it to i never disturbs the ones already settled.
        for (int i = 0; i < n; ++i) {
            const int from = h->visualIndex(order[i]);
            if (from != i)
                h->moveSection(from, i);
        }
        for (int c = 0; c < n; ++c) {
            const bool show = int(cols[c].block) == b && isShown(c);
            v->setColumnHidden(c, !show);
            if (show && h->sectionSize(c) != cols[c].width)
                h->resizeSection(c, std::max(cols[c].width, 1));
        }
        v->filterHeader()->positionEditors();
    }
    applying = false;
    // Comes after the loop because it adds up the section sizes just set.
    updateFixedWidths();
    updateSortIndicators();
    updateFooters();
}

// Every header holds all the columns, so the dragged one alone gives the complete order;
// applyColumns() then repeats it in the other two.
void DataGrid::Private::readPositions(Block b)
{
    QHeaderView* h = view(b)->header();
    for (int c = 0; c < positions.size() && c < h->count(); ++c)
        positions[c] = h->visualIndex(c);
    applyColumns();
}

void DataGrid::Private::updateFixedWidths()
{
    bool footer = false;
    for (const GridColumn& c : model->columns())
        footer = footer || c.footer != Summary::None;
    for (Block b : {Block::Left, Block::Right}) {
        GridView* v = view(b);
        // Shown columns of 60 and 90 pixels fix the block at 150. A sum of 0 means no column is
        // shown, and the block is hidden with its footer.
        int w = 0;
        for (int c = 0; c < model->columns().size(); ++c)
            if (!v->isColumnHidden(c))
                w += v->header()->sectionSize(c);
        v->setHidden(w == 0);
        footers[int(b)]->setHidden(w == 0 || !footer);
        if (w > 0) {
            v->setFixedWidth(w);
            footers[int(b)]->setFixedWidth(w);
        }
    }
    footers[int(Block::Middle)]->setHidden(!footer);
    // isHidden() tells whether the view itself was hidden, so the choice also holds before the
    // grid is on screen, when isVisible() would be false for every block.
    GridView* first = view(Block::Left)->isHidden() ? view(Block::Middle) : view(Block::Left);
    for (GridView* v : views)
        v->setCaptionOrigin(first->viewport());
}

void DataGrid::Private::updateSortIndicators()
{
    const int sc = model->sortColumn();
    for (GridView* v : views) {
        QHeaderView* h = v->header();
        // All three headers contain the sorted section, so the arrow goes only to the one that
        // shows it, and to none while the column is hidden or grouped.
        const bool here = sc >= 0 && sc < h->count() && !h->isSectionHidden(sc);
        h->setSortIndicatorShown(here);
        if (here)
            h->setSortIndicator(sc, model->sortOrder());
    }
}

void DataGrid::Private::updateFooters()
{
    for (FooterBar* f : footers)
        f->update();
}

// The column used when a row is made current: the first one shown, looking in the middle block
// before the sides. Falls back to 0 when none is shown, so an index can still be made.
int DataGrid::Private::anchorColumn() const
{
    for (Block b : {Block::Middle, Block::Left, Block::Right})
        for (int c : blockOrder(b))
            if (isShown(c))
                return c;
    return 0;
}

// ---------------------------------------------------------------- current row

int DataGrid::currentSourceRow() const
{
    const QModelIndex i = d->selection->currentIndex();
    // A group row can be current too; it counts as no source row.
    if (!i.isValid() || d->model->kindOf(i) != GridModel::DataRow)
        return -1;
    return d->model->sourceRowAt(d->model->positionOf(i));
}

// Leaves the current row as it is when the model has no position for the source row. Enclosing
// groups are opened before the selection moves, so that the row can be scrolled to.
void DataGrid::setCurrentSourceRow(int sourceRow)
{
    const int pos = d->model->positionOfSourceRow(sourceRow);
    if (pos < 0)
        return;
    const QModelIndex index = d->model->indexOfPosition(pos, d->anchorColumn());
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        d->expandGroup(p, true, nullptr);
    d->selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->view(Block::Middle)->scrollTo(index);
}

void DataGrid::Private::restoreAfterReset()
{
    // Expanding groups changes the scroll bars of one view at a time; the flag keeps the blocks
    // from copying such half-done positions to each other.
    syncing = true;
    if (model->isGrouped() && model->allGroupsExpanded()) {
        for (GridView* v : views)
            v->expandAll();
    } else if (model->isGrouped()) {
        const auto& groups = model->groups();
        for (int g = 0; g < groups.size(); ++g) {
            if (!model->isGroupExpanded(g))
                continue;
            const QModelIndex i = model->indexOfGroup(g);
            for (GridView* v : views)
                v->expand(i);
        }
    }
    syncing = false;

    // The choices in order: the saved group if its key still exists, then the saved row or the
    // dataset's, then the first row. If row 12 was current and no longer has a position, the first
    // row becomes current.
    int target = savedCurrent;
    if (target == -2) {
        dataset::Dataset* ds = datasetOf(model->source());
        target = ds ? ds->currentRow() : model->sourceRowAt(0);
    }
    QModelIndex current;
    if (!savedGroup.isEmpty()) {
        const auto& groups = model->groups();
        for (int g = 0; g < groups.size(); ++g) {
            if (groups[g].key == savedGroup) {
                current = model->indexOfGroup(g, anchorColumn());
                break;
            }
        }
    }
    if (!current.isValid() && model->positionOfSourceRow(target) >= 0) {
        q->setCurrentSourceRow(target);
        current = selection->currentIndex();
    }
    if (!current.isValid() && model->rowCount() > 0)
        current = model->index(0, anchorColumn());
    if (current.isValid() && current != selection->currentIndex())
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Cleared before the last call, which would otherwise return at its first test. That call
    // reports the outcome of the whole reset, once.
    restoring = false;
    currentChanged();
}

void DataGrid::Private::currentChanged()
{
    if (restoring)
        return;
    const int row = q->currentSourceRow();
    // Moving to another column of the same row, or a reset that ends on the same row, is not
    // announced.
    if (row == lastCurrent)
        return;
    lastCurrent = row;
    dataset::Dataset* ds = datasetOf(model->source());
    // A group row gives -1: listeners are told, but the dataset keeps its current row.
    if (row >= 0 && ds && ds->currentRow() != row && !followingDataset) {
        followingDataset = true;
        ui::Messages::attempt(q, [&] { ds->setCurrentRow(row); });
        followingDataset = false;
    }
    emit q->currentSourceRowChanged(row);
}

void DataGrid::Private::scheduleFetch()
{
    if (fetchScheduled || !model->canFetchChunk())
        return;
    // Several signals in one turn of the event loop lead to a single fetch, made after the pending
    // layout changes.
    fetchScheduled = true;
    QTimer::singleShot(0, q, [this] {
        // Cleared before fetching, so that the rows inserted by this chunk can schedule the next
        // one. Chunks follow each other this way until the view is filled or the model has no
        // more.
        fetchScheduled = false;
        fetchIfNeeded();
    });
}

void DataGrid::Private::fetchIfNeeded()
{
    if (!model->canFetchChunk() || !q->isVisible())
        return;
    GridView* v = view(Block::Middle);
    const int rows = model->rowCount();
    // At least 1, as it divides the viewport height below; an empty model has no row to measure,
    // so the font height stands in.
    const int rowHeight = std::max(1, rows > 0 ? v->sizeHintForRow(0) : v->fontMetrics().height());
    // A 400 pixel viewport with 20 pixel rows gives 21. With 100 rows loaded, top row 80 fetches
    // (101 >= 100) and top row 70 does not (91).
    const int capacity = v->viewport()->height() / rowHeight + 1;
    // Scrolling is by rows: the value is the top row.
    if (v->verticalScrollBar()->value() + capacity >= rows)
        ui::Messages::attempt(q, [this] { model->fetchChunk(); });
}

// ---------------------------------------------------------------- visibility

void DataGrid::setColumnVisible(int column, bool visible)
{
    // An unchanged value returns early, which spares a new layout of all three headers.
    if (column < 0 || column >= d->model->columns().size() || d->model->columns()[column].visible == visible)
        return;
    d->model->column(column).visible = visible;
    d->applyColumns();
}

bool DataGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < d->model->columns().size() && d->model->columns()[column].visible;
}

void DataGrid::setRowHeight(int px)
{
    for (GridView* v : d->views) {
        // The cast is unchecked, so every view has to keep a GridDelegate as its item delegate.
        static_cast<GridDelegate*>(v->itemDelegate())->setRowHeight(px);
        v->doItemsLayout();
    }
}

QTreeView* DataGrid::view(Block block) const { return d->view(block); }

QAbstractItemModel* DataGrid::viewModel() const { return d->model; }

// ---------------------------------------------------------------- rows as displayed

int DataGrid::visibleRowCount() const { return d->model->dataRowCount(); }

bool DataGrid::isFiltered() const { return d->model->hasFilter(); }

double DataGrid::shownSum(const QString& field) const
{
    const int c = columnIndex(field);
    // A field the grid has no column for adds up to 0, the same as an empty grid.
    return c < 0 ? 0 : d->model->sum(c, 0, d->model->dataRowCount());
}

int DataGrid::sourceRowAt(int displayRow) const { return d->model->sourceRowAt(displayRow); }

// Takes a source row, whereas sourceRowAt() takes a displayed position and turns it into one.
QString DataGrid::displayText(int sourceRow, int column) const { return d->model->text(sourceRow, column); }

QString DataGrid::footerText(int column) const { return d->model->footerText(column); }

void DataGrid::setFooterTotals(const QHash<QString, double>& totals) { d->model->setFooterTotals(totals); }

}  // namespace velora::grid
