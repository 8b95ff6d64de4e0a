#include "orders/Siparis_Kart.h"

#include "data/DataPaths.h"
#include "data/KapDurumu.h"
#include "data/Kolonlar.h"
#include "data/datamodul_rapor.h"
#include "orders/CellGrid.h"
#include "orders/CustomerLookup.h"
#include "data/OrderEvents.h"
#include "data/SiparisTeslim.h"
#include "platform/dataset/Saving.h"
#include "platform/fb/SqlText.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <memory>

namespace velora::orders {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;
using fb::lines;

namespace {

QString placeholderOverride;

// The customer's balance columns of the summary: what a change of the
// order's lines or payments moves.
QString balanceColumns()
{
    return lines({
        "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, ",
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)) as borc,",
        "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye,  ",
        "(select max(tarih) from siparis where cari_id=cari.id) as son_siparis_tarih, ",
        "(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun, ",
        "(select coalesce(sum(cikis_bos)-sum(giris_bos),0) from siparis_stok where cari_id=cari.id and depozitolu=2) as zimmet   ",
    });
}

// What the delivery slip prints for the driver, read with the order row
// (read only: they are no columns of SIPARIS). The order's own address,
// directions and telephone when it has them, else the customer's; the
// delivery person's name and mobile.
QString slipColumns()
{
    return lines({
        " coalesce(nullif(trim(siparis.teslimat_adresi), ''), cari.acik_adres) as fis_adresi, ",
        " coalesce(nullif(trim(siparis.adres_tarifi), ''), cari.adres_tarifi) as fis_adres_tarifi, ",
        " coalesce(nullif(trim(siparis.telefon), ''), nullif(trim(cari.telefon_1), ''), nullif(trim(cari.telefon_2), ''), ",
        "   nullif(trim(cari.telefon_3), ''), nullif(trim(cari.telefon_4), ''), nullif(trim(cari.telefon_5), ''), ",
        "   nullif(trim(cari.telefon_6), '')) as fis_telefonu, ",
        " personel.personel, personel.gsm as personel_gsm ",
    });
}

QString slipJoin() { return lines({" left join PERSONEL on (Siparis.PERSONEL_ID=PERSONEL.id)  "}); }

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Two key values are the same, null only with null.
bool sameValue(const QVariant& a, const QVariant& b) { return isNull(a) == isNull(b) && ui::sameKey(a, b); }

// An order begun from a list names "no customer" with -1; an emptied
// customer field leaves CARI_ID null instead.
bool withoutCustomer(const QVariant& id) { return !isNull(id) && id.toLongLong() == -1; }

// The open card refuses a second one and comes to the front.
bool refuseWhileOpen(QWidget* parent)
{
    if (!isOrderCardOpen())
        return false;
    Messages::information(parent, QStringLiteral("Tamamlanmayan siparişiniz var !"));
    if (TFrm_Siparis_Kart* open = openOrderCard()) {
        open->show();
        open->raise();
        open->activateWindow();
    }
    return true;
}

template <class Prepare>
TFrm_Siparis_Kart* openModeless(data::TFrm_DataModule& dm, QWidget* parent, Prepare prepare)
{
    if (refuseWhileOpen(parent))
        return nullptr;
    auto card = std::make_unique<TFrm_Siparis_Kart>(dm, parent);
    // A refused opening leaves nothing: the card's transaction rolls back
    // what was begun.
    if (!Messages::attempt(parent, [&] { prepare(*card); }))
        return nullptr;
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    return card.release();
}

}  // namespace

// ------------------------------------------------------------------ openers

bool isOrderCardOpen() { return data::OpenWindows::orderCard() != nullptr; }

TFrm_Siparis_Kart* openOrderCard() { return dynamic_cast<TFrm_Siparis_Kart*>(data::OpenWindows::orderCard()); }

TFrm_Siparis_Kart* newOrder(data::TFrm_DataModule& dm, QWidget* parent)
{
    return openModeless(dm, parent, [](TFrm_Siparis_Kart& card) { card.beginNew({2, -1, {}, {}}); });
}

TFrm_Siparis_Kart* newOrderForCustomer(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId)
{
    return openModeless(dm, parent, [&](TFrm_Siparis_Kart& card) { card.beginNew({2, customerId, {}, {}}); });
}

