#pragma once
// Binds editors to the fields of one dataset's current row: each editor shows
// its field whenever the row changes, and what the user enters goes into the
// field (putting the dataset into edit). Empty texts are written as null. A
// value the dataset refuses shows the standard error message and every editor
// shows the row again.
//
// One link serves a whole form: plain and masked line editors, memos,
// numbers, dates, times, check boxes and drop-downs have their own bind();
// an editor that shows or writes its field in its own way binds through the
// general bind(editor, field, show), which hands back the writer it calls.

#include "platform/dataset/Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace velora::ui {

class DateEdit;
class LookupCombo;
class MaskedEdit;
class MemoEdit;
class NumberEdit;
class PictureEdit;
class TextEdit;
class TimeEdit;

class FieldLink : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QVariant&)>;
    using Writer = std::function<void(const QVariant&)>;

    explicit FieldLink(dataset::Dataset* dataset, QObject* parent = nullptr);

    dataset::Dataset* dataset() const { return ds_; }

    void bind(QLineEdit* editor, const QString& field);
    void bind(MemoEdit* editor, const QString& field);
    void bind(TextEdit* editor, const QString& field);
    void bind(NumberEdit* editor, const QString& field);
    void bind(DateEdit* editor, const QString& field);
    void bind(TimeEdit* editor, const QString& field);
    // "True" when ticked, "False" when cleared.
    void bind(QCheckBox* editor, const QString& field);
    // The key of the chosen look-up row; Delete (where allowed) writes null.
    void bind(LookupCombo* editor, const QString& field);
    // The picture's JPEG bytes; a cleared picture writes null.
    void bind(PictureEdit* editor, const QString& field);
    // The text of an editable drop-down as a whole number; a text that is not
    // one is kept as typed, for the caller's check before saving.
    void bindInteger(QComboBox* editor, const QString& field);
    // A fixed list whose items carry the stored value as their data.
    void bindLookup(QComboBox* editor, const QString& field);

    // Any other editor: show is called with the field's value (null without
    // a row) now and whenever the row changes, until the editor is
    // destroyed; the writer puts a value into the field.
    Writer bind(QWidget* editor, const QString& field, Show show);

    // Names the editor after its field and binds it: the editor, for chaining.
    template <class Editor>
    Editor* field(Editor* editor, const QString& name)
    {
        editor->setObjectName(name);
        bind(editor, name);
        return editor;
    }

    // The field's value in the current row; null when there is no row.
    QVariant value(const QString& field) const;

    // Shows the current row in every editor.
    void load();

    // The caption the window shows the field's editor under (the label that
    // names it as its buddy, or that stands before it in its row of a form
    // or grid layout), without the colon; empty when none. The dataset asks
    // it for the messages that name its fields.
    QString caption(const QString& field) const;

private:
    struct Entry {
        QPointer<QWidget> editor;
        QString field;
        Show show;
    };
    void write(const QString& field, const QVariant& value);
    // What the user types into a date or time editor is written once it is
    // blank or whole.
    void writeWhenAcceptable(MaskedEdit* editor, const Writer& write);

    QPointer<dataset::Dataset> ds_;
    QList<Entry> entries_;
    bool writing_ = false;
    bool loading_ = false;
};

// Null, invalid and empty values are all "no value"; numbers compare by
// value whatever their width, texts as texts.
bool sameKey(const QVariant& a, const QVariant& b);

}  // namespace velora::ui
