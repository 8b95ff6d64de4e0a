#include "orders/SiparisSayfasi.h"

#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "data/OrderEvents.h"
#include "data/SiparisTeslim.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QPushButton>
#include <QShortcut>

namespace velora::orders {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;

namespace {

const QString AlreadyDelivered = QStringLiteral("Bu sipariş zaten teslim edilmiş !");
const QString NoneChosen = QStringLiteral("Teslim edilen siparişi listeden seçiniz !");

bool isDelivered(const QVariant& v) { return v.toString() == QLatin1String("True"); }

}  // namespace

SiparisSayfasi::SiparisSayfasi(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, dataset::Dataset& list,
                               const QString& gridName, QWidget* parent)
    : grid::ListPage(gridName, QStringLiteral("CARI_KODU"), parent)
    , dm_(dm)
    , record_(record)
    , list_(list)
{
    panel_ = new SiparisSorgu(record_, this);
    makeGrid();
    connect(panel_, &SiparisSorgu::sorgulaClicked, this, [this] { sorgula(); });
}

void SiparisSayfasi::showPage()
{
    record_.setToday();
    sorgula();
}

void SiparisSayfasi::runQuery(const ListQuery& q)
{
    list_.close();
    list_.setSelectSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        list_.setParam(it.key(), it.value());
    list_.open();
}

void SiparisSayfasi::editOrderOfRow(const QString& orderField, const QString& notFound)
{
    const int row = rowForCommand(*grid_, list_);
    if (row < 0) {
        Messages::information(this, notFound);
        return;
    }
    editOrder(dm_, window(), list_.value(row, orderField));
}

void SiparisSayfasi::addDeliveredCommand(QWidget* commands)
{
    addButton(commands, QStringLiteral("Teslim Edildi"), [this] { teslimEdildi(); })
        ->setToolTip(QStringLiteral("Seçili siparişi şimdi teslim edildi olarak işaretler (F9)"));
    // The key works while the page holds the focus, so the two pages can
    // share it in one window.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F9), this);
    key->setObjectName(QStringLiteral("Teslim Edildi F9"));
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this] { teslimEdildi(); });
}

void SiparisSayfasi::markRowDelivered(const QString& orderField)
{
    const int row = rowForCommand(*grid_, list_);
    if (row < 0) {
        Messages::information(this, NoneChosen);
        return;
    }
    if (isDelivered(list_.value(row, TESLIM_EDILDI))) {
        Messages::information(this, AlreadyDelivered);
        return;
    }
    const QVariant id = list_.value(row, orderField);
    data::Teslim result = data::Teslim::Yok;
    if (!Messages::attempt(this, [&] { result = data::teslimEt(dm_, id); }))
        return;
    switch (result) {
    case data::Teslim::Edildi:
        emit data::OrderEvents::instance().saved(id.toLongLong());
        break;
    case data::Teslim::Yok:
        Messages::information(this, data::metin::SiparisSilinmis);
        break;
    case data::Teslim::Zaten:
        Messages::information(this, AlreadyDelivered);
        break;
    }
}

SiparisSayfasi::OrderColumns SiparisSayfasi::orderColumns()
{
    OrderColumns c;
    c.number = countColumn(45);
    c.durum = column("DURUM", QStringLiteral("Durumu"), 110, grid::Block::Left);
    c.durum.codes = durumCodes();
    c.tarih = column("TARIH", QStringLiteral("Tarih"), 80);
    c.tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    c.saat = column("SAAT", QStringLiteral("Saat"), 50);
    c.saat.dateFormat = QStringLiteral("HH:mm");
    c.kodu = column("CARI_KODU", QStringLiteral("Müşteri Kodu"), 90);
    c.adi = column("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 180);
    return c;
}

void SiparisSayfasi::kolonGizle()
{
    if (chooser_)
        chooser_(grid_, window());
}

void SiparisSayfasi::siparisEkle() { newOrder(dm_, window()); }

}  // namespace velora::orders
