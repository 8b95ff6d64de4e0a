#include "stock/StokFisi.h"

#include "data/Kolonlar.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

#include <QDateTime>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

namespace velora::stock {

using dataset::Dataset;
using ui::Messages;
using namespace data::kolon;

// Stock on hand is what came in minus what went out, for the quantity and the empties column
// alike. A sum without grouping yields one row even for a product with no movements; both values
// are then null, not 0.
Mevcut productStock(fb::Transaction& tr, const QVariant& productId)
{
    const auto rows = fb::selectRows(
        tr,
        QStringLiteral("select sum(giris_miktar)-sum(cikis_miktar), sum(giris_bos)-sum(cikis_bos) "
                       "from siparis_stok where stok_id = :id"),
        {{QStringLiteral("id"), productId}});
    if (rows.isEmpty())
        return {};
    return {rows[0][0], rows[0][1]};
}

// Opens the voucher dataset without an id, passing the kind and direction as starting values;
// open() passes an existing id instead.
void StokFisi::begin(data::TFrm_DataModule& dm, int kind, int direction)
{
    data::openStockRow(*dm.Tbl_Stok_Fis, QVariant(),
                       {{QStringLiteral("ISLEM_YERI"), kind}, {QStringLiteral("GIRIS_CIKIS"), direction}});
}

void StokFisi::open(data::TFrm_DataModule& dm, const QVariant& id) { data::openStockRow(*dm.Tbl_Stok_Fis, id); }

StokFisi::StokFisi(data::TFrm_DataModule& dm, const QString& title, const QString& name, QWidget* parent)
    : VoucherWindow(dm, dm.Tbl_Stok_Fis, title, name, parent)
    , places_(lookupList(QStringLiteral("Tbl_TeslimYeri"), QStringLiteral("select *\nfrom teslim_yeri")))
    , products_(lookupList(QStringLiteral("Tbl_Stok"), QStringLiteral("select *\nfrom stok")))
{
    setNotice(Notice::Information);
    // An error while the lists open is reported over the parent, as this window is not on screen
    // yet.
    Messages::attempt(parent, [this] {
        openLists();
        products_->fetchAll();
    });
}

StokFisi::~StokFisi() = default;

QLabel* StokFisi::addNote(const QString& text, bool wrap)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(wrap);
    body()->addWidget(label);
    // Starts a fresh form below the note, so fields added next do not land above it.
    newForm();
    return label;
}

void StokFisi::addQuantityHeading()
{
    QLabel* heading = addNote(QStringLiteral("Miktar"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
}

ui::LookupCombo* StokFisi::addPlace(const QString& caption, const QString& field)
{
    return addLookup(caption, field, places_, QStringLiteral("TESLIM_YERI"));
}

ui::LookupCombo* StokFisi::addProduct()
{
    cmbStok = addLookup(QStringLiteral("Ürün :"), QStringLiteral("STOK_ID"), products_, QStringLiteral("STOK_ADI"));
    // The product and every quantity report to entryChanged(); places do not.
    connect(cmbStok, &ui::LookupCombo::chosen, this, [this] { entryChanged(); });
    return cmbStok;
}

ui::NumberEdit* StokFisi::addQuantity(const QString& caption, const QString& field)
{
    ui::NumberEdit* edit = addNumber(caption, field, &dm_.para_ondalik_format);
    connect(edit, &ui::NumberEdit::valueEdited, this, [this] { entryChanged(); });
    // Remembered for requireNumbers(), which reads this list at save time and so also covers
    // quantities added after it was called.
    quantities_ << edit;
    return edit;
}

// A read-only number that takes no focus, so keyboard movement passes over it. It is not added to
// the checked quantities, and the caller places it, for example with addQuantityRow().
ui::NumberEdit* StokFisi::addFigure(const QString& name)
{
    auto* e = new ui::NumberEdit(&dm_.miktar_ondalik_format, this);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void StokFisi::addQuantityRow(const QString& caption, ui::NumberEdit* quantity, ui::NumberEdit* figure)
{
    addRow(caption, {quantity, new QLabel(QStringLiteral("En Fazla :"), this), figure});
}

// Posts the pending entry and reopens the row for editing at once, so the user can go on typing.
// Without an open dataset and a current row there is nothing to post.
void StokFisi::entryChanged()
{
    Dataset* fis = record();
    if (!fis->isActive() || fis->currentRow() < 0)
        return;
    Messages::attempt(this, [fis] {
        if (fis->isEditing())
            fis->post();
        fis->edit();
    });
}

void StokFisi::requireNumbers(double lowest, const QString& lowestMessage)
{
    saving().check([this, lowest, lowestMessage] {
        if (!acceptNumbers(quantities_, QStringLiteral("Miktar alanına geçerli bir sayı giriniz !")))
            return false;
        for (ui::NumberEdit* edit : std::as_const(quantities_)) {
            // The editor's object name serves as the field name. An empty quantity passes this
            // test; with a lowest value of 1, 0.5 is refused and 1 is accepted.
            const QVariant v = link()->value(edit->objectName());
            if (!v.isNull() && v.toDouble() < lowest)
                return refuse(edit, lowestMessage);
        }
        return true;
    });
}

void StokFisi::savesPair(FillPartner fill)
{
    partner_ = new Dataset(&dm_.Tr_Kayit, QStringLiteral("select * from siparis_stok\nwhere ana_hesap_id = :ID"),
                           this);
    partner_->setObjectName(QStringLiteral("Tbl_KSorgu"));
    partner_->setUpdateTable(QStringLiteral("SIPARIS_STOK"), ID, QStringLiteral("GEN_SIPARIS_STOK_ID"));
    partner_->setReadOnlyFields(SIPARIS_STOK_TURETILEN);
    partner_->setCachedUpdates(true);
    saving().step([this, fill = std::move(fill)] {
        Dataset* fis = record();
        if (fis->isEditing())
            fis->post();
        partner_->close();
        partner_->setParam(ID, fis->value(ID));
        partner_->open();
        // A partner row deleted meanwhile is written anew; no other row is
        // ever taken for it.
        const bool isNew = partner_->isEmpty();
        if (isNew) {
            partner_->insert();
            partner_->setValue(QStringLiteral("ANA_HESAP_ID"), fis->value(ID));
        } else {
            partner_->first();
            partner_->edit();
        }
        fill(*partner_, isNew);
        const QDateTime now = QDateTime::currentDateTime();
        partner_->setValue(QStringLiteral("TARIH"), now.date());
        partner_->setValue(QStringLiteral("SAAT"),
                           QTime(now.time().hour(), now.time().minute(), now.time().second()));
        partner_->post();
    });
    // A save that fails leaves no partner behind for the next attempt.
    saving().undo([this] {
        partner_->cancelUpdates();
        partner_->close();
    });
    saves({record(), partner_}, tabLists());
}

dataset::DatasetList StokFisi::tabLists() const
{
    return {dm_.Tbl_Stok_Liste, dm_.Tbl_Stok_Hareket, dm_.Tbl_StokToplam, dm_.Tbl_Siparisler};
}

// Runs however the window is left. The base class finishes first, then the datasets are closed;
// the partner exists only where savesPair() was called.
void StokFisi::done(int result)
{
    EditWindow::done(result);
    record()->close();
    places_->close();
    products_->close();
    if (partner_)
        partner_->close();
}

}  // namespace velora::stock
