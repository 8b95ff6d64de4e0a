/*
 * Turns numbers into text by a pattern and typed text back into numbers. formatFloat() splits the
 * pattern into sections for positive, negative and zero values, parses the fitting one into
 * tokens, rounds the value to that section's decimals and lets applySection() put the digits into
 * the places. Rounding comes before the choice of the zero section, since it can make a small
 * value zero. parseNumber() works on its own and knows the separators but no pattern.
 */
#include "platform/ui/FormatFloat.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace velora::ui {

namespace {

// One piece of a section in pattern order. Digit tokens carry no text; whether a place was '0' or
// '#' survives only in the section's minimum counts.
struct Token {
    enum Type { Literal, IntDigit, Point, DecDigit };
    Type type;
    QString text;  // Literal only
};

struct Section {
    QList<Token> tokens;
    bool grouping = false;
    int intPlaces = 0;     // digit places before the decimal point
    int minIntDigits = 0;  // integer digits always shown (from the first '0' place on)
    int decPlaces = 0;     // digit places after the decimal point
    int minDecDigits = 0;  // decimals always shown (up to the last '0' place)
};

bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

// Splits at ';' outside quoted text.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        // Only the quote character that opened a text closes it, so a double quote may stand
        // inside single quotes. Quotes stay in the section for parseSection(), which removes them.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (isQuote(c)) {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is added even when empty, so the list has at least one entry and first() is
    // valid.
    sections << current;
    return sections;
}

// For "#,##0.00" this gives four integer places with one always shown, two decimals always shown,
// and grouping on. For "0.0#" it gives two decimal places with one always shown.
Section parseSection(const QString& text)
{
    Section s;
    bool afterPoint = false;
    int firstIntZero = -1;
    int lastDecZero = -1;
    auto addLiteral = [&s](const QString& lit) {
        if (lit.isEmpty())
            return;
        if (!s.tokens.isEmpty() && s.tokens.last().type == Token::Literal)
            s.tokens.last().text += lit;
        else
            s.tokens.append(Token{Token::Literal, lit});
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c)) {
            const qsizetype end = text.indexOf(c, i + 1);
            // A quote without its partner runs to the end of the text.
            const qsizetype stop = end < 0 ? text.size() : end;
            addLiteral(text.mid(i + 1, stop - i - 1));
            // Lands on the closing quote, which the loop's step then passes.
            i = stop;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (c == u'0')
                    lastDecZero = s.decPlaces;
                ++s.decPlaces;
                s.tokens.append(Token{Token::DecDigit, {}});
            } else {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intPlaces;
                ++s.intPlaces;
                s.tokens.append(Token{Token::IntDigit, {}});
            }
        } else if (c == u'.' && !afterPoint) {
            // Only the first point separates the decimals; a later one falls through to the
            // literals.
            afterPoint = true;
            s.tokens.append(Token{Token::Point, {}});
        } else if (c == u',') {
            // A comma only switches grouping on; it is never shown itself.
            if (!afterPoint)
                s.grouping = true;
        } else {
            addLiteral(QString(c));
        }
    }
    // The first '0' counts from the left: every place after it is shown too, even a '#'. In "#0#"
    // it stands at index 1 of 3 places, so two digits are always shown.
    s.minIntDigits = firstIntZero < 0 ? 0 : s.intPlaces - firstIntZero;
    s.minDecDigits = lastDecZero + 1;
    return s;
}

struct Digits {
    QString integer;   // no leading zeros; empty for a value below 1
    QString decimals;  // exactly the requested number of places
    bool isZero() const
    {
        return integer.isEmpty() && decimals.count(u'0') == decimals.size();
    }
};

// The decimal digits of a non-negative finite value rounded half away from
// zero to `places` decimals. The binary value is first reduced to 15
// significant digits (what a double holds reliably), so that values such as
// 1.005 or 1234.565, stored just below the half, round up as written.
Digits roundedDigits(double value, int places)
{
    Digits out;
    if (value == 0.0) {
        out.decimals = QString(places, u'0');
        return out;
    }
    // 1234.565 with 2 places gives the digits 123456500000000 and pointPos 4, so keep is 6. The
    // digit at index 6 is 5, so 123456 rounds up to 123457, split into "1234" and "57".
    const QString sci = QString::number(value, 'e', 14);  // d.dddddddddddddde±x
    const qsizetype ePos = sci.indexOf(u'e');
    QString digits = sci.left(1) + sci.mid(2, ePos - 2);
    int pointPos = sci.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    const int keep = pointPos + places;            // significant digits that stay

    // The value lies more than one place below the last decimal, like 0.0004 with 2 places, where
    // keep is -1, so it can't round up to anything.
    if (keep < 0) {
        out.decimals = QString(places, u'0');
        return out;
    }
    bool roundUp = false;
    if (keep < digits.size()) {
        roundUp = digits.at(keep) >= u'5';
        digits.truncate(keep);
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        // Nines turn to zero and carry to the left. 9.996 with 2 places goes from 999 to 000, gets
        // a 1 in front and one more integer digit: "10" and "00". When keep is 0, as for 0.006, no
        // digits are left and the new 1 becomes the last decimal: "01".
        for (; i >= 0 && digits.at(i) == u'9'; --i)
            digits[i] = u'0';
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++pointPos;
        }
    }

    if (pointPos <= 0) {
        // Zeros fill the gap after the point: 0.05 with 2 places has pointPos -1 and the digit 5,
        // which gives "05".
        out.decimals = QString(-pointPos, u'0') + digits;
    } else {
        out.integer = digits.left(pointPos);
        out.decimals = digits.mid(pointPos);
    }
    qsizetype lead = 0;
    while (lead < out.integer.size() && out.integer.at(lead) == u'0')
        ++lead;
    out.integer.remove(0, lead);
    return out;
}

