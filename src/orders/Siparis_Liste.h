#pragma once
// The order list page ("Siparis" of the main window): the query panel on the
// shared query record, the caller-ID information box with the device status
// line, the commands and the order grid "GrdCagri" over the data module's
// order list, read through the order-list transaction.

#include <QWidget>
#include <functional>

class QLabel;
class QMenu;

namespace velora::data {
class TFrm_DataModule;
class Sorgu_Kasa;
}  // namespace velora::data

namespace velora::grid {
class DataGrid;
}

namespace velora::orders {

class SiparisSorgu;

class Siparis_Liste : public QWidget {
    Q_OBJECT
public:
    // Opens the column chooser for a grid, modally.
    using ColumnChooser = std::function<void(grid::DataGrid* grid, QWidget* parent)>;

    Siparis_Liste(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent = nullptr);

    grid::DataGrid* grid() const { return grid_; }
    SiparisSorgu* panel() const { return panel_; }
    QMenu* groupMenu() const { return groupMenu_; }
    QLabel* deviceStatusLine() const { return deviceStatus_; }
    // The device status text shown under the caller-ID information.
    void setDeviceStatus(const QString& text);
    void setColumnChooser(ColumnChooser chooser) { chooser_ = std::move(chooser); }

    // Showing the page: today becomes the first and last date of the query
    // record, then the list is queried.
    void showPage();

    // ---- Commands (also buttons and menu entries named by their captions)
    void sorgula();
    void siparisEkle();
    void duzenle();  // also double-click and Enter in the grid
    void kayitSil();
    void tumunuSil();
    void hesapBilgisi();
    void kayitAra();
    // "Çağrı Gruplandır": groups by the column, or ungroups it when grouped.
    void gruplandir(const QString& field);
    void gruplamaIptal();
    void excelAktar();
    void kolonGizle();

private:
    QWidget* buildInfoBox();
    QWidget* buildCommands();
    void setupGrid();
    bool guarded(const std::function<void()>& step);

    data::TFrm_DataModule& dm_;
    data::Sorgu_Kasa& record_;
    SiparisSorgu* panel_ = nullptr;
    grid::DataGrid* grid_ = nullptr;
    QMenu* groupMenu_ = nullptr;
    QLabel* deviceStatus_ = nullptr;
    ColumnChooser chooser_;
};

}  // namespace velora::orders
