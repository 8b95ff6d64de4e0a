#include "data/GroupTree.h"

#include "platform/ui/DatasetTree.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace velora::data {

using ui::Messages;

namespace {

const QString PR_ID = QStringLiteral("PR_ID");
const QString PR_PARENT = QStringLiteral("PR_PARENT");
const QString PR_NAME = QStringLiteral("PR_NAME");
constexpr int TopLevel = -1;

}  // namespace

GroupTreeWindow::Setup GroupTreeWindow::customerGroups(TFrm_DataModule& dm)
{
    return {dm.Tbl_Cari_Grup, dm.Tbl_Cari_Grup_Liste, QStringLiteral("select * from cari_grup WHERE PR_PARENT=:PARENT"),
            QStringLiteral("select * from cari WHERE CARI_GRUP_ID=:PR_ID")};
}

GroupTreeWindow::Setup GroupTreeWindow::productGroups(TFrm_DataModule& dm)
{
    return {dm.Tbl_Stok_Grup, dm.Tbl_Stok_Grup_Liste, QStringLiteral("select * from stok_grup WHERE PR_PARENT=:PARENT"),
            QStringLiteral("select * from stok WHERE stok_GRUP_ID=:PR_ID")};
}

GroupTreeWindow::GroupTreeWindow(TFrm_DataModule& dm, const Setup& setup, QWidget* parent)
    : EditWindow(QStringLiteral("Grup - İşlemler"), parent)
    , dm_(dm)
    , setup_(setup)
    , tree_(new QTreeView(this))
    , menu_(new QMenu(this))
{
    if (!setup_.groups->isActive())
        setup_.groups->open();
    model_ = new ui::DatasetTreeModel(setup_.groups, PR_ID, PR_PARENT, TopLevel, PR_NAME, this);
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
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(tree_->viewport()->mapToGlobal(at)); });
    addCommand(QStringLiteral("İşlemler"))->setMenu(menu_);

    saving().saves(dm_.Tr_Kayit, {setup_.groups}, {setup_.groups, setup_.treeList});
    finish({360, 440});
    tree_->setFocus();
}

int GroupTreeWindow::focusedRow() const { return model_->datasetRow(tree_->currentIndex()); }

void GroupTreeWindow::addGroup(const QVariant& parent, bool post)
{
    dataset::Dataset& groups = *setup_.groups;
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

void GroupTreeWindow::grupEkle()
{
    const int focused = focusedRow();
    addGroup(focused >= 0 ? setup_.groups->value(focused, PR_PARENT) : QVariant(TopLevel), false);
}

void GroupTreeWindow::altGrupEkle()
{
    const int focused = focusedRow();
    const int row = focused >= 0 ? focused : setup_.groups->currentRow();
    addGroup(row >= 0 ? setup_.groups->value(row, PR_ID) : QVariant(TopLevel), true);
}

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
    dataset::Dataset& groups = *setup_.groups;
    const QVariant id = groups.value(focused, PR_ID);
    Messages::attempt(this, [&] {
        // Both checks ask the database, so they see saved groups and rows only.
        if (hasRows(setup_.childrenSql, QStringLiteral("PARENT"), id))
            Messages::information(this, QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"));
        else if (hasRows(setup_.membersSql, PR_ID, id))
            Messages::information(this, QStringLiteral("Bu grup silinemez !"), QStringLiteral("Bilgi"));
        else if (Messages::confirm(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?"))) {
            groups.setCurrentRow(focused);
            groups.remove();
        }
    });
    dm_.Tbl_Tmp->close();
}

}  // namespace velora::data