QString applySection(const Section& s, const Digits& d, QChar thousandSep, QChar decimalSep)
{
    QString intStr = d.integer;
    if (intStr.size() < s.minIntDigits)
        intStr.prepend(QString(s.minIntDigits - intStr.size(), u'0'));
    QString decStr = d.decimals;
    // Drops optional zeros at the end down to the required decimals: 1.50 under "0.0#" becomes
    // 1.5.
    while (decStr.size() > s.minDecDigits && decStr.endsWith(u'0'))
        decStr.chop(1);

    const qsizetype n = intStr.size();
    QString out;
    auto emitInt = [&](qsizetype i) {
        out += intStr.at(i);
        // Counts the digits still to come, so groups form from the right: in 1234567 a separator
        // follows the 1 (6 left) and the 4 (3 left).
        const qsizetype rest = n - 1 - i;
        if (s.grouping && rest > 0 && rest % 3 == 0)
            out += thousandSep;
    };
    auto emitAllInt = [&] {
        for (qsizetype i = 0; i < n; ++i)
            emitInt(i);
    };

    int intIndex = 0;
    int decIndex = 0;
    for (const Token& t : s.tokens) {
        switch (t.type) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::IntDigit: {
            // With more digits than places, the surplus comes out at the first place, so no digit
            // is lost: 12345 under "00-00" gives "123-45". With fewer digits extra is negative,
            // and the leading places stay empty until pos reaches 0.
            const qsizetype extra = n - s.intPlaces;  // digits without a place of their own
            if (intIndex == 0) {
                for (qsizetype i = 0; i < extra; ++i)
                    emitInt(i);
            }
            const qsizetype pos = intIndex + extra;
            if (pos >= 0)
                emitInt(pos);
            ++intIndex;
            break;
        }
        case Token::Point:
            // A pattern such as ".00" has no integer place, so the integer digits go out here:
            // 12.5 gives "12.50", with "." as the decimal separator.
            if (s.intPlaces == 0)
                emitAllInt();
            // When all decimals were optional zeros the separator goes too: 3 under "0.##" gives
            // "3".
            if (!decStr.isEmpty())
                out += decimalSep;
            break;
        case Token::DecDigit:
            if (decIndex < decStr.size())
                out += decStr.at(decIndex);
            ++decIndex;
            break;
        }
    }
    return out;
}

QString generalFormat(double value, QChar decimalSep)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', decimalSep);
    return s;
}

}  // namespace

QString formatFloat(const QString& pattern, double value, QChar thousandSep, QChar decimalSep)
{
    // Must come first, because roundedDigits() works only for finite values.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const QStringList sections = splitSections(pattern);
    if (sections.first().isEmpty() && sections.size() == 1)
        return generalFormat(value, decimalSep);

    const bool negative = value < 0;
    // An empty section counts as absent, so the first one serves in its place.
    const bool hasNegative = sections.size() >= 2 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() >= 3 && !sections.at(2).isEmpty();

    Section section = parseSection(negative && hasNegative ? sections.at(1) : sections.at(0));
    Digits digits = roundedDigits(std::fabs(value), section.decPlaces);
    if (digits.isZero()) {
        // A value that rounds to zero never carries a minus sign.
        if (hasZero || (negative && hasNegative)) {
            // Without a zero section, a negative value that rounds to zero leaves its own section:
            // -0.004 under "0.00;(0.00)" gives "0.00", not "(0.00)". The zeros are made anew
            // because the new section may have another number of decimals.
            section = parseSection(hasZero ? sections.at(2) : sections.at(0));
            digits = roundedDigits(0.0, section.decPlaces);
        }
        return applySection(section, digits, thousandSep, decimalSep);
    }
    QString out = applySection(section, digits, thousandSep, decimalSep);
    // A negative section brings its own sign or brackets: -5 under "0.00;(0.00)" gives "(5.00)",
    // but under "0.00" alone "-5.00".
    if (negative && !hasNegative)
        out.prepend(u'-');
    return out;
}

std::optional<double> parseNumber(const QString& text, QChar thousandSep, QChar decimalSep)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.at(0) == u'-';
        s.remove(0, 1);
    }

    const qsizetype point = s.indexOf(decimalSep);
    QString intPart = point < 0 ? s : s.left(point);
    // Everything after the first decimal separator; a second one stays in here and fails the digit
    // check.
    const QString decPart = point < 0 ? QString() : s.mid(point + 1);

    auto allDigits = [](const QString& part) {
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };

    // Grouping is optional but must be regular: with '.' as thousand separator "1.234.567" passes,
    // while "12.34" and ".234" are refused rather than read as another number.
    if (intPart.contains(thousandSep)) {
        const QStringList groups = intPart.split(thousandSep);
        const QString& head = groups.first();
        if (head.isEmpty() || head.size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3)
                return std::nullopt;
        }
        intPart = groups.join(QString());
    }
    // One side of the separator may be empty, so with ',' as decimal separator ",5" is 0.5 and
    // "5," is 5; a lone separator, a lone sign or a blank text is refused.
    if (!allDigits(intPart) || !allDigits(decPart) || intPart.size() + decPart.size() == 0)
        return std::nullopt;

    bool ok = false;
    const double v = (intPart.isEmpty() ? QStringLiteral("0") : intPart)
                         .append(u'.')
                         .append(decPart.isEmpty() ? QStringLiteral("0") : decPart)
                         .toDouble(&ok);
    // Plain digits can still fail by being too large for a double.
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

}  // namespace velora::ui
