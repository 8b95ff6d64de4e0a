#include "platform/ui/FieldLink.h"

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace velora::ui {

namespace {

QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

FieldLink::FieldLink(dataset::Dataset* dataset, QObject* parent)
    : QObject(parent)
    , ds_(dataset)
{
    auto reload = [this] {
        if (!writing_)
            load();
    };
    connect(dataset, &dataset::Dataset::currentRowChanged, this, reload);
    connect(dataset, &dataset::Dataset::rowChanged, this, reload);
    connect(dataset, &dataset::Dataset::reset, this, reload);
    connect(dataset, &dataset::Dataset::stateChanged, this, reload);
}

void FieldLink::add(QWidget* editor, const QString& field, std::function<void(const QVariant&)> show)
{
    entries_.append({editor, field, std::move(show)});
    load();
}

void FieldLink::load()
{
    if (!ds_)
        return;
    const bool hasRow = ds_->isActive() && ds_->currentRow() >= 0;
    loading_ = true;
    for (const Entry& e : std::as_const(entries_)) {
        if (!e.editor)
            continue;
        QVariant v;
        if (hasRow && ds_->fieldIndex(e.field) >= 0)
            v = ds_->value(e.field);
        e.show(v);
    }
    loading_ = false;
}

void FieldLink::write(const QString& field, const QVariant& value)
{
    if (loading_ || !ds_ || !ds_->isActive() || ds_->currentRow() < 0)
        return;
    writing_ = true;
    try {
        ds_->setValue(field, value);
    } catch (const fb::Error& e) {
        writing_ = false;
        Messages::standardError(nullptr, e.message());
        load();
        return;
    }
    writing_ = false;
}

void FieldLink::bind(QLineEdit* editor, const QString& field)
{
    connect(editor, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { write(field, textValue(text)); });
    add(editor, field, [editor](const QVariant& v) {
        if (editor->text() != v.toString())
            editor->setText(v.toString());
    });
}

void FieldLink::bind(MemoEdit* editor, const QString& field)
{
    connect(editor, &MemoEdit::textEdited, this,
            [this, field](const QString& text) { write(field, textValue(text)); });
    add(editor, field, [editor](const QVariant& v) { editor->setText(v.toString()); });
}

void FieldLink::bind(NumberEdit* editor, const QString& field)
{
    connect(editor, &NumberEdit::valueEdited, this, [this, field, editor] { write(field, editor->value()); });
    add(editor, field, [editor](const QVariant& v) {
        editor->setNumber(isNull(v) ? std::nullopt : std::optional<double>(v.toDouble()));
    });
}

void FieldLink::bind(DateEdit* editor, const QString& field)
{
    connect(editor, &DateEdit::valueEdited, this, [this, field, editor] {
        if (editor->isBlank() || editor->date().isValid())
            write(field, editor->value());
    });
    add(editor, field, [editor](const QVariant& v) { editor->setDate(isNull(v) ? QDate() : v.toDate()); });
}

void FieldLink::bind(TimeEdit* editor, const QString& field)
{
    connect(editor, &TimeEdit::valueEdited, this, [this, field, editor] {
        if (editor->isBlank() || editor->time().isValid())
            write(field, editor->value());
    });
    add(editor, field, [editor](const QVariant& v) { editor->setTime(isNull(v) ? QTime() : v.toTime()); });
}

void FieldLink::bind(QCheckBox* editor, const QString& field)
{
    connect(editor, &QCheckBox::clicked, this, [this, field](bool on) {
        write(field, on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    add(editor, field, [editor](const QVariant& v) { editor->setChecked(v.toString() == QLatin1String("True")); });
}

void FieldLink::bindInteger(QComboBox* editor, const QString& field)
{
    connect(editor, &QComboBox::currentTextChanged, this, [this, field](const QString& text) {
        const QString t = text.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        write(field, t.isEmpty() ? QVariant() : ok ? QVariant(n) : QVariant(t));
    });
    add(editor, field, [editor](const QVariant& v) {
        const QString t = v.toString();
        if (editor->currentText() != t)
            editor->setCurrentText(t);
    });
}

void FieldLink::bindLookup(QComboBox* editor, const QString& field)
{
    connect(editor, &QComboBox::activated, this,
            [this, field, editor](int index) { write(field, editor->itemData(index)); });
    add(editor, field, [editor](const QVariant& v) {
        int at = -1;
        if (!isNull(v))
            for (int i = 0; i < editor->count(); ++i)
                if (editor->itemData(i).toLongLong() == v.toLongLong()) {
                    at = i;
                    break;
                }
        editor->setCurrentIndex(at);
    });
}

}  // namespace velora::ui
