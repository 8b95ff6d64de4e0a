/*
 * Turns the flat rows of a dataset into a tree and keeps a view's current item in step with the
 * dataset's current row. rebuild() reads the key and parent fields into nodes_, links and sorts
 * them, and fills top_ and positions_; the model's methods then answer from these arrays, with the
 * dataset row as the internal id of an index. The dataset's signals wrap rebuild() in a model
 * reset, while a change that leaves a row in its place is passed on as dataChanged. linkTree()
 * joins the two current positions through a shared busy flag.
 */
#include "platform/ui/DatasetTree.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QHash>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace velora::ui {

using dataset::Dataset;

DatasetTreeModel::DatasetTreeModel(Dataset* dataset, const QString& keyField, const QString& parentField,
                                   const QVariant& rootValue, const QString& displayField, QObject* parent)
    : QAbstractItemModel(parent)
    , ds_(dataset)
    , keyField_(keyField)
    , parentField_(parentField)
    , rootValue_(rootValue)
    , displayField_(displayField)
{
    // begin and end form a bracket around a change of the dataset. resetting_ folds overlapping
    // announcements into one model reset: a second begin is ignored, the first end closes it, and
    // an end without a begin does nothing.
    auto begin = [this] {
        if (!resetting_) {
            resetting_ = true;
            beginResetModel();
        }
    };
    auto end = [this] {
        if (resetting_) {
            // The nodes are replaced before endResetModel(), because views ask for the new
            // structure as soon as that is called.
            rebuild();
            resetting_ = false;
            endResetModel();
        }
    };
    connect(ds_, &Dataset::aboutToReset, this, begin);
    connect(ds_, &Dataset::reset, this, end);
    connect(ds_, &Dataset::rowAboutToBeInserted, this, begin);
    connect(ds_, &Dataset::rowInserted, this, end);
    connect(ds_, &Dataset::rowAboutToBeRemoved, this, begin);
    connect(ds_, &Dataset::rowRemoved, this, end);
    connect(ds_, &Dataset::rowsAboutToBeAppended, this, begin);
    connect(ds_, &Dataset::rowsAppended, this, end);
    connect(ds_, &Dataset::rowChanged, this, &DatasetTreeModel::rowChanged);
    rebuild();
}

void DatasetTreeModel::rebuild()
{
    // Clearing comes before the checks, so a closed dataset or an unknown field name leaves an
    // empty tree rather than the previous rows.
    nodes_.clear();
    top_.clear();
    positions_.clear();
    if (!ds_ || !ds_->isActive())
        return;
    const int keyAt = ds_->fieldIndex(keyField_);
    const int parentAt = ds_->fieldIndex(parentField_);
    if (keyAt < 0 || parentAt < 0)
        return;
    const int n = ds_->rowCount();
    nodes_.resize(n);
    // Keys are matched as text, so 5 in a 32-bit and in a 64-bit field are the same key. With
    // duplicate keys the later row takes the children; a row with a null key can have none.
    QHash<QString, int> byKey;
    for (int r = 0; r < n; ++r) {
        Node& node = nodes_[r];
        node.row = r;
        node.key = ds_->value(r, keyAt);
        node.parentKey = ds_->value(r, parentAt);
        if (!node.key.isNull())
            byKey.insert(node.key.toString(), r);
    }
    for (int r = 0; r < n; ++r) {
        Node& node = nodes_[r];
        node.parent = -1;
        // With a root value of 0, a row whose parent is 0 stays at the top; so does one whose
        // parent is 7 when no row has key 7, as the look-up then gives -1.
        if (!sameKey(node.parentKey, rootValue_) && !node.parentKey.isNull())
            node.parent = byKey.value(node.parentKey.toString(), -1);
        if (node.parent == r)
            node.parent = -1;
    }
    // A ring of rows naming each other as parents would hang from nothing:
    // its first row goes to the top level.
    for (int r = 0; r < n; ++r) {
        // Climbs from r until it leaves the top (-1) or meets a row again. With 0 under 1 and 1
        // under 0, the climb from 0 returns to 0, which is cut loose; row 1 then hangs under it.
        // Starting outside a ring, the row cut is the one where the climb entered it, not r.
        QVector<bool> seen(n, false);
        int at = r;
        while (at >= 0 && !seen[at]) {
            seen[at] = true;
            at = nodes_[at].parent;
        }
        if (at >= 0)
            nodes_[at].parent = -1;
    }
    // Children are listed only after the rings are cut, so each row lands in exactly one list.
    for (int r = 0; r < n; ++r)
        (nodes_[r].parent < 0 ? top_ : nodes_[nodes_[r].parent].children).append(r);
    // Numeric order, null keys last. Equal keys, and texts that are no numbers and so count as 0,
    // keep the order of the dataset.
    auto byKeyOrder = [this](int a, int b) {
        const QVariant& x = nodes_[a].key;
        const QVariant& y = nodes_[b].key;
        if (x.isNull() != y.isNull())
            return y.isNull();
        return x.toLongLong() < y.toLongLong() || (x.toLongLong() == y.toLongLong() && a < b);
    };
    // The inverse of the sorted lists: top_ = {4, 0, 2} gives positions_[4] = 0, positions_[0] = 1
    // and positions_[2] = 2. indexOfRow() needs it to avoid a search.
    positions_.resize(n);
    auto order = [&](QVector<int>& list) {
        std::sort(list.begin(), list.end(), byKeyOrder);
        for (int i = 0; i < list.size(); ++i)
            positions_[list[i]] = i;
    };
    order(top_);
    for (Node& node : nodes_)
        order(node.children);

    // A tree needs every row; the arrival of the rest rebuilds the tree.
    dataset::fetchRestLater(this, ds_, fetchQueued_);
}

