/*
 * Edits one of two group tables as a tree, the table being picked by the constructor's index into
 * kSetups. The tree model works on the shared dataset groups_, so what is typed in the tree and
 * what the commands add or remove meet in the same rows, and all of it waits there for the
 * window's save. Both add commands end in addGroup, which inserts a row and opens its name for
 * typing. Deleting first runs up to two queries through the shared scratch dataset dm_.Tbl_Tmp.
 */
#include "data/GroupTree.h"

#include "data/Kolonlar.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;
using namespace kolon;

namespace {

// Doubles as the model's root key and as the parent given to a new group when no row can supply
// one.
constexpr int TopLevel = -1;

// The datasets are kept as pointers to members because the table is constant, while the data
// module they belong to is known only in the constructor.
struct Setup {
    const char* name;
    dataset::Dataset* TFrm_DataModule::*groups;
    dataset::Dataset* TFrm_DataModule::*treeList;  // the page's group tree, re-read on "Kaydet" when open
    const char* childrenSql;
    const char* membersSql;
};

// Indexed by GroupTreeWindow::Groups, so the entries must stay in the order of that enum: CariGrup
// is 0, StokGrup is 1.
const Setup kSetups[] = {
    {"Frm_Cari_Grup", &TFrm_DataModule::Tbl_Cari_Grup, &TFrm_DataModule::Tbl_Cari_Grup_Liste,
     "select * from cari_grup WHERE PR_PARENT=:PARENT", "select * from cari WHERE CARI_GRUP_ID=:PR_ID"},
    {"Frm_Stok_Grup", &TFrm_DataModule::Tbl_Stok_Grup, &TFrm_DataModule::Tbl_Stok_Grup_Liste,
     "select * from stok_grup WHERE PR_PARENT=:PARENT", "select * from stok WHERE stok_GRUP_ID=:PR_ID"},
};

}  // namespace

GroupTreeWindow::GroupTreeWindow(TFrm_DataModule& dm, Groups groups, QWidget* parent)
    : EditWindow(QStringLiteral("Grup - İşlemler"), parent)
    , dm_(dm)
    , groups_(dm.*kSetups[groups].groups)
    , childrenSql_(QString::fromUtf8(kSetups[groups].childrenSql))
    , membersSql_(QString::fromUtf8(kSetups[groups].membersSql))
    , tree_(new QTreeView(this))
    , menu_(new QMenu(this))
{
    setObjectName(QString::fromLatin1(kSetups[groups].name));
    // The list is shared with other windows, so one already open is used as it stands.
    if (!groups_->isActive())
        groups_->open();
    model_ = new ui::DatasetTreeModel(groups_, PR_ID, PR_PARENT, TopLevel, PR_NAME, this);
    model_->setEditable(true);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::SelectedClicked);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::linkTree(tree_, model_);
    body()->addWidget(tree_);

    menu_->addAction(QStringLiteral("Grup Ekle"), this, &GroupTreeWindow::grupEkle);
    menu_->addAction(QStringLiteral("Alt Grup Ekle"), this, &GroupTreeWindow::altGrupEkle);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Grup Sil"), this, &GroupTreeWindow::grupSil);
    // Qt reports this position in viewport coordinates for a scroll area, hence the mapping from
    // the viewport and not from the tree itself.
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(tree_->viewport()->mapToGlobal(at)); });
    addCommand(QStringLiteral("İşlemler"))->setMenu(menu_);

    saving().saves(dm_.Tr_Kayit, {groups_}, {groups_, dm.*kSetups[groups].treeList});
    finish({360, 440});
    tree_->setFocus();
}

// Callers take a negative result as "no group focused".
int GroupTreeWindow::focusedRow() const { return model_->datasetRow(tree_->currentIndex()); }

// With `post` the row goes into the dataset before its name is typed, otherwise it stays in insert
// state during the typing. When the attempt fails, no name editor is opened.
void GroupTreeWindow::addGroup(const QVariant& parent, bool post)
{
    dataset::Dataset& groups = *groups_;
    const bool added = Messages::attempt(this, [&] {
        FParentValue = parent;
        groups.insert();
        groups.setValue(PR_PARENT, FParentValue);
        if (post)
            groups.post();
    });
    if (!added)
        return;
    // The name is typed in place; the row is posted when the user leaves it.
    const QModelIndex at = model_->indexOfRow(groups.currentRow());
    tree_->setFocus();
    tree_->setCurrentIndex(at);
    tree_->edit(at);
}

// Adds a sibling: the new group takes the focused group's parent. With the focus on PR_ID 7 under
// PR_PARENT 3 the new row gets 3, where altGrupEkle would give it 7.
void GroupTreeWindow::grupEkle()
{
    const int focused = focusedRow();
    addGroup(focused >= 0 ? groups_->value(focused, PR_PARENT) : QVariant(TopLevel), false);
}

void GroupTreeWindow::altGrupEkle()
{
    const int focused = focusedRow();
    // Without a focused group the dataset's current row serves as the parent, and only an empty
    // choice there leads to the top level.
    const int row = focused >= 0 ? focused : groups_->currentRow();
    addGroup(row >= 0 ? groups_->value(row, PR_ID) : QVariant(TopLevel), true);
}

// Replaces whatever Tbl_Tmp held and leaves it open on the result; grupSil closes it after its
// last check.
bool GroupTreeWindow::hasRows(const QString& sql, const QString& param, const QVariant& value)
{
    dataset::Dataset& tmp = *dm_.Tbl_Tmp;
    tmp.close();
    tmp.setSelectSql(sql);
    tmp.setParam(param, value);
    tmp.open();
    return !tmp.isEmpty();
}

void GroupTreeWindow::grupSil()
{
    const int focused = focusedRow();
    if (focused < 0)
        return;
    dataset::Dataset& groups = *groups_;
    const QVariant id = groups.value(focused, PR_ID);
    Messages::attempt(this, [&] {
        // Both checks ask the database, so they see saved groups and rows only.
        if (hasRows(childrenSql_, QStringLiteral("PARENT"), id))
            Messages::information(this, QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"));
        else if (hasRows(membersSql_, PR_ID, id))
            Messages::information(this, QStringLiteral("Bu grup silinemez !"), QStringLiteral("Bilgi"));
        else if (Messages::confirm(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?"))) {
            // remove() takes no row and works on the current one, so the focused group has to be
            // made current first.
            groups.setCurrentRow(focused);
            groups.remove();
        }
    });
    // Stands outside the attempt so that the scratch dataset is closed whichever branch was taken.
    dm_.Tbl_Tmp->close();
}

}  // namespace velora::data
