#pragma once
// A drop-down that offers the rows of a look-up dataset (showing one column,
// storing another), usually for a field of another dataset (bound through a
// FieldLink). The offered rows follow the look-up dataset as it is re-read or
// edited, so rows added elsewhere can be chosen at once. A value that is not
// among the rows shows as empty.

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void setList(dataset::Dataset* list, const QString& keyField, const QString& displayField);
    dataset::Dataset* list() const { return list_; }
    // Delete empties the choice.
    void setClearable(bool on) { clearable_ = on; }

    // The key of the chosen row; null when none is chosen.
    QVariant value() const;
    // Chooses the row with this key as the user would (null empties it).
    void choose(const QVariant& key);
    int indexOfKey(const QVariant& key) const;
    // Shows the row with this key, reporting no choice.
    void showKey(const QVariant& key);

signals:
    // The user chose a row (its key) or emptied the choice (null).
    void chosen(const QVariant& key);
    // The offered rows were built again; nothing is shown chosen now.
    void rebuilt();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();

    QPointer<dataset::Dataset> list_;
    QString keyField_;
    QString displayField_;
    bool clearable_ = false;
    bool rebuilding_ = false;
    bool fetchQueued_ = false;
};

}  // namespace velora::ui
