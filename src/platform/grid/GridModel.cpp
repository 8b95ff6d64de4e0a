/*
 * Presents a flat source model as a sorted list or as a tree of groups. order_ maps each displayed
 * data position to a source row, and groups_ describes the tree over stretches of those positions.
 * An index carries its parent group's number plus one as internal id, with 0 for the top level,
 * and the position, kind and group lookups all decode that. Source signals refresh or drop the
 * per-column caches and then rebuild the rows, except for plain appends and for data changes that
 * cannot affect order or grouping.
 */
#include "platform/grid/GridModel.h"

#include "platform/dataset/DatasetModel.h"
#include "platform/grid/GridText.h"

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <algorithm>

namespace velora::grid {

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) {}

GridModel::~GridModel() = default;

// ---------------------------------------------------------------- setup

void GridModel::setSource(QAbstractItemModel* model)
{
    // Connections to the former source go first, so that its later signals cannot touch rows built
    // from the new one.
    for (const auto& c : srcConnections_)
        disconnect(c);
    srcConnections_.clear();
    beginResetModel();
    src_ = model;
    dsModel_ = qobject_cast<dataset::DatasetModel*>(model);
    if (src_) {
        // When the source dies the pointers must be dropped before rebuildRows runs, so that
        // nothing reads through them. The model then stands empty.
        srcConnections_ << connect(src_, &QObject::destroyed, this, [this] {
            srcConnections_.clear();
            beginResetModel();
            src_ = nullptr;
            dsModel_ = nullptr;
            truncateCaches(0);
            rebuildRows();
            endResetModel();
        });
        // Opens a reset that sourceReset closes; the two must stay paired. Rows and groups are
        // emptied at once because their source row numbers mean nothing while the source is
        // resetting.
        srcConnections_ << connect(src_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            beginResetModel();
            order_.clear();
            groups_.clear();
            topGroups_.clear();
            leafGroups_.clear();
            truncateCaches(0);
        });
        srcConnections_ << connect(src_, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset);
        srcConnections_ << connect(src_, &QAbstractItemModel::rowsInserted, this, &GridModel::sourceRowsInserted);
        srcConnections_ << connect(src_, &QAbstractItemModel::rowsRemoved, this, &GridModel::sourceRowsRemoved);
        // Moves and layout changes renumber source rows just as removals do, so all three share
        // one slot that starts afresh.
        srcConnections_ << connect(src_, &QAbstractItemModel::rowsMoved, this, &GridModel::sourceRowsRemoved);
        srcConnections_ << connect(src_, &QAbstractItemModel::layoutChanged, this, &GridModel::sourceRowsRemoved);
        srcConnections_ << connect(src_, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        const auto remap = [this] {
            mapColumns();
            truncateCaches(0);
            rebuild();
        };
        srcConnections_ << connect(src_, &QAbstractItemModel::columnsInserted, this, remap);
        srcConnections_ << connect(src_, &QAbstractItemModel::columnsRemoved, this, remap);
        srcConnections_ << connect(src_, &QAbstractItemModel::headerDataChanged, this,
                                   [this](Qt::Orientation o) {
                                       // Header texts matter only where columns are matched by
                                       // header. A DatasetModel is matched by field, so its
                                       // caption changes need no remapping.
                                       if (o == Qt::Horizontal && !dsModel_) {
                                           mapColumns();
                                           truncateCaches(0);
                                           rebuild();
                                       }
                                   });
    }
    truncateCaches(0);
    mapColumns();
    if (needsAllRows())
        fetchRemaining();
    rebuildRows();
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    // Sort, filter and grouping refer to columns by index, so they cannot outlive a new column
    // list and are all cleared here.
    beginResetModel();
    columns_ = columns;
    caches_ = QVector<ColumnCache>(columns_.size());
    filterText_.clear();
    filterFold_.clear();
    sortColumn_ = -1;
    groupCols_.clear();
    mapColumns();
    if (needsAllRows())
        fetchRemaining();
    rebuildRows();
    endResetModel();
}

