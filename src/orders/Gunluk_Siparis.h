#pragma once
// The daily orders page ("Gunluk_Siparis" of the main window): the order
// lines of a period with their order, product and customer, for the day's
// dispatch work. The query panel edits the same shared query record as the
// order list; the grid "GrdGSiparis" shows the data module's daily list.

#include <QWidget>
#include <functional>

namespace velora::data {
class TFrm_DataModule;
class Sorgu_Kasa;
}  // namespace velora::data

namespace velora::grid {
class DataGrid;
}

namespace velora::orders {

class SiparisSorgu;

class Gunluk_Siparis : public QWidget {
    Q_OBJECT
public:
    using ColumnChooser = std::function<void(grid::DataGrid* grid, QWidget* parent)>;

    Gunluk_Siparis(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent = nullptr);

    grid::DataGrid* grid() const { return grid_; }
    SiparisSorgu* panel() const { return panel_; }
    void setColumnChooser(ColumnChooser chooser) { chooser_ = std::move(chooser); }

    // Showing the page: today becomes the first and last date of the query
    // record, then the list is queried.
    void showPage();

    // ---- Commands (also buttons named by their captions)
    void sorgula();
    void duzenle();  // also double-click and Enter in the grid
    void kayitAra();
    void excelAktar();
    void kolonGizle();
    void siparisEkle();

private:
    QWidget* buildCommands();
    void setupGrid();

    data::TFrm_DataModule& dm_;
    data::Sorgu_Kasa& record_;
    SiparisSorgu* panel_ = nullptr;
    grid::DataGrid* grid_ = nullptr;
    ColumnChooser chooser_;
};

}  // namespace velora::orders
