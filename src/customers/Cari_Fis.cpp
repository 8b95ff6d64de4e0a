#include "customers/Cari_Fis.h"

#include "data/KasaKodlari.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"

namespace velora::customers {

namespace {

// Movement types of the two account vouchers.
enum { TipBorclandir = 8, TipAlacaklandir = 9 };

}  // namespace

bool cariFisi(data::TFrm_DataModule& dm, QWidget* parent, const QVariant& cariId, CariFisTuru tur)
{
    const bool borc = tur == CariFisTuru::Borclandir;
    return data::KasaSatiriPenceresi::openCashRow<TFrm_Cari_Fis>(
        dm, parent, QVariant(),
        {{QStringLiteral("ISLEM_YERI"), int(data::CariFis)},
         {QStringLiteral("GELIR_GIDER"), int(borc ? data::Gider : data::Gelir)},
         {QStringLiteral("HAREKET_TIPI"), int(borc ? TipBorclandir : TipAlacaklandir)},
         {QStringLiteral("CARI_ID"), cariId}},
        dm, parent);
}

TFrm_Cari_Fis::TFrm_Cari_Fis(data::TFrm_DataModule& dm, QWidget* parent)
    : KasaSatiriPenceresi(dm, QStringLiteral("Cari İşlemler"), QStringLiteral("Frm_Cari_Fis"), parent)
    , Tbl_Cari(customersList())
{
    openLists();
    addMomentAndDocument();
    cmbCari = addCustomer(Tbl_Cari);
    addDescription();
    addAmount();
    addFreeFields();

    // A voucher without customer would sit on no account at all, and one
    // without a positive amount would turn the direction around or move nothing.
    saving().check([this] {
        return edtTutar->hasAcceptableInput()
            || refuse(edtTutar, QStringLiteral("İşlem tutarına geçerli bir sayı giriniz !"));
    });
    require(QStringLiteral("CARI_ID"), cmbCari, QStringLiteral("Cari seçiniz !"));
    requirePositiveAmount();
    saves({record()}, {dm.Tbl_Cari_Hareket, dm.Tbl_Cari_Liste});
    finish();
}

}  // namespace velora::customers