TFrm_Siparis_Kart* newOrderFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& line,
                                    const QString& number, int customerId)
{
    return openModeless(dm, parent,
                        [&](TFrm_Siparis_Kart& card) { card.beginNew({1, customerId, line, number}); });
}

namespace {

// The latest order of the customer with product lines, seen by tr.
std::optional<qint64> lastOrderIn(fb::Transaction& tr, const QVariant& customerId)
{
    fb::Statement st(tr, QStringLiteral("select first 1 S.ID from SIPARIS S where S.CARI_ID = :CARI_ID "
                                        "and exists (select 1 from SIPARIS_STOK L where L.SIPARIS_ID = S.ID "
                                        "and L.ISLEM_YERI = 1 and L.STOK_ID is not null) "
                                        "order by S.TARIH desc, S.SAAT desc, S.ID desc"));
    st.bind(CARI_ID, customerId);
    st.execute();
    if (!st.next())
        return std::nullopt;
    return st.value(0).toLongLong();
}

}  // namespace

std::optional<qint64> lastOrderOf(data::TFrm_DataModule& dm, int customerId)
{
    if (customerId <= 0)
        return std::nullopt;
    fb::Transaction tr(dm.Database, fb::Transaction::Mode::ReadOnly);
    return lastOrderIn(tr, customerId);
}

namespace {

// A new order with the values holding the lines of the customer's last order.
TFrm_Siparis_Kart* repeatLastOrder(data::TFrm_DataModule& dm, QWidget* parent,
                                   const TFrm_Siparis_Kart::NewOrder& values)
{
    return openModeless(dm, parent, [&](TFrm_Siparis_Kart& card) {
        card.beginNew(values);
        // Looked up again inside the card's transaction, so the lines copied
        // are those of the order it sees.
        if (const std::optional<qint64> last = lastOrderIn(card.Tr1, values.cariId))
            card.repeatOrder(*last);
    });
}

}  // namespace

TFrm_Siparis_Kart* repeatLastOrderFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& line,
                                           const QString& number, int customerId)
{
    // An open card is refused (and brought to the front) by the opener.
    if (!isOrderCardOpen() && !lastOrderOf(dm, customerId))
        return nullptr;
    return repeatLastOrder(dm, parent, {1, customerId, line, number});
}

TFrm_Siparis_Kart* repeatLastOrderForCustomer(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId)
{
    return repeatLastOrder(dm, parent, {2, customerId, {}, {}});
}

TFrm_Siparis_Kart* editOrder(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& orderId)
{
    return openModeless(dm, parent, [&](TFrm_Siparis_Kart& card) { card.beginExisting(orderId); });
}

bool editOrderModal(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& orderId)
{
    if (refuseWhileOpen(parent))
        return false;
    TFrm_Siparis_Kart card(dm, parent);
    if (!Messages::attempt(parent, [&] { card.beginExisting(orderId, true); }))
        return false;
    return card.exec() == QDialog::Accepted;
}

// ------------------------------------------------------------------ statements

QString TFrm_Siparis_Kart::newOrderStatement()
{
    return lines({"SELECT first 1 ", " siparis.*, ", " CARI.CARI_KODU, ", " CARI.CARI_ADI, ", " CARI.RESIM, ",
                  " CARI.NOTLAR AS CARI_NOTLAR,  "})
           + slipColumns() + lines({" FROM ", " Siparis ", " left join CARI on (Siparis.CARI_ID=CARI.id)  "})
           + slipJoin();
}

QString TFrm_Siparis_Kart::orderStatement()
{
    return lines({"SELECT  ", " siparis.*, ", " CARI.CARI_KODU, ", " CARI.CARI_ADI, ", " CARI.RESIM, ",
                  " CARI.NOTLAR AS CARI_NOTLAR,  "})
           + slipColumns() + lines({" FROM ", " Siparis ", " left join CARI on (Siparis.CARI_ID=CARI.id)  "})
           + slipJoin() + lines({" where Siparis.id=:p1  "});
}

QString TFrm_Siparis_Kart::summaryStatement()
{
    return lines({"select CARI.*, ", "bolge.bolge, "}) + balanceColumns()
           + lines({"from cari ", "left join bolge on (cari.bolge_id = bolge.id)  ", "WHERE CARI.id=:p1 ", "ORDER BY ID "});
}

