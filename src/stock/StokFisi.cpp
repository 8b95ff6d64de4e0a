#include "stock/StokFisi.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

#include <QDateTime>
#include <QTime>

namespace velora::stock {

using dataset::Dataset;
using ui::Messages;

namespace {

const QString ID = QStringLiteral("ID");

// The voucher row (and the customer columns the deposit window shows),
// restricted to one row: the list is never read as a whole.
const QString kFisSql = QStringLiteral(
    "select \n    siparis_stok.* ,\n    cari.cari_adi,\n    cari.cari_kodu\nfrom siparis_stok\n"
    "   left join cari on (siparis_stok.cari_id = cari.id)\nwhere siparis_stok.id = :ID");

void openAt(Dataset& fis, const QVariant& id)
{
    fis.close();
    fis.setSelectSql(kFisSql);
    fis.setParam(ID, id);
    fis.open();
}

}  // namespace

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

void StokFisi::begin(data::TFrm_DataModule& dm, int kind, int direction)
{
    Dataset& fis = *dm.Tbl_Stok_Fis;
    openAt(fis, QVariant(QMetaType(QMetaType::Int)));
    fis.insert();  // the key is drawn now
    const QDateTime now = QDateTime::currentDateTime();
    fis.setValue(QStringLiteral("TARIH"), now.date());
    fis.setValue(QStringLiteral("SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    fis.setValue(QStringLiteral("ISLEM_YERI"), kind);
    fis.setValue(QStringLiteral("GIRIS_CIKIS"), direction);
    fis.post();  // kept in the dataset until "Kaydet"
    fis.edit();
}

void StokFisi::open(data::TFrm_DataModule& dm, const QVariant& id) { openAt(*dm.Tbl_Stok_Fis, id); }

StokFisi::StokFisi(data::TFrm_DataModule& dm, const QString& title, const QString& productSql, QWidget* parent)
    : EditWindow(title, parent)
    , dm_(dm)
    , fis_(dm.Tbl_Stok_Fis)
{
    places_ = new Dataset(&dm.Tr_Tanim, QStringLiteral("select *\nfrom teslim_yeri"), this);
    places_->setObjectName(QStringLiteral("Tbl_TeslimYeri"));
    products_ = new Dataset(&dm.Tr_Tanim, productSql, this);
    products_->setObjectName(QStringLiteral("Tbl_Stok"));
    Messages::attempt(parent, [this] {
        places_->open();
        products_->open();
        products_->fetchAll();
    });
    link_ = new ui::FieldLink(fis_, this);
}

StokFisi::~StokFisi() = default;

ui::LookupCombo* StokFisi::placeCombo(const QString& field)
{
    auto* combo = new ui::LookupCombo(this);
    combo->setList(places_, ID, QStringLiteral("TESLIM_YERI"));
    return link_->field(combo, field);
}

ui::LookupCombo* StokFisi::productCombo()
{
    cmbStok = new ui::LookupCombo(this);
    cmbStok->setList(products_, ID, QStringLiteral("STOK_ADI"));
    link_->field(cmbStok, QStringLiteral("STOK_ID"));
    connect(cmbStok, &ui::LookupCombo::chosen, this, [this] { entryChanged(); });
    return cmbStok;
}

ui::NumberEdit* StokFisi::quantityEdit(const QString& field)
{
    auto* edit = link_->field(new ui::NumberEdit(&dm_.para_ondalik_format, this), field);
    connect(edit, &ui::NumberEdit::valueEdited, this, [this] { entryChanged(); });
    quantities_ << edit;
    return edit;
}

void StokFisi::entryChanged()
{
    if (!fis_->isActive() || fis_->currentRow() < 0)
        return;
    Messages::attempt(this, [this] {
        if (fis_->isEditing())
            fis_->post();
        fis_->edit();
    });
}

void StokFisi::requireNumbers(double lowest, const QString& lowestMessage)
{
    saving().check([this, lowest, lowestMessage] {
        for (ui::NumberEdit* edit : std::as_const(quantities_)) {
            if (!edit->hasAcceptableInput()) {
                Messages::information(this, QStringLiteral("Miktar alanına geçerli bir sayı giriniz !"));
                ui::focusEditor(edit);
                return false;
            }
        }
        // A value typed but not yet left counts as entered.
        for (ui::NumberEdit* edit : std::as_const(quantities_))
            if (edit->isModified())
                emit edit->returnPressed();
        for (ui::NumberEdit* edit : std::as_const(quantities_)) {
            const QVariant v = link_->value(edit->objectName());
            if (!v.isNull() && v.toDouble() < lowest) {
                Messages::information(this, lowestMessage);
                ui::focusEditor(edit);
                return false;
            }
        }
        return true;
    });
}

void StokFisi::requireChoice(const QString& field, QWidget* editor, const QString& message)
{
    saving().check([this, field, editor, message] {
        const QVariant v = link_->value(field);
        if (v.isValid() && !v.isNull())
            return true;
        Messages::information(this, message);
        ui::focusEditor(editor);
        return false;
    });
}

void StokFisi::savesPair(FillPartner fill)
{
    partner_ = new Dataset(&dm_.Tr_Kayit, QStringLiteral("select * from siparis_stok\nwhere ana_hesap_id = :ID"),
                           this);
    partner_->setObjectName(QStringLiteral("Tbl_KSorgu"));
    partner_->setUpdateTable(QStringLiteral("SIPARIS_STOK"), ID, QStringLiteral("GEN_SIPARIS_STOK_ID"));
    partner_->setReadOnlyFields({QStringLiteral("TUTAR"), QStringLiteral("KDV_ORANI"), QStringLiteral("KDV"),
                                 QStringLiteral("SATIR_TUTAR"), QStringLiteral("GIRIS_MIKTAR"),
                                 QStringLiteral("GIRIS_BOS"), QStringLiteral("CIKIS_MIKTAR"),
                                 QStringLiteral("CIKIS_BOS")});
    partner_->setCachedUpdates(true);
    saving().step([this, fill = std::move(fill)] {
        if (fis_->isEditing())
            fis_->post();
        partner_->close();
        partner_->setParam(ID, fis_->value(ID));
        partner_->open();
        // A partner row deleted meanwhile is written anew; no other row is
        // ever taken for it.
        const bool isNew = partner_->isEmpty();
        if (isNew) {
            partner_->insert();
            partner_->setValue(QStringLiteral("ANA_HESAP_ID"), fis_->value(ID));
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
    saving().saves(dm_.Tr_Kayit, {fis_, partner_}, tabLists());
}

dataset::DatasetList StokFisi::tabLists() const
{
    return {dm_.Tbl_Stok_Liste, dm_.Tbl_Stok_Hareket, dm_.Tbl_StokToplam, dm_.Tbl_Siparisler};
}

void StokFisi::done(int result)
{
    EditWindow::done(result);
    fis_->close();
    places_->close();
    products_->close();
    if (partner_)
        partner_->close();
}

}  // namespace velora::stock
