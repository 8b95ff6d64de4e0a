#pragma once
// A payment of an order: the cash-book row (KASA) the order card adds with
// "Tahsilat Ekle" and "Tahsil Edildi", and the drivers' page with "Teslim
// Ettim". One rule for both, so a payment taken at the door reads in the
// cash book, the order's collection and the day-end hand-over exactly as one
// typed at a workstation.

#include <QVariant>

namespace velora::dataset {
class Dataset;
}

namespace velora::data {

// The columns of a new payment row of the order (the row appended, in edit):
// the order and its customer, income, "Sipariş Tahsilat", the kind of
// movement the card writes.
void siparisTahsilati(dataset::Dataset& payment, const QVariant& orderId, const QVariant& customerId);

}  // namespace velora::data
