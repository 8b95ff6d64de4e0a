/*
 * Keeps one editor in step with one field: dataset signals lead to load(), which hands the current
 * value to the show_ callback, and write() carries the user's choice back. The writing_ flag
 * separates the two directions, so a write does not reload the editor it came from.
 */
#include "platform/ui/FieldBinding.h"

#include "platform/ui/Messages.h"

#include <QWidget>

namespace velora::ui {

namespace {

bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

}  // namespace

bool sameKey(const QVariant& a, const QVariant& b)
{
    const bool an = isEmptyValue(a), bn = isEmptyValue(b);
    if (an || bn)
        return an == bn;
    // Two non-text values that convert to numbers compare as doubles, so a 32-bit 5 equals a
    // 64-bit 5. Once either side is text, both compare as text.
    if (!isText(a) && !isText(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

FieldBinding::FieldBinding(QWidget* editor, dataset::Dataset* dataset, const QString& field, Show show)
    : QObject(editor)
    , ds_(dataset)
    , field_(field)
    , show_(std::move(show))
{
    auto reload = [this] {
        if (!writing_)
            load();
    };
    connect(dataset, &dataset::Dataset::currentRowChanged, this, reload);
    connect(dataset, &dataset::Dataset::rowChanged, this, reload);
    connect(dataset, &dataset::Dataset::reset, this, reload);
    connect(dataset, &dataset::Dataset::stateChanged, this, reload);
    // The callback runs already during construction, so whatever it uses must be ready by then.
    load();
}

bool FieldBinding::hasRow() const
{
    return ds_ && ds_->isActive() && ds_->currentRow() >= 0 && ds_->fieldIndex(field_) >= 0;
}

QVariant FieldBinding::value() const { return hasRow() ? ds_->value(field_) : QVariant(); }

void FieldBinding::load() { show_(value()); }

void FieldBinding::write(const QVariant& value)
{
    if (!hasRow())
        return;
    // Signals the dataset sends from within setValue() would otherwise show the field again in the
    // middle of the user's input.
    writing_ = true;
    try {
        ds_->setValue(field_, value);
    } catch (const fb::Error& e) {
        writing_ = false;
        Messages::standardError(nullptr, e.message());
        // The refused entry is still in the editor; this puts the stored value back.
        load();
        return;
    }
    writing_ = false;
}

}  // namespace velora::ui
