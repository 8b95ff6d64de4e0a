/*
 * Each static opener builds a card and passes one of the begin methods to prepare or
 * prepareAndExec, which puts the customer's row into Tbl_Cari_Kart before the window appears.
 * showEvent then opens the look-up datasets, and the steps registered by setUpSaving run when the
 * card is confirmed. The begin methods set mode_ and, for a new customer, drawNumber sets
 * newNumberDrawn_; the saving steps read both later to decide on the counter and on the ID handed
 * back. done() ends each opening: it closes the datasets before the transaction they run in and
 * clears unfinished_, which the quit methods read as "the card has closed".
 */
#include "customers/cari_kart.h"

#include "data/GroupTree.h"
#include "data/KapDurumu.h"
#include "data/Kolonlar.h"
#include "data/ReferenceList.h"
#include "data/Telefon.h"
#include "platform/dataset/Saving.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/WindowParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace velora::customers {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;

namespace {

// An invalid QVariant counts as null just as a typed null does, so a value that was never set
// needs no test of its own.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// An order or a call notice names "no customer" with -1.
bool namesCustomer(const QVariant& id)
{
    if (isNull(id))
        return false;
    // Text that is no whole number leaves ok false and so names nobody. " 42 " is trimmed and
    // accepted, "-1" parses but is turned down by the comparison, and an empty text fails to
    // parse.
    bool ok = false;
    const qint64 n = id.toString().trimmed().toLongLong(&ok);
    return ok && n != -1;
}

void refuseNoCustomer(QWidget* parent) { Messages::information(parent, QStringLiteral("Rehber Kaydı Bulunamadı !")); }

// True tells the caller to give up: another card is open and the user has already been told.
bool refuseWhileCardOpen(QWidget* parent)
{
    if (!data::OpenWindows::customerCard())
        return false;
    Messages::information(parent, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
    return true;
}

void rereadAfterClose(QWidget* parent, const dataset::DatasetList& lists)
{
    Messages::attempt(parent, [&] { dataset::reread(lists); });
}

// Takes over a card made with new. A failed preparation deletes it here and gives nullptr;
// otherwise the card frees itself on closing, so the returned pointer must not be used after that.
TFrm_Cari_Kart* showModeless(TFrm_Cari_Kart* card, bool ok)
{
    if (!ok) {
        delete card;
        return nullptr;
    }
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->show();
    return card;
}

}  // namespace

// The datasets are only set up here, not opened: the begin method of the chosen mode sets the
// final statement of Tbl_Cari_Kart and opens it, and showEvent opens the other two.
TFrm_Cari_Kart::TFrm_Cari_Kart(data::TFrm_DataModule& dm, QWidget* parent)
    : CardWindow(parent)
    , Tr_Cari(dm.Database)
    , Tbl_Cari_Kart(new Dataset(&Tr_Cari, statement(QStringLiteral("ORDER BY ID \n")), this))
    , Tbl_Bolge(new Dataset(&Tr_Cari,
                            QStringLiteral("select bolge.*, personel.personel\nfrom bolge\n"
                                           "   left join personel on (bolge.personel_id = personel.id)\n"
                                           "order by bolge"),
                            this))
    , Tbl_Stok(new Dataset(&Tr_Cari, QStringLiteral("select * from stok"), this))
    , dm_(dm)
    , reference_(this)
    , unfinished_(std::in_place, this)
{
    setObjectName(QStringLiteral("Frm_Cari_Kart"));
    Tbl_Cari_Kart->setObjectName(QStringLiteral("Tbl_Cari_Kart"));
    Tbl_Cari_Kart->setUpdateTable(QStringLiteral("CARI"), ID, QStringLiteral("GEN_CARI_ID"));
    Tbl_Cari_Kart->setCachedUpdates(true);
    Tbl_Bolge->setObjectName(QStringLiteral("Tbl_Bolge"));
    Tbl_Stok->setObjectName(QStringLiteral("Tbl_Stok"));
    // The pages come first, because setUpSaving and the focus below already use cmbGrup.
    buildPages();
    setUpSaving();
    finish({620, 560});
    cmbGrup->setFocus();
}

// The datasets are children of the window, but Qt would delete them only in the base class
// destructor, after the member Tr_Cari has gone. That is why they are deleted by hand here.
// Resetting unfinished_ does nothing when done() has already emptied it.
TFrm_Cari_Kart::~TFrm_Cari_Kart()
{
    unfinished_.reset();
    // The datasets' statements go before the transaction they run in.
    delete Tbl_Cari_Kart;
    delete Tbl_Bolge;
    delete Tbl_Stok;
}

// The tail is appended unchanged, so it has to be a whole clause such as WHERE or ORDER BY, or
// empty for neither.
QString TFrm_Cari_Kart::statement(const QString& tail)
{
    return data::TFrm_DataModule::customerStatement(true) + tail;
}

// ------------------------------------------------------------ opening modes

bool TFrm_Cari_Kart::newFromList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& groupId)
{
    // The flag lives outside the block so that the card, its datasets and its transaction are
    // destroyed before the list is re-read. The re-read follows a cancelled card too.
    bool saved = false;
    {
        TFrm_Cari_Kart card(dm, parent);
        saved = card.prepareAndExec([&] { card.beginNewFromList(groupId); });
    }
    rereadAfterClose(parent, {dm.Tbl_Cari_Liste});
    return saved;
}

