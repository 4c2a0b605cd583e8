// The drivers, the amplifier and the filter chain in front of the boxes on the command
// line: --drivers, --wiring, --watts, --amp-volts, --amp-watts, --filter and
// --no-filters, and the words analyse gives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/design_state.h"

namespace vantor::cli {

class Arguments;

// "parallel", "series".
std::string_view WiringName(core::Wiring wiring);
std::optional<core::Wiring> WiringOfName(std::string_view name);

// The system options of a command line; a later option of the same name wins, but for
// --filter, which adds a filter to the chain each time.
class SystemOptions {
public:
    // Consumes the current argument when it is one of the system options; a value that
    // is not a number, or an unknown wiring, is a UsageError naming the option and value.
    bool Take(Arguments& args);
    // Puts the options into the settings on top of a file's: --watts makes the drive a
    // power and `voltsGiven` (--volts) a voltage again; --amp-volts and --amp-watts
    // replace the amplifier's limit; the --filter chain replaces the file's, switched
    // on, and --no-filters switches the chain off. Both --watts and --volts, both
    // --amp-volts and --amp-watts, a refused filter or setting (core::CheckSystem) are a
    // UsageError naming the option and its value.
    void ApplyTo(core::SystemSettings& system, bool voltsGiven) const;

private:
    std::optional<std::string> drivers_;
    std::optional<std::string> wiring_;
    std::optional<std::string> watts_;
    std::optional<std::string> ampVolts_;
    std::optional<std::string> ampWatts_;
    std::vector<std::string> filters_;
    bool noFilters_ = false;
};

}  // namespace vantor::cli
