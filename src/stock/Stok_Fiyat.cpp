#include "stock/Stok_Fiyat.h"

#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace velora::stock {

using dataset::Dataset;
using ui::Messages;

namespace {

// Ties the table rows to the columns FIYAT_1 to FIYAT_6; a higher value would ask for a column by
// a name outside that range.
constexpr int Levels = 6;

}  // namespace

TFrm_Stok_Fiyat::TFrm_Stok_Fiyat(data::TFrm_DataModule& dm, data::OpenOrderCard& order, QWidget* parent)
    : QDialog(parent, ui::CommandWindow)
    , Tbl_Stok1(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from stok\nwhere id=:p1"), this))
    , grdFiyat(new QTableWidget(Levels, 1, this))
    , lblStokAdi(new QLabel(this))
    , dm_(dm)
    , order_(order)
{
    setObjectName(QStringLiteral("Frm_Stok_Fiyat"));
    setWindowTitle(QStringLiteral("Ürün Fiyat Bilgisi"));
    setModal(true);
    Tbl_Stok1->setObjectName(QStringLiteral("Tbl_Stok1"));

    grdFiyat->setObjectName(QStringLiteral("Fiyatlar"));
    grdFiyat->horizontalHeader()->hide();
    grdFiyat->horizontalHeader()->setStretchLastSection(true);
    QStringList captions;
    for (int i = 1; i <= Levels; ++i)
        captions << QStringLiteral("Fiyat %1").arg(i);
    grdFiyat->setVerticalHeaderLabels(captions);
    grdFiyat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFiyat->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFiyat->setSelectionMode(QAbstractItemView::SingleSelection);
    lblStokAdi->setObjectName(QStringLiteral("STOK_ADI"));
    lblStokAdi->setWordWrap(true);
    QFont bold = lblStokAdi->font();
    bold.setBold(true);
    lblStokAdi->setFont(bold);

    auto* sec = ui::commandButton(QStringLiteral("<<Fiyat Seç"), this, [this] { fiyatSec(); });
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), this, [this] { accept(); });
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblStokAdi);
    box->addWidget(grdFiyat);
    box->addLayout(ui::buttonRow({sec}, {kapat}));
    setFixedSize(300, 300);
    ui::installEnterAsTab(this);

    connect(&dm_.para_ondalik_format, &ui::NumberFormat::changed, this, &TFrm_Stok_Fiyat::showPrices);
    Dataset* line = order_.lineDataset();
    const QVariant product =
        line && line->isActive() && line->currentRow() >= 0 ? line->value(QStringLiteral("STOK_ID")) : QVariant();
    Tbl_Stok1->setParam(QStringLiteral("p1"), product);
    Tbl_Stok1->open();
    showPrices();
    grdFiyat->setCurrentCell(0, 0);
    grdFiyat->setFocus();
}

TFrm_Stok_Fiyat::~TFrm_Stok_Fiyat() { Tbl_Stok1->close(); }

// The constructor opens a query and may throw, so it runs under attempt; the dialog is started
// only when it was built completely.
void TFrm_Stok_Fiyat::pick(data::TFrm_DataModule& dm, data::OpenOrderCard& order, QWidget* parent)
{
    std::unique_ptr<TFrm_Stok_Fiyat> picker;
    if (Messages::attempt(parent, [&] { picker = std::make_unique<TFrm_Stok_Fiyat>(dm, order, parent); }))
        picker->exec();
}

void TFrm_Stok_Fiyat::showPrices()
{
    const bool hasRow = Tbl_Stok1->isActive() && Tbl_Stok1->currentRow() >= 0;
    lblStokAdi->setText(hasRow ? Tbl_Stok1->value(QStringLiteral("STOK_ADI")).toString() : QString());
    for (int i = 0; i < Levels; ++i) {
        // Row 0 shows FIYAT_1 and row 5 FIYAT_6. A null price is left blank, while a stored 0 is
        // formatted as a number.
        const QVariant v = hasRow ? Tbl_Stok1->value(QStringLiteral("FIYAT_%1").arg(i + 1)) : QVariant();
        auto* item = new QTableWidgetItem(v.isNull() || !v.isValid() ? QString()
                                                                      : dm_.para_ondalik_format.format(v.toDouble()));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table owns its items and deletes the one being replaced, so repeated calls do not
        // pile them up.
        grdFiyat->setItem(i, 0, item);
    }
}

void TFrm_Stok_Fiyat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done after the base handler, which may place the dialog itself. On a free area of 1920 x
    // 1040 starting at 0,0 the centre is 959,519; less 149,149 for the 300 x 300 window it moves
    // to 810,370.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrm_Stok_Fiyat::fiyatSec()
{
    Dataset* line = order_.lineDataset();
    Dataset* head = order_.orderDataset();
    if (!line || !head)
        return;
    // currentRow() is -1 when no cell is current, which max turns into row 0 and so level 1; row 2
    // gives level 3 and FIYAT_3.
    const int level = std::max(grdFiyat->currentRow(), 0) + 1;
    const bool hasRow = Tbl_Stok1->isActive() && Tbl_Stok1->currentRow() >= 0;
    const double price = hasRow ? Tbl_Stok1->value(QStringLiteral("FIYAT_%1").arg(level)).toDouble() : 0.0;
    Messages::attempt(this, [&] {
        line->edit();
        line->setValue(QStringLiteral("BIRIM_FIYAT"), price);
        line->post();
        // The line's amounts and the order's totals come from the database.
        line->refresh();
        // The order is re-read before it is edited, so the edit starts from the totals that follow
        // from the posted line.
        head->refresh();
        head->edit();
        head->post();
    });
}

}  // namespace velora::stock