void GridModel::mapColumns()
{
    // -1 marks a column without a source column: the row number, a column without a field, or a
    // field the source does not have.
    srcCol_ = QVector<int>(columns_.size(), -1);
    dsField_ = QVector<int>(columns_.size(), -1);
    if (!src_)
        return;
    QHash<QString, int> byHeader;
    if (!dsModel_) {
        // Runs backwards because insert() overwrites: with headers A, B, A the entry for A is
        // first 2 and finally 0, so the leftmost of equal headers wins. Upper case on both sides
        // makes the match ignore letter case.
        for (int s = src_->columnCount() - 1; s >= 0; --s)
            byHeader.insert(src_->headerData(s, Qt::Horizontal).toString().toUpper(), s);
    }
    for (int c = 0; c < columns_.size(); ++c) {
        const GridColumn& col = columns_[c];
        if (col.rowNumber || col.field.isEmpty())
            continue;
        if (dsModel_) {
            srcCol_[c] = dsModel_->columnOfField(col.field);
            dsField_[c] = dsModel_->fieldOfColumn(srcCol_[c]);
        } else {
            srcCol_[c] = byHeader.value(col.field.toUpper(), -1);
        }
    }
}

// ---------------------------------------------------------------- positions and groups

int GridModel::positionOfSourceRow(int sourceRow) const
{
    // Inverts order_ on the first call after it was marked invalid, so a series of lookups pays
    // for the pass once. With five source rows and order_ 4, 0, 2 the result is 1, -1, 2, -1, 0,
    // where -1 means the row is not displayed.
    if (!positionsValid_) {
        const int n = src_ ? src_->rowCount() : 0;
        positionOf_.fill(-1, n);
        for (int p = 0; p < order_.size(); ++p)
            if (order_[p] < n)
                positionOf_[order_[p]] = p;
        positionsValid_ = true;
    }
    return sourceRow >= 0 && sourceRow < positionOf_.size() ? positionOf_[sourceRow] : -1;
}

QModelIndex GridModel::indexOfPosition(int position, int column) const
{
    if (position < 0 || position >= order_.size() || column < 0 || column >= columns_.size())
        return {};
    // In a flat list the position is the row itself. Groups need the search below.
    if (!isGrouped())
        return createIndex(position, column, quintptr(0));
    // Finds the first leaf group that starts after the position; the one before it holds the row.
    // With leaf groups starting at 0, 3 and 7, position 5 stops at 7, steps back to 3 and becomes
    // row 2 of that group. This relies on leafGroups_ being ordered by first.
    const auto it = std::upper_bound(leafGroups_.cbegin(), leafGroups_.cend(), position,
                                     [this](int p, int g) { return p < groups_[g].first; });
    if (it == leafGroups_.cbegin())
        return {};
    const int g = *(it - 1);
    return createIndex(position - groups_[g].first, column, quintptr(g + 1));
}

int GridModel::positionOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const quintptr p = index.internalId();
    // Id 0 is the top level, which holds data rows only when nothing is grouped.
    if (p == 0)
        return isGrouped() ? -1 : index.row();
    const Group& g = groups_[int(p - 1)];
    // Only a leaf group contains data rows, and the row just past its count is the footer. Both
    // other cases have no position.
    if (g.level != groupCols_.size() - 1 || index.row() >= g.count)
        return -1;
    return g.first + index.row();
}

// Tells the kind from the row number alone: rows below the number of members are data or
// subgroups, and the one after them is the footer. A leaf group with count 4 has data in rows 0 to
// 3 and its footer in row 4. The index must be valid and belong to this model.
GridModel::RowKind GridModel::kindOf(const QModelIndex& index) const
{
    const quintptr p = index.internalId();
    if (p == 0)
        return isGrouped() ? GroupRow : DataRow;
    const Group& g = groups_[int(p - 1)];
    const bool leaf = g.level == groupCols_.size() - 1;
    const int n = leaf ? g.count : int(g.children.size());
    if (index.row() < n)
        return leaf ? DataRow : GroupRow;
    return GroupFooterRow;
}

// Gives the group that a group row stands for, not the group that contains it. Data rows and
// footers yield -1, which relies on leaf groups having no children.
int GridModel::groupOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || !isGrouped())
        return -1;
    const quintptr p = index.internalId();
    if (p == 0)
        return index.row() < topGroups_.size() ? topGroups_[index.row()] : -1;
    const Group& g = groups_[int(p - 1)];
    return index.row() < g.children.size() ? g.children[index.row()] : -1;
}

QModelIndex GridModel::indexOfGroup(int group, int column) const
{
    if (group < 0 || group >= groups_.size())
        return {};
    const Group& g = groups_[group];
    // A top-level group has parent -1, which becomes id 0. Every other group gets its parent's
    // number plus one, matching what index() creates.
    return createIndex(g.row, column, quintptr(g.parent + 1));
}

