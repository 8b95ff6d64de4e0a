// What a grid shows of its rows: sorting, incremental search, the filter
// row and "Kayıt Ara", and grouping.

#include "platform/grid/DataGrid_p.h"
#include "platform/grid/GridText.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

namespace velora::grid {

// ---------------------------------------------------------------- sorting and searching

void DataGrid::setSortingEnabled(bool on)
{
    d->sortingEnabled = on;
    for (GridView* v : d->views)
        v->header()->setSectionsClickable(on);
}

void DataGrid::setSortableFields(const QStringList& fields) { d->sortableFields = fields; }

bool DataGrid::isSortable(int column) const
{
    if (column < 0 || column >= d->model->columns().size() || d->model->columns()[column].rowNumber)
        return false;
    // An empty list allows every column. Names are compared without regard to case, so "city" in
    // the list also allows a column whose field is "City".
    return d->sortableFields.isEmpty()
           || d->sortableFields.contains(d->model->columns()[column].field, Qt::CaseInsensitive);
}

void DataGrid::setSortColumn(const QString& field, Qt::SortOrder order)
{
    // Column -1 stands for the source's order. A name that columnIndex does not find gives -1 too,
    // so it drops the current sort rather than keeping it.
    d->model->setSort(field.isEmpty() ? -1 : columnIndex(field), order);
    d->updateSortIndicators();
}

QString DataGrid::sortField() const
{
    const int c = d->model->sortColumn();
    return c >= 0 ? d->model->columns()[c].field : QString();
}

Qt::SortOrder DataGrid::sortOrder() const { return d->model->sortOrder(); }

void DataGrid::Private::headerClicked(int logical)
{
    if (!sortingEnabled || !q->isSortable(logical))
        return;
    // Only a column already sorted ascending turns descending. With column 2 ascending, a click on
    // 2 gives descending, another click ascending again, and a click on 5 sorts 5 ascending. An
    // order set by setSortColumn counts as the starting point as well.
    const Qt::SortOrder order = model->sortColumn() == logical && model->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    ui::Messages::attempt(q, [&] { model->setSort(logical, order); });
    updateSortIndicators();
}

void DataGrid::setIncrementalSearch(const QString& field)
{
    d->incrementalColumn = field.isEmpty() ? -1 : columnIndex(field);
    // Letters typed for the previous column must not become part of the search in the new one.
    d->typedText.clear();
}

void DataGrid::Private::typed(const QString& text)
{
    // Only the first character is tested. Control keys such as Backspace are dropped here and
    // leave the collected prefix as it is.
    if (incrementalColumn < 0 || text.isEmpty() || !text.at(0).isPrint())
        return;
    // A pause longer than the system's keyboard interval begins a new prefix. The timer restarts
    // with every accepted key, so the limit applies between two keys, not to the whole word.
    if (!typedTimer.isValid() || typedTimer.elapsed() > QApplication::keyboardInputInterval())
        typedText.clear();
    typedTimer.start();
    typedText += text;
    const QString needle = foldTurkish(typedText);
    const int n = model->dataRowCount();
    // The search begins at the current row itself, so a growing prefix stays there while it still
    // matches. It then wraps round: with 5 rows and start 3 it visits 3, 4, 0, 1, 2. A current row
    // without a position (-1) starts at 0.
    const int start = std::max(0, model->positionOfSourceRow(q->currentSourceRow()));
    for (int i = 0; i < n; ++i) {
        const int row = model->sourceRowAt((start + i) % n);
        if (foldTurkish(model->text(row, incrementalColumn)).startsWith(needle)) {
            q->setCurrentSourceRow(row);
            return;
        }
    }
}


// ---------------------------------------------------------------- filter row

void DataGrid::Private::applyFilter(int column, const QString& text)
{
    // Goes through attempt, whereas setFilterText calls the model directly and lets an exception
    // reach its caller.
    ui::Messages::attempt(q, [&] { model->setFilter(column, text); });
    emit q->filterChanged();
}

void DataGrid::setFilterRowVisible(bool on)
{
    if (on == d->filterRow)
        return;
    // Otherwise the rows would stay narrowed by texts the user can no longer see or change.
    if (!on)
        clearFilter();
    d->filterRow = on;
    for (GridView* v : d->views)
        v->filterHeader()->setFilterRowVisible(on);
}

bool DataGrid::isFilterRowVisible() const { return d->filterRow; }

void DataGrid::setFilterText(const QString& field, const QString& text)
{
    const int c = columnIndex(field);
    if (!d->filterRow || c < 0 || d->model->columns()[c].rowNumber)
        return;
    for (GridView* v : d->views)
        v->filterHeader()->setEditorText(c, text);
    d->model->setFilter(c, text);
    emit filterChanged();
}

QString DataGrid::filterText(const QString& field) const
{
    const int c = columnIndex(field);
    return c < 0 ? QString() : d->model->filter(c);
}

void DataGrid::clearFilter()
{
    // The editors and the model each hold the texts, so both are emptied. filterChanged follows
    // even when no text was set.
    for (GridView* v : d->views)
        for (int c = 0; c < d->model->columns().size(); ++c)
            v->filterHeader()->setEditorText(c, QString());
    d->model->clearFilters();
    emit filterChanged();
}

void DataGrid::searchIn(const QString& field)
{
    clearFilter();
    const int c = columnIndex(field);
    // The filter is already cleared at this point, even if the column turns out to be hidden,
    // grouped or unknown and the focus goes to the grid instead.
    if (!d->filterRow || c < 0 || !d->isShown(c)) {
        setFocus();
        return;
    }
    GridView* v = d->view(d->model->columns()[c].block);
    QHeaderView* h = v->header();
    // Bring the column into view before its filter cell takes the cursor.
    QScrollBar* sb = v->horizontalScrollBar();
    // Scrolls no further than needed. With x 500, w 100, page 400 and the bar at 0, the right edge
    // 600 lies beyond 400, so the bar moves to 200. A column cut off on the left is aligned to its
    // left edge.
    const int x = h->sectionPosition(c), w = h->sectionSize(c), page = v->viewport()->width();
    if (x < sb->value())
        sb->setValue(x);
    else if (x + w > sb->value() + page)
        sb->setValue(x + w - page);
    v->filterHeader()->positionEditors();
    if (QLineEdit* e = v->filterHeader()->editor(c)) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

void DataGrid::setFilterHandler(FilterHandler handler)
{
    // Clearing comes before the switch, so texts typed under the old way of filtering do not carry
    // over to the new one.
    clearFilter();
    d->filterHandler = std::move(handler);
    d->model->setFilterOutside(bool(d->filterHandler));
}

void DataGrid::Private::filterTextsChanged()
{
    if (!filterHandler)
        return;
    // The handler receives the complete set each time, not just the text that changed; an empty
    // hash means no condition. If two columns share a field, the later column's text wins.
    QHash<QString, QString> texts;
    const auto& cols = model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        const QString text = model->filter(c);
        if (!text.isEmpty() && !cols[c].field.isEmpty())
            texts.insert(cols[c].field, text);
    }
    filterHandler(texts);
}

// ---------------------------------------------------------------- grouping

void DataGrid::setGroupedBy(const QStringList& fields)
{
    QVector<int> cols;
    for (const QString& f : fields) {
        const int c = columnIndex(f);
        if (c >= 0 && !d->model->columns()[c].rowNumber)
            cols.append(c);
    }
    d->model->setGrouping(cols);
    // Grouped columns are not shown as columns, so a change of grouping also changes which columns
    // the views display.
    d->applyColumns();
}

QStringList DataGrid::groupedBy() const
{
    QStringList out;
    for (int c : d->model->grouping())
        out << d->model->columns()[c].field;
    return out;
}

void DataGrid::toggleGrouping(const QString& field)
{
    QStringList fields = groupedBy();
    const int c = columnIndex(field);
    if (c < 0)
        return;
    // The column's own spelling is used because groupedBy() returns that spelling and contains()
    // is case sensitive.
    const QString name = d->model->columns()[c].field;
    if (fields.contains(name))
        fields.removeAll(name);
    else
        fields.append(name);
    // A newly added field becomes the innermost level: toggling "City" in City, Year leaves Year,
    // and toggling it again gives Year, City.
    setGroupedBy(fields);
}

void DataGrid::expandAll() { d->expandAllGroups(true); }

void DataGrid::collapseAll() { d->expandAllGroups(false); }

void DataGrid::Private::expandAllGroups(bool expanded)
{
    model->setAllGroupsExpanded(expanded);
    // While this is set expandGroup returns at once, so changes reported by one view are not
    // mirrored again to the others.
    syncing = true;
    for (GridView* v : views) {
        if (expanded)
            v->expandAll();
        else
            v->collapseAll();
    }
    syncing = false;
}

void DataGrid::setUserGrouping(bool on) { d->userGrouping = on; }

void DataGrid::Private::expandGroup(const QModelIndex& index, bool expanded, GridView* from)
{
    if (syncing)
        return;
    syncing = true;
    // A tree view keeps the expanded state on the index in column 0, whichever column was
    // reported.
    const QModelIndex first = index.siblingAtColumn(0);
    model->setGroupExpanded(model->groupOf(first), expanded);
    // The reporting view is skipped only if it reported column 0, since its own state has then
    // already changed.
    for (GridView* v : views)
        if (v != from || index.column() != 0)
            v->setExpanded(first, expanded);
    syncing = false;
}

void DataGrid::Private::headerMenu(GridView* view, const QPoint& pos)
{
    if (!userGrouping)
        return;
    const int logical = view->header()->logicalIndexAt(pos);
    QMenu menu(q);
    // Beyond the last section the index is -1. There, and over "#", the group-by entry is left
    // out, but a grouped grid still offers the other commands.
    if (logical >= 0 && logical < model->columns().size() && !model->columns()[logical].rowNumber) {
        const QString field = model->columns()[logical].field;
        menu.addAction(QStringLiteral("Bu Kolona Göre Grupla"), q,
                       [this, field] { ui::Messages::attempt(q, [&] { q->toggleGrouping(field); }); });
    }
    if (model->isGrouped()) {
        menu.addAction(QStringLiteral("Tümünü Aç"), q, [this] { q->expandAll(); });
        menu.addAction(QStringLiteral("Tümünü Kapat"), q, [this] { q->collapseAll(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Gruplama İptal"), q,
                       [this] { ui::Messages::attempt(q, [this] { q->setGroupedBy({}); }); });
    }
    if (!menu.isEmpty())
        menu.exec(view->header()->mapToGlobal(pos));
}

}  // namespace velora::grid
