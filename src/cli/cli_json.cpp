#include "cli/cli_json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vantor::cli {

Json FloatNumber(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // The shortest text of the float, read as a double: the JSON writer then prints
    // that same short text, and a reader that rounds it to a float gets `value` back.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double asDouble = 0.0;
    std::from_chars(buffer.data(), written.ptr, asDouble);
    return asDouble;
}

Json DoubleNumber(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    return value;
}

}  // namespace vantor::cli
