#pragma once
// Containers at customers: how many containers (cylinders, carboys) each
// customer holds per product, and how many of them without a deposit.
//
// A customer holds the deposit rows' count (given minus taken back, the
// "Zimmet" figure of the lists) plus the order lines' count (full units
// delivered minus empties taken back, for container products). The part
// without deposit is the order lines' count, never below 0 and never more
// than the containers held: empties taken back beyond the deliveries (a
// deposit cylinder handed back through an order) lower what the customer
// holds and leave nothing without deposit. A swap every week changes
// nothing; a carboy delivered with no empty back is one held without
// deposit.
//
// The company database keeps the figures in CARI_KAP (by triggers, see
// schema/cari_kap.sql); one made before it has them summed from the movement rows.

#include "platform/fb/Fb.h"

#include <QString>
#include <QVector>

namespace velora::ui {
class NumberFormat;
}

namespace velora::data {

struct KapDurumu {
    QVariant stokId;
    QString urun;        // the product's name
    double zimmet = 0;   // on deposit (the deposit rows)
    double musteride = 0;  // at the customer
    double depozitosuz = 0;  // of those, without deposit
};

// Whether the company database keeps CARI_KAP.
bool keepsContainerTotals(fb::Transaction& tr);

// One row per customer and product with containers: CARI_ID, STOK_ID,
// ZIMMET, MUSTERIDE, DEPOZITOSUZ, ILK_TESLIM (while the order lines' count
// is above 0, the oldest order line that delivered more than it took back). With a `customerParam` for the customer
// given by that parameter only. `totals`: from CARI_KAP, else from the
// movement rows.
QString containerPairsSql(bool totals, const QString& customerParam = {});

// The customer's containers, a line per product whose figures are not all
// 0, in order of product name. Read in the caller's transaction, so an
// order card sees the lines it holds uncommitted.
QVector<KapDurumu> containersAtCustomer(fb::Transaction& tr, const QVariant& cariId);
// The same where the caller knows whether the database keeps CARI_KAP.
QVector<KapDurumu> containersAtCustomer(fb::Transaction& tr, const QVariant& cariId, bool totals);

// "Tüp 12 kg: 2 (1 depozitosuz)", one product after the other, for the
// products the customer holds containers of.
QString containersText(const QVector<KapDurumu>& kaplar, const ui::NumberFormat& quantity);

// The list "Depozitosuz Kaplar": a line per customer and product with
// containers without deposit (CARI_ID, CARI_KODU, CARI_ADI, STOK_ADI,
// MUSTERIDE, DEPOZITOSUZ, CARI_TOPLAM the customer's total without deposit,
// ILK_TESLIM the date of the oldest order line of the product that
// delivered more than it took back), the customers holding most first.
// The page merges the kept figures first (mergeContainerTotals), which
// reads the dates again from the lines.
QString withoutDepositListSql(bool totals);

// Merges CARI_KAP into one row per customer and product, in a short
// transaction of its own. Another workstation merging at the same moment
// refuses it: the figures stay right unmerged, only longer.
void mergeContainerTotals(fb::Attachment& att);

}  // namespace velora::data
