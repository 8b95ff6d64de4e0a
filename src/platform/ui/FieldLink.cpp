/*
 * Connects editors to fields of a dataset's current row, in both directions. Each typed bind()
 * hands the generic one a function that shows a value, gets back a Writer, and calls that on the
 * editor's own signal. Dataset signals lead through load() to the show functions; user input leads
 * through the Writer to write() and the dataset. loading_ keeps shown values from being written
 * back, and writing_ keeps a write from reloading the editors. The helpers at the top also work
 * out an editor's caption from the labels and layouts around it, which the link offers to the
 * dataset.
 */
#include "platform/ui/FieldLink.h"

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/PictureEdit.h"
#include "platform/ui/TextEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velora::ui {

namespace {

// An emptied editor stores null, not an empty text.
QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A variant holding an empty text is not null by itself, so it is tested separately.
bool isEmptyValue(const QVariant& v)
{
    return isNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// Whether the layout item is the widget or a layout holding it.
bool holds(QLayoutItem* item, const QWidget* widget)
{
    if (!item)
        return false;
    if (item->widget() == widget)
        return true;
    // Nested layouts are searched to any depth, but not the inside of a widget: an editor within a
    // group box is not found from the layout around the box.
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (holds(inner->itemAt(i), widget))
                return true;
    return false;
}

// Strips the shortcut marks and closing colons: "&Tutar :" becomes "Tutar :", then "Tutar". The
// loop also copes with repeated colons and spaces between them.
QString captionText(const QLabel* label)
{
    if (!label)
        return {};
    QString text = label->text();
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text = text.chopped(1).trimmed();
    return text;
}

// Within a row of several widgets, a label standing before the editor names
// it ("Tarih/Saat : [date] [time]  Sipariş Durumu : [status]").
const QLabel* labelBefore(QLayoutItem* item, const QWidget* editor)
{
    QLayout* row = item ? item->layout() : nullptr;
    if (!row)
        return nullptr;
    const QLabel* last = nullptr;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* part = row->itemAt(i);
        if (holds(part, editor)) {
            // A label inside the nested layout is nearer to the editor and wins over one before
            // that layout. In the row shown above, both the date and the time get "Tarih/Saat",
            // the last label passed. An editor with no label before it gives null, and the caller
            // turns to the label of the row.
            if (const QLabel* inner = labelBefore(part, editor))
                return inner;
            return last;
        }
        if (auto* label = qobject_cast<const QLabel*>(part->widget()))
            last = label;
    }
    return nullptr;
}

// The layout that holds the editor itself.
QLayout* layoutOf(const QWidget* editor)
{
    QWidget* parent = editor->parentWidget();
    if (!parent)
        return nullptr;
    // findChildren() also returns nested layouts and those of sibling widgets; indexOf() looks at
    // direct items only, so just the layout holding the editor itself matches.
    QList<QLayout*> layouts = parent->findChildren<QLayout*>();
    if (parent->layout())
        layouts.prepend(parent->layout());
    for (QLayout* layout : layouts)
        if (layout->indexOf(const_cast<QWidget*>(editor)) >= 0)
            return layout;
    return nullptr;
}

// The label the window shows an editor under: one naming it as its buddy,
// else, in the nearest form or grid layout around it, a label before it in
// its own row of widgets or the label of its row (a grid's column 0); empty
// when there is none.
QString editorCaption(const QWidget* editor)
{
    for (const QLabel* label : editor->window()->findChildren<QLabel*>())
        if (label->buddy() == editor)
            return captionText(label);
    QLayout* own = layoutOf(editor);
    // Climbs from the inner layout outwards. The outermost layout has the widget as its parent,
    // the cast then gives null and the climb ends, so layouts beyond the editor's parent widget
    // are not consulted.
    for (QLayout* layout = own; layout; layout = qobject_cast<QLayout*>(layout->parent())) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int r = 0; r < form->rowCount(); ++r) {
                QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
                if (!holds(field, editor))
                    continue;
                if (const QLabel* before = labelBefore(field, editor))
                    return captionText(before);
                // The first form or grid holding the editor settles the matter: without a label
                // here the caption is empty, and neither outer layouts nor the accessible name are
                // tried.
                QLayoutItem* label = form->itemAt(r, QFormLayout::LabelRole);
                return captionText(label ? qobject_cast<const QLabel*>(label->widget()) : nullptr);
            }
        } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int i = 0; i < grid->count(); ++i) {
                QLayoutItem* item = grid->itemAt(i);
                if (!holds(item, editor))
                    continue;
                if (const QLabel* before = labelBefore(item, editor))
                    return captionText(before);
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                // An editor in column 0 stands where the label would be, so it has none.
                QLayoutItem* label = column > 0 ? grid->itemAtPosition(row, 0) : nullptr;
                return captionText(label ? qobject_cast<const QLabel*>(label->widget()) : nullptr);
            }
        }
    }
    // A plain row or column of widgets: the label before the editor.
    if (own) {
        // Other widgets between label and editor do not matter: for a label, a button and the
        // editor, the label is taken.
        const QLabel* last = nullptr;
        for (int i = 0; i < own->count() && own->itemAt(i)->widget() != editor; ++i)
            if (auto* label = qobject_cast<const QLabel*>(own->itemAt(i)->widget()))
                last = label;
        if (last)
            return captionText(last);
    }
    return editor->accessibleName();
}

}  // namespace

