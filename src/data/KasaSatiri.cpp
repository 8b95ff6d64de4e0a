/*
 * Puts the cash row dataset on a single row, existing or new, and checks field values. For a new
 * row, openOn with an invalid key comes before startRow.
 */
#include "data/KasaSatiri.h"

#include "platform/dataset/Dataset.h"

#include <cmath>

namespace velora::data {

bool openOn(dataset::Dataset& rows, const QVariant& id)
{
    rows.close();
    // The table holds hundreds of thousands of rows: only the one edited is read.
    rows.setSelectSql(QStringLiteral("select * from kasa where id = :ID"));
    rows.setRefreshSql(QStringLiteral("select * from kasa where id = :KEY"));
    // The key -1 stands for no row, so the dataset opens empty.
    rows.setParam(QStringLiteral("ID"), hasValue(id) ? id.toLongLong() : qint64(-1));
    rows.open();
    // Without a key there is nothing to find, which counts as success.
    return !hasValue(id) || rows.locateKey(id);
}

void startRow(dataset::Dataset& rows, const QVariantMap& values)
{
    rows.append();
    // Empty values are left out, so those columns keep what append() gave them.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (hasValue(it.value()))
            rows.setValue(it.key(), it.value());
    rows.post();
    rows.edit();
}

bool hasValue(const QVariant& value) { return value.isValid() && !value.isNull(); }

bool isPositiveAmount(const QVariant& value)
{
    if (!hasValue(value))
        return false;
    bool ok = false;
    const double amount = value.toDouble(&ok);
    return ok && std::isfinite(amount) && amount > 0;
}

}  // namespace velora::data
