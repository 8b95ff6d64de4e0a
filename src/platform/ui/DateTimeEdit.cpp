/*
 * Implements date and time fields on a masked line edit. The base class decides when a field is
 * blank and reports user edits; the derived classes convert between text and value with one format
 * each. The mask and the format must agree, since the text is parsed exactly as the mask lays it
 * out.
 */
#include "platform/ui/DateTimeEdit.h"

#include "platform/ui/Conventions.h"

#include <QKeyEvent>

namespace velora::ui {

MaskedEdit::MaskedEdit(QWidget* parent, const QString& inputMask, QChar separator)
    : QLineEdit(parent)
    , separator_(separator)
{
    setInputMask(inputMask);
    connect(this, &QLineEdit::textEdited, this, &MaskedEdit::valueEdited);
}

bool MaskedEdit::isBlank() const
{
    // An empty masked field still returns its separators, ".." for a date, so testing for an empty
    // string would not do.
    for (QChar c : text())
        if (c != separator_ && !c.isSpace())
            return false;
    return true;
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    // Delete empties the whole field, not one character. The signal is sent by hand because
    // clear() is a change by program, for which QLineEdit emits no textEdited.
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        emit valueEdited();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DateEdit::DateEdit(QWidget* parent)
    : MaskedEdit(parent, QStringLiteral("99.99.9999;_"), u'.')
{
}

QDate DateEdit::date() const { return QDate::fromString(text(), DateFormat); }

void DateEdit::setDate(const QDate& date) { setText(date.isValid() ? date.toString(DateFormat) : QString()); }

QVariant DateEdit::value() const
{
    // The null still carries the date type.
    if (isBlank())
        return QVariant(QMetaType(QMetaType::QDate));
    return date();
}

TimeEdit::TimeEdit(QWidget* parent, bool withSeconds)
    : MaskedEdit(parent, withSeconds ? QStringLiteral("99:99:99;_") : QStringLiteral("99:99;_"), u':')
    , format_(withSeconds ? TimeFormat : ShortTimeFormat)
{
}

QTime TimeEdit::time() const { return QTime::fromString(text(), format_); }

void TimeEdit::setTime(const QTime& time) { setText(time.isValid() ? time.toString(format_) : QString()); }

QVariant TimeEdit::value() const
{
    if (isBlank())
        return QVariant(QMetaType(QMetaType::QTime));
    return time();
}

}  // namespace velora::ui