QString TFrm_Siparis_Kart::balanceStatement()
{
    return lines({"select CARI.ID, "}) + balanceColumns() + lines({"from cari ", "WHERE CARI.id=:KEY "});
}

const QStringList& TFrm_Siparis_Kart::orderSums() { return data::siparisToplamAlanlari(); }

// ------------------------------------------------------------------ the card

TFrm_Siparis_Kart::TFrm_Siparis_Kart(data::TFrm_DataModule& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , Tr1(dm.Database)
    , Tbl_Siparis(new Dataset(&Tr1, newOrderStatement(), this))
    // Lines and payments in ID order. The few rows of the order are found
    // by their order's index and then sorted ("+ 0"): ordering by the key
    // column itself makes the engine walk the table's whole key index.
    , Tbl_Siparis_Satir(new Dataset(&Tr1,
                                    lines({"select siparis_stok.*, stok.stok_adi, stok.birim", "from siparis_stok",
                                           "   left join stok on (siparis_stok.stok_id = stok.id)",
                                           "where siparis_stok.siparis_id = :siparis_id",
                                           "order by siparis_stok.id + 0"}),
                                    this))
    , Tbl_Siparis_Tahsilat(
          new Dataset(&Tr1, lines({"select * from kasa", "where siparis_id = :siparis_id", "order by id + 0"}), this))
    , Tbl_Cari_Rapor(new Dataset(&Tr1, summaryStatement(), this))
    , Tbl_Odeme(new Dataset(&Tr1, QStringLiteral("select * from odeme_tipi"), this))
    , Tbl_Cari(new Dataset(&dm.Tr_Tanim,
                           lines({"select ID,CARI_ADI,KULLANILAN_TUP,KULLANILAN_SU from cari", "order by cari_adi"}),
                           this))
    , Tbl_Stok(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from stok"), this))
    , Tbl_TeslimYeri(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from teslim_yeri"), this))
    , Tbl_Personel(new Dataset(&dm.Tr_Tanim, QStringLiteral("select * from personel"), this))
    , dm_(dm)
{
    setObjectName(QStringLiteral("Frm_Siparis_Kart"));
    setWindowTitle(QStringLiteral("Sipariş Bilgisi"));
    reference_.emplace(this);
    unfinished_.emplace(this);

    Tbl_Siparis->setObjectName(QStringLiteral("Tbl_Siparis"));
    Tbl_Siparis->setUpdateTable(QStringLiteral("SIPARIS"), ID, QStringLiteral("GEN_SIPARIS_ID"));
    Tbl_Siparis->setReadOnlyFields(orderSums());
    // One order row is re-read by its key, whichever statement opened it.
    Tbl_Siparis->setRefreshSql(QString(orderStatement()).replace(QStringLiteral(":p1"), QStringLiteral(":KEY")));

    Tbl_Siparis_Satir->setObjectName(QStringLiteral("Tbl_Siparis_Satir"));
    Tbl_Siparis_Satir->setUpdateTable(QStringLiteral("SIPARIS_STOK"), ID, QStringLiteral("GEN_SIPARIS_STOK_ID"));
    Tbl_Siparis_Satir->setReadOnlyFields(SIPARIS_STOK_TURETILEN);
    Tbl_Siparis_Satir->setRefreshSql(lines({"select siparis_stok.*, stok.stok_adi, stok.birim", "from siparis_stok",
                                            "   left join stok on (siparis_stok.stok_id = stok.id)",
                                            "where siparis_stok.id = :KEY"}));

    Tbl_Siparis_Tahsilat->setObjectName(QStringLiteral("Tbl_Siparis_Tahsilat"));
    Tbl_Siparis_Tahsilat->setUpdateTable(QStringLiteral("KASA"), ID, QStringLiteral("GEN_KASA_ID"));
    Tbl_Siparis_Tahsilat->setReadOnlyFields(KASA_TURETILEN);
    Tbl_Siparis_Tahsilat->setRefreshSql(QStringLiteral("select * from kasa where id = :KEY"));

    Tbl_Cari_Rapor->setObjectName(QStringLiteral("Tbl_Cari_Rapor"));
    // After a change of the order's lines or payments only the customer's
    // balances move: they are re-read alone, by the customer's key, with a
    // statement prepared once.
    Tbl_Cari_Rapor->setRefreshSql(balanceStatement());
    Tbl_Odeme->setObjectName(QStringLiteral("Tbl_Odeme"));
    Tbl_Cari->setObjectName(QStringLiteral("Tbl_Cari"));
    Tbl_Stok->setObjectName(QStringLiteral("Tbl_Stok"));
    Tbl_TeslimYeri->setObjectName(QStringLiteral("Tbl_TeslimYeri"));
    Tbl_Personel->setObjectName(QStringLiteral("Tbl_Personel"));

    buildWindow();
}

TFrm_Siparis_Kart::~TFrm_Siparis_Kart()
{
    reference_.reset();
    unfinished_.reset();
    // The views go first (they still ask their datasets while being torn
    // down), then the datasets, whose statements go before the
    // transactions they run in.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    for (Dataset* d : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat, Tbl_Cari_Rapor, Tbl_Odeme, Tbl_Siparis, Tbl_Cari,
                       Tbl_Stok, Tbl_TeslimYeri, Tbl_Personel})
        delete d;
}

void TFrm_Siparis_Kart::openLists()
{
    // The customer name list is opened by its field once the user looks
    // into it (CustomerLookup): the field shows the order's customer by the
    // name the order row carries.
    for (Dataset* d : {Tbl_Stok, Tbl_TeslimYeri, Tbl_Personel, Tbl_Odeme})
        if (!d->isActive())
            d->open();
}

void TFrm_Siparis_Kart::beginNew(const NewOrder& values)
{
    Tr1.start();
    openLists();
    Dataset& order = *Tbl_Siparis;
    order.setSelectSql(newOrderStatement());
    order.open();
    order.insert();  // the ID is drawn now
    order.setValue(QStringLiteral("KAYNAK"), values.kaynak);
    order.setValue(CARI_ID, values.cariId);
    if (!isNull(values.hatNo))
        order.setValue(QStringLiteral("HATNO"), values.hatNo);
    if (!isNull(values.telefon))
        order.setValue(QStringLiteral("TELEFON"), values.telefon);
    takeCustomerAddress();
    order.post();
    // From here the dataset holds the new row alone, so a full re-read by
    // another window (the price picker) finds the order again; the database
    // has filled in its status, date and time.
    const QVariant id = order.key();
    order.setSelectSql(orderStatement());
    order.setParam(QStringLiteral("p1"), id);
    order.open();
    order.edit();
    for (Dataset* rows : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat}) {
        rows->setParam(QStringLiteral("siparis_id"), id);
        rows->open();
    }
}

