#pragma once
// The group tree editor "Grup - İşlemler" shared by the customer groups and
// the product groups: the groups of one table nested by PR_PARENT under
// PR_ID (-1: top level), names edited in place, the commands "Grup Ekle",
// "Alt Grup Ekle" and "Grup Sil" in the "İşlemler" drop-down and in the
// tree's context menu, and "Kaydet" / "İptal" in the editing transaction.

#include "data/datamodul.h"
#include "platform/ui/EditWindow.h"

class QMenu;
class QTreeView;

namespace velora::ui {
class DatasetTreeModel;
}

namespace velora::data {

class GroupTreeWindow : public ui::EditWindow {
    Q_OBJECT
public:
    // The groups of one table.
    struct Setup {
        dataset::Dataset* groups;    // the edited groups (transaction Tr_Kayit)
        dataset::Dataset* treeList;  // the page's group tree, re-read on "Kaydet" when open
        QString childrenSql;         // groups under :PARENT
        QString membersSql;          // rows filed in the group :PR_ID
    };
    static Setup customerGroups(TFrm_DataModule& dm);
    static Setup productGroups(TFrm_DataModule& dm);

    GroupTreeWindow(TFrm_DataModule& dm, const Setup& setup, QWidget* parent);

    QTreeView* tree() const { return tree_; }
    ui::DatasetTreeModel* model() const { return model_; }
    QMenu* menu() const { return menu_; }
    // The parent key chosen by the last add command.
    QVariant FParentValue;

    void grupEkle();
    void altGrupEkle();
    void grupSil();

private:
    bool hasRows(const QString& sql, const QString& param, const QVariant& value);
    void addGroup(const QVariant& parent, bool post);
    int focusedRow() const;

    TFrm_DataModule& dm_;
    Setup setup_;
    QTreeView* tree_;
    ui::DatasetTreeModel* model_;
    QMenu* menu_;
};

}  // namespace velora::data
