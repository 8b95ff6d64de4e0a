// The rows of the grid model: values and their cached texts, folded texts,
// collation keys and ranks; the filter, the sort and the group structure;
// and the totals of the footer and the group footers.

#include "platform/dataset/DatasetModel.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace velora::grid {

namespace {

// Raises a bool for the length of a scope and lowers it on every way out, an exception included.
// It writes false rather than the former value, so it must not be nested on one flag;
// fetchRemaining tests the flag before making one.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

QString columnCaption(const GridColumn& c) { return c.caption.isEmpty() ? c.field : c.caption; }

// A per-row cache grown to n rows: only the rows it lacks are made.
template <class T, class Make>
const QVector<T>& extendedTo(QVector<T>& cache, qsizetype n, Make make)
{
    // Length alone tells what is cached: rows already present are never made again and a cache
    // longer than n is returned as it is. Whoever changes or removes rows must therefore cut or
    // clear the caches first, as truncateCaches and invalidateTexts do.
    if (cache.size() < n) {
        cache.reserve(n);
        for (qsizetype r = cache.size(); r < n; ++r)
            cache.append(make(r));
    }
    return cache;
}

}  // namespace

// ---------------------------------------------------------------- values and caches

QVariant GridModel::raw(int sourceRow, int column) const
{
    // A computed column wins over any stored field. After that the dataset is read directly when
    // there is one, and only otherwise the source model. The row is not checked here, so callers
    // pass one below the source's row count.
    if (column >= 0 && column < columns_.size() && columns_[column].compute)
        return columns_[column].compute(sourceRow);
    if (dsModel_) {
        const int f = dsField_.value(column, -1);
        const dataset::Dataset* ds = dsModel_->dataset();
        return f >= 0 && ds ? ds->value(sourceRow, f) : QVariant();
    }
    const int s = srcCol_.value(column, -1);
    return s >= 0 && src_ ? src_->data(src_->index(sourceRow, s), Qt::DisplayRole) : QVariant();
}

QVariant GridModel::rawValue(int sourceRow, int column) const
{
    // The checked way to raw: a column or row out of range, or no source model, gives an invalid
    // QVariant.
    if (column < 0 || column >= columns_.size() || !src_ || sourceRow < 0 || sourceRow >= src_->rowCount())
        return QVariant();
    return raw(sourceRow, column);
}

QString GridModel::text(int sourceRow, int column) const
{
    if (column < 0 || column >= columns_.size() || !src_ || sourceRow < 0 || sourceRow >= src_->rowCount())
        return QString();
    // A row number depends on the current filter and sort, not on the row, so it is worked out
    // from the position each time and never cached. Position 0 shows as "1"; a negative position,
    // for a row without a place, shows nothing.
    if (columns_[column].rowNumber) {
        const int p = positionOfSourceRow(sourceRow);
        return p < 0 ? QString() : QString::number(p + 1);
    }
    const auto& cache = caches_[column].texts;
    // The cache serves only the rows it already reaches. Beyond that this one cell is formatted
    // alone, so that asking for a single text does not format the whole column.
    if (sourceRow < cache.size())
        return cache[sourceRow];
    return cellText(columns_[column], raw(sourceRow, column));
}

GridModel::SortKey GridModel::keyOf(int column, const QVariant& value) const
{
    SortKey k;
    // Null values keep the default key, so they compare equal to each other and fall into one
    // group.
    if (value.isNull() || !value.isValid())
        return k;
    const GridColumn& col = columns_[column];
    // Yes/no columns sort by the words they show, not by the stored value.
    if (col.yesNo) {
        k.kind = 2;
        k.text = turkishSortKey(cellText(col, value));
        return k;
    }
    // Kind 1 compares by number, kind 2 by text. The number is assumed here and taken back at the
    // end when no numeric reading is found.
    k.kind = 1;
    switch (value.typeId()) {
    case QMetaType::QDate:
        // Whole days as a number: 1 and 2 January 2000 become 2451545 and 2451546.
        k.number = double(value.toDate().toJulianDay());
        return k;
    case QMetaType::QTime:
        k.number = value.toTime().msecsSinceStartOfDay();
        return k;
    case QMetaType::QDateTime:
        k.number = double(value.toDateTime().toMSecsSinceEpoch());
        return k;
    case QMetaType::Bool:
        k.number = value.toBool() ? 1 : 0;
        return k;
    default:
        break;
    }
    if (isNumber(value)) {
        k.number = value.toDouble();
        return k;
    }
    // A coded column may hold its codes as text. Read as integers, "9" comes before "10", which
    // text order would reverse. A value that does not parse goes on to the text key below.
    if (!col.codes.isEmpty()) {
        bool ok = false;
        k.number = value.toInt(&ok);
        if (ok)
            return k;
    }
    k.kind = 2;
    k.text = turkishSortKey(value.toString());
    return k;
}

