/*
 * Holds what the windows editing a row of Tbl_Kasa_Fis have in common. prepareRow brings the
 * dataset onto the row, the list methods supply the drop-downs, and the add methods bind the row's
 * columns to input fields and keep the fields in members. addAmount must run before
 * requirePositiveAmount, which hands edtTutar on.
 */
#include "data/KasaSatiriPenceresi.h"

#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/NumberEdit.h"

namespace velora::data {

KasaSatiriPenceresi::KasaSatiriPenceresi(TFrm_DataModule& dm, const QString& title, const QString& name,
                                         QWidget* parent)
    : VoucherWindow(dm, dm.Tbl_Kasa_Fis, title, name, parent)
{
    centreOnOwner();
}

// Non-empty `values` mean a new row, and `id` is then ignored. Otherwise the row with that key is
// opened and put into edit; false tells the caller that it no longer exists.
bool KasaSatiriPenceresi::prepareRow(dataset::Dataset& rows, const QVariant& id, const QVariantMap& values)
{
    if (!values.isEmpty()) {
        openOn(rows, QVariant());
        startRow(rows, values);
        return true;
    }
    const bool found = openOn(rows, id);
    if (found)
        rows.edit();
    return found;
}

dataset::Dataset* KasaSatiriPenceresi::placesList()
{
    return lookupList(QStringLiteral("Tbl_TeslimYeri"), QStringLiteral("select * from teslim_yeri"));
}

dataset::Dataset* KasaSatiriPenceresi::paymentsList()
{
    return lookupList(QStringLiteral("Tbl_Odeme"), QStringLiteral("select * from odeme_tipi"));
}

dataset::Dataset* KasaSatiriPenceresi::customersList()
{
    // Reads just the key and the name shown, not the whole customer rows.
    return lookupList(QStringLiteral("Tbl_Cari"), QStringLiteral("select ID, CARI_ADI from cari order by cari_adi"));
}

void KasaSatiriPenceresi::addMomentAndDocument()
{
    // The date gets no caption of its own, because addRow sets one caption before date and time
    // together.
    edtTarih = addDate(QString(), QStringLiteral("TARIH"));
    edtSaat = addTime(QStringLiteral("SAAT"), false);
    addRow(QStringLiteral("Tarih/Saat :"), {edtTarih, edtSaat});
    edtEvrakNo = addText(QStringLiteral("Evrak No :"), QStringLiteral("EVRAK_NO"), 50);
}

ui::LookupCombo* KasaSatiriPenceresi::addPayment(dataset::Dataset* payments)
{
    // ODEME_TIPI appears twice: first as the cash row's column that takes the key, then as the
    // column of the payment list that is shown.
    return addLookup(QStringLiteral("Ödeme Şekli :"), QStringLiteral("ODEME_TIPI"), payments,
                     QStringLiteral("ODEME_TIPI"), true);
}

ui::LookupCombo* KasaSatiriPenceresi::addCustomer(dataset::Dataset* customers)
{
    return addLookup(QStringLiteral("Adı/Ünvanı :"), QStringLiteral("CARI_ID"), customers,
                     QStringLiteral("CARI_ADI"), true);
}

void KasaSatiriPenceresi::addAmount()
{
    // The field gets the address of the data module's format, not a copy, so the module must
    // outlive the window.
    edtTutar = addNumber(QStringLiteral("İşlem Tutarı :"), QStringLiteral("TUTAR"), &dm_.para_ondalik_format);
}

void KasaSatiriPenceresi::addDescription()
{
    edtAciklama = addText(QStringLiteral("Açıklama :"), QStringLiteral("ACIKLAMA"), 250);
}

void KasaSatiriPenceresi::addFreeFields()
{
    edtOzelAlan1 = addText(QStringLiteral("Özel Alan 1:"), QStringLiteral("OZEL_ALAN_1"), 200);
    edtOzelAlan2 = addText(QStringLiteral("Özel Alan 2:"), QStringLiteral("OZEL_ALAN_2"), 200);
}

void KasaSatiriPenceresi::addAmountAndNotes()
{
    addAmount();
    addDescription();
    addFreeFields();
}

void KasaSatiriPenceresi::requirePositiveAmount()
{
    // isPositiveAmount also refuses an empty field and text that is no number, so these bring the
    // same message as 0 or -5.
    require(QStringLiteral("TUTAR"), edtTutar, QStringLiteral("İşlem tutarı sıfırdan büyük olmalıdır !"),
            isPositiveAmount);
}

}  // namespace velora::data
