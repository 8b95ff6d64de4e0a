#pragma once
// Customer codes: the counter's starting value and the code that follows a
// given one.

#include <QString>

namespace velora::data {

// The counter's value before the first customer: 0 as six digits, "000000".
QString initialCustomerCode();

// The code after `code`, counted like an odometer from the last character
// towards the first: '9' becomes '0' and carries, 'Z' becomes 'A' and carries,
// any other character becomes the one with the next code point and the carry
// stops there ('0'..'8' to the next digit, 'z' to '{', '-' to '.').
// Characters left of that one are unchanged. A carry past the first character
// wraps round with the same length ("999999" gives "000000", "ZZ9" gives
// "AA0"); the code never grows, and an empty code stays empty.
//
// Characters are Unicode code points (a surrogate pair counts as one); the
// successor skips the surrogate range, U+10FFFF, which has none, is left as
// it is, and an unpaired surrogate reads as U+FFFD.
QString nextCustomerCode(const QString& code);

}  // namespace velora::data
