#pragma once
// An editing grid over a dataset, as the order card's line and payment tabs
// use it: the focused cell always has its editor open, Tab and Enter move to
// the next focusable cell and wrap to the next row, look-up cells drop down
// a list of another dataset (Delete empties them where allowed), numbers
// follow the shared formats, and a footer shows column sums. Rows are added
// and deleted by the window's own commands, never through the grid; there is
// no sorting or filtering.
//
// Every change of a cell is posted to the dataset at once; cellEdited() then
// tells the window, which re-reads what the database derived from it.

#include "platform/dataset/DatasetModel.h"

#include <QList>
#include <QPair>
#include <QTableView>
#include <QWidget>

namespace velora::ui {
class NumberFormat;
}

namespace velora::orders {

enum class CellKind { Text, Number, Date, Time, Lookup, Codes };

struct CellColumn {
    CellColumn(const QString& field_, const QString& caption_, int width_, CellKind kind_ = CellKind::Text)
        : field(field_), caption(caption_), width(width_), kind(kind_)
    {
    }

    QString field;
    QString caption;
    int width = 90;
    CellKind kind = CellKind::Text;
    bool focusable = true;  // false: never edited, Tab and Enter pass it by
    const ui::NumberFormat* format = nullptr;  // Number: display and edit pattern
    dataset::Dataset* list = nullptr;          // Lookup: the rows offered
    QString keyField = QStringLiteral("ID");   // Lookup: the value stored
    QString displayField;                      // Lookup: the text shown
    QList<QPair<int, QString>> codes;          // Codes: stored code and caption
    bool clearable = false;                    // Lookup, Date, Time: Delete empties
    const ui::NumberFormat* footerSum = nullptr;  // footer: the column's sum in this format
};

class CellModel : public dataset::DatasetModel {
    Q_OBJECT
public:
    CellModel(dataset::Dataset* dataset, QObject* parent = nullptr);
    void setColumns(const QList<CellColumn>& columns);
    const CellColumn& cellColumn(int column) const { return columns_[column]; }

    // The text a cell shows (formatted number, look-up name, date, caption).
    QString displayText(int row, int column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Posts the changed value; an unchanged value does nothing. A refused
    // write shows the standard error message and leaves the row as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void cellEdited(int row, const QString& field);

private:
    QList<CellColumn> columns_;
};

class CellView : public QTableView {
    Q_OBJECT
public:
    explicit CellView(QWidget* parent = nullptr);
    // Opens the editor of the current cell (when it is editable).
    void openCurrentEditor();
    using QTableView::edit;
    QWidget* currentEditor() const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool focusable(int column) const;
    bool editorHasFocus() const;
};

class CellFooter;

class CellGrid : public QWidget {
    Q_OBJECT
public:
    explicit CellGrid(dataset::Dataset* dataset, QWidget* parent = nullptr);

    void setColumns(const QList<CellColumn>& columns);
    dataset::Dataset* dataset() const { return ds_; }
    CellView* view() const { return view_; }
    CellModel* model() const { return model_; }
    int columnOf(const QString& field) const;

    // Puts the focus on this column of the dataset's current row, editor open.
    void focusCell(const QString& field);
    QString displayText(int row, const QString& field) const;
    // The footer's text under the column; empty when it has none.
    QString footerText(const QString& field) const;

signals:
    void cellEdited(int row, const QString& field);

private:
    void applyWidths();
    void followDataset();
    void followView(const QModelIndex& current);

    dataset::Dataset* ds_;
    CellModel* model_;
    CellView* view_;
    CellFooter* footer_;
    QList<CellColumn> columns_;
    int lastColumn_ = 0;
    bool syncing_ = false;
};

}  // namespace velora::orders
