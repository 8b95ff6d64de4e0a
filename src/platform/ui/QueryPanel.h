#pragma once
// QueryPanel: the filter panel of a list page. Captioned editors in rows
// over a record of named values that lives outside the panel (pages share
// one), and the "Sorgula" button. An editor writes its value into the record
// as it is edited; the panel shows whatever the record holds, whichever
// window changed it.

#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>
#include <functional>

class QGridLayout;
class QPushButton;

namespace velora::ui {

class DateEdit;
class LookupCombo;
class TimeEdit;

// The LIKE pattern of a typed text: the letters a to z upper-cased (other
// letters stay as typed, as the database compares names upper-cased), every
// character matching only itself (the wildcards and the escape character
// escaped), and "%" on both sides so that the text may stand anywhere. Used
// with ESCAPE '\'.
QString likePattern(const QString& typed);

// A text field that Delete empties.
class ClearableLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class QueryPanel : public QWidget {
    Q_OBJECT
public:
    QPushButton* sorgula;

signals:
    void sorgulaClicked();

protected:
    QueryPanel(const QString& name, QWidget* parent);

    // Ties an editor to a field of the record: what the user edits goes into
    // the record, and the record's value is shown in the editor. A look-up
    // shows the choice again when its rows are read anew.
    void bind(const QString& field, QLineEdit* edit);
    void bind(const QString& field, DateEdit* edit);
    void bind(const QString& field, TimeEdit* edit);
    void bind(const QString& field, LookupCombo* combo);
    // Any other editor: how it shows a value; the panel stores its edits.
    void bind(const QString& field, std::function<void(const QVariant&)> show);

    // Ties the panel to its record (anything with value(field),
    // setValue(field, value) and a changed(field) signal) and shows the
    // bound fields' values.
    template <class Record>
    void follow(Record& record)
    {
        read_ = [&record](const QString& field) { return record.value(field); };
        write_ = [&record](const QString& field, const QVariant& value) { record.setValue(field, value); };
        connect(&record, &Record::changed, this, [this](const QString& field) {
            if (!storing_)
                showField(field);
        });
        for (const auto& [field, show] : shows_)
            show(read_(field));
    }
    // Shows the record's value of a field in its editor.
    void showField(const QString& field);
    // Writes an edited value into the record; a date or time typed only in
    // part is no value yet.
    void store(const QString& field, const QVariant& value);

    // A row of the panel: the caption in column `col`, then one editor over
    // three columns, or two with the text `between` them.
    void addRow(int row, int col, const QString& caption, QWidget* first, QWidget* second = nullptr,
                const QString& between = QStringLiteral("/"));
    QGridLayout* rows() const { return rows_; }

private:
    QGridLayout* rows_;
    QList<QPair<QString, std::function<void(const QVariant&)>>> shows_;
    std::function<QVariant(const QString&)> read_;
    std::function<void(const QString&, const QVariant&)> write_;
    bool storing_ = false;
};

}  // namespace velora::ui
