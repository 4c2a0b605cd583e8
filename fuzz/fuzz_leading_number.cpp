// Any text given to the leading-number reader and the numeric-field commit: always a
// finite value within the field's range, and the rewritten text is stable.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/number_text.h"
#include "core/numeric_entry.h"

using namespace vantor;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = core::LeadingNumber(text);
    Check(std::isfinite(value));
    Check(std::isfinite(core::StoreSingle(value)));

    const core::CommittedNumber committed = core::CommitNumericField(text);
    Check(std::isfinite(committed.value));
    Check(committed.value <= core::FieldMaximum);
    Check(committed.value >= -static_cast<double>(FLT_MAX));
    Check(!committed.text.empty());
    // Leaving the field a second time changes nothing more.
    const core::CommittedNumber again = core::CommitNumericField(committed.text);
    Check(again.text == committed.text);

    if (size >= 2) {
        auto code = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        const std::int16_t before = code;
        const bool beep = core::FilterNumericKey(code);
        Check(beep ? code == 0 : code == before);
    }
    return 0;
}
