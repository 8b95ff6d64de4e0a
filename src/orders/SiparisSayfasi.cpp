/*
 * Carries a command from the page to the data and back. A query ends in runQuery, which reloads
 * the one dataset the page was given; the grid follows it through the model made in showList.
 * Commands on a row first ask rowForCommand for a row of that dataset, read the order's key from
 * the field the derived page names, and pass the key on to the order card or to the delivery call.
 * The derived page supplies the statement, the key field and the columns.
 */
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
#include "platform/dataset/DatasetModel.h"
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

// The flag is compared as text and by exact case: "True" is delivered, while "true", "False" and
// null are not.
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
    // The lambda calls sorgula() at the click, when the derived page is complete. Calling it
    // directly in this constructor would reach the pure virtual.
    connect(panel_, &SiparisSorgu::sorgulaClicked, this, [this] { sorgula(); });
}

void SiparisSayfasi::showPage()
{
    record_.setToday();
    sorgula();
}

void SiparisSayfasi::runQuery(const ListQuery& q)
{
    // The order matters: the list is closed before its statement changes, and the parameters are
    // set on the new statement before it opens. Errors are not caught here, so the caller wraps
    // the call in Messages::attempt.
    list_.close();
    list_.setSelectSql(q.sql);
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        list_.setParam(it.key(), it.value());
    list_.open();
}

void SiparisSayfasi::editOrderOfRow(const QString& orderField, const QString& notFound)
{
    // This is a row of list_, not a position on the screen. The grid can be sorted and filtered,
    // so the two may differ, and list_.value needs the former.
    const int row = rowForCommand(*grid_, list_);
    if (!Messages::rowChosen(this, row, notFound))
        return;
    editOrder(dm_, window(), list_.value(row, orderField));
}

void SiparisSayfasi::addRowCommands(QWidget* commands)
{
    addButton(commands, QStringLiteral("Düzenle"), [this] { duzenle(); });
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
    if (!Messages::rowChosen(this, row, NoneChosen))
        return;
    // A quick check on the row as it was last read. The order may have been delivered elsewhere
    // since then, so teslimEt can still answer Zaten below.
    if (isDelivered(list_.value(row, TESLIM_EDILDI))) {
        Messages::information(this, AlreadyDelivered);
        return;
    }
    const QVariant id = list_.value(row, orderField);
    // Only a start value: when teslimEt fails, attempt returns false and the method leaves before
    // the switch, so a failure is not shown as a deleted order.
    data::Teslim result = data::Teslim::Yok;
    if (!Messages::attempt(this, [&] { result = data::teslimEt(dm_, id); }))
        return;
    switch (result) {
    case data::Teslim::Edildi:
        // Sent only when this call made the delivery, with the order's key rather than the row.
        // The list is not re-read here; whoever listens to saved has to do that.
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

QList<grid::GridColumn> SiparisSayfasi::orderColumns()
{
    grid::GridColumn durum = column("DURUM", QStringLiteral("Durumu"), 110, grid::Block::Left);
    // The column keeps the stored code as its value; durumCodes() supplies what the grid shows for
    // it.
    durum.codes = durumCodes();
    grid::GridColumn tarih = column("TARIH", QStringLiteral("Tarih"), 80);
    tarih.dateFormat = QStringLiteral("dd.MM.yyyy");
    grid::GridColumn saat = column("SAAT", QStringLiteral("Saat"), 50);
    saat.dateFormat = QStringLiteral("HH:mm");
    return {countColumn(45),
            durum,
            tarih,
            saat,
            column("CARI_KODU", QStringLiteral("Müşteri Kodu"), 90),
            column("CARI_ADI", QStringLiteral("Adı/Ünvanı"), 180)};
}

QList<grid::GridColumn> SiparisSayfasi::addressColumns()
{
    return {column("BOLGE", QStringLiteral("Bölge"), 100), column("ACIK_ADRES", QStringLiteral("Açık Adres"), 200),
            column("ADRES_TARIFI", QStringLiteral("Adres Tarifi"), 150)};
}

grid::GridColumn SiparisSayfasi::kaynakColumn()
{
    grid::GridColumn kaynak = column("KAYNAK", QStringLiteral("Kaynak"), 80);
    kaynak.codes = kaynakCodes();
    return kaynak;
}

grid::GridColumn SiparisSayfasi::deliveredColumn(grid::Block block)
{
    grid::GridColumn teslim = column("TESLIM_EDILDI", QStringLiteral("Teslim Edildi"), 80, block);
    teslim.yesNo = true;
    return teslim;
}

void SiparisSayfasi::showList()
{
    grid_->setRowHeight(19);  // the status pictures (16 pixels) and a margin
    grid_->setSortingEnabled(true);
    // The grid owns the model, and the model stays on list_ when runQuery closes and reopens it.
    // One call at set-up is enough; each further call would add another model that lives as long
    // as the grid.
    grid_->setSourceModel(new dataset::DatasetModel(&list_, grid_));
}

void SiparisSayfasi::kolonGizle()
{
    // Until setColumnChooser has been called the function is empty, and calling an empty
    // std::function throws; the button then does nothing.
    if (chooser_)
        chooser_(grid_, window());
}

void SiparisSayfasi::siparisEkle() { newOrder(dm_, window()); }

}  // namespace velora::orders
