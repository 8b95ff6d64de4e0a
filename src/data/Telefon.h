#pragma once
// Telephone numbers as keys. Customers' numbers are free text ("0532 987 65
// 43", "+90 532 987 6543", "(0312) 555 12 34", "5551234"), and the caller-ID
// device reports the same number in yet another form. Both sides are brought
// to one key, the national number in digits:
// - every character but the digits 0-9 is dropped;
// - a "+" before the first digit marks an international number: the country
//   code that follows is dropped when it is this country's; the key of
//   another country's number is its country code and number;
// - a leading "00" is the same: "00" and this country's code are dropped,
//   for another country only the "00";
// - otherwise a number of exactly the country code's length plus ten digits
//   that starts with the country code loses it ("905329876543");
// - then one trunk "0" is dropped ("05329876543", "(0312) 555 12 34");
// - a key of fewer than seven digits is no key (empty).
// A local number of seven digits keeps its seven digits. The database
// computes the same key for every stored number (TELEFON_ANAHTARI in the
// company template) into CARI_TELEFON; the lookups compare keys only.

#include <QString>
#include <QStringList>

namespace velora::data {

inline constexpr int kPhoneKeyMinDigits = 7;
inline const QString kDefaultCountryCode = QStringLiteral("90");

// The digits the rules above leave, of any length ("" without digits). A
// part of a number typed in a filter reads the way the stored keys do.
QString phoneDigits(const QString& text, const QString& countryCode = kDefaultCountryCode);

// The key of a number; empty when it has fewer than seven digits left.
QString phoneKey(const QString& text, const QString& countryCode = kDefaultCountryCode);

// The keys an incoming call is looked up by, the best first: the number's
// key; for a seven-digit local call also the area code before it (how the
// number is stored with its area code); for a call from the own area
// (area code and seven digits) also the bare seven digits (how a local
// number is stored without it). Empty when the number has no key.
QStringList callerKeys(const QString& number, const QString& countryCode = kDefaultCountryCode,
                       const QString& areaCode = {});

}  // namespace velora::data