void TFrm_Siparis_Kart::beginExisting(const QVariant& orderId, bool editing)
{
    Tr1.start();
    openLists();
    Dataset& order = *Tbl_Siparis;
    order.setSelectSql(orderStatement());
    order.setParam(QStringLiteral("p1"), orderId);
    order.open();
    for (Dataset* rows : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat}) {
        rows->setParam(QStringLiteral("siparis_id"), orderId);
        rows->open();
    }
    if (editing && order.currentRow() >= 0)
        order.edit();
}

qint64 TFrm_Siparis_Kart::orderId() const
{
    return Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0 ? Tbl_Siparis->key().toLongLong() : 0;
}

QVariant TFrm_Siparis_Kart::orderTelephone() const
{
    return Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0 ? Tbl_Siparis->value(QStringLiteral("TELEFON"))
                                                                      : QVariant();
}

QString TFrm_Siparis_Kart::placeholderFile()
{
    if (!placeholderOverride.isEmpty())
        return placeholderOverride;
    return data::shippedFile(QStringLiteral("Resim_Yok.jpeg"));
}

void TFrm_Siparis_Kart::setPlaceholderFile(const QString& file) { placeholderOverride = file; }

bool TFrm_Siparis_Kart::liveEdit(const Dataset* dataset) const
{
    return dataset && dataset->isActive() && shown_ && isActiveWindow();
}

bool TFrm_Siparis_Kart::tabsEnabled() const { return tabs->isEnabled(); }

// ------------------------------------------------------------------ showing

void TFrm_Siparis_Kart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());

    shown_ = true;
    tabs->setCurrentIndex(0);
    showPicture();
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0
        || withoutCustomer(Tbl_Siparis->value(CARI_ID)))
        return;
    Messages::attempt(this, [this] { loadSummary(); });
}

