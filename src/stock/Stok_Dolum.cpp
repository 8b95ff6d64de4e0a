#include "stock/Stok_Dolum.h"

#include "data/Kolonlar.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

namespace velora::stock {

using namespace data::kolon;

TFrm_Stok_Dolum::TFrm_Stok_Dolum(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok Dolum"), QStringLiteral("Frm_Stok_Dolum"), parent)
    , mode_(mode)
{
    addNote(QStringLiteral("Dolum yapılacak ürünü ve yeri seçiniz:"));
    cmbYer = addPlace(QStringLiteral("İşlem Yeri :"), TESLIM_YERI);
    // The figure depends on the place as well as the product, so a new place has to trigger the
    // recount too.
    connect(cmbYer, &ui::LookupCombo::chosen, this, [this] { entryChanged(); });
    addProduct();
    addQuantityHeading();
    addNote(QStringLiteral("Bu yerde bulunan kaç adet boş ürünü doldurmak istediğinizi giriniz:"), true);
    edtMiktar = addQuantity(QString(), ALINAN_BOS);
    edtEnFazlaBos = addFigure(QStringLiteral("EnFazlaBos"));
    addQuantityRow(QStringLiteral("Miktar :"), edtMiktar, edtEnFazlaBos);

    requireNumbers(0, QStringLiteral("Doldurulacak miktar eksi olamaz !"));
    require(TESLIM_YERI, cmbYer, QStringLiteral("İşlem yeri seçiniz !"));
    require(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    saving().check([this] {
        // With 18 empties at the place, 18 is accepted at once, 20 asks first, and 0 or an empty
        // field is refused before anything is counted.
        const double wanted = link()->value(ALINAN_BOS).toDouble();
        if (wanted <= 0)
            return refuse(edtMiktar, QStringLiteral("Doldurulacak boş miktarını giriniz !"));
        // More than the place holds (its books may be behind) is the user's call.
        const double available = emptiesAtPlace();
        if (wanted <= available
            || ui::Messages::confirm(this, QStringLiteral("Bu yerde %1 boş ürün var. Yine de kaydedilsin mi?")
                                               .arg(dm_.miktar_ondalik_format.format(available).trimmed())))
            return true;
        ui::focusEditor(edtMiktar);
        return false;
    });
    // The partner row: as many full units arriving at the same place.
    savesPair([this](dataset::Dataset& p, bool isNew) {
        if (isNew) {
            p.setValue(QStringLiteral("GIRIS_CIKIS"), int(Giris));
            p.setValue(QStringLiteral("ISLEM_YERI"), int(Dolum));
        }
        p.setValue(QStringLiteral("STOK_ID"), record()->value(QStringLiteral("STOK_ID")));
        // The quantity changes its column here: 20 in the main row's ALINAN_BOS become 20 in the
        // partner's MIKTAR.
        p.setValue(QStringLiteral("MIKTAR"), record()->value(ALINAN_BOS));
        p.setValue(TESLIM_YERI, record()->value(TESLIM_YERI));
    });
    finish({460, 280});
    // An opened movement already has its product and place, so the figure is filled without
    // waiting for a change.
    showEmpties();
    cmbYer->setFocus();
}

// Empties in minus empties out; counting this voucher too would make a saved refill of 5 lower its
// own limit by 5. The coalesce on ana_hesap_id is needed because null <> :self is unknown in SQL
// and would drop the movements that have no main row.
double TFrm_Stok_Dolum::emptiesAtPlace() const
{
    const QVariant self = record()->value(QStringLiteral("ID"));
    return fb::selectValue(dm_.Tr_Kayit,
                           QStringLiteral("select coalesce(sum(giris_bos)-sum(cikis_bos),0) from siparis_stok "
                                          "where stok_id = :stok and teslim_yeri = :yer and id <> :self "
                                          "and coalesce(ana_hesap_id, 0) <> :self"),
                           {{QStringLiteral("stok"), link()->value(QStringLiteral("STOK_ID"))},
                            {QStringLiteral("yer"), link()->value(TESLIM_YERI)},
                            {QStringLiteral("self"), self}})
        .toDouble();
}

void TFrm_Stok_Dolum::showEmpties()
{
    // Blank instead of 0: with a null key the query would match nothing and report 0 as if it had
    // counted.
    if (link()->value(QStringLiteral("STOK_ID")).isNull() || link()->value(TESLIM_YERI).isNull()) {
        edtEnFazlaBos->setNumber(std::nullopt);
        return;
    }
    ui::Messages::attempt(this, [&] { edtEnFazlaBos->setNumber(emptiesAtPlace()); });
}

void TFrm_Stok_Dolum::entryChanged()
{
    StokFisi::entryChanged();
    showEmpties();
}

}  // namespace velora::stock