int GridModel::compare(const SortKey& a, const SortKey& b)
{
    // The kind decides first, so in a column of mixed values all numbers come before all texts in
    // ascending order, and number and text are never compared with each other.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.kind == 2)
        return a.text.compare(b.text);
    return 0;
}

const QVector<QString>& GridModel::texts(int column) const
{
    const GridColumn& col = columns_[column];
    return extendedTo(caches_[column].texts, src_ ? src_->rowCount() : 0,
                      [&](qsizetype r) { return cellText(col, raw(int(r), column)); });
}

const QVector<QString>& GridModel::folded(int column) const
{
    // Folded from the displayed texts, not the raw values, so a filter matches what the user sees
    // in the cell.
    const auto& t = texts(column);
    return extendedTo(caches_[column].folded, t.size(), [&](qsizetype r) { return foldTurkish(t[r]); });
}

const QVector<GridModel::SortKey>& GridModel::keys(int column) const
{
    // Keys come from the raw values, so dates and amounts sort by value whatever their display
    // pattern.
    return extendedTo(caches_[column].keys, src_ ? src_->rowCount() : 0,
                      [&](qsizetype r) { return keyOf(column, raw(int(r), column)); });
}

const QVector<int>& GridModel::ranks(int column) const
{
    const auto& k = keys(column);
    auto& r = caches_[column].ranks;
    // One new row can shift the rank of every other, so ranks are never extended: a length
    // different from that of the keys makes them all anew.
    if (r.size() != k.size()) {
        // Sorting the keys once lets every later sort and grouping compare
        // integers only.
        QVector<int> order(k.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&k](int a, int b) { return compare(k[a], k[b]) < 0; });
        r.resize(k.size());
        int rank = 0;
        // Equal keys share a rank and the next different key gets the next integer: keys 5, 3, 5,
        // 9 give ranks 1, 0, 1, 2. The sort above need not be stable, since the order among equal
        // keys does not show in the ranks.
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (i > 0 && compare(k[order[i - 1]], k[order[i]]) != 0)
                ++rank;
            r[order[i]] = rank;
        }
    }
    return r;
}

void GridModel::truncateCaches(int rows)
{
    // Keeps what is cached for the first `rows` rows. Ranks go entirely: if the source shrank from
    // 10 rows to 8 and grew back to 10, the length test in ranks() would take the old ones for
    // current.
    for (auto& c : caches_) {
        c.ranks.clear();
        if (c.texts.size() > rows)
            c.texts.resize(rows);
        if (c.folded.size() > rows)
            c.folded.resize(rows);
        if (c.keys.size() > rows)
            c.keys.resize(rows);
    }
    positionsValid_ = false;
}

void GridModel::invalidateTexts()
{
    // Emptying the caches is what forces extendedTo to make every row again.
    for (auto& c : caches_) {
        c.texts.clear();
        c.folded.clear();
        c.keys.clear();
        c.ranks.clear();
    }
    invalidateTotals();
    if (hasFilter() || isGrouped())
        rebuild();  // matches and group captions follow the texts
}

// ---------------------------------------------------------------- filter, sort, group

void GridModel::setFilter(int column, const QString& text)
{
    if (column < 0 || column >= columns_.size() || columns_[column].rowNumber)
        return;
    // A missing entry reads as an empty string, so clearing a filter that is not set also ends
    // here, without a reset of the model.
    if (filterText_.value(column) == text)
        return;
    // With filtering done outside, the text is only kept and announced. filterFold_ stays empty,
    // so hasFilter() is false and no row is dropped here.
    if (filterOutside_) {
        if (text.isEmpty())
            filterText_.remove(column);
        else
            filterText_.insert(column, text);
        emit filterChanged();
        return;
    }
    if (text.isEmpty()) {
        filterText_.remove(column);
        filterFold_.remove(column);
    } else {
        filterText_.insert(column, text);
        filterFold_.insert(column, foldTurkish(text));
    }
    // Comes after the filter is stored, because needsAllRows looks at it. Without the fetch,
    // matches in rows not yet loaded would be missing.
    if (needsAllRows())
        fetchRemaining();
    rebuild();
}

void GridModel::clearFilters()
{
    if (filterText_.isEmpty())
        return;
    filterText_.clear();
    if (filterOutside_) {
        emit filterChanged();
        return;
    }
    filterFold_.clear();
    rebuild();
}

void GridModel::setFilterOutside(bool on)
{
    if (on == filterOutside_)
        return;
    // Texts entered under one mode do not carry over to the other. They are dropped without
    // filterChanged being emitted.
    filterText_.clear();
    filterFold_.clear();
    filterOutside_ = on;
    rebuild();
}