void TFrm_Siparis_Kart::showPicture()
{
    const QVariant stored = Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0
                                ? Tbl_Siparis->value(QStringLiteral("RESIM"))
                                : QVariant();
    const QByteArray bytes = stored.toByteArray();
    if (pictureShown_ && bytes == pictureBytes_)
        return;  // the same customer's picture (the row changes as it is edited)
    pictureShown_ = true;
    pictureBytes_ = bytes;
    QPixmap picture;
    // A missing or unreadable placeholder leaves the box empty.
    if (bytes.isEmpty())
        picture.load(placeholderFile());
    else
        picture.loadFromData(bytes, "JPEG");
    if (picture.isNull()) {
        imgResim->clear();
        return;
    }
    imgResim->setPixmap(picture.scaled(imgResim->contentsRect().size(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
}

void TFrm_Siparis_Kart::showCustomer()
{
    const bool hasRow = Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0;
    cmbCari->showCustomer(hasRow ? Tbl_Siparis->value(CARI_ID) : QVariant(),
                          hasRow ? Tbl_Siparis->value(QStringLiteral("CARI_ADI")).toString() : QString());
    showPicture();
}

void TFrm_Siparis_Kart::showContainers()
{
    const Dataset& summary = *Tbl_Cari_Rapor;
    QString text;
    containersOf_ = QVariant();
    if (summary.isActive() && summary.currentRow() >= 0) {
        containersOf_ = summary.value(QStringLiteral("ID"));
        // Read in the card's transaction: the lines it holds count already.
        // A figure that cannot be read leaves the strip empty; the card
        // works on.
        try {
            text = data::containersText(data::containersAtCustomer(Tr1, containersOf_, dm_.keepsContainerTotals()),
                                        dm_.miktar_ondalik_format);
        } catch (const fb::Error&) {
        }
    }
    lblKaplar->setText(text);
    lblKaplar->setToolTip(text);
}

void TFrm_Siparis_Kart::loadSummary()
{
    Dataset& summary = *Tbl_Cari_Rapor;
    summary.setSelectSql(summaryStatement());  // closes it
    summary.setParam(QStringLiteral("p1"), Tbl_Siparis->value(CARI_ID));
    summary.open();
    tabs->setEnabled(true);
}

void TFrm_Siparis_Kart::rereadBalances()
{
    if (Tbl_Cari_Rapor->isActive())
        Tbl_Cari_Rapor->refreshRow();
}

// A line or a payment was written and read back: the order's sums and the
// customer's balances, which the database derives from it, are read back
// too (nothing else of them moves), and the order is edited again.
void TFrm_Siparis_Kart::lineOrPaymentWritten()
{
    Tbl_Siparis->refreshFields(orderSums());
    Tbl_Siparis->edit();
    rereadBalances();
}

// ------------------------------------------------------------------ live edits

void TFrm_Siparis_Kart::customerChosen(const QVariant& id)
{
    const bool done = Messages::attempt(this, [&] {
        Tbl_Siparis->setValue(CARI_ID, id);
        if (liveEdit(Tbl_Siparis))
            customerSet();
    });
    if (!done)
        showCustomer();  // the name list shows the order's customer again
}

// The order names another customer (chosen in the name list, added with
// "Ekle", picked with "Ara" or emptied): the order is written and re-read;
// its lines and payments follow it, so the goods, the containers and the
// money of the order are counted for the customer the order belongs to;
// the customer summary is loaded for it.
void TFrm_Siparis_Kart::customerSet()
{
    Dataset& order = *Tbl_Siparis;
    order.edit();
    takeCustomerAddress();
    order.post();
    order.refreshRow();
    order.edit();
    const QVariant customer = order.value(CARI_ID);
    for (Dataset* rows : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat}) {
        if (!rows->isActive())
            continue;
        const int keep = rows->currentRow();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (sameValue(rows->value(row, CARI_ID), customer))
                continue;
            rows->setCurrentRow(row);
            rows->setValue(CARI_ID, customer);
            rows->post();
        }
        if (keep >= 0)
            rows->setCurrentRow(keep);
    }
    if (withoutCustomer(customer))
        return;
    loadSummary();
}

// An order whose delivery address and directions are both empty takes the
// customer's open address and directions; an address typed for this order
// is kept.
void TFrm_Siparis_Kart::takeCustomerAddress()
{
    Dataset& order = *Tbl_Siparis;
    const QString adres = QStringLiteral("TESLIMAT_ADRESI");
    const QString tarif = QStringLiteral("ADRES_TARIFI");
    const QVariant customer = order.value(CARI_ID);
    if (isNull(customer) || withoutCustomer(customer) || !order.value(adres).toString().trimmed().isEmpty()
        || !order.value(tarif).toString().trimmed().isEmpty())
        return;
    fb::Statement st(Tr1, QStringLiteral("select ACIK_ADRES, ADRES_TARIFI from CARI where ID = :ID"));
    st.bind(QStringLiteral("ID"), customer);
    st.execute();
    if (!st.next())
        return;
    if (!isNull(st.value(0)))
        order.setValue(adres, st.value(0).toString());
    if (!isNull(st.value(1)))
        order.setValue(tarif, st.value(1).toString());
}

void TFrm_Siparis_Kart::orderMomentEdited()
{
    if (!liveEdit(Tbl_Siparis))
        return;
    Messages::attempt(this, [this] { orderPostedAndReread(); });
}

void TFrm_Siparis_Kart::orderPostedAndReread()
{
    Dataset& order = *Tbl_Siparis;
    order.edit();
    order.post();
    order.refreshRow();
    order.edit();
}

void TFrm_Siparis_Kart::teslimEdildiClicked(bool on)
{
    if (!liveEdit(Tbl_Siparis))
        return;
    Dataset& order = *Tbl_Siparis;
    Messages::attempt(this, [&] {
        order.edit();
        if (on) {
            const QTime now = QTime::currentTime();
            order.setValue(QStringLiteral("TESLIM"), QDate::currentDate());
            order.setValue(QStringLiteral("TESLIM_SAAT"), QTime(now.hour(), now.minute(), now.second()));
            order.setValue(QStringLiteral("DURUM"), 3);
        } else {
            order.setValue(QStringLiteral("TESLIM"), QVariant(QMetaType(QMetaType::QDate)));
            order.setValue(QStringLiteral("TESLIM_SAAT"), QVariant(QMetaType(QMetaType::QTime)));
        }
        // Re-read as well: the delivery time span is derived from the stamps.
        orderPostedAndReread();
    });
}

// ------------------------------------------------------------------ header commands

void TFrm_Siparis_Kart::cariEkle()
{
    const std::optional<qint64> id = data::OpenWindows::openers().newCustomerFromOrder(dm_, this, orderTelephone());
    if (!id)
        return;  // cancelled: the order keeps its customer
    newCustomerId_ = *id;
    Messages::attempt(this, [&] {
        Tbl_Siparis->edit();
        Tbl_Siparis->setValue(CARI_ID, *id);
        customerSet();
    });
}

void TFrm_Siparis_Kart::cariKart()
{
    const QVariant id = Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0 ? Tbl_Siparis->value(CARI_ID)
                                                                                  : QVariant(-1);
    if (withoutCustomer(id)) {
        Messages::information(this, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    data::OpenWindows::openers().editCustomerFromOrderCard(dm_, this, id);
}

void TFrm_Siparis_Kart::cariAra()
{
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    const QVariant before = Tbl_Siparis->value(CARI_ID);
    data::OpenWindows::openers().searchCustomer(dm_, this);
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    const QVariant after = Tbl_Siparis->value(CARI_ID);
    if (sameValue(before, after))
        return;
    Messages::attempt(this, [this] { customerSet(); });
}

void TFrm_Siparis_Kart::yazdir()
{
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    if (!Messages::attempt(this, [this] {
            orderPostedAndReread();
            if (Tbl_Cari_Rapor->isActive())
                Tbl_Cari_Rapor->refresh();
        }))
        return;
    data::TFrm_DataModule_Rapor& rapor = data::TFrm_DataModule_Rapor::of(dm_);
    rapor.bindOrder(Tbl_Siparis, Tbl_Siparis_Satir, Tbl_Cari_Rapor);
    rapor.showReport(this);
}

void TFrm_Siparis_Kart::ciktiTasarla()
{
    if (!Tbl_Siparis->isActive() || Tbl_Siparis->currentRow() < 0)
        return;
    // The designer shows the fields of the customer summary, so it is opened
    // for the order's customer when the card has not loaded it; an order
    // without customer gets the summary's columns without a row. The card
    // closes it again afterwards, as it was.
    Dataset& summary = *Tbl_Cari_Rapor;
    const bool opened = !summary.isActive();
    const QVariant customer = Tbl_Siparis->value(CARI_ID);
    if (!Messages::attempt(this, [&] {
            if (opened) {
                summary.setSelectSql(summaryStatement());
                summary.setParam(QStringLiteral("p1"), isNull(customer) ? QVariant(-1) : customer);
                summary.open();
            } else {
                summary.locate(ID, customer);
            }
        }))
        return;
    data::TFrm_DataModule_Rapor& rapor = data::TFrm_DataModule_Rapor::of(dm_);
    rapor.bindOrder(Tbl_Siparis, Tbl_Siparis_Satir, &summary);
    rapor.design(this);
    if (opened)
        summary.close();
}

void TFrm_Siparis_Kart::refreshCustomerViews()
{
    Messages::attempt(this, [this] {
        if (Tbl_Cari->isActive())
            Tbl_Cari->refresh();
        if (Tbl_Siparis->isActive() && Tbl_Siparis->currentRow() >= 0) {
            Tbl_Siparis->refreshRow();
            Tbl_Siparis->edit();
        }
    });
}

void TFrm_Siparis_Kart::kaydet()
{
    const qint64 id = orderId();
    if (!Messages::attempt(this, [this] {
            Tbl_Siparis->edit();
            Tbl_Siparis->post();
            dataset::save(Tr1, {Tbl_Siparis, Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat});
            dataset::reread({dm_.Tbl_Siparis_Liste, dm_.Tbl_Cari_Liste, dm_.Tbl_Cari_Hareket, dm_.Tbl_Siparisler});
        }))
        return;
    emit data::OrderEvents::instance().saved(id);
    finish(QDialog::Accepted);
}

void TFrm_Siparis_Kart::iptal()
{
    const qint64 id = orderId();
    if (!Messages::attempt(this, [this] {
            for (Dataset* d : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat, Tbl_Siparis}) {
                d->cancel();
                d->cancelUpdates();
            }
            Tr1.rollbackRetaining();
            dataset::reread({dm_.Tbl_Siparis_Liste});
        }))
        return;
    emit data::OrderEvents::instance().cancelled(id);
    finish(QDialog::Rejected);
}

void TFrm_Siparis_Kart::finish(int result)
{
    shown_ = false;
    newCustomerId_.reset();
    for (Dataset* d : {Tbl_Siparis_Satir, Tbl_Siparis_Tahsilat, Tbl_Siparis, Tbl_Cari_Rapor})
        d->close();
    // Tr1 has nothing left to keep (committed or rolled back, both
    // retaining): it ends now, not when the card is freed, so the
    // connection can be closed at once.
    Tbl_Odeme->close();
    try {
        if (Tr1.isActive())
            Tr1.rollback();
    } catch (const fb::Error&) {
        // The engine drops the transaction with the connection.
    }
    reference_.reset();
    unfinished_.reset();
    closing_ = true;
    QDialog::done(result);
    if (isVisible())
        close();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

bool TFrm_Siparis_Kart::finishBeforeQuit()
{
    if (!ui::confirmQuitWithout(this, QStringLiteral("Açık sipariş kaydedilmedi.\nKaydetmeden çıkılırsa sipariş kartında "
                                                "yapılanlar geri alınır.\nKaydetmeden çıkmak istiyor musunuz?")))
        return false;
    return discardAndEnd();
}

void TFrm_Siparis_Kart::discardBeforeQuit()
{
    // The program ends all the same: what the card holds is not kept.
    if (!discardAndEnd())
        finish(QDialog::Rejected);
}

// "İptal" (which ends Tr1): false, with the error shown, when the database
// refused and the card stays open.
bool TFrm_Siparis_Kart::discardAndEnd()
{
    iptal();
    return !unfinished_;
}

void TFrm_Siparis_Kart::reject() {}

void TFrm_Siparis_Kart::closeEvent(QCloseEvent* event)
{
    event->setAccepted(closing_);
}

}  // namespace velora::orders
