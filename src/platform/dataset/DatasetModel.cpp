/*
 * Presents a Dataset to Qt views as a flat table without copying its rows: rowCount and data ask
 * the dataset on each call. What the model does keep is a column map, a list of dataset field
 * indexes that rebuildColumns refills on a reset and in setFields. The constructor turns the
 * dataset's before and after signals into Qt's begin and end calls, so those signals must come in
 * pairs. An edit goes the other way, from setData into the dataset.
 */
#include "platform/dataset/DatasetModel.h"

namespace velora::dataset {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , ds_(dataset)
{
    connect(ds_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds_, &Dataset::reset, this, [this] {
        // Done inside the reset, because the dataset may now have other fields and views ask for
        // the columns again once endResetModel signals them.
        rebuildColumns();
        endResetModel();
    });
    connect(ds_, &Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(ds_, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
    connect(ds_, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(ds_, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(ds_, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds_, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    connect(ds_, &Dataset::rowChanged, this, [this](int row) {
        // Without columns the last index would be column -1, so nothing is announced.
        if (row >= 0 && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    // A view may outlive the dataset: it then shows an empty model.
    connect(ds_, &QObject::destroyed, this, [this] {
        // QObject emits destroyed from its own destructor, when the Dataset part is already gone,
        // so nothing here may call it. With the pointer cleared, rowCount answers 0 to a view that
        // asks during the reset.
        ds_.clear();
        beginResetModel();
        columns_.clear();
        endResetModel();
    });
    // Column captions name the fields in the dataset's messages too.
    ds_->addCaptionSource(this, [this](const QString& field) { return captions_.value(field.toUpper()); });
    rebuildColumns();
}

void DatasetModel::rebuildColumns()
{
    columns_.clear();
    if (!ds_ || ds_->fieldCount() == 0)
        return;
    // With fields A, B, C and C, X, A wanted, the map becomes 2, -1, 0; with nothing wanted it is
    // 0, 1, 2.
    if (wanted_.isEmpty()) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            columns_.append(i);
    } else {
        for (const QString& f : wanted_)
            columns_.append(ds_->fieldIndex(f));  // -1 stays an empty column
    }
}

void DatasetModel::setFields(const QStringList& fields)
{
    beginResetModel();
    wanted_ = fields;
    rebuildColumns();
    endResetModel();
}

// A column outside the map gives -1, the same as one whose field is unknown.
int DatasetModel::fieldOfColumn(int column) const { return columns_.value(column, -1); }

int DatasetModel::columnOfField(const QString& field) const
{
    if (!ds_)
        return -1;
    return int(columns_.indexOf(ds_->fieldIndex(field)));
}

void DatasetModel::setCaption(const QString& field, const QString& caption)
{
    // Keyed in upper case because the caption source registered with the dataset looks names up
    // that way.
    captions_.insert(field.toUpper(), caption);
    const int c = columnOfField(field);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !ds_ ? 0 : ds_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!ds_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return ds_->value(index.row(), fieldOfColumn(index.column()));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const int f = fieldOfColumn(section);
    if (!ds_)
        return QVariant();
    // wanted_ and columns_ run in step, so the section finds the name that was asked for and heads
    // the empty column with it.
    if (f < 0)
        return wanted_.value(section);
    const QString name = ds_->fieldName(f);
    return captions_.value(name, name);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && ds_ && index.isValid() && ds_->isFieldWritable(fieldOfColumn(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags are checked again here, so a direct call obeys the same editing rule as a view.
    if (!ds_ || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // setValue is given only a field name, so the row must be made current first; editing a cell
    // thus also moves the dataset's current row.
    ds_->setCurrentRow(index.row());
    ds_->setValue(ds_->fieldName(fieldOfColumn(index.column())), value);
    ds_->post();
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && ds_ && ds_->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !ds_)
        return;
    // Views fetch while scrolling, where nothing may throw: a list whose
    // reading fails keeps the rows it has (the failure is reported where
    // the connection's loss is watched).
    try {
        ds_->fetchMore();
    } catch (const fb::Error& e) {
        qWarning("list reading stopped: %s", qPrintable(e.message()));
    }
}

}  // namespace velora::dataset
