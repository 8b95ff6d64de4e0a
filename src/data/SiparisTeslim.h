#pragma once
// Marking an order delivered outside its card: what the order card writes
// when "Teslim Edildi" is ticked and the card saved (the delivery date and
// time now, "Tamamlandı", the tick). One rule for every list that offers the
// command, so the lists and the card never drift apart.

#include <QStringList>
#include <QVariant>

#include <memory>

namespace velora::dataset {
class Dataset;
}
namespace velora::fb {
class Transaction;
}

namespace velora::data {

class TFrm_DataModule;

// The order columns the database derives (the sums and the delivery time
// span); a dataset writing SIPARIS never writes them.
const QStringList& siparisToplamAlanlari();

// The order's row read afresh in `tr` for a change outside its card: it
// writes SIPARIS and never the derived columns. Nothing when the order is
// gone.
std::unique_ptr<dataset::Dataset> siparisSatiri(fb::Transaction& tr, const QVariant& orderId);

enum class Teslim { Edildi, Yok, Zaten };

// The order delivered now, in the lists' transaction (Tr_Siparis), committed
// retaining; the order lists of the data module are re-read. The row is read
// afresh and written only if the columns still hold what was read. Yok: the
// order is gone; Zaten: it was delivered already (nothing written).
Teslim teslimEt(TFrm_DataModule& dm, const QVariant& orderId);

}  // namespace velora::data
