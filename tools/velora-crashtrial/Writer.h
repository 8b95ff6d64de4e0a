#pragma once
// The writing side of a crash trial: saves orders with lines and payments,
// cash vouchers, escrow pairs, stock vouchers, transfer pairs and deposits
// through the company data module and its datasets, the way the windows store
// them, in an endless loop. After each commit it notes what was stored in the journal,
// so that the checker can tell a saved record that went missing.

#include <QString>

namespace crashtrial {

// Runs until the process is killed; returns only on a failure to start.
int runWriter(const QString& database, const QString& journal, quint32 seed);

}  // namespace crashtrial