bool GridModel::hasFilter() const { return !filterFold_.isEmpty(); }

void GridModel::setSort(int column, Qt::SortOrder order)
{
    // Any negative column means unsorted; a column out of range or the row-number column is turned
    // into that.
    if (column >= columns_.size() || (column >= 0 && columns_[column].rowNumber))
        column = -1;
    // While unsorted, a change of direction alone changes nothing and is not stored.
    if (column == sortColumn_ && (column < 0 || order == sortOrder_))
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    if (needsAllRows())
        fetchRemaining();
    rebuild();
}

void GridModel::setGrouping(const QVector<int>& columns)
{
    // The order of the list is the nesting order, so it is kept, while duplicates and unusable
    // columns drop out: {2, 2, 0} becomes {2, 0} when both columns are valid.
    QVector<int> valid;
    for (int c : columns)
        if (c >= 0 && c < columns_.size() && !columns_[c].rowNumber && !valid.contains(c))
            valid.append(c);
    if (valid == groupCols_)
        return;
    groupCols_ = valid;
    if (needsAllRows())
        fetchRemaining();
    rebuild();
}

bool GridModel::needsAllRows() const
{
    if (hasFilter() || sortColumn_ >= 0 || isGrouped())
        return true;
    for (const auto& c : columns_) {
        // A footer total needs every row unless it was handed in through setFooterTotals.
        if (c.footer != Summary::None && !footerGiven(c))
            return true;
        // Group footers are read only while grouped (above).
        if (c.groupFooter != Summary::None && footerTotals_.isEmpty())
            return true;
    }
    return false;
}

void GridModel::fetchAllRows()
{
    if (fetchRemaining())
        rebuild();
}

bool GridModel::fetchRemaining()
{
    // The flag stops a second fetch from starting inside the first, should a signal sent while
    // rows arrive lead back here.
    if (!src_ || fetchingAll_ || !src_->canFetchMore({}))
        return false;
    const int before = src_->rowCount();
    Flag busy(fetchingAll_);
    if (dsModel_ && dsModel_->dataset()) {
        dsModel_->dataset()->fetchAll();
    } else {
        int had;
        // Ends also when a fetch brings no new row, since a source that goes on claiming more
        // would otherwise keep the loop running forever.
        do {
            had = src_->rowCount();
            src_->fetchMore({});
        } while (src_->canFetchMore({}) && src_->rowCount() > had);
    }
    // True only when the row count changed; fetchAllRows rebuilds on that alone, while the setters
    // rebuild in any case.
    return src_->rowCount() != before;
}

void GridModel::rebuild()
{
    // The reset makes all existing indexes invalid, so every change to the order and the groups
    // has to lie between these two calls.
    beginResetModel();
    rebuildRows();
    endResetModel();
}

void GridModel::rebuildRows()
{
    // The steps build on each other: filter the source rows into order_, sort them, cut the sorted
    // list into groups, then drop the totals, which refer to positions in it.
    order_.clear();
    groups_.clear();
    topGroups_.clear();
    leafGroups_.clear();
    positionsValid_ = false;
    const int n = src_ ? src_->rowCount() : 0;

    struct Condition {
        const QVector<QString>* texts;
        QString needle;
    };
    QVector<Condition> conditions;
    // The cached vectors are pointed to, not copied. A row has to contain the needle of every
    // filtered column; with no filter all rows pass.
    for (auto it = filterFold_.cbegin(); it != filterFold_.cend(); ++it)
        conditions.append({&folded(it.key()), it.value()});
    order_.reserve(n);
    for (int r = 0; r < n; ++r) {
        bool pass = true;
        for (const auto& c : conditions) {
            if (!(*c.texts)[r].contains(c.needle)) {
                pass = false;
                break;
            }
        }
        if (pass)
            order_.append(r);
    }

    const bool sorting = sortColumn_ >= 0;
    if (sorting || isGrouped()) {
        QVector<const int*> groupRanks;
        for (int g : groupCols_)
            groupRanks.append(ranks(g).constData());
        const int* sortRanks = sorting ? ranks(sortColumn_).constData() : nullptr;
        const bool descending = sortOrder_ == Qt::DescendingOrder;
        // Group columns come first and always ascend; only the sort column follows the chosen
        // direction. Rows equal in everything keep their source order, also when descending,
        // because the comparison is turned round and not the result.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            for (const int* k : groupRanks) {
                if (k[a] != k[b])
                    return k[a] < k[b];
            }
            if (sortRanks && sortRanks[a] != sortRanks[b])
                return descending ? sortRanks[a] > sortRanks[b] : sortRanks[a] < sortRanks[b];
            return false;
        });
    }
    // Needs the sort above: only then do rows of the same group stand next to each other.
    if (isGrouped())
        buildGroups(0, -1, 0, int(order_.size()), QString());
    invalidateTotals();
}

