#pragma once
// The order card's customer field: a drop-down over the customer name list
// (all customers by name) that shows the order's customer by the name the
// order row carries, so the list is opened and read from the database only
// once the user looks into it (dropping it down or typing a part of a name).
// Delete empties the field.

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace velora::dataset {
class Dataset;
class DatasetModel;
}  // namespace velora::dataset

namespace velora::orders {

class CustomerLookup : public QComboBox {
    Q_OBJECT
public:
    explicit CustomerLookup(QWidget* parent = nullptr);

    // The list's rows carry ID and CARI_ADI.
    void setList(dataset::Dataset* list);
    // Shows the customer the order names (no signal).
    void showCustomer(const QVariant& id, const QString& name);
    QVariant customerId() const { return id_; }
    // Chooses a customer as the user does (null empties the field).
    void choose(const QVariant& id);

signals:
    void chosen(const QVariant& id);

public:
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool openList();  // false when it cannot be read (the user was told)
    void readWholeList();
    void restoreText();
    void picked(int row);

    QPointer<dataset::Dataset> list_;
    dataset::DatasetModel* model_ = nullptr;
    QVariant id_;
    QString name_;
};

}  // namespace velora::orders
