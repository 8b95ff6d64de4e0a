#pragma once
// What the vouchers writing stock movement rows share (the stock tab's
// vouchers, the deposit window): the movement dataset reduced to the one
// row being worked on.

#include <QVariant>

namespace velora::dataset {
class Dataset;
}

namespace velora::data {

// Opens the movement dataset on the row with this key alone (with the
// customer's name and code); a null key of integer type opens it on no row.
void openStockRow(dataset::Dataset& rows, const QVariant& id);
// Starts a new movement row in the dataset opened on no row (its key drawn
// at once), dated now, with the values; posts it into the dataset's cache
// and puts it back into edit.
void startStockRow(dataset::Dataset& rows, const QVariantMap& values);

}  // namespace velora::data