bool TFrm_Cari_Kart::editFromList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId)
{
    bool saved = false;
    {
        TFrm_Cari_Kart card(dm, parent);
        saved = card.prepareAndExec([&] { card.beginEdit(customerId, true); });
    }
    rereadAfterClose(parent, {dm.Tbl_Cari_Liste});
    return saved;
}

bool TFrm_Cari_Kart::editFromOrderList(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId)
{
    // Tested before a card is built, so a refusal opens no dataset and skips the re-read at the
    // end.
    if (!namesCustomer(customerId)) {
        refuseNoCustomer(parent);
        return false;
    }
    bool saved = false;
    {
        TFrm_Cari_Kart card(dm, parent);
        saved = card.prepareAndExec([&] { card.beginEdit(customerId, true); });
    }
    // The customer list is not named here because a saved card already re-reads it, when it is
    // open, through refreshCustomerViews.
    rereadAfterClose(parent, {dm.Tbl_Siparis_Liste});
    return saved;
}

TFrm_Cari_Kart* TFrm_Cari_Kart::editFromOrderCard(data::TFrm_DataModule& dm, QWidget* parent,
                                                  const QVariant& customerId)
{
    if (!namesCustomer(customerId)) {
        refuseNoCustomer(parent);
        return nullptr;
    }
    auto* card = new TFrm_Cari_Kart(dm, parent);
    return showModeless(card, card->prepare([&] { card->beginEdit(customerId, false); }));
}

bool TFrm_Cari_Kart::editFromCall(data::TFrm_DataModule& dm, QWidget* parent, const QString& customerId)
{
    if (!namesCustomer(customerId)) {
        refuseNoCustomer(parent);
        return false;
    }
    if (refuseWhileCardOpen(parent))
        return false;
    TFrm_Cari_Kart card(dm, parent);
    // namesCustomer has already parsed the same trimmed text, so this conversion cannot fail: " 57
    // " opens customer 57.
    return card.prepareAndExec([&] { card.beginEdit(customerId.trimmed().toLongLong(), false); });
}

TFrm_Cari_Kart* TFrm_Cari_Kart::editFromSearch(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& customerId)
{
    auto* card = new TFrm_Cari_Kart(dm, parent);
    return showModeless(card, card->prepare([&] { card->beginEdit(customerId, true); }));
}

TFrm_Cari_Kart* TFrm_Cari_Kart::newFromSearch(data::TFrm_DataModule& dm, QWidget* parent)
{
    auto* card = new TFrm_Cari_Kart(dm, parent);
    return showModeless(card, card->prepare([&] { card->beginNewFromSearch(); }));
}

std::optional<qint64> TFrm_Cari_Kart::newFromOrder(data::TFrm_DataModule& dm, QWidget* parent,
                                                   const QVariant& telephone)
{
    TFrm_Cari_Kart card(dm, parent);
    if (!card.prepareAndExec([&] { card.beginNewFromCaller(Mode::NewFromOrder, telephone); }))
        return std::nullopt;
    // done() keeps the ID of an accepted card, so it can still be read here, before the local card
    // is destroyed.
    return card.handedBackId();
}

std::optional<qint64> TFrm_Cari_Kart::newFromCall(data::TFrm_DataModule& dm, QWidget* parent,
                                                  const QVariant& telephone)
{
    if (refuseWhileCardOpen(parent))
        return std::nullopt;
    TFrm_Cari_Kart card(dm, parent);
    if (!card.prepareAndExec([&] { card.beginNewFromCaller(Mode::NewFromCall, telephone); }))
        return std::nullopt;
    return card.handedBackId();
}

// ------------------------------------------------------------ preparation

