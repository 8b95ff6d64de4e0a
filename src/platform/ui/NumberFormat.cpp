/*
 * Turns a count of decimals into a display pattern and an edit pattern, then formats and parses
 * numbers through them with fixed separators. The constructor and setDecimals() both go through
 * apply(), so the count and the two patterns change together.
 */
#include "platform/ui/NumberFormat.h"

#include "platform/ui/FormatFloat.h"

#include <algorithm>

namespace velora::ui {

NumberFormat::NumberFormat(int maxDecimals, int decimals, QObject* parent)
    : QObject(parent), maxDecimals_(std::max(0, maxDecimals))
{
    // The maximum is raised to at least 0 first, so the clamp range is never inverted.
    apply(std::clamp(decimals, 0, maxDecimals_));
}

QString NumberFormat::displayPatternFor(int n)
{
    // For n = 2 the result is ",0.00 ;-,0.00 ".
    const QString body = n > 0 ? QStringLiteral(",0.") + QString(n, u'0') : QStringLiteral(",0");
    return body + QStringLiteral(" ;-") + body + u' ';
}

QString NumberFormat::editPatternFor(int n)
{
    if (n == 0)
        return QStringLiteral(",0;-,0");
    return displayPatternFor(n);
}

QString NumberFormat::format(double value) const
{
    return formatFloat(displayPattern_, value, ThousandSeparator, DecimalSeparator);
}

QString NumberFormat::formatEdit(double value) const
{
    return formatFloat(editPattern_, value, ThousandSeparator, DecimalSeparator);
}

std::optional<double> NumberFormat::parse(const QString& text) const
{
    return parseNumber(text, ThousandSeparator, DecimalSeparator);
}

bool NumberFormat::setDecimals(int n)
{
    if (n < 0 || n > maxDecimals_)
        return false;
    if (n != decimals_) {
        apply(n);
        // Emitted after both patterns are replaced, so a listener that reformats at once gets the
        // new decimals.
        emit changed();
    }
    return true;
}

void NumberFormat::apply(int n)
{
    decimals_ = n;
    displayPattern_ = displayPatternFor(n);
    editPattern_ = editPatternFor(n);
}

}  // namespace velora::ui
