#pragma once
// Number formatting with the classic picture-pattern language that every money
// and quantity field of the program uses, and parsing of what it shows.
//
// A pattern has up to three sections separated by ';': positive, negative and
// zero values. The negative section receives the absolute value; without one
// (or when it is empty) the positive section is used and '-' is put in front.
// The zero section (when present and not empty) is used for every value that
// rounds to zero, which therefore never shows a minus sign.
//
// Within a section:
//   0        a digit place that is always shown
//   #        a digit place shown only when significant
//   .        the first one is the decimal point (shown as decimalSep)
//   ,        anywhere before the decimal point: group thousands (shown as thousandSep)
//   '...' "..."  literal text
//   other    shown as is
// Integer digits beyond the pattern's places appear at the first integer place.
// Values are rounded half away from zero to the section's decimal places, after
// reducing the binary value to 15 significant digits, so that a stored 1.005
// shows as 1,01 with two decimals. An empty pattern gives the general form
// (up to 15 significant digits).

#include <QChar>
#include <QString>
#include <optional>

namespace velora::ui {

QString formatFloat(const QString& pattern, double value, QChar thousandSep = u'.',
                    QChar decimalSep = u',');

// Reads a number as formatFloat shows it: optional blanks around it, an optional
// leading '-' or '+', integer digits either plain or grouped by thousandSep in
// threes (1.234.567), then optionally decimalSep and decimal digits. Anything
// else (letters, a misplaced group separator, a second decimal separator, no
// digit at all) gives no value.
std::optional<double> parseNumber(const QString& text, QChar thousandSep = u'.',
                                  QChar decimalSep = u',');

}  // namespace velora::ui
