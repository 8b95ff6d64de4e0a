#pragma once
// The window shared by the spreadsheet imports of customers and products
// ("Excel'den Veri Al"): a group tree on the left, the column number of each
// field and the first and last row to take on the right, "Excel'den Aktar"
// and "Kapat" below. The command asks for a workbook (.xls or .xlsx), reads
// the chosen rows of its first sheet and hands them, checked, to the window
// that writes them: every row or none.
//
// The sheet is read on a thread of its own while the window shows its
// progress with "Vazgeç"; giving up imports nothing. The rows are checked as
// they are read and kept compactly (the imported fields only, their texts as
// UTF-8 one after another), so a sheet of a million rows is read in a few
// hundred megabytes.
//
// Rows and columns are numbered from 1 as in the spreadsheet; a column
// number of -1 (or 0) leaves the field out. Cell texts are data only: they
// are stored as they stand, whatever quotes, "%" or "=" they hold.

#include "platform/dataset/Saving.h"
#include "platform/sheet/TextStore.h"

#include <QDialog>
#include <QList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class QLabel;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace velora::dataset {
class Dataset;
}
namespace velora::ui {
class DatasetTreeModel;
}

namespace velora::data {

class TFrm_DataModule;

// One field an import may fill.
struct ImportField {
    QString label;      // the setting's label, "Ürün Adı Kolon No :"
    QString field;      // the column it fills (or a name the window combines)
    bool number = false;  // read as a number: a numeric cell, or a text in Turkish or plain notation
    int maxLength = 0;  // characters the column holds; 0: no limit
};

// One sheet row, a value per field in the order given: invalid when the
// field's column is not imported, null (of the field's type) for an empty
// cell, otherwise the cell's text or, for number fields, its number.
using ImportRow = QVector<QVariant>;

// The rows read for an import, kept compactly; row(r) gives one as an
// ImportRow.
class ImportRows {
public:
    ImportRows() = default;
    // fields: every field of the window; imported: the indexes of the fields
    // read from the sheet.
    ImportRows(const QList<ImportField>& fields, const QVector<int>& imported);

    int size() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    ImportRow row(int r) const;

    // Makes room for rows 0..count-1 (empty fields: null).
    void resize(int count);
    // The value of an imported field (its place in `imported`) in row r:
    // a text, a number, or null.
    void setText(int r, int place, const QString& text);
    void setNumber(int r, int place, double number);
    void setNull(int r, int place);

private:
    quint64& slot(int r, int place)
    {
        return slots_[r / RowsPerBlock][qsizetype(r % RowsPerBlock) * imported_.size() + place];
    }

    static constexpr int RowsPerBlock = 65536;
    QVector<bool> number_;  // per field: a number field
    QVector<int> imported_;
    int rows_ = 0;
    // Per row and imported field, in blocks of rows: the kind in the top two
    // bits (0 null, 1 text, 2 number), the value's offset in values_ below them.
    QVector<QVector<quint64>> slots_;
    sheet::TextStore values_;
};
// Reads a number typed in a cell: Turkish notation first ("1.234,5"), then
// plain notation ("1234.5", "1,234.5"); blanks around it are allowed.
std::optional<double> parseCellNumber(const QString& text);

class SheetImportWindow;

// What one import window is: its group tree, its texts, its fields, how it
// writes the rows and which lists show them.
struct SheetImportSetup {
    QString name;                // the window's object name
    dataset::Dataset* groups;    // the tree (PR_ID, PR_PARENT, PR_NAME), opened when closed
    QString treeHeader;          // the text above the tree
    QString heading;             // the text above the column numbers
    QList<ImportField> fields;
    // Writes the rows into the group, all or none, and commits. Throws on a
    // database error, having undone what it began. progress(n) tells that n
    // rows are prepared.
    std::function<void(SheetImportWindow& window, const QVariant& groupId, const ImportRows& rows,
                       const std::function<void(int)>& progress)>
        write;
    // Re-read after the completion message.
    dataset::DatasetList lists;
};

class SheetImportWindow : public QDialog {
    Q_OBJECT
public:
    SheetImportWindow(const SheetImportSetup& setup, QWidget* parent);

    QTreeView* tree() const { return tree_; }
    ui::DatasetTreeModel* treeModel() const { return treeModel_; }
    QSpinBox* columnEdit(const QString& field) const;
    QSpinBox* firstRowEdit() const { return firstRow_; }
    QSpinBox* lastRowEdit() const { return lastRow_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* closeButton() const { return close_; }
    const QList<ImportField>& fields() const { return fields_; }

    // "Excel'den Aktar".
    void excelDenAktar();
    // The same without the file dialog, on the file given (also what the
    // command runs once a file is chosen).
    void importFile(const QString& file);

    // Reads rows first..last (from 1) of the workbook's first sheet with the
    // column numbers set in the window, on a thread of its own, showing the
    // progress ("AktarimOkuma", with "Vazgeç") while it runs. A problem, or
    // giving up, is shown to the user and gives false, with nothing read.
    bool readRows(const QString& file, ImportRows* rows);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVariant focusedGroup() const;

    SheetImportSetup setup_;
    dataset::Dataset* groups_;
    QList<ImportField> fields_;
    QList<QSpinBox*> columns_;
    QTreeView* tree_;
    ui::DatasetTreeModel* treeModel_;
    QSpinBox* firstRow_;
    QSpinBox* lastRow_;
    QPushButton* import_;
    QPushButton* close_;
};

}  // namespace velora::data