void DatasetTreeModel::rowChanged(int row)
{
    if (resetting_ || row < 0 || row >= nodes_.size() || !ds_)
        return;
    const Node& node = nodes_[row];
    // A new key or parent can move this row and others to another place, so the whole tree is
    // rebuilt; otherwise the item is just repainted.
    if (!sameKey(node.key, ds_->value(row, keyField_)) || !sameKey(node.parentKey, ds_->value(row, parentField_))) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    const QModelIndex at = indexOfRow(row);
    emit dataChanged(at, at);
}

// An invalid index for -1 is what parent() relies on to report a top-level row.
QModelIndex DatasetTreeModel::indexOfRow(int datasetRow) const
{
    if (datasetRow < 0 || datasetRow >= nodes_.size())
        return {};
    return createIndex(positions_[datasetRow], 0, quintptr(datasetRow));
}

int DatasetTreeModel::datasetRow(const QModelIndex& index) const
{
    // The internal id means a dataset row only in indexes of this model, hence the check of the
    // owner.
    if (!index.isValid() || index.model() != this)
        return -1;
    return int(index.internalId());
}

QModelIndex DatasetTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int p = parent.isValid() ? datasetRow(parent) : -1;
    if (parent.isValid() && p < 0)
        return {};
    const QVector<int>& list = childrenOf(p);
    if (row >= list.size())
        return {};
    return createIndex(row, 0, quintptr(list[row]));
}

QModelIndex DatasetTreeModel::parent(const QModelIndex& child) const
{
    const int r = datasetRow(child);
    if (r < 0 || r >= nodes_.size())
        return {};
    return indexOfRow(nodes_[r].parent);
}

int DatasetTreeModel::rowCount(const QModelIndex& parent) const
{
    // By the convention of Qt's tree models, children hang from column 0 only.
    if (parent.column() > 0)
        return 0;
    const int p = parent.isValid() ? datasetRow(parent) : -1;
    if (parent.isValid() && (p < 0 || p >= nodes_.size()))
        return 0;
    return int(childrenOf(p).size());
}

int DatasetTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant DatasetTreeModel::data(const QModelIndex& index, int role) const
{
    const int r = datasetRow(index);
    if (r < 0 || !ds_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return ds_->value(r, displayField_).toString();
}

Qt::ItemFlags DatasetTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (editable_ && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int r = datasetRow(index);
    if (!editable_ || role != Qt::EditRole || r < 0 || !ds_)
        return false;
    return Messages::attempt(nullptr, [&] {
        // setValue() writes to the current row, so the edited row must become current first.
        // Emptied text is stored as null.
        ds_->setCurrentRow(r);
        const QString text = value.toString();
        ds_->setValue(displayField_, text.isEmpty() ? QVariant() : QVariant(text));
    });
}

void linkTree(QTreeView* view, DatasetTreeModel* model)
{
    // Shared by the copies of both handlers: setting one side signals back to the other, and the
    // flag stops that echo.
    auto busy = std::make_shared<bool>(false);
    QPointer<Dataset> ds(model->dataset());
    QPointer<QTreeView> v(view);
    auto follow = [v, ds, model, busy] {
        if (*busy || !v || !ds)
            return;
        *busy = true;
        const QModelIndex at = model->indexOfRow(ds->currentRow());
        if (at.isValid() && v->currentIndex() != at)
            v->setCurrentIndex(at);
        *busy = false;
    };
    // A reset makes the view forget its open branches and current item, so both are restored here.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [v, follow] {
        if (v)
            v->expandAll();
        follow();
    });
    QObject::connect(ds, &Dataset::currentRowChanged, view, follow);
    // The handler is tied to the present selection model, which the view replaces when it gets
    // another model. An invalid current index gives -1 and leaves the dataset's row alone.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [ds, model, busy](const QModelIndex& current) {
                         const int r = model->datasetRow(current);
                         if (*busy || !ds || !ds->isActive() || r < 0 || r == ds->currentRow())
                             return;
                         *busy = true;
                         Messages::attempt(nullptr, [&] { ds->setCurrentRow(r); });  // posts a pending edit first
                         *busy = false;
                     });
    // The model was built before these connections existed, so the first expansion and selection
    // are done by hand.
    view->expandAll();
    follow();
}

}  // namespace velora::ui
