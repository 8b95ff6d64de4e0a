#pragma once
// DataGrid: the one list grid of the program. Read-only rows over any Qt
// table model (usually a DatasetModel), a filter row with the search prompt,
// display rules per column, fixed column blocks, grouping with group rows and
// footers, a footer with totals, the "#" row-number column, alternate
// shading, sorting where allowed, one "open row" signal, layouts stored in a
// file, and export of every row to a spreadsheet.
//
// Rows of a lazily fetching source (a DatasetModel) are read as the rows are
// scrolled into view; filtering, sorting, grouping, totals and export read
// every row first, since none of them can be right over a part of the list.
// With a DatasetModel as source the grid's current row and the dataset's
// current row follow each other, so details and commands see the row the
// user is on. Calls that read further rows (filter, sort, grouping, layout
// restore, export) pass a database error on as an exception; what the user
// does in the grid itself shows it with the standard error message.

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QTreeView;

namespace velora::ui {
class NumberFormat;
}

namespace velora::grid {

enum class Block { Left, Middle, Right };  // fixed left, scrolling, fixed right

enum class Summary { None, Count, Sum };

struct CodeCaption {
    QString caption;
    QIcon icon;
};

struct GridColumn {
    QString field;     // source column name (model header / dataset field); empty for "#"
    QString caption;   // header text
    int width = 100;
    bool visible = true;
    Block block = Block::Middle;
    bool rowNumber = false;  // the "#" column: position in the view, from 1

    // Display rule (at most one applies, checked in this order)
    const ui::NumberFormat* numberFormat = nullptr;  // money or quantity format; follows changed()
    QString pattern;                                 // fixed pattern, e.g. ",0.00 ;-,0.00 "
    QString dateFormat;                              // e.g. "dd.MM.yyyy", "HH:mm"
    QHash<int, CodeCaption> codes;                   // code-to-caption table
    bool yesNo = false;                              // "True"/"False" as "Evet"/"Hayır"

    Summary footer = Summary::None;  // footer total for the column
    QString footerPattern;           // e.g. "Kayıt Sayısı : ,0" or ",0.00"
    Summary groupFooter = Summary::None;
    QString groupFooterPattern;

    QIcon icon;  // drawn before the text of every data cell (e.g. customer names)

    // A value computed for a source row instead of read from the field (e.g.
    // a running balance over the rows before it); `field` names the column.
    std::function<QVariant(int sourceRow)> compute;
};

// A column showing a field as it is.
GridColumn makeColumn(const QString& field, const QString& caption, int width, bool visible = true);

class DataGrid : public QWidget {
    Q_OBJECT
public:
    static const QString FilterPrompt;  // "Arama ve filtreleme  için tıklayınız ..."

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    int columnIndex(const QString& field) const;  // index in columns(), -1 when absent

    void setSortingEnabled(bool on);
    // The columns a header click sorts by (empty: every column). The order
    // set by the program (setSortColumn) is not limited by it.
    void setSortableFields(const QStringList& fields);
    bool isSortable(int column) const;
    // Sorts by a column as a header click does (empty field: the source's order).
    void setSortColumn(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const;
    Qt::SortOrder sortOrder() const;
    void setIncrementalSearch(const QString& field);  // empty: off
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;

    // Filter row. Hiding it clears the filter; a grid without it filters
    // nothing and "Kayıt Ara" puts the cursor into the rows.
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const;
    void setFilterText(const QString& field, const QString& text);
    QString filterText(const QString& field) const;
    void clearFilter();
    // "Kayıt Ara": clears the filter and puts the cursor into the filter cell of the column.
    void searchIn(const QString& field);
    // Hands the filter row's texts (by field, empty ones left out) to the
    // handler instead of narrowing the rows in the grid: for a list that
    // filters in the database and keeps fetching its rows in chunks. The
    // handler runs whenever a text changes or the filter is cleared; an
    // empty handler gives the filtering back to the grid.
    using FilterHandler = std::function<void(const QHash<QString, QString>& texts)>;
    void setFilterHandler(FilterHandler handler);

    // Grouping
    void setGroupedBy(const QStringList& fields);  // empty: no grouping
    QStringList groupedBy() const;
    void toggleGrouping(const QString& field);
    void expandAll();
    void collapseAll();
    // A header menu that groups by the clicked column or removes all grouping.
    void setUserGrouping(bool on);

    // Rows as displayed (data rows only, group rows excluded)
    int visibleRowCount() const;
    // Whether the filter row narrows the rows, and the sum of a field over
    // the rows shown (the figures a page shows beside the grid follow them).
    bool isFiltered() const;
    double shownSum(const QString& field) const;
    int sourceRowAt(int displayRow) const;  // -1 when none
    int currentSourceRow() const;            // -1 when none
    void setCurrentSourceRow(int sourceRow);
    QString displayText(int sourceRow, int column) const;
    QString footerText(int column) const;  // empty when the column has no footer total
    // Sums (or the count) of the whole list for the footer, by field, given by the page
    // (e.g. from an aggregate statement) so that a lazily fetching list is not
    // read to its end for them. They stand while the filter row narrows
    // nothing; a filtered grid sums the rows it shows. Empty: the grid sums.
    void setFooterTotals(const QHash<QString, double>& totals);

    // Layout of every view, in a file of ours; false when the file cannot be
    // read or written (a foreign or broken file changes nothing).
    // *error receives the system's reason when writing fails.
    bool saveLayout(const QString& file, QString* error = nullptr) const;
    bool restoreLayout(const QString& file);
    // Saves the layout and, when the file cannot be written, tells the user
    // (under parent) what is lost and why; false then.
    bool saveLayoutReported(const QString& file, QWidget* parent) const;

    // Row height in pixels (0: from the font), e.g. an icon height plus 3.
    void setRowHeight(int px);
    // The view of a block (for the page's own settings) and the model the
    // views show: group rows, data rows and group footer rows.
    QTreeView* view(Block block) const;
    QAbstractItemModel* viewModel() const;

    // Writes every row (all groups expanded, visible columns in displayed
    // order, captions as header, numbers and dates typed) to an .xlsx file.
    // Throws std::runtime_error with a readable message when it cannot.
    void exportToFile(const QString& file, const std::function<void(int done, int total)>& progress = {}) const;
    // The "Excel'e Aktar" command: the shared save dialog, then the export
    // with progress; errors shown with the standard error message.
    void exportWithDialog(QWidget* dialogParent);
    // The file the save dialog offers: the one chosen last by any export.
    static QString lastExportFile();
    static void setLastExportFile(const QString& file);

signals:
    void openRow(int sourceRow);  // double-click or Enter
    void currentSourceRowChanged(int sourceRow);
    void filterChanged();  // the filter row's texts were applied or cleared

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace velora::grid
