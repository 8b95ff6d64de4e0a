/*
 * Turns cell values and totals into the texts a grid shows, and those texts into forms for
 * matching and sorting. The settings of the column choose how a value is written, with the value's
 * own type as the last resort. Filter texts and sort keys share one folding step that follows
 * Turkish casing; sort keys then pass through a weight table built once. Two further functions
 * translate number and date patterns into the format codes of a spreadsheet.
 */
#include "platform/grid/GridText.h"

#include "platform/ui/FormatFloat.h"
#include "platform/ui/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>

namespace velora::grid {

namespace {

constexpr char16_t DotlessI = 0x0131;  // ı
constexpr char16_t DottedI = 0x0130;   // İ

inline char16_t foldChar(char16_t c)
{
    if (c < 0x80) {
        if (c >= u'A' && c <= u'Z')
            return c == u'I' ? DotlessI : char16_t(c + 32);
        return c;
    }
    if (c == DottedI)
        return u'i';
    return QChar::toLower(c);
}

// Collation weights for folded characters below 0x180 (Latin-1 and Latin
// Extended-A hold every Turkish letter). Letters of the Turkish alphabet get
// consecutive weights from 'a' on; other characters keep their place before
// the letters or move behind them.
struct Weights {
    std::array<char16_t, 0x180> w {};
    Weights()
    {
        // The position in this string is the sort order, so ç gets 0x64, between c (0x63) and d
        // (0x65), and ı comes just before i. The 32 letters take the weights 0x61 to 0x80.
        const QString alphabet = QStringLiteral("abcçdefgğhıijklmnoöpqrsştuüvwxyz");
        // Characters from 'a' on first move up by 0x100, out of the range the letters are about to
        // take: '{' goes from 0x7B to 0x17B. Digits and most punctuation keep their codes and stay
        // in front.
        for (int c = 0; c < 0x180; ++c)
            w[c] = c < 0x61 ? char16_t(c) : char16_t(0x100 + c);
        for (int i = 0; i < alphabet.size(); ++i)
            w[alphabet[i].unicode()] = char16_t(0x61 + i);
        // Accented vowels outside the alphabet sort with their base letter.
        const auto same = [this](const QString& letters, char16_t base) {
            for (QChar ch : letters)
                w[ch.unicode()] = w[base];
        };
        // These copy the weight of the base letter, so they have to run after the alphabet has
        // been numbered. An accented vowel then compares equal to its base, not merely next to it.
        same(QStringLiteral("àáâãäå"), u'a');
        same(QStringLiteral("èéêë"), u'e');
        same(QStringLiteral("ìíîï"), u'i');
        same(QStringLiteral("òóôõø"), u'o');
        same(QStringLiteral("ùúû"), u'u');
    }
};

const Weights& weights()
{
    // Built on first use and shared from then on; the language makes this initialisation
    // thread-safe.
    static const Weights table;
    return table;
}

// Without a pattern each type has its own default. A value that is no date or time, such as a date
// delivered as text, is shown unchanged.
QString dateText(const QVariant& value, const QString& pattern)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(pattern.isEmpty() ? QStringLiteral("dd.MM.yyyy") : pattern);
    case QMetaType::QTime:
        return value.toTime().toString(pattern.isEmpty() ? QStringLiteral("HH:mm:ss") : pattern);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(pattern.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss")
                                                             : pattern);
    default:
        return value.toString();
    }
}

}  // namespace

QString foldTurkish(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        o[i] = foldChar(in[i]);
    return out;
}

// Makes a key whose plain code unit comparison gives Turkish order. "Çay" folds to "çay" and
// becomes 0x64, 0x61, 0x7F, which sorts after any key starting with c (0x63). Upper and lower case
// give the same key.
QString turkishSortKey(const QString& text)
{
    const auto& w = weights().w;
    QString out(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t f = foldChar(in[i]);
        o[i] = f < 0x180 ? w[f] : f;
    }
    return out;
}

// Judges the stored type, not the content: booleans and texts made of digits are no numbers here,
// so callers have to convert those themselves.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool showsNumbers(const GridColumn& column)
{
    return column.rowNumber || column.numberFormat || !column.pattern.isEmpty();
}

