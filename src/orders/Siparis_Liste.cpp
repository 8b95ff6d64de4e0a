/*
 * Lists the queried orders in a grid with their totals in the footer, and offers the commands to
 * add, edit, delete, group and export them. sorgula() builds query_ from the record, readTotals()
 * reads count, sums and last key with it, and only then are the rows fetched, a chunk at a time.
 * query_, count_ and lastKey_ stay behind as the state of the last query: the footer is re-read
 * from them whenever the list resets, and "Tümünü Sil" deletes by them. Deletions run in
 * Tr_Siparis, and errors are caught by Messages::attempt around each database step.
 */
#include "orders/Siparis_Liste.h"

#include "data/Kolonlar.h"
#include "data/Metinler.h"
#include "data/OpenWindows.h"
#include "data/Sorgu_Kasa.h"
#include "data/datamodul.h"
#include "orders/Siparis_Kart.h"
#include "orders/Siparis_Sorgu.h"
#include "platform/dataset/Saving.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velora::orders {

using ui::Messages;
using namespace data::kolon;

namespace {

// The entries of "Çağrı Gruplandır" and the columns they group by.
const struct {
    // The caption is also the object name of its menu entry, by which the ticks are found again,
    // so no two entries may share one. The field must be the name of a grid column.
    const char* caption;
    const char* field;
} kGroupings[] = {
    {"Sipariş Tarihi", "TARIH"}, {"Hat No", "HATNO"}, {"Telefon", "TELEFON"},
    {"Adı/Ünvanı", "CARI_ADI"},  {"Durum", "DURUM"},  {"Kaynak", "KAYNAK"},
};

}  // namespace

Siparis_Liste::Siparis_Liste(data::TFrm_DataModule& dm, data::Sorgu_Kasa& record, QWidget* parent)
    : SiparisSayfasi(dm, record, *dm.Tbl_Siparis_Liste, QStringLiteral("GrdCagri"), parent)
{
    setObjectName(QStringLiteral("Siparis_Liste"));
    // A screen of rows at a time, by the key: a month holds thousands.
    list_.setPageKey(ID, Qt::DescendingOrder);
    list_.setFetchChunk(64);
    // An order saved or deleted re-reads the list: the footer follows.
    connect(&list_, &dataset::Dataset::reset, this, [this] {
        // sorgula() has already read the totals when its own rows arrive, so querying_ keeps them
        // from being read twice. Before the first query there is no totals statement, and a closed
        // list has nothing to count.
        if (!querying_ && list_.isActive() && !query_.totalsSql.isEmpty())
            Messages::attempt(this, [this] { readTotals(); });
    });
    setupGrid();
    layOut(panel_, {buildInfoBox()}, buildCommands(), true);
}

QWidget* Siparis_Liste::buildInfoBox()
{
    auto* box = new QGroupBox(QStringLiteral("ÇAĞRI MODÜLÜ KULLANIM BİLGİSİ :"), this);
    box->setObjectName(QStringLiteral("Cagri_Bilgi"));
    auto* text = new QLabel(
        QStringLiteral("Çağrı Modülü, telefon hatlarınıza gelen çağrıları, arayan kişinin kimlik ve adres gibi "
                       "bilgilerini kontrol ederek ekrana otomatik uyarı ekranı şeklinde göstermektedir. Bu modülü "
                       "kullanmak için Caller ID cihazına sahip olmanız gereklidir. Caller ID cihazı için iletişim "
                       "kurabilirsiniz."),
        box);
    text->setObjectName(QStringLiteral("Cagri_Bilgi_Metin"));
    text->setWordWrap(true);
    deviceStatus_ = new QLabel(box);
    deviceStatus_->setObjectName(QStringLiteral("Cihaz_Durum"));
    // A label does not paint its Window colour by itself; without this the yellow set below would
    // not show.
    deviceStatus_->setAutoFillBackground(true);
    QPalette pal = deviceStatus_->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));  // light yellow
    deviceStatus_->setPalette(pal);
    deviceStatus_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(deviceStatus_);
    return box;
}

