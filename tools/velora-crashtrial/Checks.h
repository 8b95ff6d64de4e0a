#pragma once
// What the company database promises after any crash: the engine finds no
// damaged page, record or index entry, and every value the triggers keep
// agrees with the rows it is kept from.

#include "platform/fb/Fb.h"

#include <QSet>
#include <QStringList>

namespace crashtrial {

// Records the writer noted as committed, by the journal's words:
// "order", "cash", "escrow", "transfer", "stock", "deposit" keep their key;
// "gone" removes an order.
struct Journal {
    QSet<qint64> orders, cash, escrows, transfers, stock, deposits;
    static Journal read(const QString& file);
};

// One line per broken promise; empty for a consistent database.
QStringList checkDatabase(const velora::fb::ConnectParams& params, const Journal& journal);

}  // namespace crashtrial