// The first setting that applies wins: number format or pattern, date format, codes, yes/no, then
// the type of the value. A value that does not fit the chosen setting is shown as it is instead of
// being hidden. Null gives an empty text in every case.
QString cellText(const GridColumn& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (column.numberFormat || !column.pattern.isEmpty()) {
        bool ok = false;
        const double v = isNumber(value) ? value.toDouble(&ok) : value.toString().toDouble(&ok);
        if (!ok)
            return value.toString();
        return column.numberFormat ? column.numberFormat->format(v) : ui::formatFloat(column.pattern, v);
    }
    if (!column.dateFormat.isEmpty())
        return dateText(value, column.dateFormat);
    if (!column.codes.isEmpty()) {
        bool ok = false;
        const int code = value.toInt(&ok);
        // A failed conversion yields 0, which may be a real code, so the lookup happens only when
        // the conversion succeeded.
        const auto it = ok ? column.codes.constFind(code) : column.codes.constEnd();
        return it != column.codes.constEnd() ? it->caption : value.toString();
    }
    // Accepts real booleans as well as the words True and False in any case, with blanks around
    // them ignored. Anything else, a number 1 for instance, is shown unchanged.
    if (column.yesNo) {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Evet");
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Hayır");
        return value.toString();
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return dateText(value, QString());
    case QMetaType::Double:
    case QMetaType::Float:
        return ui::formatFloat(QString(), value.toDouble());
    default:
        return value.toString();
    }
}

// The summary's own pattern comes first. A count without one is written as a grouped whole number,
// so that the column's format, perhaps with decimals, is not applied to a number of rows.
QString summaryText(const GridColumn& column, const QString& pattern, double value, bool count)
{
    if (!pattern.isEmpty())
        return ui::formatFloat(pattern, value);
    if (count)
        return ui::formatFloat(QStringLiteral(",0"), value);
    if (column.numberFormat)
        return column.numberFormat->format(value);
    if (!column.pattern.isEmpty())
        return ui::formatFloat(column.pattern, value);
    return ui::formatFloat(QString(), value);
}

QString sheetNumberFormat(const QString& pattern)
{
    // Only the first section counts: the sheet puts the minus sign itself.
    // Literal text before the first digit place becomes the prefix, text
    // after the last one the suffix; blanks alone are dropped.
    QString prefix, suffix, literal;
    bool grouping = false, seenDigit = false, afterPoint = false;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    QChar quote;
    // Called at each digit place, comma or decimal point. The first call turns the text collected
    // so far into the prefix; what is still collected after the last call becomes the suffix.
    auto numberToken = [&] {
        if (!seenDigit)
            prefix = literal;
        literal.clear();  // text between digit places is not kept
        seenDigit = true;
    };
    for (QChar c : pattern) {
        // Inside quotes each character is literal, including ';', which would otherwise end the
        // section, and '0' or '#', which would count as digit places.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u';')
            break;
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            numberToken();
            if (afterPoint)
                (c == u'0' ? decZeros : decHashes)++;
            else if (c == u'0')
                ++intZeros;
        } else if (c == u'.' && !afterPoint) {
            numberToken();
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            numberToken();
            grouping = true;
        } else {
            literal += c;
        }
    }
    if (!seenDigit)
        return QStringLiteral("General");
    suffix = literal;
    auto quoted = [](const QString& text) {
        if (text.trimmed().isEmpty())
            return QString();
        QString q = text;
        q.remove(u'"');  // a quote cannot stand inside quoted text
        return u'"' + q + u'"';
    };
    // Rebuilt from the counts, with at least one integer digit: ",0.00 kg" gives #,##0.00" kg",
    // "#.##" gives 0.## and "000" stays 000.
    QString core = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (intZeros > 1)
        core = (grouping ? QStringLiteral("#,") : QString()) + QString(intZeros, u'0');
    if (decZeros + decHashes > 0)
        core += u'.' + QString(decZeros, u'0') + QString(decHashes, u'#');
    return quoted(prefix) + core + quoted(suffix);
}

QString sheetDateFormat(const QString& pattern)
{
    // Qt writes months as M and minutes as m; the sheet tells them apart by
    // their neighbours, so lower case serves both.
    QString out = pattern;
    out.replace(u'H', u'h');
    out.replace(u'M', u'm');
    out.replace(QLatin1String("zzz"), QLatin1String("000"));
    // Has to follow the lower-casing of M, which would otherwise turn the inserted AM/PM into
    // Am/Pm.
    out.replace(QLatin1String("AP"), QLatin1String("AM/PM"));
    out.replace(QLatin1String("ap"), QLatin1String("am/pm"));
    return out;
}

}  // namespace velora::grid