QWidget* Siparis_Liste::buildCommands()
{
    QWidget* bar = commandRow(QStringLiteral("Siparis_Komutlar"));
    addButton(bar, QStringLiteral("Sipariş Ekle"), [this] { siparisEkle(); });
    addRowCommands(bar);
    addButton(bar, QStringLiteral("Kayıt Sil"), [this] { kayitSil(); });
    addButton(bar, QStringLiteral("Tümünü Sil"), [this] { tumunuSil(); });
    addButton(bar, QStringLiteral("Hesap Bilgisi"), [this] { hesapBilgisi(); });
    addButton(bar, QStringLiteral("Kayıt Ara"), [this] { kayitAra(); });

    groupMenu_ = new QMenu(QStringLiteral("Çağrı Gruplandır"), this);
    groupMenu_->setObjectName(QStringLiteral("Çağrı Gruplandır"));
    for (const auto& g : kGroupings) {
        QAction* a = groupMenu_->addAction(QString::fromUtf8(g.caption));
        a->setObjectName(QString::fromUtf8(g.caption));
        // Qt flips the tick at the click, even when gruplandir() returns without grouping because
        // the list is empty. The ticks are therefore set again from the grid each time the menu
        // opens.
        a->setCheckable(true);
        const QString field = QString::fromLatin1(g.field);
        // Connected to triggered, not toggled: setting the ticks as the menu opens would otherwise
        // regroup the grid.
        connect(a, &QAction::triggered, this, [this, field] { gruplandir(field); });
    }
    groupMenu_->addSeparator();
    QAction* none = groupMenu_->addAction(QStringLiteral("Gruplama İptal"));
    none->setObjectName(QStringLiteral("Gruplama İptal"));
    connect(none, &QAction::triggered, this, &Siparis_Liste::gruplamaIptal);
    // The ticks show the columns grouped by now.
    connect(groupMenu_, &QMenu::aboutToShow, this, [this] {
        const QStringList grouped = grid_->groupedBy();
        for (const auto& g : kGroupings)
            if (QAction* a = groupMenu_->findChild<QAction*>(QString::fromUtf8(g.caption)))
                a->setChecked(grouped.contains(QString::fromLatin1(g.field), Qt::CaseInsensitive));
    });
    auto* groupButton = new QToolButton(bar);
    groupButton->setObjectName(QStringLiteral("Çağrı Gruplandır"));
    groupButton->setText(QStringLiteral("Çağrı Gruplandır"));
    groupButton->setPopupMode(QToolButton::InstantPopup);
    // Clicking the button leaves the focus where it was, so the grid keeps its current row under
    // the keyboard.
    groupButton->setFocusPolicy(Qt::NoFocus);
    groupButton->setMenu(groupMenu_);
    addToRow(bar, groupButton);

    addButton(bar, QStringLiteral("Excel'e Aktar"), [this] { excelAktar(); });
    addButton(bar, QStringLiteral("Kolon Gizle"), [this] { kolonGizle(); });
    endRow(bar);
    return bar;
}

void Siparis_Liste::setupGrid()
{
    const ui::NumberFormat* money = &dm_.para_ondalik_format;
    // Built apart from the others because yesNo has to be set before the column is copied into the
    // list.
    grid::GridColumn tahsil = column("TAHSIL_EDILDI", QStringLiteral("Tahsil Edildi"), 80);
    tahsil.yesNo = true;
    // The footers of TOPLAM, TAHSILAT and BAKIYE are filled by readTotals() under these field
    // names; renaming a column here means renaming it there as well.
    grid_->setColumns(orderColumns()
                      + QList<grid::GridColumn> {
                          column("HATNO", QStringLiteral("Hat No"), 50),
                          column("TELEFON", QStringLiteral("Telefon No"), 100),
                          column("NOTLAR", QStringLiteral("Sipariş Notlar"), 150),
                          column("CARI_NOT", QStringLiteral("Müşteri Notları"), 150),
                      }
                      + addressColumns()
                      + QList<grid::GridColumn> {
                          deliveredColumn(),
                          column("PERSONEL", QStringLiteral("Teslimatçı"), 110),
                          tahsil,
                          kaynakColumn(),
                          sumColumn("TOPLAM", QStringLiteral("Sipariş Tutarı"), 95, money),
                          sumColumn("TAHSILAT", QStringLiteral("Tahsilat"), 95, money),
                          sumColumn("BAKIYE", QStringLiteral("Sipariş Bakiye"), 95, money),
                      });
    showList();
}

