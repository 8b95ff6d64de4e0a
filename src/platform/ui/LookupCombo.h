#pragma once
// A drop-down that offers the rows of a look-up dataset (showing one column,
// storing another) for a field of another dataset. The offered rows follow
// the look-up dataset as it is re-read or edited, so rows added elsewhere can
// be chosen at once. A value that is not among the rows shows as empty.

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace velora::dataset {
class Dataset;
}

namespace velora::ui {

class FieldBinding;

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void setList(dataset::Dataset* list, const QString& keyField, const QString& displayField);
    dataset::Dataset* list() const { return list_; }
    // Shows and sets this field of the target's current row.
    void bind(dataset::Dataset* target, const QString& field);
    // Delete empties the field.
    void setClearable(bool on) { clearable_ = on; }

    // The key of the chosen row; null when none is chosen.
    QVariant value() const;
    // Chooses the row with this key as the user would (null empties the field).
    void choose(const QVariant& key);
    int indexOfKey(const QVariant& key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void showValue(const QVariant& key);

    QPointer<dataset::Dataset> list_;
    QString keyField_;
    QString displayField_;
    FieldBinding* binding_ = nullptr;
    bool clearable_ = false;
    bool rebuilding_ = false;
    bool fetchQueued_ = false;
};

}  // namespace velora::ui