bool sameKey(const QVariant& a, const QVariant& b)
{
    // One empty side against a filled one is a difference, so null does not equal 0, while null
    // equals an empty text.
    const bool an = isEmptyValue(a), bn = isEmptyValue(b);
    if (an || bn)
        return an == bn;
    // A 32-bit 5 equals a 64-bit 5 here. As soon as one side is text, the texts decide: "05"
    // differs from the number 5.
    if (!isText(a) && !isText(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

FieldLink::FieldLink(dataset::Dataset* dataset, QObject* parent)
    : QObject(parent)
    , ds_(dataset)
{
    // While the link itself is writing, the dataset's signals must not refill the editors: the one
    // being typed in would have its text set again and its cursor moved.
    auto reload = [this] {
        if (!writing_)
            load();
    };
    connect(dataset, &dataset::Dataset::currentRowChanged, this, reload);
    connect(dataset, &dataset::Dataset::rowChanged, this, reload);
    connect(dataset, &dataset::Dataset::reset, this, reload);
    connect(dataset, &dataset::Dataset::stateChanged, this, reload);
    dataset->addCaptionSource(this, [this](const QString& field) { return caption(field); });
}

QString FieldLink::caption(const QString& field) const
{
    // Field names compare without regard to case. When several editors show the field, the first
    // with a caption names it.
    for (const Entry& e : entries_)
        if (e.editor && e.field.compare(field, Qt::CaseInsensitive) == 0) {
            const QString text = editorCaption(e.editor);
            if (!text.isEmpty())
                return text;
        }
    return {};
}

QVariant FieldLink::value(const QString& field) const
{
    // No dataset, no row or an unknown field gives an invalid value, which the show functions
    // treat as empty; the dataset is not asked for a row -1.
    if (!ds_ || !ds_->isActive() || ds_->currentRow() < 0 || ds_->fieldIndex(field) < 0)
        return {};
    return ds_->value(field);
}

FieldLink::Writer FieldLink::bind(QWidget* editor, const QString& field, Show show)
{
    entries_.append({editor, field, show});
    // Some editors signal a change made by code just like one by the user; with loading_ set,
    // write() ignores it, so binding does not put the dataset into edit.
    loading_ = true;
    show(value(field));
    loading_ = false;
    // The Writer may outlive the link, so it holds a guarded pointer and does nothing once the
    // link is gone.
    return [link = QPointer<FieldLink>(this), field](const QVariant& v) {
        if (link)
            link->write(field, v);
    };
}

void FieldLink::load()
{
    // The show functions hold plain pointers to their editors, so entries of destroyed editors
    // must go before the loop calls them.
    entries_.removeIf([](const Entry& e) { return !e.editor; });
    loading_ = true;
    for (const Entry& e : std::as_const(entries_))
        e.show(value(e.field));
    loading_ = false;
}

void FieldLink::write(const QString& field, const QVariant& value)
{
    if (loading_ || !ds_ || !ds_->isActive() || ds_->currentRow() < 0)
        return;
    writing_ = true;
    const bool written = Messages::attempt(nullptr, [&] { ds_->setValue(field, value); });
    // The flag drops before the reload. After a refusal load() puts the field's value back into
    // the editors; after a success the editor keeps what the user typed.
    writing_ = false;
    if (!written)
        load();
}

void FieldLink::bind(QLineEdit* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) {
        // Setting an equal text would still move the cursor to the end, so it is skipped. The
        // textEdited signal used below comes from the user's typing, not from setText().
        if (editor->text() != v.toString())
            editor->setText(v.toString());
    });
    connect(editor, &QLineEdit::textEdited, this, [write](const QString& text) { write(textValue(text)); });
}

void FieldLink::bind(MemoEdit* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) { editor->setText(v.toString()); });
    connect(editor, &MemoEdit::textEdited, this, [write](const QString& text) { write(textValue(text)); });
}

