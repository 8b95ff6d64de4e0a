#pragma once
// The stock workplace, page "Stoklar" of the main window: the product group
// tree, the products of the chosen group with their full and empty stock,
// and for the current product three lower pages: its movements ("Ürün
// Hareketleri"), its order lines and vouchers ("Sipariş Kayıtları") and its
// stock per place ("Teslim Yeri Toplam"). Every figure is a sum over the
// movement rows; nothing is counted on the product.
//
// From here the user reaches the product card and the group window, the
// stock vouchers (increase, decrease, transfer, refill), the order card, and
// the spreadsheet export of each list.

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QMenu;
class QSplitter;
class QTabWidget;
class QTreeView;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::grid {
class DataGrid;
}
namespace velora::ui {
class DatasetTreeModel;
}

namespace velora::stock {

class StokFisi;

class Stok_Sayfasi : public QWidget {
    Q_OBJECT
public:
    enum LowerPage { Hareketler = 0, Siparisler = 1, Toplamlar = 2 };

    explicit Stok_Sayfasi(data::TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~Stok_Sayfasi() override;

    grid::DataGrid* grid() const { return grdStok_; }  // the products
    grid::DataGrid* hareketGrid() const { return grdHareket_; }
    grid::DataGrid* siparisGrid() const { return grdSiparis_; }
    grid::DataGrid* toplamGrid() const { return grdToplam_; }
    QTreeView* groupTree() const { return tree_; }
    QTabWidget* lowerPages() const { return lower_; }
    QMenu* islemlerMenu() const { return islemler_; }
    bool groupsShown() const { return groupsShown_; }

    // The grids whose layouts the main window keeps, by file name.
    QList<QPair<QString, grid::DataGrid*>> layoutGrids() const;

    // Showing the page: the movements page in front, the tree and the
    // products read again, the movements of the current product.
    void showPage();

    // ---- Commands of the product toolbar (buttons named by their captions)
    void kayitEkle();
    void duzenle();  // also double-click and Enter on a product
    void kayitSil();
    void kayitAra();
    void notlar();  // the product's notes window
    void excelAktar();
    void grupDuzenle();  // also double-click and Enter in the tree
    void tumunuGoster();  // toggles with "Gruplandır"

    // ---- "Ürün Hareketleri"
    void urunArttir();
    void urunAzalt();
    void aktarim();
    void dolum();
    void hareketDuzenle();  // also double-click and Enter on a movement or a place total
    void hareketSil();
    void hareketAra();
    void hareketExcel();

    // ---- "Sipariş Kayıtları"
    void siparisEkle();
    void siparisDuzenle();  // also double-click and Enter on a row
    void siparisAra();
    void siparisExcel();

    // The voucher window open now, if any (at most one at a time).
    StokFisi* openVoucher() const;

private:
    QWidget* buildTree();
    QWidget* buildProducts();
    QWidget* buildMovements();
    QWidget* buildOrderLines();
    QWidget* buildPlaceTotals();
    void setupProductGrid();
    QWidget* toolbar(const QString& name, QHBoxLayout** row);
    struct Command {
        QString caption;
        std::function<void()> run;
    };
    // A tab of the lower half: a row of commands over a grid that fills the
    // rest; the grid is made in *tabGrid.
    QWidget* gridTab(const QString& name, const QString& commandsName, const QList<Command>& commands,
                     const QString& gridName, grid::DataGrid** tabGrid);
    void addButton(QHBoxLayout* row, const QString& caption, std::function<void()> command,
                   const QString& name = {});
    void lowerPageChanged(int index);
    void openSiparisler();
    void setProductStatement(bool allGroups);
    // Runs a voucher window modally unless one is open already.
    void runVoucher(const std::function<StokFisi*()>& make);
    void startVoucher(int kind);
    int commandRow(const grid::DataGrid* grid) const;

    data::TFrm_DataModule& dm_;
    QSplitter* split_ = nullptr;
    QTreeView* tree_ = nullptr;
    ui::DatasetTreeModel* treeModel_ = nullptr;
    grid::DataGrid* grdStok_ = nullptr;
    grid::DataGrid* grdHareket_ = nullptr;
    grid::DataGrid* grdSiparis_ = nullptr;
    grid::DataGrid* grdToplam_ = nullptr;
    QTabWidget* lower_ = nullptr;
    QMenu* islemler_ = nullptr;
    QAction* tumunuGoster_ = nullptr;
    bool groupsShown_ = true;
    int shownLower_ = Hareketler;
    QPointer<StokFisi> voucher_;
};

}  // namespace velora::stock
