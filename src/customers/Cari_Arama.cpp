/*
 * Shows the customer list in a dialog and writes the chosen customer's ID into the order of the
 * open order card. execute() builds the dialog on the stack and runs it modally; showEvent()
 * re-reads the shared list, and the buttons and the grid's openRow signal lead to the commands.
 * Closing and destruction both pass through closing(), which releases the list once per showing
 * and hands the customer cards opened here over to this window's parent. openSearch names the live
 * window for instance().
 */
#include "customers/Cari_Arama.h"

#include "customers/cari_kart.h"
#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace velora::customers {

using ui::Messages;
using namespace data::kolon;

namespace {

// Set by the constructor and emptied by closing(); as a QPointer it also turns null when the
// window is destroyed.
QPointer<TFrm_Cari_Arama> openSearch;

}  // namespace

TFrm_Cari_Arama::TFrm_Cari_Arama(data::TFrm_DataModule& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , dm_(dm)
    , grid_(new grid::DataGrid(this))
{
    setObjectName(QStringLiteral("Frm_Cari_Arama"));
    setWindowTitle(QStringLiteral("Kayıt Arama"));
    openSearch = this;

    grid_->setObjectName(QStringLiteral("Grid_Cari_Arama"));
    grid::GridColumn kod;
    kod.field = CARI_KODU;
    kod.caption = QStringLiteral("Müşteri Kodu");
    kod.width = 130;
    kod.footer = grid::Summary::Count;
    kod.footerPattern = QStringLiteral("Kayıt Sayısı : ,0");
    grid::GridColumn ad;
    ad.field = QStringLiteral("CARI_ADI");
    ad.caption = QStringLiteral("Adı/Ünvanı");
    ad.width = 300;
    grid_->setColumns({kod, ad});
    grid_->setSortingEnabled(true);
    grid_->setSourceModel(new dataset::DatasetModel(dm_.Tbl_Cari_Arama, grid_));
    grid_->setSortColumn(CARI_KODU, Qt::AscendingOrder);
    // The columns fill the width.
    grid_->view(grid::Block::Middle)->header()->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(caption);
        // QDialog would otherwise let Enter click one of these buttons, while in the grid Enter
        // has to open the row.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("<< Kayıt Seç"), [this] { kayitSec(); });
    button(QStringLiteral("Hesap Bilgisi"), [this] { hesapBilgisi(); });
    button(QStringLiteral("Kayıt Ekle"), [this] { kayitEkle(); });
    buttons->addStretch();
    button(QStringLiteral("Kapat"), [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    setFixedSize(480, 520);

    connect(grid_, &grid::DataGrid::openRow, this, [this] { hesapBilgisi(); });
}

// Covers a window destroyed without done(); after done() closed_ makes this call do nothing. The
// cards must have left before the base class deletes its children.
TFrm_Cari_Arama::~TFrm_Cari_Arama() { closing(); }

void TFrm_Cari_Arama::execute(data::TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Cari_Arama search(dm, parent);
    search.exec();
}

TFrm_Cari_Arama* TFrm_Cari_Arama::instance() { return openSearch.data(); }

void TFrm_Cari_Arama::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not re-read the list or move the window.
    if (!event->spontaneous()) {
        closed_ = false;
        if (QWidget* p = parentWidget()) {
            const QRect area = p->window()->frameGeometry();
            // With the parent's centre at (800, 450) and a rect of 480 x 520, whose centre is
            // (239, 259), the window moves to (561, 191).
            move(area.center() - rect().center());
        }
        Messages::attempt(this, [this] {
            dataset::Dataset& list = *dm_.Tbl_Cari_Arama;
            list.close();
            list.setSelectSql(QStringLiteral("select * from cari"));
            list.open();
        });
        // Ready for typing a customer code.
        grid_->searchIn(CARI_KODU);
    }
    QDialog::showEvent(event);
}

void TFrm_Cari_Arama::done(int result)
{
    closing();
    QDialog::done(result);
}

void TFrm_Cari_Arama::closing()
{
    if (closed_)
        return;
    closed_ = true;
    grid_->clearFilter();
    dm_.Tbl_Cari_Arama->close();
    // Customer cards opened from here are children of this window, so that
    // they can be used while it is modal; they stay open after it is gone.
    const auto cards = findChildren<TFrm_Cari_Kart*>(Qt::FindDirectChildrenOnly);
    for (TFrm_Cari_Kart* card : cards) {
        const bool shown = card->isVisible();
        // setParent() hides the widget, and without the flags argument it would drop the window
        // flags and embed the card in the parent; so the flags are passed and the earlier
        // visibility is restored.
        card->setParent(parentWidget(), card->windowFlags());
        if (shown)
            card->show();
    }
    if (openSearch == this)
        openSearch = nullptr;
}

int TFrm_Cari_Arama::currentRow() const
{
    // A closed list gives -1 as well, so callers need to test the row only.
    return dm_.Tbl_Cari_Arama->isActive() ? grid_->currentSourceRow() : -1;
}

void TFrm_Cari_Arama::kayitSec()
{
    const int row = currentRow();
    data::OpenOrderCard* card = data::OpenWindows::orderCard();
    dataset::Dataset* order = card ? card->orderDataset() : nullptr;
    // Without a customer in the list the order keeps the one it has.
    if (row >= 0 && order && order->isActive()) {
        const QVariant id = dm_.Tbl_Cari_Arama->value(row, ID);
        const bool chosen = Messages::attempt(this, [&] {
            // post() writes the customer into the order, and the second edit() puts the order back
            // into editing for its card.
            order->edit();
            order->setValue(QStringLiteral("CARI_ID"), id);
            order->post();
            order->edit();
        });
        if (!chosen) {
            // The order stays as it was, in editing, and the search open.
            try {
                order->cancel();
                order->edit();
            } catch (const std::exception&) {
            }
            return;
        }
    }
    accept();
}

void TFrm_Cari_Arama::hesapBilgisi()
{
    const int row = currentRow();
    if (row < 0) {
        Messages::information(this, data::metin::KayitBulunamadi);
        return;
    }
    TFrm_Cari_Kart::editFromSearch(dm_, this, dm_.Tbl_Cari_Arama->value(row, ID));
    grid_->clearFilter();
}

void TFrm_Cari_Arama::kayitEkle()
{
    TFrm_Cari_Kart::newFromSearch(dm_, this);
    grid_->clearFilter();
}

}  // namespace velora::customers
