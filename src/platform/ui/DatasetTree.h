#pragma once
// A tree over a dataset whose rows name their parent row: a key field, a
// parent field and the parent value of the top-level rows. One column shows
// a field of each row (optionally edited in place); siblings are ordered by
// key. A row whose parent is not among the rows shows at the top level, so
// no row is ever out of reach. The tree follows the dataset as rows are
// added, changed, removed or re-read.

#include <QAbstractItemModel>
#include <QPointer>
#include <QVector>

class QTreeView;

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {

class DatasetTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    DatasetTreeModel(dataset::Dataset* dataset, const QString& keyField, const QString& parentField,
                     const QVariant& rootValue, const QString& displayField, QObject* parent = nullptr);

    dataset::Dataset* dataset() const { return ds_; }
    // Edits go into the dataset's row (put in edit, not posted: the row is
    // posted when another row becomes current or the window saves).
    void setEditable(bool on) { editable_ = on; }

    QModelIndex indexOfRow(int datasetRow) const;
    int datasetRow(const QModelIndex& index) const;  // -1 when invalid

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Node {
        int row = -1;     // dataset row
        int parent = -1;  // node index, -1: top level
        QVariant key;
        QVariant parentKey;
        QVector<int> children;
    };
    void rebuild();
    void rowChanged(int row);
    const QVector<int>& childrenOf(int node) const { return node < 0 ? top_ : nodes_[node].children; }

    QPointer<dataset::Dataset> ds_;
    QString keyField_;
    QString parentField_;
    QVariant rootValue_;
    QString displayField_;
    bool editable_ = false;
    bool resetting_ = false;
    bool fetchQueued_ = false;
    QVector<Node> nodes_;      // one per dataset row, same index
    QVector<int> top_;
    QVector<int> positions_;   // node -> position among its siblings
};

// Keeps the tree's current item and the dataset's current row together, and
// expands the whole tree whenever it is rebuilt. Call it once the view shows
// the model.
void linkTree(QTreeView* view, DatasetTreeModel* model);

}  // namespace velora::ui
