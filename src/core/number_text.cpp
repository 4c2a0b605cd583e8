#include "core/number_text.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace vantor::core {

namespace {

bool IsIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

double ClampFinite(double value) {
    if (std::isnan(value)) {
        return 0.0;
    }
    if (value > DBL_MAX) {
        return DBL_MAX;
    }
    if (value < -DBL_MAX) {
        return -DBL_MAX;
    }
    return value;
}

// Reads a &H or &O integer from `text` starting after the prefix.
double RadixInteger(std::string_view text, int radix) {
    double value = 0.0;
    for (char c : text) {
        int digit = -1;
        if (IsDigit(c)) {
            digit = c - '0';
        } else if (radix == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (radix == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0 || digit >= radix) {
            break;
        }
        value = value * radix + digit;
        if (value > DBL_MAX) {
            return DBL_MAX;
        }
    }
    return value;
}

// Decimal digits of |value| rounded to `significant` digits, and the power of ten of
// the first digit: |value| = 0.d1d2d3... * 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits ToDecimal(double magnitude, int significant) {
    // std::to_chars, not printf: the C locale that a Qt program takes from the
    // environment must not change the digits.
    std::array<char, 64> buffer{};
    char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, significant - 1)
                          .ptr;
    DecimalDigits out;
    const char* p = buffer.data();
    for (; p != end && *p != 'e'; ++p) {
        if (IsDigit(*p)) {
            out.digits.push_back(*p);
        }
    }
    if (p != end) {
        std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, end, out.exponent);
    }
    return out;
}

std::string Plain(double value, int significant, bool signPosition) {
    if (std::isnan(value)) {
        value = 0.0;
    }
    if (value == 0.0) {
        return signPosition ? " 0" : "0";
    }
    std::array<char, 64> buffer{};
    char* const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, significant)
                          .ptr;
    std::string text(buffer.data(), end);
    std::string exponent;
    if (auto e = text.find('e'); e != std::string::npos) {
        // Appended, not "E" + substr: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        exponent = "E";
        exponent.append(text, e + 1);
        text.erase(e);
    }
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }
    if (text.rfind("0.", 0) == 0) {
        text.erase(0, 1);
    } else if (text.rfind("-0.", 0) == 0) {
        text.erase(1, 1);
    }
    text += exponent;
    if (signPosition && value > 0.0) {
        text.insert(text.begin(), ' ');
    }
    return text;
}

struct PatternShape {
    int minIntegerDigits = 0;
    bool grouping = false;
    bool point = false;
    int decimals = 0;
    int minDecimals = 0;
};

PatternShape ParsePattern(std::string_view pattern) {
    PatternShape shape;
    bool afterPoint = false;
    for (char c : pattern) {
        if (c == '.') {
            afterPoint = true;
            shape.point = true;
        } else if (c == ',') {
            shape.grouping = true;
        } else if (afterPoint) {
            ++shape.decimals;
            if (c == '0') {
                shape.minDecimals = shape.decimals;
            }
        } else if (c == '0') {
            ++shape.minIntegerDigits;
        }
    }
    return shape;
}

std::string Pattern(double value, int significant, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return std::string();
    }
    const PatternShape shape = ParsePattern(pattern);
    std::string integerDigits;
    std::string fractionDigits(static_cast<std::size_t>(shape.decimals), '0');
    if (value != 0.0) {
        DecimalDigits dec = ToDecimal(std::fabs(value), significant);
        int integerLength = dec.exponent + 1;
        int keep = integerLength + shape.decimals;
        std::string& d = dec.digits;
        if (keep < 0) {
            d.clear();
        } else {
            bool roundUp =
                keep < static_cast<int>(d.size()) && d[static_cast<std::size_t>(keep)] >= '5';
            if (keep < static_cast<int>(d.size())) {
                d.resize(static_cast<std::size_t>(keep));
            }
            if (roundUp) {
                int i = keep - 1;
                while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') {
                    d[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i >= 0) {
                    ++d[static_cast<std::size_t>(i)];
                } else {
                    d.insert(d.begin(), '1');
                    ++integerLength;
                }
            }
            const int length = integerLength + shape.decimals;
            d.resize(static_cast<std::size_t>(length), '0');
        }
        // Digits before the point; a value below 1 has none of its own.
        if (!d.empty()) {
            if (integerLength > 0) {
                integerDigits = d.substr(0, static_cast<std::size_t>(integerLength));
                fractionDigits = d.substr(static_cast<std::size_t>(integerLength));
            } else {
                fractionDigits = std::string(static_cast<std::size_t>(-integerLength), '0') + d;
            }
        }
        fractionDigits.resize(static_cast<std::size_t>(shape.decimals), '0');
    }
    std::size_t firstNonZero = integerDigits.find_first_not_of('0');
    integerDigits =
        firstNonZero == std::string::npos ? std::string() : integerDigits.substr(firstNonZero);
    const bool nonZero =
        !integerDigits.empty() || fractionDigits.find_first_not_of('0') != std::string::npos;
    while (static_cast<int>(integerDigits.size()) < shape.minIntegerDigits) {
        integerDigits.insert(integerDigits.begin(), '0');
    }
    if (shape.grouping) {
        for (int i = static_cast<int>(integerDigits.size()) - 3; i > 0; i -= 3) {
            integerDigits.insert(static_cast<std::size_t>(i), 1, ',');
        }
    }
    while (static_cast<int>(fractionDigits.size()) > shape.minDecimals &&
           fractionDigits.back() == '0') {
        fractionDigits.pop_back();
    }
    std::string text;
    if (nonZero && value < 0.0) {
        text = "-";
    }
    text += integerDigits;
    if (shape.point) {
        text += '.';
        text += fractionDigits;
    }
    return text;
}

}  // namespace

