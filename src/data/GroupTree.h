#pragma once
// The group window "Grup - İşlemler" of the customer groups and of the
// product groups: the groups of one table nested by PR_PARENT under PR_ID
// (-1: top level), names edited in place, the commands "Grup Ekle", "Alt Grup
// Ekle" and "Grup Sil" in the "İşlemler" drop-down and in the tree's context
// menu, and "Kaydet" / "İptal". The groups are the shared group list of the
// editing transaction, so the cards' group drop-downs offer groups added here
// at once, and "İptal" takes them out again.
//
// It opens modally: the customer groups from the customer tab's "Grup
// Düzenle", its group tree's double-click or Enter and the customer card's
// "Ekle"; the product groups likewise from the stock tab and the product card.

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
    enum Groups { CariGrup, StokGrup };

    GroupTreeWindow(TFrm_DataModule& dm, Groups groups, QWidget* parent = nullptr);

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
    dataset::Dataset* groups_;  // the edited groups
    QString childrenSql_;       // groups under :PARENT
    QString membersSql_;        // rows filed in the group :PR_ID
    QTreeView* tree_;
    ui::DatasetTreeModel* model_;
    QMenu* menu_;
};

}  // namespace velora::data
