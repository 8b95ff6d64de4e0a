/*
 * Sorts its own copy of the figures and interpolates linearly between the two that surround the
 * wanted position.
 */
#include "data/Yuzdelik.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::data {

double yuzdelik(QVector<double> values, double p)
{
    if (values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const double pos = std::clamp(p, 0.0, 1.0) * double(values.size() - 1);
    const auto lower = qsizetype(std::floor(pos));
    // At p = 1 lower is already the last index, so upper stays there.
    const auto upper = std::min(lower + 1, values.size() - 1);
    return values[lower] + (values[upper] - values[lower]) * (pos - double(lower));
}

}  // namespace velora::data