// One pass over the characters keeps every rule of what the reader accepts in one place.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
double LeadingNumber(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!IsIgnoredBlank(c)) {
            clean.push_back(c);
        }
    }
    if (clean.size() >= 2 && clean[0] == '&') {
        if (clean[1] == 'H' || clean[1] == 'h') {
            return RadixInteger(std::string_view(clean).substr(2), 16);
        }
        if (clean[1] == 'O' || clean[1] == 'o') {
            return RadixInteger(std::string_view(clean).substr(2), 8);
        }
        return 0.0;
    }

    // The number is copied without a "+" (std::from_chars takes none) and with a
    // normal exponent; std::from_chars reads it the same in every C locale.
    std::string number;
    std::size_t i = 0;
    bool negative = false;
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) {
        negative = clean[i] == '-';
        if (negative) {
            number.push_back('-');
        }
        ++i;
    }
    bool anyDigit = false;
    // Power of ten of the first significant digit plus one, ignoring the exponent:
    // decides between overflow and underflow when the value is out of range.
    long magnitude = 0;
    bool significantSeen = false;
    while (i < clean.size() && IsDigit(clean[i])) {
        number.push_back(clean[i]);
        anyDigit = true;
        if (clean[i] != '0') {
            significantSeen = true;
        }
        if (significantSeen) {
            ++magnitude;
        }
        ++i;
    }
    if (i < clean.size() && clean[i] == '.') {
        number.push_back('.');
        ++i;
        while (i < clean.size() && IsDigit(clean[i])) {
            number.push_back(clean[i]);
            anyDigit = true;
            if (!significantSeen) {
                if (clean[i] == '0') {
                    --magnitude;
                } else {
                    significantSeen = true;
                }
            }
            ++i;
        }
    }
    if (!anyDigit || !significantSeen) {
        return 0.0;  // no number, or zero (also "-0", which reads as plain 0)
    }
    if (i < clean.size() &&
        (clean[i] == 'E' || clean[i] == 'e' || clean[i] == 'D' || clean[i] == 'd')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < clean.size() && (clean[j] == '+' || clean[j] == '-')) {
            negativeExponent = clean[j] == '-';
            ++j;
        }
        std::string exponentDigits;
        bool anyExponentDigit = false;
        while (j < clean.size() && IsDigit(clean[j])) {
            anyExponentDigit = true;
            if (!(exponentDigits.empty() && clean[j] == '0')) {
                exponentDigits.push_back(clean[j]);
            }
            ++j;
        }
        // "1E" or "1E+" has no exponent: the number ends before the letter.
        if (anyExponentDigit) {
            if (exponentDigits.size() > 6) {
                // An exponent this large leaves only zero or an overflow.
                if (negativeExponent) {
                    return 0.0;
                }
                return negative ? -DBL_MAX : DBL_MAX;
            }
            long exponent = 0;
            for (char c : exponentDigits) {
                exponent = exponent * 10 + (c - '0');
            }
            magnitude += negativeExponent ? -exponent : exponent;
            number += negativeExponent ? "e-" : "e";
            number += exponentDigits.empty() ? "0" : exponentDigits;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Beyond the double range: the largest finite double of the sign, or zero.
        if (magnitude > 0) {
            return negative ? -DBL_MAX : DBL_MAX;
        }
        return 0.0;
    }
    if (error != std::errc()) {
        return 0.0;
    }
    return ClampFinite(value);
}

float StoreSingle(double value) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    if (value >= static_cast<double>(FLT_MAX)) {
        return FLT_MAX;
    }
    if (value <= -static_cast<double>(FLT_MAX)) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

std::string PlainSingle(float value, bool signPosition) {
    return Plain(static_cast<double>(value), 7, signPosition);
}

std::string PlainDouble(double value, bool signPosition) {
    return Plain(value, 15, signPosition);
}

std::string PlainDouble7(double value, bool signPosition) {
    return Plain(value, 7, signPosition);
}

std::string PlainDouble7Zero(double value) {
    std::string text = Plain(value, 7, false);
    if (text.rfind('.', 0) == 0) {
        text.insert(0, 1, '0');
    } else if (text.rfind("-.", 0) == 0) {
        text.insert(1, 1, '0');
    }
    return text;
}

std::string ShortScientific(double value) {
    if (!std::isfinite(value) || value == 0.0) {
        return Plain(value, 7, false);
    }
    int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    double mantissa = value / std::pow(10.0, exponent);
    // Rounding to 7 digits can carry the mantissa to 10.
    if (std::abs(LeadingNumber(Plain(mantissa, 7, false))) >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    return PlainDouble7Zero(mantissa) + "e" + std::to_string(exponent);
}

std::string PatternSingle(float value, std::string_view pattern) {
    return Pattern(static_cast<double>(value), 7, pattern);
}

std::string PatternDouble(double value, std::string_view pattern) {
    return Pattern(value, 15, pattern);
}

}  // namespace vantor::core
