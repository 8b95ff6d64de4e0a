/*
 * Builds the voucher that writes a single movement row, with no partner. Place, product and
 * quantities are bound to the row's fields, and the mode is turned into one flag that picks both
 * instruction texts. Saving goes through the number check, the two required choices and the check
 * for at least one quantity.
 */
#include "stock/Stok_Fis.h"

#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"

#include <QLabel>

namespace velora::stock {

TFrm_Stok_Fis::TFrm_Stok_Fis(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok İşlemler"), QStringLiteral("Frm_Stok_Fis"), parent)
    , mode_(mode)
{
    const bool up = mode == Mode::Arttir;
    lblBilgi1 = addNote(up ? QStringLiteral("Stok miktarını arttırmak istediğiniz yeri ve ürünü seçiniz:")
                           : QStringLiteral("Stok miktarını eksiltmek istediğiniz yeri ve ürünü seçiniz:"),
                        true);
    cmbYer = addPlace(QStringLiteral("İşlem Yeri :"), QStringLiteral("TESLIM_YERI"));
    addProduct();
    addQuantityHeading();
    lblBilgi2 = addNote(
        up ? QStringLiteral("Depozitolu bir ürünün dolu yada boş miktarını girdiğiniz sayı kadar arttırabilirsiniz :")
           : QStringLiteral("Depozitolu bir ürünün dolu yada boş miktarını girdiğiniz sayı kadar azaltabilirsiniz :"),
        true);
    edtDolu = addQuantity(QStringLiteral("Dolu :"), QStringLiteral("MIKTAR"));
    edtBos = addQuantity(QStringLiteral("Boş :"), QStringLiteral("ALINAN_BOS"));

    // The limit is 1, not 0 as in the transfer and refill vouchers: a quantity that does not move
    // is left empty.
    requireNumbers(1, QStringLiteral("Dolu ve boş miktarı en az 1 olabilir !"));
    require(QStringLiteral("TESLIM_YERI"), cmbYer, QStringLiteral("İşlem yeri seçiniz !"));
    require(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    // A row moving nothing is no movement.
    saving().check([this] {
        // Testing for null is enough, as the lower limit has dealt with entered values: 5 full
        // with the empties left blank is accepted, both blank is refused.
        return !link()->value(QStringLiteral("MIKTAR")).isNull() || !link()->value(QStringLiteral("ALINAN_BOS")).isNull()
            || refuse(edtDolu, QStringLiteral("Dolu ya da boş miktarını giriniz !"));
    });
    saves({record()}, tabLists());
    finish({430, 300});
    cmbYer->setFocus();
}

}  // namespace velora::stock
