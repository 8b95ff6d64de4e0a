#pragma once
// Binds one editor to one field of a dataset's current row, for the editors
// that FieldLink does not handle (look-up lists, multi-line texts, pictures):
// the editor is shown the field whenever the row changes, and write() puts
// what the user chose into the field, putting the dataset into edit. A write
// the dataset refuses shows the standard error message and the field again.

#include "platform/dataset/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace velora::ui {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QVariant&)>;

    // Lives as the editor's child.
    FieldBinding(QWidget* editor, dataset::Dataset* dataset, const QString& field, Show show);

    dataset::Dataset* dataset() const { return ds_; }
    const QString& field() const { return field_; }
    // The field's value in the current row; null when there is no row.
    QVariant value() const;
    bool hasRow() const;

    void write(const QVariant& value);
    void load();

private:
    QPointer<dataset::Dataset> ds_;
    QString field_;
    Show show_;
    bool writing_ = false;
};

// Null, invalid and empty values are all "no value"; numbers compare by
// value whatever their width, texts as texts.
bool sameKey(const QVariant& a, const QVariant& b);

}  // namespace velora::ui
