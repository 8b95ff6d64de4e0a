/*
 * Keeps the drop-down's items in step with a look-up dataset, each item pairing the displayed text
 * with the row's key as its data. setList() ties the dataset's change signals to rebuild(), which
 * refills the items, leaves none chosen and emits rebuilt() so that a listener can show its key
 * again. A user's pick, choose() and Delete report through chosen(), while showKey() moves the
 * choice silently.
 */
#include "platform/ui/LookupCombo.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/FieldLink.h"

#include <QKeyEvent>

namespace velora::ui {

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(itemData(index)); });
}

void LookupCombo::setList(dataset::Dataset* list, const QString& keyField, const QString& displayField)
{
    // Otherwise a replaced list would go on triggering rebuilds, and setting the same list again
    // would double them.
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    displayField_ = displayField;
    auto changed = [this] {
        if (!rebuilding_)
            rebuild();
    };
    using dataset::Dataset;
    connect(list, &Dataset::reset, this, changed);
    connect(list, &Dataset::rowInserted, this, changed);
    connect(list, &Dataset::rowRemoved, this, changed);
    connect(list, &Dataset::rowsAppended, this, changed);
    connect(list, &Dataset::rowChanged, this, changed);
    rebuild();
}

void LookupCombo::rebuild()
{
    rebuilding_ = true;
    {
        const QSignalBlocker block(this);
        clear();
        if (list_ && list_->isActive()) {
            const int key = list_->fieldIndex(keyField_);
            const int shown = list_->fieldIndex(displayField_);
            if (key >= 0 && shown >= 0)
                for (int row = 0; row < list_->rowCount(); ++row)
                    addItem(list_->value(row, shown).toString(), list_->value(row, key));
        }
    }
    rebuilding_ = false;
    // Qt makes the first item added to an empty combo current; without this the first row would
    // look chosen.
    showKey(QVariant());
    emit rebuilt();
    // Every row is offered; the arrival of the rest rebuilds the items.
    dataset::fetchRestLater(this, list_, fetchQueued_);
}

int LookupCombo::indexOfKey(const QVariant& key) const
{
    if (key.isNull() || !key.isValid())
        return -1;
    // With duplicate keys the first row wins.
    for (int i = 0; i < count(); ++i)
        if (sameKey(itemData(i), key))
            return i;
    return -1;
}

void LookupCombo::showKey(const QVariant& key)
{
    const QSignalBlocker block(this);
    setCurrentIndex(indexOfKey(key));
}

QVariant LookupCombo::value() const { return currentIndex() < 0 ? QVariant() : itemData(currentIndex()); }

void LookupCombo::choose(const QVariant& key)
{
    const int at = indexOfKey(key);
    setCurrentIndex(at);
    // setCurrentIndex() does not raise activated, so the choice is reported here; a key that is
    // not offered is reported as null.
    emit chosen(at < 0 ? QVariant() : itemData(at));
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    if (clearable_ && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        choose(QVariant());
        return;
    }
    QComboBox::keyPressEvent(event);
}

}  // namespace velora::ui
