/*
 * Reduces telephone numbers to comparable digits in layers: phoneDigits() strips the text and its
 * prefixes, phoneKey() turns away what is too short, and callerKeys() adds the form with or
 * without the area code. The results depend on the arguments alone.
 */
#include "data/Telefon.h"

namespace velora::data {

namespace {

// Only the digits of a setting ("+90" -> "90", " 0312" -> "312" for an area
// code, whose trunk zero is not part of it).
QString settingDigits(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

}  // namespace

QString phoneDigits(const QString& text, const QString& countryCode)
{
    QString d;
    bool plus = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
        else if (c == QLatin1Char('+') && d.isEmpty())
            plus = true;
    }
    const QString cc = settingDigits(countryCode);
    bool foreign = false;
    if (plus) {
        if (!cc.isEmpty() && d.startsWith(cc))
            d.remove(0, cc.size());
        else
            foreign = true;
    } else if (d.startsWith(QLatin1String("00"))) {
        if (!cc.isEmpty() && d.mid(2).startsWith(cc)) {
            d.remove(0, 2 + cc.size());
        } else {
            d.remove(0, 2);
            foreign = true;
        }
    } else if (!cc.isEmpty() && d.size() == cc.size() + 10 && d.startsWith(cc)) {
        // With "90" the length must be 12, so a ten-digit number that merely begins with 90 is
        // left whole.
        d.remove(0, cc.size());
    }
    // Runs after the country code is gone, so "+90 0532 987 65 43" loses both and gives
    // 5329876543; another country's number keeps its zero.
    if (!foreign && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return d;
}

QString phoneKey(const QString& text, const QString& countryCode)
{
    QString d = phoneDigits(text, countryCode);
    if (d.size() < kPhoneKeyMinDigits)
        return {};
    return d;
}

QStringList callerKeys(const QString& number, const QString& countryCode, const QString& areaCode)
{
    const QString key = phoneKey(number, countryCode);
    if (key.isEmpty())
        return {};
    QStringList keys {key};
    QString area = settingDigits(areaCode);
    if (area.startsWith(QLatin1Char('0')))
        area.remove(0, 1);
    if (area.isEmpty())
        return keys;
    // With area code 312, a call from 5551234 gives 3125551234, then 5551234; a call from
    // 3125551234 gives the same two in the same order.
    if (key.size() == kPhoneKeyMinDigits)
        keys.prepend(area + key);
    else if (key.size() == area.size() + kPhoneKeyMinDigits && key.startsWith(area))
        keys.append(key.mid(area.size()));
    return keys;
}

}  // namespace velora::data
