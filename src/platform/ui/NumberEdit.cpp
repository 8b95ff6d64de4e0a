/*
 * Keeps an optional number apart from the text shown for it: the edit form while focused, the full
 * format otherwise. Typed text becomes the value in commitText, on Return or on leaving the field,
 * and only a changed value emits valueEdited. setNumber replaces the value silently.
 */
#include "platform/ui/NumberEdit.h"

#include "platform/ui/NumberFormat.h"

#include <QFocusEvent>

namespace velora::ui {

NumberEdit::NumberEdit(const NumberFormat* format, QWidget* parent)
    : QLineEdit(parent)
    , format_(format)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (format)
        connect(format, &NumberFormat::changed, this, &NumberEdit::redisplay);
    connect(this, &QLineEdit::returnPressed, this, &NumberEdit::commitText);
}

void NumberEdit::setNumber(std::optional<double> value)
{
    value_ = value;
    redisplay();
}

QVariant NumberEdit::value() const
{
    // An empty field gives a null variant that still has the type double.
    return value_ ? QVariant(*value_) : QVariant(QMetaType(QMetaType::Double));
}

bool NumberEdit::hasAcceptableInput() const
{
    const QString t = text().trimmed();
    return t.isEmpty() || (format_ && format_->parse(t).has_value());
}

void NumberEdit::redisplay()
{
    if (!value_ || !format_) {
        setText(QString());
        return;
    }
    setText(editing_ ? format_->formatEdit(*value_).trimmed() : format_->format(*value_));
}

void NumberEdit::commitText()
{
    // Only typing sets the modified flag and setText clears it, so text written by redisplay is
    // not parsed back, which could lose digits the format rounds away.
    if (!format_ || !isModified())
        return;
    setModified(false);
    const QString t = text().trimmed();
    std::optional<double> v;
    if (!t.isEmpty()) {
        v = format_->parse(t);
        if (!v) {
            redisplay();  // not a number: the last good value comes back
            return;
        }
    }
    if (v != value_) {
        value_ = v;
        emit valueEdited();
    }
}

void NumberEdit::focusInEvent(QFocusEvent* event)
{
    editing_ = true;
    redisplay();
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event)
{
    // Must come before redisplay, which would overwrite the typed text.
    commitText();
    editing_ = false;
    redisplay();
    QLineEdit::focusOutEvent(event);
}

}  // namespace velora::ui
