/*
 * Shows one day's logged calls in a grid, those without an order first, and starts a new order
 * from a chosen call. A single dataset feeds the grid through a model, and its reset signal starts
 * a second query that supplies the footer count. Both queries take their day from the dataset's
 * GUN parameter, which is set on construction and again by yenile(). An order begun here is only
 * announced to the call log, which makes the link when the order is saved.
 */
#include "calls/Cagri_Listesi.h"

#include "calls/CagriKaydi.h"
#include "data/OpenWindows.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/fb/Fb.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QDate>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::calls {

using ui::Messages;

QString TFrm_Cagri_Listesi::statement()
{
    // The day is a half-open range: for 5 March it takes 00:00 on the 5th up to, but not
    // including, 00:00 on the 6th. The left join keeps calls that have no customer. "order by 10"
    // means DURUM by its position, so a column added before it changes the sorting.
    return QStringLiteral("select c.ID, c.TARIH, c.HAT, c.TELEFON, c.CARI_ID, cari.CARI_KODU, cari.CARI_ADI, "
                          "  c.SIPARIS_ID, c.ISTASYON, "
                          "  case when c.SIPARIS_ID is null then 1 else 2 end as DURUM "
                          "from CAGRI c left join CARI cari on cari.ID = c.CARI_ID "
                          "where c.TARIH >= :GUN and c.TARIH < dateadd(1 day to cast(:GUN as timestamp)) "
                          "order by 10, c.TARIH desc, c.ID desc");
}

TFrm_Cagri_Listesi::TFrm_Cagri_Listesi(data::TFrm_DataModule& dm, CagriKaydi& log, QWidget* parent)
    : QDialog(parent)
    , dm_(dm)
    , log_(log)
    , list_(new dataset::Dataset(&dm.IBTransaction, statement(), this))
    , grid_(new grid::DataGrid(this))
{
    setObjectName(QStringLiteral("TFrm_Cagri_Listesi"));
    setWindowTitle(QStringLiteral("Bugünkü Çağrılar"));
    resize(900, 520);
    grid_->setObjectName(QStringLiteral("GrdCagri"));

    grid::GridColumn durum = grid::makeColumn(QStringLiteral("DURUM"), QStringLiteral("Durum"), 110);
    // The codes must match the case expression in statement(): 1 for a call with no order, 2 for
    // one with an order.
    durum.codes = {{1, {QStringLiteral("Cevapsız"), {}}}, {2, {QStringLiteral("Sipariş Alındı"), {}}}};
    durum.footer = grid::Summary::Count;
    durum.footerPattern = QStringLiteral("Kayıt Sayısı : ,0");
    grid::GridColumn saat = grid::makeColumn(QStringLiteral("TARIH"), QStringLiteral("Saat"), 80);
    saat.dateFormat = QStringLiteral("HH:mm:ss");
    grid_->setColumns({durum, saat, grid::makeColumn(QStringLiteral("HAT"), QStringLiteral("Hat"), 50),
                       grid::makeColumn(QStringLiteral("TELEFON"), QStringLiteral("Telefon"), 130),
                       grid::makeColumn(QStringLiteral("CARI_KODU"), QStringLiteral("Cari Kodu"), 90),
                       grid::makeColumn(QStringLiteral("CARI_ADI"), QStringLiteral("Adı/Ünvanı"), 220),
                       grid::makeColumn(QStringLiteral("SIPARIS_ID"), QStringLiteral("Sipariş No"), 80),
                       grid::makeColumn(QStringLiteral("ISTASYON"), QStringLiteral("İş İstasyonu"), 120)});
    grid_->setSourceModel(new dataset::DatasetModel(list_, grid_));
    // The count in the footer comes from the database, so that the list,
    // re-read whenever a call is logged, reads only the rows it shows.
    grid_->setFooterTotals({{QStringLiteral("DURUM"), 0.0}});
    // Connected before the list is first opened below, so that the first reading is counted too.
    connect(list_, &dataset::Dataset::reset, this, &TFrm_Cagri_Listesi::countCalls);
    connect(grid_, &grid::DataGrid::openRow, this, [this] { geriAra(); });

    auto* geri = ui::commandButton(QStringLiteral("Geri Ara"), this, [this] { geriAra(); });
    auto* yenile = ui::commandButton(QStringLiteral("Yenile"), this, [this] { this->yenile(); });
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), this, [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ui::buttonRow({geri, yenile}, {kapat}));
    layout->addWidget(grid_, 1);

    // GUN needs a value before the statement runs. Without a call log the list stays closed and
    // the grid empty.
    list_->setParam(QStringLiteral("GUN"), QDate::currentDate());
    if (log_.isAvailable())
        Messages::attempt(this, [this] { list_->open(); });
}

TFrm_Cagri_Listesi::~TFrm_Cagri_Listesi() = default;

void TFrm_Cagri_Listesi::yenile()
{
    if (!log_.isAvailable()) {
        Messages::information(this, QStringLiteral("Bu firmanın veritabanında çağrı kaydı yok."));
        return;
    }
    Messages::attempt(this, [this] {
        // Set again each time, so a window left open past midnight moves on to the new day.
        list_->setParam(QStringLiteral("GUN"), QDate::currentDate());
        // The list may still be closed here if the opening in the constructor failed; then it is
        // opened now.
        if (list_->isActive())
            list_->refresh();
        else
            list_->open();
    });
}

void TFrm_Cagri_Listesi::countCalls()
{
    if (!list_->isActive())
        return;
    try {
        // The conditions must stay the same as in statement(), or the footer and the rows
        // disagree. The day comes from the list, not the clock: after midnight both still show the
        // old day until yenile().
        const QVariant n = fb::selectValue(dm_.IBTransaction,
                                           QStringLiteral("select count(*) from CAGRI where TARIH >= :GUN and TARIH < "
                                                          "dateadd(1 day to cast(:GUN as timestamp))"),
                                           {{QStringLiteral("GUN"), list_->param(QStringLiteral("GUN"))}});
        grid_->setFooterTotals({{QStringLiteral("DURUM"), n.toDouble()}});
    } catch (const fb::Error& e) {
        // The grid counts the rows itself, reading them all.
        grid_->setFooterTotals({});
        qWarning("Çağrı sayısı okunamadı: %s", qPrintable(e.message()));
    }
}

void TFrm_Cagri_Listesi::geriAra()
{
    if (!list_->isActive() || list_->currentRow() < 0)
        return;
    // The values are read before the order is opened, because the list can be re-read and its
    // current row can change.
    const qint64 callId = list_->value(QStringLiteral("ID")).toLongLong();
    const QString line = list_->value(QStringLiteral("HAT")).toString();
    const QString number = list_->value(QStringLiteral("TELEFON")).toString();
    // A null customer becomes -1, meaning none; toInt() alone would turn it into 0, which looks
    // like a key.
    const int customerId = list_->value(QStringLiteral("CARI_ID")).isNull()
                               ? -1
                               : list_->value(QStringLiteral("CARI_ID")).toInt();
    const std::optional<qint64> orderId = data::OpenWindows::openers().newOrderFromCall(
        dm_, parentWidget() ? parentWidget() : this, line, number, customerId);
    // Without an order id there is nothing to link. Otherwise the call keeps DURUM 1 until that
    // order is saved.
    if (orderId)
        log_.expectOrder(*orderId, callId, line, number);
}

}  // namespace velora::calls