void TFrm_Cari_Kart::drawNumber()
{
    // The counter itself moves only when the card is confirmed.
    drawnNumber_ = dm_.Fis_No();
    // Saving moves the counter only when this is set. beginEdit never sets it, so confirming an
    // edited customer leaves the counter alone.
    newNumberDrawn_ = true;
    // An empty number is stored as null and not as empty text, since the counter step tests the
    // code for null.
    Tbl_Cari_Kart->setValue(CARI_KODU, drawnNumber_.isEmpty() ? QVariant() : QVariant(drawnNumber_));
}

void TFrm_Cari_Kart::beginNewFromList(const QVariant& groupId)
{
    mode_ = Mode::NewFromList;
    Tbl_Cari_Kart->setSelectSql(statement(QStringLiteral("ORDER BY ID \n")));
    Tbl_Cari_Kart->open();
    Tbl_Cari_Kart->insert();
    Tbl_Cari_Kart->setValue(CARI_GRUP_ID, groupId);
    drawNumber();
    // With cached updates this post stays in the dataset; edit() then opens the same row again for
    // the user's input.
    Tbl_Cari_Kart->post();
    Tbl_Cari_Kart->edit();
}

// A customer ID that matches nothing leaves the dataset without a row, which is why the page
// methods test currentRow() before reading a value.
void TFrm_Cari_Kart::beginEdit(const QVariant& customerId, bool ordered)
{
    mode_ = Mode::Edit;
    QString tail = QStringLiteral("WHERE cari.ID = :ID \n");
    if (ordered)
        tail += QStringLiteral("ORDER BY cari.ID \n");
    Tbl_Cari_Kart->setSelectSql(statement(tail));
    Tbl_Cari_Kart->setParam(ID, customerId);
    Tbl_Cari_Kart->open();
}

void TFrm_Cari_Kart::beginNewFromSearch()
{
    // The mode is Edit although the customer is new: no ID is handed back and showEvent leaves the
    // group alone. The counter still moves, because that depends on newNumberDrawn_ and not on the
    // mode.
    mode_ = Mode::Edit;
    Tbl_Cari_Kart->setSelectSql(statement(QStringLiteral("ORDER BY ID \n")));
    Tbl_Cari_Kart->open();
    Dataset& groups = *dm_.Tbl_Cari_Grup;
    if (!groups.isActive())
        groups.open();
    Tbl_Cari_Kart->insert();
    // With no current group the field stays null, and the group rule in setUpSaving then asks the
    // user for one.
    Tbl_Cari_Kart->setValue(CARI_GRUP_ID, groups.currentRow() >= 0 ? groups.value(QStringLiteral("PR_ID")) : QVariant());
    drawNumber();
    Tbl_Cari_Kart->post();
}

void TFrm_Cari_Kart::beginNewFromCaller(Mode mode, const QVariant& telephone)
{
    // Both modes passed here make the saving hand the new ID back; NewFromOrder also has its group
    // set again in showEvent.
    mode_ = mode;
    Tbl_Cari_Kart->setSelectSql(statement(QString()));
    Tbl_Cari_Kart->open();
    Dataset& groups = *dm_.Tbl_Cari_Grup;
    if (!groups.isActive())
        groups.open();
    Tbl_Cari_Kart->insert();
    Tbl_Cari_Kart->post();
    Tbl_Cari_Kart->edit();
    Tbl_Cari_Kart->setValue(QStringLiteral("TELEFON_1"), telephone);
    Tbl_Cari_Kart->setValue(CARI_GRUP_ID, groups.currentRow() >= 0 ? groups.value(QStringLiteral("PR_ID")) : QVariant());
    drawNumber();
    Tbl_Cari_Kart->post();
    Tbl_Cari_Kart->edit();
}

void TFrm_Cari_Kart::showEvent(QShowEvent* event)
{
    CardWindow::showEvent(event);
    pages->setCurrentIndex(0);
    Messages::attempt(this, [&] {
        Tbl_Bolge->open();
        Tbl_Stok->close();  // re-read: products added meanwhile are offered
        Tbl_Stok->open();
        Dataset& groups = *dm_.Tbl_Cari_Grup;
        if (!groups.isActive())
            groups.open();
        // For a customer new from an order, the group that is current when the card is shown
        // replaces the one set during preparation.
        if (mode_ == Mode::NewFromOrder && Tbl_Cari_Kart->currentRow() >= 0) {
            Tbl_Cari_Kart->edit();
            Tbl_Cari_Kart->setValue(CARI_GRUP_ID,
                                    groups.currentRow() >= 0 ? groups.value(QStringLiteral("PR_ID")) : QVariant());
        }
    });
}

