#pragma once
// Percentiles of a handful of figures (delivery minutes, the gaps between a
// customer's orders).

#include <QVector>

namespace velora::data {

// The p-th fraction (0..1) of the values, read between the two nearest
// ranks of the sorted values (the median of 1, 2, 3, 4 is 2.5); NaN for no
// values.
double yuzdelik(QVector<double> values, double p);

}  // namespace velora::data