void GridModel::buildGroups(int level, int parent, int first, int last, const QString& parentKey)
{
    const int column = groupCols_[level];
    const auto& k = ranks(column);
    const GridColumn& col = columns_[column];
    const bool leaf = level == groupCols_.size() - 1;
    int i = first;
    while (i < last) {
        // Finds the run of equal ranks starting at i. With ranks 0, 0, 1 the groups are first 0,
        // count 2 and first 2, count 1.
        int j = i + 1;
        while (j < last && k[order_[i]] == k[order_[j]])
            ++j;
        Group g;
        g.parent = parent;
        g.level = level;
        g.first = i;
        g.count = j - i;
        const QString value = cellText(col, raw(order_[i], column));
        // The key is the path of values from the top level down. The separator keeps "ab" under
        // "c" apart from "a" under "bc".
        g.key = parentKey + QChar(0x1F) + value;
        g.caption = QStringLiteral("%1 : %2 (%3)").arg(columnCaption(col), value).arg(g.count);
        const int id = int(groups_.size());
        // `row` is the place among the siblings, taken before the group is added to its parent's
        // list.
        if (parent < 0) {
            g.row = int(topGroups_.size());
            topGroups_.append(id);
        } else {
            g.row = int(groups_[parent].children.size());
            groups_[parent].children.append(id);
        }
        // Copied because g is moved from on the next line, and a reference into groups_ would not
        // survive the groups appended by the recursion.
        const QString key = g.key;
        groups_.append(std::move(g));
        if (leaf)
            leafGroups_.append(id);
        else
            buildGroups(level + 1, id, i, j, key);
        i = j;
    }
}

// ---------------------------------------------------------------- totals

void GridModel::invalidateTotals()
{
    footersValid_ = false;
    groupFooterTexts_.clear();
    emit totalsChanged();
}

double GridModel::sum(int column, int first, int count) const
{
    // `first` and `count` are positions in order_, not source rows. Raw values are added, so
    // rounding in the display does not enter the total.
    double sum = 0;
    for (int p = first; p < first + count; ++p) {
        const QVariant v = raw(order_[p], column);
        if (!v.isNull())
            sum += v.toDouble();
    }
    return sum;
}

void GridModel::setFooterTotals(const QHash<QString, double>& totals)
{
    footerTotals_ = totals;
    invalidateTotals();
}

bool GridModel::footerGiven(const GridColumn& column) const
{
    // Given totals stand only while no filter works inside the grid; once it hides rows, the total
    // is taken from those left.
    return (column.footer == Summary::Sum || column.footer == Summary::Count) && !hasFilter()
        && footerTotals_.contains(column.field);
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= columns_.size())
        return QString();
    // The first request after an invalidation fills the footers of all columns; those without a
    // summary stay empty.
    if (!footersValid_) {
        footerTexts_ = QVector<QString>(columns_.size());
        for (int c = 0; c < columns_.size(); ++c) {
            const GridColumn& col = columns_[c];
            if (footerGiven(col))
                footerTexts_[c] = summaryText(col, col.footerPattern, footerTotals_.value(col.field),
                                              col.footer == Summary::Count);
            else if (col.footer == Summary::Count)
                footerTexts_[c] = summaryText(col, col.footerPattern, double(order_.size()), true);
            else if (col.footer == Summary::Sum)
                footerTexts_[c] = summaryText(col, col.footerPattern, sum(c, 0, int(order_.size())), false);
        }
        footersValid_ = true;
    }
    return footerTexts_[column];
}

QString GridModel::groupFooterText(int group, int column) const
{
    if (group < 0 || group >= groups_.size() || column < 0 || column >= columns_.size())
        return QString();
    const GridColumn& col = columns_[column];
    if (col.groupFooter == Summary::None)
        return QString();
    // Group and column packed into one number: group 3, column 2 gives 3 * 65536 + 2 = 196610.
    // This stays unique while columns are below 65536.
    const qint64 key = (qint64(group) << 16) | column;
    auto it = groupFooterTexts_.constFind(key);
    if (it != groupFooterTexts_.constEnd())
        return *it;
    const Group& g = groups_[group];
    const QString text = col.groupFooter == Summary::Count
                             ? summaryText(col, col.groupFooterPattern, g.count, true)
                             : summaryText(col, col.groupFooterPattern, sum(column, g.first, g.count), false);
    groupFooterTexts_.insert(key, text);
    return text;
}


}  // namespace velora::grid