// ------------------------------------------------------------ commands

bool TFrm_Cari_Kart::telephoneStoredTwice(const QVariant& telephone)
{
    // Numbers are compared by their keys (data/Telefon), so "0532 987 65 43"
    // typed on the order is the "05329876543" of a customer. A text without a
    // key (fewer than seven digits) is no number anybody is found by.
    const QString key = data::phoneKey(telephone.toString());
    if (key.isEmpty())
        return false;
    // Tbl_Kontrol belongs to the data module and not to this card, so it is closed before its
    // statement is replaced and closed again once the count is taken.
    Dataset& check = *dm_.Tbl_Kontrol;
    check.close();
    check.setSelectSql(QStringLiteral("select distinct CARI_ID from CARI_TELEFON where ANAHTAR = :key"));
    check.setParam(QStringLiteral("key"), key);
    check.open();
    // Two rows are enough to answer the question, however many customers share the number.
    check.fetchMore(2);
    // Distinct customers are counted, not entries. A number held by customers 12 and 31 gives two
    // rows and true; the same number entered twice for customer 12 alone gives one row and false.
    const bool twice = check.rowCount() > 1;
    check.close();
    return twice;
}

// Runs after a successful save with the saved customer's ID. Lists that are not open are left
// closed.
void TFrm_Cari_Kart::refreshCustomerViews(const QVariant& id)
{
    if (dm_.Tbl_Cari_Arama->isActive())
        dm_.Tbl_Cari_Arama->refresh();
    if (data::OpenOrderCard* order = data::OpenWindows::orderCard())
        order->refreshCustomerViews();
    if (dm_.Tbl_Cari_Liste->isActive()) {
        dataset::reopenAt(*dm_.Tbl_Cari_Liste, ID, id);
        // The movements are read while their tab shows them (following the list).
        if (dm_.Tbl_Cari_Hareket->master() && !dm_.Tbl_Cari_Hareket->isActive())
            dm_.Tbl_Cari_Hareket->open();
    }
}

// Nothing is saved here: the constructor registers the steps once and they run at confirmation, so
// they see mode_ and the drawn number as they are then. The order of registration matters, as
// later steps build on earlier ones.
void TFrm_Cari_Kart::setUpSaving()
{
    Dataset* card = Tbl_Cari_Kart;
    // Posting first brings the user's last input into the row, so the steps below read the final
    // code, group and ID.
    saving().step([card] {
        card->edit();
        card->post();
    });
    // The counter moves before the checks: a confirmation refused below has
    // advanced it already. It takes the drawn code, whatever code the user
    // typed over it.
    saving().step([this, card] {
        // If "1005" was drawn and the user typed "77", the counter still receives "1005"; if the
        // user emptied the code, the counter stays where it is.
        if (newNumberDrawn_ && !isNull(card->value(CARI_KODU)))
            dm_.advanceCustomerCounter(drawnNumber_);
    });
    saving().check([this] {
        data::OpenOrderCard* order = data::OpenWindows::orderCard();
        // The number looked up is the one on the order card, not the telephones typed on this
        // card. Without an open order card the check passes.
        if (!order || !telephoneStoredTwice(order->orderTelephone()))
            return true;
        Messages::information(this, QStringLiteral("Telefon No Rehberde Kayıtlı !"));
        return false;
    });
    requireValue(link(), CARI_GRUP_ID, cmbGrup, QStringLiteral("Bir grup seçiniz."));
    // Shared by two lambdas that outlive this method. The ID is taken before the save, so the
    // follow-up does not depend on the row the dataset stands on afterwards.
    auto id = std::make_shared<QVariant>();
    saving().step([card, id] { *id = card->value(ID); });
    saving().saves(Tr_Cari, {card}, {card});
    saving().followUp([this, id] {
        if (mode_ == Mode::NewFromCall || mode_ == Mode::NewFromOrder)
            handedBack_ = id->toLongLong();
        refreshCustomerViews(*id);
    });
}

void TFrm_Cari_Kart::done(int result)
{
    CardWindow::done(result);
    // Only a confirmed card may hand an ID back, and the opener reads it after this method has
    // run.
    if (result != Accepted)
        handedBack_.reset();
    mode_ = Mode::None;
    newNumberDrawn_ = false;
    Tbl_Bolge->close();
    Tbl_Stok->close();
    Tbl_Cari_Kart->close();
    // Tr_Cari has nothing left to keep: it ends now, not when the card is
    // freed, so the connection can be closed at once.
    try {
        if (Tr_Cari.isActive())
            Tr_Cari.rollback();
    } catch (const fb::Error&) {
        // The engine drops the transaction with the connection.
    }
    // Comes last, when the datasets are closed and the transaction has been dealt with, because
    // discardAndEnd takes an empty unfinished_ to mean that the card has ended.
    unfinished_.reset();
}

