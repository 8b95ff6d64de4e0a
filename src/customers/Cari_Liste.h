#pragma once
// The customer workplace, page "Cariler" of the main window: the tree of
// customer groups at the left, the customer list with its balances in the
// middle (a detail of the tree, read in chunks, filtered in the database),
// a tool bar with the customer commands and two drop-down menus above it,
// and a place below the list for the current customer's account tabs.

#include "customers/Cari_Liste_Sorgu.h"
#include "platform/grid/ListPage.h"

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeView;

namespace velora::data {
class TFrm_DataModule;
}
namespace velora::ui {
class DatasetTreeModel;
}

namespace velora::customers {

class Cari_Hesaplar;

class Cari_Liste : public grid::ListPage {
    Q_OBJECT
public:
    explicit Cari_Liste(data::TFrm_DataModule& dm, QWidget* parent = nullptr);

    QTreeView* tree() const { return tree_; }
    ui::DatasetTreeModel* treeModel() const { return treeModel_; }
    QToolBar* bar() const { return bar_; }
    QMenu* islemlerMenu() const { return islemler_; }
    QMenu* siparisVermeyenlerMenu() const { return siparissiz_; }
    QAction* tumunuGosterAction() const { return tumunuGoster_; }
    // The place below the list holding the current customer's account tabs.
    QWidget* hesapAlani() const { return hesaplar_; }
    Cari_Hesaplar* hesapSekmeleri() const { return hesapSekmeleri_; }
    const CariListeGorunum& gorunum() const { return view_; }
    bool isTreeVisible() const { return view_.grouped; }

    // "Excel'den Aktar" runs this (the customer import window); the entry is
    // disabled until one is given.
    void setImportCommand(std::function<void(QWidget* parent)> command);

    // Showing the page: the list and the tree read again with the statement
    // in force, on the group in use.
    void showPage();
    // The group the tree opens on when the page is shown first: the one kept
    // from the last session on this workstation while it exists, otherwise
    // the first group with customers.
    void setStartGroup(const QVariant& prId);
    // PR_ID of the group in use (the tree's current group, else the one used
    // last), to keep for the next session; null when there is none.
    QVariant groupInUse() const;

    // ---- Commands (tool-bar buttons and menu entries named by their captions)
    void kayitEkle();
    void duzenle() override;
    void kayitSil();
    void notlar();
    void ePostaGonder();
    void grupDuzenle();  // also double-click and Enter on a group
    void excelDenAktar();
    void tumunuGoster();  // "Tümünü Göster" / "Gruplandır"
    void siparisVermeyenler(Siparissiz kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar();
    void buildGrid();
    void buildTree();
    // Gives the list the statement of the view in force and opens it.
    void reopenList();
    // Makes the group current in the open tree; when it is gone, the first
    // group with customers.
    void goToGroup(const QVariant& prId);
    void typedFilter(const QHash<QString, QString>& texts);
    int commandRow() const;
    void showNote(const QModelIndex& index);

    data::TFrm_DataModule& dm_;
    CariListeGorunum view_;
    QVariant group_;  // the group used last while the tree is closed
    QToolBar* bar_ = nullptr;
    QMenu* islemler_ = nullptr;
    QMenu* siparissiz_ = nullptr;
    QAction* tumunuGoster_ = nullptr;
    QAction* excelDenAktar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTreeView* tree_ = nullptr;
    ui::DatasetTreeModel* treeModel_ = nullptr;
    QWidget* hesaplar_ = nullptr;
    Cari_Hesaplar* hesapSekmeleri_ = nullptr;
    std::function<void(QWidget*)> import_;
};

}  // namespace velora::customers
