#pragma once
// ListPage: what every list page of the main window is made of. The query
// panel at the top with what the page shows beside it, a row of command
// buttons named by their captions, and the grid below taking the rest of the
// page; double-click or Enter on a row runs the page's "Düzenle". The page
// itself holds only its own parts: the columns, the statements and what its
// commands do.

#include "platform/grid/DataGrid.h"

#include <QWidget>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace velora::grid {

class ListPage : public QWidget {
    Q_OBJECT
public:
    DataGrid* grid() const { return grid_; }

    // ---- The commands every list has (buttons named by their captions)
    virtual void duzenle() = 0;  // also double-click and Enter in the grid
    // "Kayıt Ara": the cursor into the filter cell of the page's search column.
    void kayitAra();
    // "Excel'e Aktar": every row to a spreadsheet file the user chooses.
    void excelAktar();

protected:
    ListPage(const QString& gridName, const QString& searchField, QWidget* parent);
    // Makes the grid; called where it comes in the page's focus order.
    void makeGrid();

    // Lays the page out: the panel with the widgets beside it at the top
    // (the last of them takes the free width, or a stretch when none does),
    // then the commands, then the grid.
    void layOut(QWidget* panel, std::initializer_list<QWidget*> beside, QWidget* commands,
                bool lastBesideStretches = false);
    // An empty row of command buttons named `name`; buttons go in with addButton.
    QWidget* commandRow(const QString& name);
    QPushButton* addButton(QWidget* commands, const QString& caption, std::function<void()> command);
    // Puts a widget of the page's own (a drop-down) into the row.
    void addToRow(QWidget* commands, QWidget* widget);
    // Closes the row: the buttons stay at the left.
    void endRow(QWidget* commands);

    // A grid column with its place, and an amount column summed in the
    // footer and in the group footers (pattern: how the sums are written;
    // empty: as the amounts).
    static GridColumn column(const char* field, const QString& caption, int width, Block block = Block::Middle);
    static GridColumn sumColumn(const char* field, const QString& caption, int width, const ui::NumberFormat* format,
                                const QString& pattern = {});
    // The "#" column: the row number, with the count of the list in the footer.
    static GridColumn countColumn(int width);

    DataGrid* grid_ = nullptr;

private:
    QString gridName_;
    QString searchField_;
};

}  // namespace velora::grid
