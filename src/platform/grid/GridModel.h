#pragma once
// The model the grid's views show: the rows of a source table model narrowed
// by the filter row, sorted, and arranged under group rows (each group ending
// in a group footer row when a column sums per group).
//
// Everything works on arrays of source row numbers: the filter walks a cached
// folded text per filtered column, sorting compares cached keys, and groups
// are runs of equal keys in the sorted order, so each step costs O(n log n)
// at most and never creates model indexes per row. Texts and keys are cached
// per column for the rows read so far and extended when further rows arrive.
//
// Tree shape: without grouping the data rows sit at the root. With grouping
// the root holds the top-level groups; a group holds its subgroups, or (at
// the last level) its data rows, followed by its footer row. An index's
// internal id is its parent group + 1 (0: the root).

#include "platform/grid/DataGrid.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QVector>

namespace velora::dataset {
class DatasetModel;
}

namespace velora::grid {

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        RowKindRole = Qt::UserRole + 1,  // RowKind
        SourceRowRole,                   // data rows: the source row
        PositionRole,                    // data rows: position among the data rows, from 0
        RawValueRole,                    // data rows: the source value
        GroupLevelRole,                  // group rows: level, from 0
    };
    enum RowKind { DataRow, GroupRow, GroupFooterRow };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setSource(QAbstractItemModel* model);
    QAbstractItemModel* source() const { return src_; }
    void setColumns(const QList<GridColumn>& columns);
    // Colours of a data row (Qt::BackgroundRole, Qt::ForegroundRole) by its source row.
    void setRowStyle(std::function<QVariant(int sourceRow, int role)> style) { rowStyle_ = std::move(style); }
    const QList<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int c) { return columns_[c]; }

    // The rows of every step below are rebuilt at once.
    void setFilter(int column, const QString& text);  // empty: no condition
    QString filter(int column) const { return filterText_.value(column); }
    void clearFilters();
    bool hasFilter() const;
    // The typed texts are kept and announced (filterChanged) but narrow no
    // rows: the source filters itself, e.g. a list that filters in the database.
    void setFilterOutside(bool on);
    bool filterOutside() const { return filterOutside_; }
    void setSort(int column, Qt::SortOrder order);  // column -1: source order
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    void setGrouping(const QVector<int>& columns);
    const QVector<int>& grouping() const { return groupCols_; }
    bool isGrouped() const { return !groupCols_.isEmpty(); }

    // Reads every row of the source (a lazily fetching source otherwise
    // delivers rows as the views scroll).
    void fetchAllRows();
    // True when the current filter, sort, grouping or totals need every row.
    bool needsAllRows() const;
    // Further rows of a lazily fetching source, one chunk at a time. The
    // views themselves never fetch (a tree view would read chunk after chunk
    // on every layout); the grid asks when the last row comes into view.
    bool canFetchChunk() const;
    void fetchChunk();

    // Data rows in display order.
    int dataRowCount() const { return int(order_.size()); }
    int sourceRowAt(int position) const { return position >= 0 && position < order_.size() ? order_[position] : -1; }
    int positionOfSourceRow(int sourceRow) const;  // -1 when filtered out
    QModelIndex indexOfPosition(int position, int column = 0) const;
    int positionOf(const QModelIndex& index) const;  // -1 unless a data row
    RowKind kindOf(const QModelIndex& index) const;
    int groupOf(const QModelIndex& index) const;  // group number of a group row, else -1

    QString text(int sourceRow, int column) const;  // display text
    QVariant rawValue(int sourceRow, int column) const;
    QString footerText(int column) const;
    // Footer sums of the whole source given from outside, by field (e.g. from
    // an aggregate statement), so the footer needs no further rows read. They
    // stand while the filter row narrows nothing; a filtered grid sums the
    // rows it shows.
    void setFooterTotals(const QHash<QString, double>& totals);
    QString groupFooterText(int group, int column) const;
    // Sum of a column over the data rows at positions [first, first + count).
    double sum(int column, int first, int count) const;

    // Groups: caption, level and the range of data-row positions they cover.
    struct Group {
        int parent = -1;  // parent group, -1 at the top
        int row = 0;      // row under the parent
        int level = 0;
        int first = 0;  // first data-row position
        int count = 0;  // data rows
        QVector<int> children;  // subgroups; empty at the last level
        QString key;            // path of group values, identifies the group across rebuilds
        QString caption;        // "Caption : value (n)"
    };
    const QVector<Group>& groups() const { return groups_; }
    const QVector<int>& topGroups() const { return topGroups_; }
    QModelIndex indexOfGroup(int group, int column = 0) const;
    bool hasGroupFooters() const;

    // Expanded groups, remembered by key so rebuilt groups keep their state.
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    void setAllGroupsExpanded(bool expanded);
    bool allGroupsExpanded() const { return allExpanded_; }

    // The number formats or texts of columns changed: drop their cached texts.
    void invalidateTexts();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override { setSort(column, order); }

signals:
    void totalsChanged();  // footer texts may have changed
    void filterChanged();  // with the filter outside: a typed text changed

private:
    struct SortKey {
        quint8 kind = 0;  // 0 null, 1 number, 2 text
        double number = 0;
        QString text;
    };
    struct ColumnCache {
        QVector<QString> texts;   // display texts of source rows [0, texts.size())
        QVector<QString> folded;  // folded display texts
        QVector<SortKey> keys;
        QVector<int> ranks;  // order of the keys as integers (equal keys, equal ranks)
    };

    void mapColumns();
    QVariant raw(int sourceRow, int column) const;
    SortKey keyOf(int column, const QVariant& value) const;
    static int compare(const SortKey& a, const SortKey& b);
    const QVector<QString>& texts(int column) const;
    const QVector<QString>& folded(int column) const;
    const QVector<SortKey>& keys(int column) const;
    const QVector<int>& ranks(int column) const;
    void truncateCaches(int rows);
    bool rowPasses(int sourceRow) const;
    bool fetchRemaining();  // true when rows were added
    void rebuild();
    void rebuildRows();
    void buildGroups(int level, int parent, int first, int last, const QString& parentKey);
    void invalidateTotals();
    bool footerGiven(const GridColumn& column) const;
    int childCount(int group) const;

    // source signals
    void sourceReset();
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QAbstractItemModel* src_ = nullptr;
    dataset::DatasetModel* dsModel_ = nullptr;
    QList<QMetaObject::Connection> srcConnections_;
    QList<GridColumn> columns_;
    QVector<int> srcCol_;   // grid column -> source column, -1 when none
    QVector<int> dsField_;  // grid column -> dataset field (fast path), -1 when none
    std::function<QVariant(int sourceRow, int role)> rowStyle_;

    QHash<int, QString> filterText_;  // column -> typed text
    QHash<int, QString> filterFold_;  // column -> folded text
    bool filterOutside_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QVector<int> groupCols_;

    QVector<int> order_;  // display position -> source row
    mutable QVector<int> positionOf_;  // source row -> display position (built on demand)
    mutable bool positionsValid_ = false;
    QVector<Group> groups_;
    QVector<int> topGroups_;
    QVector<int> leafGroups_;  // last-level groups in display order
    QSet<QString> expanded_;
    bool allExpanded_ = false;

    mutable QVector<ColumnCache> caches_;
    mutable QVector<QString> footerTexts_;
    mutable bool footersValid_ = false;
    QHash<QString, double> footerTotals_;
    mutable QHash<qint64, QString> groupFooterTexts_;  // group << 16 | column
    bool fetchingAll_ = false;
};

}  // namespace velora::grid
