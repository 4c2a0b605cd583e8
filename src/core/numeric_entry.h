// The two routines behind every numeric text field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor::core {

inline constexpr double FieldMaximum = 32767.0;

struct CommittedNumber {
    double value = 0.0;  // the committed value, at most 32767 and within float range
    std::string text;    // the field's new text in normal form
};

// Reads a field's text with the leading-number rule, clamps it and gives the normal
// text of the value: «.35» becomes «0.35», «-0.5» becomes «-.5», «99999» becomes «32767».
CommittedNumber CommitNumericField(std::string_view text);

// Key filter of the numeric fields: digits, ".", backspace (8) and Enter (13) pass;
// any other code is set to 0 and the function returns true, meaning "beep".
bool FilterNumericKey(std::int16_t& code);

}  // namespace vantor::core
