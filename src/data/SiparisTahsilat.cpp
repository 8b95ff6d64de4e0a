/*
 * Fills the columns that mark a cash-book row as an order's payment. It sets no amount and does
 * not post, so both stay with the caller.
 */
#include "data/SiparisTahsilat.h"

#include "platform/dataset/Dataset.h"

namespace velora::data {

void siparisTahsilati(dataset::Dataset& payment, const QVariant& orderId, const QVariant& customerId)
{
    payment.setValue(QStringLiteral("SIPARIS_ID"), orderId);
    payment.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Sipariş Tahsilat"));
    payment.setValue(QStringLiteral("GELIR_GIDER"), 1);
    payment.setValue(QStringLiteral("HAREKET_TIPI"), 1);
    payment.setValue(QStringLiteral("ISLEM_YERI"), 2);
    payment.setValue(QStringLiteral("CARI_ID"), customerId);
}

}  // namespace velora::data
