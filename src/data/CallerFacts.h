#pragma once
// What the call notice tells the operator about a known caller at a glance:
// the account's balance, the containers the customer holds, the last order
// and whether an order is still waiting for its delivery, and the first line
// of the customer's notes. Read in two short statements over indexed columns,
// so that the notice stays quick on a large company.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace velora::fb {
class Transaction;
}

namespace velora::data {

struct HeldContainer {
    QString product;  // STOK.STOK_ADI
    double count = 0;           // at the customer
    double withoutDeposit = 0;  // of those, without a deposit
};

// The containers the customer holds now, per product: those on deposit and
// those delivered full without an empty back (see data/KapDurumu.h), and
// how many of them without a deposit. Products the customer holds none of
// are left out; by product name.
QList<HeldContainer> containersHeld(fb::Transaction& tr, int cariId);

struct OrderLine {
    QString product;
    double quantity = 0;
};

struct CallerFacts {
    bool found = false;  // the customer exists and was read
    // Debit minus credit, as the customer list computes BAKIYE: the orders'
    // totals and the cash debits less the cash credits.
    double balance = 0;
    QString firstNote;  // the first non-empty line of CARI.NOTLAR, trimmed
    QList<HeldContainer> containers;

    // The latest order by date, time and key, other than the open order
    // below (that one has its own warning line; the last order then tells
    // what came before it).
    bool hasLastOrder = false;
    QDate lastDate;
    QTime lastTime;
    bool lastDelivered = false;  // TESLIM_EDILDI ticked or DURUM "Tamamlandı"
    bool lastCancelled = false;  // DURUM "İptal"
    QList<OrderLine> lastLines;  // its order lines, in the order entered

    // The latest order of today or earlier that is neither delivered nor
    // completed ("Tamamlandı") nor cancelled ("İptal").
    bool hasOpenOrder = false;
    QDate openDate;
    QTime openTime;
};

// Reads the facts of the customer cariId (found stays false for a customer
// that does not exist). Database errors are thrown as fb::Error.
CallerFacts callerFacts(fb::Transaction& tr, int cariId);

}  // namespace velora::data
