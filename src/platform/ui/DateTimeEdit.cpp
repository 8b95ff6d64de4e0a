#include "platform/ui/DateTimeEdit.h"

#include "platform/ui/Conventions.h"

#include <QKeyEvent>

namespace velora::ui {

namespace {

bool blank(const QString& text, QChar separator)
{
    for (QChar c : text)
        if (c != separator && !c.isSpace())
            return false;
    return true;
}

}  // namespace

DateEdit::DateEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99.99.9999;_"));
    connect(this, &QLineEdit::textEdited, this, &DateEdit::valueEdited);
}

bool DateEdit::isBlank() const { return blank(text(), u'.'); }

QDate DateEdit::date() const { return QDate::fromString(text(), DateFormat); }

void DateEdit::setDate(const QDate& date) { setText(date.isValid() ? date.toString(DateFormat) : QString()); }

QVariant DateEdit::value() const
{
    if (isBlank())
        return QVariant(QMetaType(QMetaType::QDate));
    return date();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        emit valueEdited();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TimeEdit::TimeEdit(QWidget* parent, bool withSeconds)
    : QLineEdit(parent)
    , format_(withSeconds ? TimeFormat : ShortTimeFormat)
{
    setInputMask(withSeconds ? QStringLiteral("99:99:99;_") : QStringLiteral("99:99;_"));
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::valueEdited);
}

bool TimeEdit::isBlank() const { return blank(text(), u':'); }

QTime TimeEdit::time() const { return QTime::fromString(text(), format_); }

void TimeEdit::setTime(const QTime& time) { setText(time.isValid() ? time.toString(format_) : QString()); }

QVariant TimeEdit::value() const
{
    if (isBlank())
        return QVariant(QMetaType(QMetaType::QTime));
    return time();
}

void TimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clear();
        emit valueEdited();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace velora::ui
