#pragma once
// What the two order pages (order list and daily orders) share: the query
// panel on the shared query record, the grid over one data-module list, the
// row of command buttons, and the commands that work the same on both.

#include "platform/grid/ListPage.h"

#include <functional>

namespace velora::data {
class TFrm_DataModule;
class Sorgu_Kasa;
}  // namespace velora::data
namespace velora::dataset {
class Dataset;
}

namespace velora::orders {

class SiparisSorgu;
struct ListQuery;

class SiparisSayfasi : public grid::ListPage {
    Q_OBJECT
public:
    // Opens the column chooser for a grid, modally.
    using ColumnChooser = std::function<void(grid::DataGrid* grid, QWidget* parent)>;

    SiparisSorgu* panel() const { return panel_; }
    void setColumnChooser(ColumnChooser chooser) { chooser_ = std::move(chooser); }

    // Showing the page: today becomes the first and last date of the query
    // record, then the list is queried.
    void showPage();

    // ---- Commands (also buttons named by their captions)
    virtual void sorgula() = 0;
    // "Teslim Edildi" (also F9): the order of the row delivered now and
    // "Tamamlandı", as ticking "Teslim Edildi" in its card and saving does.
    virtual void teslimEdildi() = 0;
    void kolonGizle();
    void siparisEkle();

protected:
    SiparisSayfasi(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, dataset::Dataset& list,
                   const QString& gridName, QWidget* parent);
    // Gives the list the statement and opens it.
    void runQuery(const ListQuery& query);
    // Opens the order of the row the command acts on, by its key field; the
    // message when the grid shows no row.
    void editOrderOfRow(const QString& orderField, const QString& notFound);
    // The commands on the order of a row, in the command row: "Düzenle" and
    // "Teslim Edildi" (with its key on the page).
    void addRowCommands(QWidget* commands);
    // Marks the order of the row the command acts on delivered, by its key
    // field; refuses, with a message, no row and a delivered order.
    void markRowDelivered(const QString& orderField);
    // The columns both grids begin with: the row number, the status, the
    // order date and time, the customer's code and name.
    static QList<grid::GridColumn> orderColumns();
    // Columns both grids show: the customer's region and address, the
    // order's source and its "Teslim Edildi" mark.
    static QList<grid::GridColumn> addressColumns();
    static grid::GridColumn kaynakColumn();
    static grid::GridColumn deliveredColumn(grid::Block block = grid::Block::Middle);
    // Shows the page's list in the grid, sortable, in rows tall enough for
    // the status pictures.
    void showList();

    data::TFrm_DataModule& dm_;
    data::Sorgu_Kasa& record_;
    dataset::Dataset& list_;
    SiparisSorgu* panel_ = nullptr;
    ColumnChooser chooser_;
};

}  // namespace velora::orders