void FieldLink::bind(TextEdit* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) { editor->setText(v.toString()); });
    connect(editor, &TextEdit::textEdited, this, [write](const QString& text) { write(textValue(text)); });
}

void FieldLink::bind(NumberEdit* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) {
        // Null shows as an empty editor, distinct from the number 0.
        editor->setNumber(isNull(v) ? std::nullopt : std::optional<double>(v.toDouble()));
    });
    connect(editor, &NumberEdit::valueEdited, this, [write, editor] { write(editor->value()); });
}

void FieldLink::bind(DateEdit* editor, const QString& field)
{
    // A null field is shown as an invalid date, which stands for a blank editor.
    writeWhenAcceptable(
        editor, bind(editor, field, [editor](const QVariant& v) { editor->setDate(isNull(v) ? QDate() : v.toDate()); }));
}

void FieldLink::bind(TimeEdit* editor, const QString& field)
{
    writeWhenAcceptable(
        editor, bind(editor, field, [editor](const QVariant& v) { editor->setTime(isNull(v) ? QTime() : v.toTime()); }));
}

void FieldLink::writeWhenAcceptable(MaskedEdit* editor, const Writer& write)
{
    connect(editor, &MaskedEdit::valueEdited, this, [write, editor] {
        // A half-typed date such as 31.1 is held back and the field keeps its former value until
        // the date is whole. Blank is acceptable and writes null.
        if (editor->isAcceptable())
            write(editor->value());
    });
}

void FieldLink::bind(QCheckBox* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) {
        // The field holds the texts "True" and "False", compared exactly: null, "true" or anything
        // else shows unchecked. clicked, unlike toggled, is not sent by setChecked().
        editor->setChecked(v.toString() == QLatin1String("True"));
    });
    connect(editor, &QCheckBox::clicked, this,
            [write](bool on) { write(on ? QStringLiteral("True") : QStringLiteral("False")); });
}

void FieldLink::bind(LookupCombo* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) { editor->showKey(v); });
    connect(editor, &LookupCombo::chosen, this, write);
    // Rows offered later (a list read after the field) show the field again.
    connect(editor, &LookupCombo::rebuilt, this, [this, editor, field] { editor->showKey(value(field)); });
}

void FieldLink::bind(PictureEdit* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) { editor->showPicture(v.toByteArray()); });
    connect(editor, &PictureEdit::pictureEdited, this, [write, editor] {
        // A removed picture arrives as empty bytes and is stored as null.
        const QByteArray bytes = editor->picture();
        write(bytes.isEmpty() ? QVariant() : QVariant(bytes));
    });
}

void FieldLink::bindInteger(QComboBox* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) {
        const QString t = v.toString();
        if (editor->currentText() != t)
            editor->setCurrentText(t);
    });
    // This signal also follows changes made by code; during a load the loading_ flag makes write()
    // drop them.
    connect(editor, &QComboBox::currentTextChanged, this, [write](const QString& text) {
        const QString t = text.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // " 12 " is written as the number 12 and blanks as null. Text that is no number, such as
        // "12a", is passed on unchanged, so the dataset decides whether to take it.
        write(t.isEmpty() ? QVariant() : ok ? QVariant(n) : QVariant(t));
    });
}

void FieldLink::bindLookup(QComboBox* editor, const QString& field)
{
    const Writer write = bind(editor, field, [editor](const QVariant& v) {
        int at = -1;
        // Null is kept out of the search because it would convert to 0 and select an item whose
        // key is 0. With no match the index stays -1 and the box shows no choice.
        if (!isNull(v))
            for (int i = 0; i < editor->count(); ++i)
                if (editor->itemData(i).toLongLong() == v.toLongLong()) {
                    at = i;
                    break;
                }
        editor->setCurrentIndex(at);
    });
    // activated is sent for a choice by the user, not for setCurrentIndex(), and the item's key is
    // written rather than its text.
    connect(editor, &QComboBox::activated, this, [write, editor](int index) { write(editor->itemData(index)); });
}

}  // namespace velora::ui
