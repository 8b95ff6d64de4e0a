#pragma once
// TFrm_Kolon_Ayarla: the column chooser of a grid ("Kolon Gizle/Göster"). A
// check list of every column of the grid, in column order, hidden ones
// included; ticking or clearing an entry shows or hides that column at once.

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velora::grid {
class DataGrid;
}

namespace velora::app {

class TFrm_Kolon_Ayarla : public QDialog {
    Q_OBJECT
public:
    TFrm_Kolon_Ayarla(grid::DataGrid* grid, QWidget* parent = nullptr);

    // Opens the chooser modally for the grid; it is destroyed when closed.
    static void execute(grid::DataGrid* grid, QWidget* parent);

    QListWidget* checkList() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void itemChanged(QListWidgetItem* item);

    QPointer<grid::DataGrid> grid_;
    QListWidget* list_;
    QPushButton* close_;
    bool filling_ = false;
};

}  // namespace velora::app
