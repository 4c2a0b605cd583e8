// Every conversion between numbers and the texts the user and the speaker file see.
#pragma once

#include <string>
#include <string_view>

namespace vantor::core {

// Leading-number rule: blanks, tabs and line feeds anywhere are ignored; then the
// longest leading number is read (sign, digits, one point, exponent E or D), or a
// hexadecimal (&H) or octal (&O) integer. No number gives 0. The result is always
// finite: an overflow gives the largest finite double of its sign.
double LeadingNumber(std::string_view text);

// Rounds a double to a 32-bit float for storing, clamped to the finite float range
// (a NaN stores as 0).
float StoreSingle(double value);

// Plain form: the shortest decimal with at most 7 (single) or 15 (double) significant
// digits, trailing zeros and a trailing point removed, no "0" before the point of a
// value between -1 and 1. With signPosition a blank stands before non-negative values.
std::string PlainSingle(float value, bool signPosition);
std::string PlainDouble(double value, bool signPosition);
// Plain form of a double value written with at most 7 significant digits.
std::string PlainDouble7(double value, bool signPosition);
// The same with a "0" before the point of a value between -1 and 1 ("0.1", "-0.5"), as
// the scales and captions of the graph write numbers.
std::string PlainDouble7Zero(double value);
// A short scientific form with at most 7 significant digits: the mantissa's plain form,
// "e" and the exponent without a plus sign or leading zeros ("7e4", "5e-4", "1.5e26").
std::string ShortScientific(double value);

// Pattern form for the patterns "#0.00", "#0.0", "####", "#", "#.0", "##0.#" and
// "#,###,##0": "0" is a digit always written, "#" a digit written only when
// significant, "," asks for thousands separators. The value is first written with 7
// (single) or 15 (double) significant digits and that decimal is rounded half away
// from zero.
std::string PatternSingle(float value, std::string_view pattern);
std::string PatternDouble(double value, std::string_view pattern);

}  // namespace vantor::core