void Siparis_Liste::setDeviceStatus(const QString& text)
{
    if (deviceStatus_->text() != text)
        deviceStatus_->setText(text);
}

// ---------------------------------------------------------------- commands

void Siparis_Liste::sorgula()
{
    // The earlier value is put back at the end instead of false, so a query started from within
    // another one does not clear the flag while the outer one is still running.
    const bool querying = std::exchange(querying_, true);
    Messages::attempt(this, [this] {
        // Kept as a member with its parameters: later footer reads and "Tümünü Sil" work on what
        // was last queried, even if the period or filter in the record has been changed since.
        query_ = orderListQuery(record_, dm_.keepsOrderTotals());
        // Merged at the first query of a day: the days before it are
        // seldom written to again (they sum right unmerged), and a merge
        // costs a transaction of its own.
        if (query_.fromTotals && mergedOn_ != QDate::currentDate()) {
            mergeOrderTotals(dm_.Database);
            // Noted after the merge, so one that throws is tried again at the next query.
            mergedOn_ = QDate::currentDate();
        }
        // The footer has its figures before the rows come, so the grid
        // reads only the first screen of them.
        readTotals();
        runQuery(query_);
    });
    querying_ = querying;
}

void Siparis_Liste::readTotals()
{
    // Everything is zeroed first. If the statement fails or returns no row, the footer shows zeros
    // instead of the previous query's sums, and "Tümünü Sil" finds nothing to delete.
    count_ = 0;
    lastKey_ = QVariant();
    grid_->setFooterTotals({{QString(), 0.0}, {QStringLiteral("TOPLAM"), 0.0}, {QStringLiteral("TAHSILAT"), 0.0},
                            {QStringLiteral("BAKIYE"), 0.0}});
    const auto rows = fb::selectRows(dm_.Tr_Siparis, query_.totalsSql, query_.params);
    if (rows.isEmpty())
        return;
    // The columns are read by position: count, order total, collection, balance, last key. A row
    // of 120, 45000, 40000, 5000 and 9871 gives 120 orders with 5000 open, and 9871 as the limit
    // for a later deletion. Sums that are NULL because no order matched become 0.
    const QVector<QVariant>& r = rows.first();
    count_ = r.value(0).toDouble();
    lastKey_ = r.value(4);
    grid_->setFooterTotals({{QString(), count_},
                            {QStringLiteral("TOPLAM"), r.value(1).toDouble()},
                            {QStringLiteral("TAHSILAT"), r.value(2).toDouble()},
                            {QStringLiteral("BAKIYE"), r.value(3).toDouble()}});
}

void Siparis_Liste::duzenle() { editOrderOfRow(ID, QStringLiteral("Kayıt Bulunamadı !")); }

void Siparis_Liste::teslimEdildi() { markRowDelivered(ID); }

void Siparis_Liste::kayitSil()
{
    dataset::Dataset& list = *dm_.Tbl_Siparis_Liste;
    // The row is settled before the question is asked and made current again just before deleting,
    // because deleteCurrent() works on the dataset's current row.
    const int row = rowForCommand(*grid_, list);
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    if (!Messages::confirm(this, QStringLiteral("Bu kaydı silmek istiyor musunuz ?")))
        return;
    Messages::attempt(this, [&] {
        list.setCurrentRow(row);
        dataset::deleteCurrent(dm_.Tr_Siparis, list);
    });
}

