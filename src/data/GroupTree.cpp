#include "data/GroupTree.h"

#include "platform/dataset/Saving.h"
#include "platform/ui/DatasetTree.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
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

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(caption);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

GroupTreeWindow::GroupTreeWindow(TFrm_DataModule& dm, const Setup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , dm_(dm)
    , setup_(setup)
    , tree_(new QTreeView(this))
    , menu_(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Grup - İşlemler"));
    setModal(true);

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

    menu_->addAction(QStringLiteral("Grup Ekle"), this, &GroupTreeWindow::grupEkle);
    menu_->addAction(QStringLiteral("Alt Grup Ekle"), this, &GroupTreeWindow::altGrupEkle);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Grup Sil"), this, &GroupTreeWindow::grupSil);
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(tree_->viewport()->mapToGlobal(at)); });

    auto* islemler = button(QStringLiteral("İşlemler"), this);
    islemler->setMenu(menu_);
    auto* kaydet = button(QStringLiteral("Kaydet"), this);
    auto* iptal = button(QStringLiteral("İptal"), this);
    connect(kaydet, &QPushButton::clicked, this, &GroupTreeWindow::kaydet);
    connect(iptal, &QPushButton::clicked, this, &GroupTreeWindow::iptal);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(islemler);
    buttons->addStretch();
    buttons->addWidget(kaydet);
    buttons->addWidget(iptal);
    auto* box = new QVBoxLayout(this);
    box->addWidget(tree_);
    box->addLayout(buttons);
    setFixedSize(360, 440);
    ui::installEnterAsTab(this);
    tree_->setFocus();
}

int GroupTreeWindow::focusedRow() const { return model_->datasetRow(tree_->currentIndex()); }

void GroupTreeWindow::editName()
{
    const QModelIndex at = model_->indexOfRow(setup_.groups->currentRow());
    tree_->setFocus();
    tree_->setCurrentIndex(at);
    tree_->edit(at);
}

void GroupTreeWindow::grupEkle()
{
    dataset::Dataset& groups = *setup_.groups;
    try {
        const int focused = focusedRow();
        FParentValue = focused >= 0 ? groups.value(focused, PR_PARENT) : QVariant(TopLevel);
        groups.insert();
        groups.setValue(PR_PARENT, FParentValue);
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    editName();  // the row is posted when the user leaves it
}

void GroupTreeWindow::altGrupEkle()
{
    dataset::Dataset& groups = *setup_.groups;
    try {
        const int focused = focusedRow();
        const int row = focused >= 0 ? focused : groups.currentRow();
        FParentValue = row >= 0 ? groups.value(row, PR_ID) : QVariant(TopLevel);
        groups.insert();
        groups.setValue(PR_PARENT, FParentValue);
        groups.post();
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    editName();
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
    try {
        // Both checks ask the database, so they see saved groups and rows only.
        if (hasRows(setup_.childrenSql, QStringLiteral("PARENT"), id))
            Messages::information(this, QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"));
        else if (hasRows(setup_.membersSql, QStringLiteral("PR_ID"), id))
            Messages::information(this, QStringLiteral("Bu grup silinemez !"), QStringLiteral("Bilgi"));
        else if (Messages::confirm(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?"))) {
            groups.setCurrentRow(focused);
            groups.remove();
        }
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
    }
    dm_.Tbl_Tmp->close();
}

void GroupTreeWindow::kaydet()
{
    // A name still being typed goes into the row first.
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != tree_->viewport() && tree_->viewport()->isAncestorOf(editor))
        emit tree_->itemDelegate()->commitData(editor);
    try {
        dataset::save(dm_.Tr_Kayit, {setup_.groups}, {setup_.groups, setup_.treeList});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    accept();
}

void GroupTreeWindow::iptal()
{
    try {
        dataset::cancel(dm_.Tr_Kayit, {setup_.groups});
    } catch (const fb::Error& e) {
        Messages::standardError(this, e.message());
        return;
    }
    QDialog::reject();
}

void GroupTreeWindow::reject() { iptal(); }

}  // namespace velora::data
