/*
 * Lists the grid's columns with a tick for each visible one and passes every change straight to
 * the grid, so closing has nothing to confirm or undo. The list is rebuilt each time the window is
 * shown. An item's row is its column's index, so the list must not be sorted or filtered.
 */
#include "app/Kolon_Ayarla.h"

#include "platform/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::app {

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(grid::DataGrid* grid, QWidget* parent)
    : QDialog(parent)
    , grid_(grid)
    , list_(new QListWidget(this))
    , close_(new QPushButton(QStringLiteral("Kapat"), this))
{
    setObjectName(QStringLiteral("TFrm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    list_->setObjectName(QStringLiteral("CheckList"));
    close_->setObjectName(QStringLiteral("Kapat"));
    auto* note = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz. \nGizlemek için seçimi kaldırınız."), this);
    note->setObjectName(QStringLiteral("Not"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(close_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);
    resize(300, 400);

    connect(list_, &QListWidget::itemChanged, this, &TFrm_Kolon_Ayarla::itemChanged);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrm_Kolon_Ayarla::execute(grid::DataGrid* grid, QWidget* parent)
{
    TFrm_Kolon_Ayarla dialog(grid, parent);
    dialog.exec();
}

void TFrm_Kolon_Ayarla::showEvent(QShowEvent* event)
{
    // Centred on the window it was opened from.
    if (QWidget* p = parentWidget()) {
        const QRect area = p->window()->frameGeometry();
        // With the parent's centre at (500, 400) and a size of 300 x 400, whose own centre is
        // (149, 199), the window moves to (351, 201).
        move(area.center() - rect().center());
    }
    fill();
    list_->setFocus();
    QDialog::showEvent(event);
}

void TFrm_Kolon_Ayarla::fill()
{
    // The items are already in the list when their ticks are set, so itemChanged fires for them;
    // the flag keeps these from being written to the grid as the user's choices.
    filling_ = true;
    list_->clear();
    if (grid_) {
        const auto& columns = grid_->columns();
        for (int i = 0; i < columns.size(); ++i) {
            auto* item = new QListWidgetItem(columns[i].caption, list_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(grid_->isColumnVisible(i) ? Qt::Checked : Qt::Unchecked);
        }
        if (list_->count() > 0)
            list_->setCurrentRow(0);
    }
    filling_ = false;
}

void TFrm_Kolon_Ayarla::itemChanged(QListWidgetItem* item)
{
    // grid_ turns null by itself if the grid is destroyed while the chooser is open.
    if (filling_ || !grid_)
        return;
    grid_->setColumnVisible(list_->row(item), item->checkState() == Qt::Checked);
}

}  // namespace velora::app