void Siparis_Liste::tumunuSil()
{
    dataset::Dataset& list = *dm_.Tbl_Siparis_Liste;
    // Exactly the rows the footer counts: the query's rows, or, while the
    // filter row narrows them, the rows it lets through.
    const bool filtered = grid_->isFiltered();
    // count_ comes from the totals statement, not from the rows loaded: of 300 orders perhaps 64
    // have been fetched, yet all 300 are meant. A closed list counts as 0, whatever count_ still
    // holds.
    const int shown = !list.isActive() ? 0 : filtered ? grid_->visibleRowCount() : int(count_);
    if (shown == 0) {
        Messages::information(this, data::metin::KayitBulunamadi);
        return;
    }
    if (!Messages::confirm(this, QStringLiteral("Kayıtların tümünü silmek istiyor musunuz ?")))
        return;
    // The keys are collected before the first deletion, while the positions in the filtered grid
    // still match rows of the dataset.
    QVariantList keys;
    if (filtered)
        for (int i = 0; i < shown; ++i)
            keys << list.value(grid_->sourceRowAt(i), ID);
    fb::Transaction& tr = dm_.Tr_Siparis;
    Messages::attempt(this, [&] {
        // All or none: a row another workstation holds stops the command
        // with nothing deleted (the database removes each order's lines and
        // payments with it).
        tr.savepoint(QStringLiteral("TUMUNU_SIL"));
        try {
            if (filtered) {
                // Prepared once and run for each key with a new value bound.
                fb::Statement del(tr, QStringLiteral("DELETE FROM\n SIPARIS\nWHERE\n  ID = :OLD_ID"));
                for (const QVariant& key : keys) {
                    del.bind(QStringLiteral("OLD_ID"), key);
                    del.execute();
                }
            } else {
                // A copy, so that SON_ID is not left among the parameters the footer's statement
                // uses. It carries the last key read together with the count, which ties the
                // deletion to the rows the user was shown.
                QVariantMap params = query_.params;
                params.insert(QStringLiteral("SON_ID"), lastKey_);
                fb::exec(tr, query_.deleteSql, params);
            }
        } catch (...) {
            // Undoes the deletions of this command but leaves earlier work in the transaction
            // alone; rethrowing hands the error to attempt() and skips the commit and the refresh.
            tr.rollbackToSavepoint(QStringLiteral("TUMUNU_SIL"));
            throw;
        }
        tr.releaseSavepoint(QStringLiteral("TUMUNU_SIL"));
        // Commits while keeping the transaction open for the list. The refresh that follows resets
        // the list, and with that the footer is read anew.
        tr.commitRetaining();
        list.refresh();
    });
}

void Siparis_Liste::hesapBilgisi()
{
    dataset::Dataset& list = *dm_.Tbl_Siparis_Liste;
    const int row = rowForCommand(*grid_, list);
    if (!Messages::rowChosen(this, row, data::metin::KayitBulunamadi))
        return;
    // Refuses an order without customer; re-reads the list afterwards.
    data::OpenWindows::openers().editCustomerFromOrderList(dm_, window(), list.value(row, QStringLiteral("CARI_ID")));
}

void Siparis_Liste::gruplandir(const QString& field)
{
    dataset::Dataset& list = *dm_.Tbl_Siparis_Liste;
    if (!list.isActive() || list.isEmpty())
        return;
    // A toggle: choosing a field the grid is already grouped by takes that grouping away, while
    // other groupings stay until "Gruplama İptal" clears them all.
    Messages::attempt(this, [&] { grid_->toggleGrouping(field); });
}

void Siparis_Liste::gruplamaIptal()
{
    dataset::Dataset& list = *dm_.Tbl_Siparis_Liste;
    if (!list.isActive() || list.isEmpty())
        return;
    Messages::attempt(this, [&] { grid_->setGroupedBy({}); });
}

}  // namespace velora::orders
