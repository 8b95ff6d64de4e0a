#pragma once
// What the vouchers writing cash rows share (the cash voucher, the escrow
// voucher and the customer account voucher): the cash row dataset reduced
// to the one row being worked on, and the checks of their fields.

#include <QVariant>

namespace velora::dataset {
class Dataset;
}

namespace velora::data {

// Opens the cash row dataset on the row with this key alone (an invalid key:
// on no row, for a new one); false when the row does not exist.
bool openOn(dataset::Dataset& rows, const QVariant& id);
// Starts a new row in the dataset opened on no row, sets the values, posts
// it into the dataset's cache and puts it back into edit.
void startRow(dataset::Dataset& rows, const QVariantMap& values);

// A money amount the cash book accepts: a finite number above zero.
bool isPositiveAmount(const QVariant& value);
bool hasValue(const QVariant& value);

}  // namespace velora::data
