#pragma once
// What the dataset's units share: the error a dataset throws of its own, and
// the comparison of values that takes every null as the same.

#include "platform/fb/Error.h"

#include <QString>
#include <QVariant>

namespace velora::dataset {

inline fb::Error datasetError(const QString& text) { return fb::Error(text); }

inline bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

}  // namespace velora::dataset
