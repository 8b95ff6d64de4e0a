#include "stock/Stok_Aktar.h"

#include "data/Kolonlar.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"

namespace velora::stock {

using namespace data::kolon;

namespace {

// Keeps an absent figure apart from zero: a null or invalid value gives nullopt, a stored 0 gives
// 0.0.
std::optional<double> number(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<double>(v.toDouble());
}

}  // namespace

TFrm_Stok_Aktar::TFrm_Stok_Aktar(data::TFrm_DataModule& dm, Mode mode, QWidget* parent)
    : StokFisi(dm, QStringLiteral("Stok Aktarım"), QStringLiteral("Frm_Stok_Aktar"), parent)
    , mode_(mode)
{
    addNote(QStringLiteral("Çıkış yeri, giriş yeri ve ürünü seçiniz:"));
    cmbYer = addPlace(QStringLiteral("Çıkış Yeri :"), TESLIM_YERI);
    cmbGirisYeri = addPlace(QStringLiteral("Giriş Yeri :"), KARSI_HESAP);
    addProduct();
    addQuantityHeading();
    edtDolu = addQuantity(QString(), QStringLiteral("MIKTAR"));
    edtBos = addQuantity(QString(), QStringLiteral("ALINAN_BOS"));
    edtEnFazlaDolu = addFigure(QStringLiteral("EnFazlaDolu"));
    edtEnFazlaBos = addFigure(QStringLiteral("EnFazlaBos"));
    addQuantityRow(QStringLiteral("Dolu :"), edtDolu, edtEnFazlaDolu);
    addQuantityRow(QStringLiteral("Boş :"), edtBos, edtEnFazlaBos);

    requireNumbers(0, QStringLiteral("Aktarılacak miktar eksi olamaz !"));
    require(TESLIM_YERI, cmbYer, QStringLiteral("Çıkış yeri seçiniz !"));
    require(KARSI_HESAP, cmbGirisYeri, QStringLiteral("Giriş yeri seçiniz !"));
    require(QStringLiteral("STOK_ID"), cmbStok, QStringLiteral("Ürün seçiniz !"));
    // Added after both places are required, so empty places are met by their own messages before
    // the two are compared.
    saving().check([this] {
        return !ui::sameKey(link()->value(TESLIM_YERI), link()->value(KARSI_HESAP))
            || refuse(cmbGirisYeri, QStringLiteral("Çıkış yeri ile giriş yeri aynı olamaz !"));
    });
    // The lower limit lets 0 through and an empty value counts as 0 here, so one of the two must
    // be above it: 5 full and 0 empty pass, 0 and 0 are refused.
    saving().check([this] {
        return link()->value(QStringLiteral("MIKTAR")).toDouble() > 0
            || link()->value(QStringLiteral("ALINAN_BOS")).toDouble() > 0
            || refuse(edtDolu, QStringLiteral("Aktarılacak dolu ya da boş miktarını giriniz !"));
    });
    // The partner row: the same product and quantities, arriving at the
    // entry place from the exit place.
    savesPair([this](dataset::Dataset& p, bool isNew) {
        if (isNew) {
            p.setValue(QStringLiteral("GIRIS_CIKIS"), int(Giris));
            p.setValue(QStringLiteral("ISLEM_YERI"), int(Aktarim));
        }
        for (const char* f : {"STOK_ID", "MIKTAR", "ALINAN_BOS"})
            p.setValue(QString::fromLatin1(f), record()->value(QString::fromLatin1(f)));
        // The places are swapped: a main row leaving A for B holds A in TESLIM_YERI and B in
        // KARSI_HESAP, its partner B and A.
        p.setValue(TESLIM_YERI, record()->value(KARSI_HESAP));
        p.setValue(KARSI_HESAP, record()->value(TESLIM_YERI));
    });
    finish({460, 300});
    cmbYer->setFocus();
}

void TFrm_Stok_Aktar::entryChanged()
{
    // The base call has the row take the entry first; the product is read after it so that the
    // figures belong to the new choice.
    StokFisi::entryChanged();
    const QVariant product = link()->value(QStringLiteral("STOK_ID"));
    if (product.isNull())
        return;
    ui::Messages::attempt(this, [&] {
        const Mevcut m = productStock(dm_.Tr_Tanim, product);
        edtEnFazlaDolu->setNumber(number(m.dolu));
        edtEnFazlaBos->setNumber(number(m.bos));
    });
}

}  // namespace velora::stock
