#include "cli/cli_system.h"

#include <cmath>

#include "cli/cli_options.h"
#include "core/filters.h"
#include "core/number_text.h"
#include "core/system.h"

namespace vantor::cli {

namespace {

// A number option of the system: the whole text must be a number, as the text form of
// the filters asks too.
double SystemNumber(const std::string& option, const std::string& text) {
    if (!WhollyNumber(text)) {
        throw UsageError(option + " '" + text + "': not a number");
    }
    return core::LeadingNumber(text);
}

std::string_view OptionOfField(core::SystemField field) {
    switch (field) {
        case core::SystemField::Drivers:
            return "--drivers";
        case core::SystemField::Watts:
            return "--watts";
        case core::SystemField::AmpVolts:
            return "--amp-volts";
        case core::SystemField::AmpWatts:
            return "--amp-watts";
    }
    return "";
}

}  // namespace

std::string_view WiringName(core::Wiring wiring) {
    return wiring == core::Wiring::Series ? "series" : "parallel";
}

std::optional<core::Wiring> WiringOfName(std::string_view name) {
    if (name == "parallel") {
        return core::Wiring::Parallel;
    }
    if (name == "series") {
        return core::Wiring::Series;
    }
    return std::nullopt;
}

bool SystemOptions::Take(Arguments& args) {
    if (auto drivers = args.Value("--drivers")) {
        drivers_ = *drivers;
    } else if (auto wiring = args.Value("--wiring")) {
        if (!WiringOfName(*wiring)) {
            throw UsageError("--wiring '" + *wiring + "': must be parallel or series");
        }
        wiring_ = *wiring;
    } else if (auto watts = args.Value("--watts")) {
        watts_ = *watts;
    } else if (auto ampVolts = args.Value("--amp-volts")) {
        ampVolts_ = *ampVolts;
    } else if (auto ampWatts = args.Value("--amp-watts")) {
        ampWatts_ = *ampWatts;
    } else if (auto filter = args.Value("--filter")) {
        filters_.push_back(*filter);
    } else if (args.Flag("--no-filters")) {
        noFilters_ = true;
    } else {
        return false;
    }
    return true;
}

void SystemOptions::ApplyTo(core::SystemSettings& system, bool voltsGiven) const {
    if (watts_ && voltsGiven) {
        throw UsageError("--watts '" + *watts_ +
                         "': the drive is a voltage (--volts) or a power (--watts), not both");
    }
    if (ampVolts_ && ampWatts_) {
        throw UsageError("--amp-volts '" + *ampVolts_ +
                         "': the amplifier's limit is a voltage (--amp-volts) or a power "
                         "(--amp-watts), not both");
    }
    if (drivers_) {
        const double value = SystemNumber("--drivers", *drivers_);
        if (value != std::floor(value) || !(std::fabs(value) <= 1000.0)) {
            throw UsageError("--drivers '" + *drivers_ + "': must be a whole number, 1 to 8");
        }
        system.drivers = static_cast<int>(value);
    }
    if (wiring_) {
        system.wiring = *WiringOfName(*wiring_);
    }
    if (watts_) {
        system.watts = SystemNumber("--watts", *watts_);
    } else if (voltsGiven) {
        system.watts.reset();
    }
    if (ampVolts_) {
        system.ampVolts = SystemNumber("--amp-volts", *ampVolts_);
        system.ampWatts.reset();
    } else if (ampWatts_) {
        system.ampWatts = SystemNumber("--amp-watts", *ampWatts_);
        system.ampVolts.reset();
    }
    if (!filters_.empty()) {
        const core::FilterChainParse parse = core::ParseFilterChain(filters_);
        if (!parse.chain) {
            throw UsageError("--filter: " + parse.message);
        }
        system.filters = *parse.chain;
    }
    if (noFilters_) {
        system.filters.on = false;
    }
    if (const std::optional<core::SystemRefusal> refusal = core::CheckSystem(system)) {
        const std::string_view option = OptionOfField(refusal->field);
        const std::optional<std::string>* given = nullptr;
        switch (refusal->field) {
            case core::SystemField::Drivers:
                given = &drivers_;
                break;
            case core::SystemField::Watts:
                given = &watts_;
                break;
            case core::SystemField::AmpVolts:
                given = &ampVolts_;
                break;
            case core::SystemField::AmpWatts:
                given = &ampWatts_;
                break;
        }
        if (given != nullptr && *given) {
            throw UsageError(std::string(option) + " '" + **given + "': " + refusal->message);
        }
        throw UsageError(refusal->message);
    }
}

}  // namespace vantor::cli