bool GridModel::hasGroupFooters() const
{
    // One column with a group summary is enough to give every group a footer row.
    for (const auto& c : columns_)
        if (c.groupFooter != Summary::None)
            return true;
    return false;
}

int GridModel::childCount(int group) const
{
    const Group& g = groups_[group];
    const bool leaf = g.level == groupCols_.size() - 1;
    return (leaf ? g.count : int(g.children.size())) + (hasGroupFooters() ? 1 : 0);
}

void GridModel::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= groups_.size())
        return;
    // allExpanded_ stands for every group without listing any. Before the first collapse the keys
    // of all present groups are written out, so that only the chosen one closes: with A, B and C
    // open, collapsing B leaves A and C in the set.
    if (allExpanded_ && !expanded) {
        for (const auto& g : groups_)
            expanded_.insert(g.key);
        allExpanded_ = false;
    }
    // Keys are stored instead of group numbers, which index into groups_ and do not identify a
    // group once that list is built again.
    if (expanded)
        expanded_.insert(groups_[group].key);
    else
        expanded_.remove(groups_[group].key);
}

bool GridModel::isGroupExpanded(int group) const
{
    return group >= 0 && group < groups_.size() && (allExpanded_ || expanded_.contains(groups_[group].key));
}

void GridModel::setAllGroupsExpanded(bool expanded)
{
    allExpanded_ = expanded;
    // With the flag off an empty set means that every group is collapsed; with it on the set is
    // not needed.
    expanded_.clear();
}

// ---------------------------------------------------------------- source signals

void GridModel::sourceReset()
{
    // modelAboutToBeReset began our reset and dropped the rows. A failed
    // fetch still ends the reset before the error goes on to the caller.
    mapColumns();
    truncateCaches(0);
    struct End {
        GridModel* m;
        ~End()
        {
            m->rebuildRows();
            m->endResetModel();
        }
    } end {this};
    // The end object is destroyed on leaving the function, so the rows are built after this fetch
    // and include what it brought in.
    if (needsAllRows())
        fetchRemaining();
}

void GridModel::sourceRowsInserted(const QModelIndex& parent, int first, int last)
{
    // Child rows of the source are not shown. Insertions during fetchRemaining are skipped because
    // the code that started the fetch rebuilds the rows afterwards.
    if (parent.isValid() || fetchingAll_)
        return;
    const int n = src_->rowCount();
    const bool appended = last == n - 1;
    // Rows before first keep their numbers, so only what is cached from there on is out of date.
    truncateCaches(first);
    if (appended && sortColumn_ < 0 && !isGrouped() && !needsAllRows()) {
        // Rows arriving at the end of an unsorted list join at the end.
        QVector<int> added;
        for (int r = first; r <= last; ++r)
            added.append(r);
        if (!added.isEmpty()) {
            // The announced range is in displayed positions and must be given before order_ grows:
            // with 50 rows shown, ten new ones are announced as 50 to 59.
            beginInsertRows({}, int(order_.size()), int(order_.size() + added.size() - 1));
            order_ += added;
            endInsertRows();
        }
        invalidateTotals();
        return;
    }
    // Sorted, grouped or inserted in the middle, the new rows may belong anywhere, so the whole
    // order is built again.
    if (needsAllRows())
        fetchRemaining();
    rebuild();
}

void GridModel::sourceRowsRemoved()
{
    truncateCaches(0);
    rebuild();
}

void GridModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft.parent().isValid())
        return;
    const int from = topLeft.row(), to = bottomRight.row();
    // Goes through all grid columns whatever the changed column range was, because that range
    // counts source columns. Only entries already cached are renewed.
    for (int c = 0; c < caches_.size(); ++c) {
        auto& cache = caches_[c];
        for (int r = from; r <= to; ++r) {
            if (r < cache.texts.size())
                cache.texts[r] = cellText(columns_[c], raw(r, c));
            // Texts are renewed just above, so the folded form is made from the new text. Where no
            // text is cached, it is worked out from the raw value.
            if (r < cache.folded.size())
                cache.folded[r] = foldTurkish(cache.texts.value(r, cellText(columns_[c], raw(r, c))));
            if (r < cache.keys.size())
                cache.keys[r] = keyOf(c, raw(r, c));
            cache.ranks.clear();
        }
    }
    // A changed value may move a row, hide it or put it in another group, so an in-place notice is
    // not enough.
    if (hasFilter() || sortColumn_ >= 0 || isGrouped()) {
        rebuild();
        return;
    }
    invalidateTotals();
    // Without sort, filter or grouping, source rows and positions coincide, so the source range
    // can be reported as it is, cut off at the last displayed row.
    const int last = std::min(to, int(order_.size()) - 1);
    if (from <= last && !columns_.isEmpty())
        emit dataChanged(index(from, 0), index(last, int(columns_.size()) - 1));
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columns_.size())
        return {};
    if (!parent.isValid()) {
        const int n = isGrouped() ? int(topGroups_.size()) : int(order_.size());
        return row < n ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    // Only column 0 carries children, as Qt's tree views expect.
    if (parent.column() != 0)
        return {};
    const int g = groupOf(parent);
    if (g < 0 || row >= childCount(g))
        return {};
    // Data, subgroup and footer rows of a group all get the same id; only their row number tells
    // them apart.
    return createIndex(row, column, quintptr(g + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The id names the containing group, and that group's own row and parent give the parent
    // index.
    const Group& g = groups_[int(child.internalId() - 1)];
    return createIndex(g.row, 0, quintptr(g.parent + 1));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return isGrouped() ? int(topGroups_.size()) : int(order_.size());
    if (parent.column() != 0)
        return 0;
    const int g = groupOf(parent);
    return g < 0 ? 0 : childCount(g);
}

int GridModel::columnCount(const QModelIndex&) const { return int(columns_.size()); }

bool GridModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    // Answers from groupOf without counting members, since views ask this for every row they draw.
    return parent.column() == 0 && groupOf(parent) >= 0;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const int column = index.column();
    const GridColumn& col = columns_[column];
    const RowKind kind = kindOf(index);
    // Answered before the split by kind, so it works for every valid index.
    if (role == RowKindRole)
        return int(kind);

    if (kind == GroupRow) {
        const int g = groupOf(index);
        switch (role) {
        case Qt::DisplayRole:
            return column == 0 ? groups_[g].caption : QString();
        case GroupLevelRole:
            return groups_[g].level;
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }
    if (kind == GroupFooterRow) {
        // A footer lies inside its group, so the id names the group directly; groupOf would return
        // -1 here.
        const int g = int(index.internalId() - 1);
        switch (role) {
        case Qt::DisplayRole:
            return groupFooterText(g, column);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return QBrush(QPalette().color(QPalette::Button));
        default:
            return {};
        }
    }

    const int position = positionOf(index);
    // value() returns -1 for a position outside order_, and the cell then stays empty.
    const int sourceRow = order_.value(position, -1);
    if (sourceRow < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The row number follows the displayed position, so numbering stays 1, 2, 3 after sorting
        // and runs on across groups.
        return col.rowNumber ? QString::number(position + 1) : text(sourceRow, column);
    case Qt::EditRole:
    case RawValueRole:
        return col.rowNumber ? QVariant(position + 1) : raw(sourceRow, column);
    case Qt::TextAlignmentRole: {
        bool right = showsNumbers(col);
        // Where the column itself does not settle it, the cell's value decides. Codes, yes/no and
        // date columns are left out because their raw value may be a number while something else
        // is displayed.
        if (!right && col.codes.isEmpty() && !col.yesNo && col.dateFormat.isEmpty())
            right = isNumber(raw(sourceRow, column));
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::DecorationRole: {
        if (!col.codes.isEmpty()) {
            bool ok = false;
            const int code = raw(sourceRow, column).toInt(&ok);
            // A value that is not an integer, or a code without an icon, falls through to the
            // column's own icon.
            const auto it = ok ? col.codes.constFind(code) : col.codes.constEnd();
            if (it != col.codes.constEnd() && !it->icon.isNull())
                return it->icon;
        }
        if (!col.icon.isNull())
            return col.icon;
        return {};
    }
    case SourceRowRole:
        return sourceRow;
    case PositionRole:
        return position;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return rowStyle_ ? rowStyle_(sourceRow, role) : QVariant();
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].caption;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Footers can be seen but not selected, so selection stays on data and group rows.
    switch (kindOf(index)) {
    case GroupRow:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case GroupFooterRow:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    default:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }
}

bool GridModel::canFetchChunk() const
{
    // Chunks are for plain scrolling. They are refused while a full fetch is running and when all
    // rows are needed anyway.
    return src_ && !fetchingAll_ && !needsAllRows() && src_->canFetchMore({});
}

void GridModel::fetchChunk()
{
    // Checks again, so callers need not ask first. The rows arrive through rowsInserted and are
    // added by sourceRowsInserted.
    if (canFetchChunk())
        src_->fetchMore({});
}

}  // namespace velora::grid
