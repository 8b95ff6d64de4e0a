#pragma once
// Qt table model over a Dataset: one column per field (or per chosen field),
// rows as fetched; views fetch further chunks as they scroll. The model
// follows the dataset's signals; edits (when enabled) go through the
// dataset's edit/post so the one way of saving holds for grids too.

#include "platform/dataset/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace velora::dataset {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return ds_; }
    // Shows only these fields, in this order (default: every field).
    void setFields(const QStringList& fields);
    int fieldOfColumn(int column) const;  // dataset field index, -1 when unknown
    int columnOfField(const QString& field) const;
    void setCaption(const QString& field, const QString& caption);
    // Cells of writable fields become editable; setData edits and posts the row.
    void setEditable(bool on) { editable_ = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void rebuildColumns();

    QPointer<Dataset> ds_;
    QStringList wanted_;
    QVector<int> columns_;  // model column -> dataset field
    QHash<QString, QString> captions_;
    bool editable_ = false;
};

}  // namespace velora::dataset