// False stops the quitting, either because the user chose to stay or because cancelling the card
// failed.
bool TFrm_Cari_Kart::finishBeforeQuit()
{
    if (!ui::confirmQuitWithout(this, QStringLiteral("Açık cari kartı kaydedilmedi.\nKaydetmeden çıkılırsa kartta "
                                                "yapılanlar geri alınır.\nKaydetmeden çıkmak istiyor musunuz?")))
        return false;
    return discardAndEnd();
}

// Asks nothing and cannot refuse: when cancelling fails, done(Rejected) closes the card
// regardless.
void TFrm_Cari_Kart::discardBeforeQuit()
{
    // The program ends all the same: what the card holds is not kept.
    if (!discardAndEnd())
        done(Rejected);
}

// "İptal" (which ends Tr_Cari): false, with the error shown, when the
// database refused and the card stays open.
bool TFrm_Cari_Kart::discardAndEnd()
{
    iptal();
    // Closing goes through done(), which empties unfinished_; if it still holds a value, the card
    // is still open.
    return !unfinished_;
}

void TFrm_Cari_Kart::grupEkle()
{
    ui::execModal<data::GroupTreeWindow>(dm_, data::GroupTreeWindow::CariGrup, this);
}

void TFrm_Cari_Kart::bolgeEkle()
{
    ui::execModal<data::ReferenceListWindow>(dm_, data::ReferenceListWindow::Bolge, this);
    // Tbl_Bolge is the card's own dataset, so a region added in the list window is offered only
    // after this re-read.
    Messages::attempt(this, [&] { dataset::reread({Tbl_Bolge}); });
}

void TFrm_Cari_Kart::kampanyaClicked(bool on)
{
    Dataset& card = *Tbl_Cari_Kart;
    if (!card.isActive() || card.currentRow() < 0)
        return;
    edtKampanyaTarih->setEnabled(on);
    // Ticking only unlocks the date field. The part below is for unticking, which also removes the
    // date so that none remains without its campaign.
    if (on)
        return;
    Messages::attempt(this, [&] {
        card.edit();
        card.setValue(QStringLiteral("KAMPANYA_TARIH"), QVariant());
        dataset::postAndReread(card);
        // Puts the row back into editing after the post, so the user can carry on with the card.
        card.edit();
    });
}

void TFrm_Cari_Kart::pageShown(int index)
{
    if (pages->widget(index) == bakiyePage_) {
        showContainers();
        return;
    }
    if (pages->widget(index) != digerPage_)
        return;
    // The campaign flag is stored as text and must be exactly "True"; a null, any other text or a
    // missing row locks the date field.
    const bool on = Tbl_Cari_Kart->isActive() && Tbl_Cari_Kart->currentRow() >= 0
                    && Tbl_Cari_Kart->value(QStringLiteral("KAMPANYA")).toString() == QLatin1String("True");
    edtKampanyaTarih->setEnabled(on);
}

}  // namespace velora::customers

namespace velora::customers {

void TFrm_Cari_Kart::showContainers()
{
    double musteride = 0, depozitosuz = 0;
    QString text;
    const bool hasRow = Tbl_Cari_Kart->isActive() && Tbl_Cari_Kart->currentRow() >= 0;
    if (hasRow)
        Messages::attempt(this, [&] {
            // Read in the transaction of Tbl_Cari_Kart, so the figures belong to the same view of
            // the database as the card.
            const auto kaplar = data::containersAtCustomer(*Tbl_Cari_Kart->transaction(), Tbl_Cari_Kart->value(ID));
            // The totals run over all products: 3 and 2 containers at the customer, of which 1 and
            // 0 are without deposit, show as 5 and 1.
            for (const data::KapDurumu& k : kaplar) {
                musteride += k.musteride;
                depozitosuz += k.depozitosuz;
            }
            text = data::containersText(kaplar, dm_.miktar_ondalik_format);
        });
    // Without a row both fields are emptied, whereas a customer who holds no containers gets 0.
    edtKapMusteride->setNumber(hasRow ? std::optional<double>(musteride) : std::nullopt);
    edtKapDepozitosuz->setNumber(hasRow ? std::optional<double>(depozitosuz) : std::nullopt);
    lblKaplar->setText(text);
}

}  // namespace velora::customers
