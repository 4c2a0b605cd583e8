#include "core/numeric_entry.h"

#include <cfloat>

#include "core/number_text.h"

namespace vantor::core {

CommittedNumber CommitNumericField(std::string_view text) {
    double value = LeadingNumber(text);
    if (value > FieldMaximum) {
        value = FieldMaximum;
    }
    // There is no lower bound, but the value must still fit the 32-bit float it is
    // stored in.
    if (value < -static_cast<double>(FLT_MAX)) {
        value = -static_cast<double>(FLT_MAX);
    }
    CommittedNumber out;
    out.value = value;
    out.text = PlainDouble(value, false);
    if (value > 0.0 && value < 1.0 && !out.text.empty() && out.text.front() == '.') {
        out.text.insert(out.text.begin(), '0');
    }
    return out;
}

bool FilterNumericKey(std::int16_t& code) {
    if (code == 8 || code == 13) {
        return false;
    }
    if ((code < '0' || code > '9') && code != '.') {
        code = 0;
        return true;
    }
    return false;
}

}  // namespace vantor::core
