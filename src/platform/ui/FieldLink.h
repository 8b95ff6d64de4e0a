#pragma once
// Binds editors to the fields of a dataset's current row: each editor shows
// the field as the row changes, and what the user types goes into the field
// (putting the dataset into edit). Empty texts are written as null.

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
class MemoEdit;
class NumberEdit;
class TimeEdit;

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(dataset::Dataset* dataset, QObject* parent = nullptr);

    dataset::Dataset* dataset() const { return ds_; }

    void bind(QLineEdit* editor, const QString& field);
    void bind(MemoEdit* editor, const QString& field);
    void bind(NumberEdit* editor, const QString& field);
    void bind(DateEdit* editor, const QString& field);
    void bind(TimeEdit* editor, const QString& field);
    // "True" when ticked, "False" when cleared.
    void bind(QCheckBox* editor, const QString& field);
    // The text of an editable drop-down as a whole number; a text that is not
    // one is kept as typed, for the caller's check before saving.
    void bindInteger(QComboBox* editor, const QString& field);
    // A fixed list whose items carry the stored value as their data.
    void bindLookup(QComboBox* editor, const QString& field);

    // Shows the current row in every editor.
    void load();

private:
    struct Entry {
        QPointer<QWidget> editor;
        QString field;
        std::function<void(const QVariant&)> show;
    };
    void add(QWidget* editor, const QString& field, std::function<void(const QVariant&)> show);
    void write(const QString& field, const QVariant& value);

    QPointer<dataset::Dataset> ds_;
    QList<Entry> entries_;
    bool writing_ = false;
    bool loading_ = false;
};

}  // namespace velora::ui
