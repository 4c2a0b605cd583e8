#include "core/system.h"

#include <array>
#include <cmath>

#include "core/number_text.h"

namespace vantor::core {

namespace {

double Count(const SystemSettings& system) {
    return static_cast<double>(system.drivers > 1 ? system.drivers : 1);
}

constexpr double LargestWatts = 100000.0;
constexpr double LargestVolts = 10000.0;

}  // namespace

double LoadScale(const SystemSettings& system) {
    const double n = Count(system);
    return system.wiring == Wiring::Series ? n : 1.0 / n;
}

double LoadResistance(const SystemSettings& system, double re) {
    const double n = Count(system);
    return system.wiring == Wiring::Series ? re * n : re / n;
}

std::optional<double> AmplifierVolts(const SystemSettings& system, const DriverDetails& details) {
    if (!system.watts) {
        return details.DriveVolts();
    }
    if (!details.Re) {
        return std::nullopt;
    }
    return std::sqrt(*system.watts * LoadResistance(system, *details.Re));
}

std::optional<double> DriverVolts(const SystemSettings& system, const DriverDetails& details) {
    const std::optional<double> volts = AmplifierVolts(system, details);
    if (!volts || system.wiring == Wiring::Parallel) {
        return volts;
    }
    return *volts / Count(system);
}

std::optional<double> AmplifierLimitVolts(const SystemSettings& system,
                                          const DriverDetails& details) {
    if (system.ampVolts) {
        return system.ampVolts;
    }
    if (!system.ampWatts || !details.Re) {
        return std::nullopt;
    }
    return std::sqrt(*system.ampWatts * LoadResistance(system, *details.Re));
}

std::string SystemFieldName(SystemField field) {
    switch (field) {
        case SystemField::Drivers:
            return "number of drivers";
        case SystemField::Watts:
            return "drive power";
        case SystemField::AmpVolts:
            return "amplifier voltage";
        case SystemField::AmpWatts:
            break;
    }
    return "amplifier power";
}

std::optional<SystemRefusal> CheckSystem(const SystemSettings& system) {
    if (system.drivers < 1 || system.drivers > MaxDrivers) {
        return SystemRefusal{SystemField::Drivers, "the number of drivers must be 1 to 8"};
    }
    const auto refused = [](const std::optional<double>& value, double largest) {
        return value && !(*value > 0.0 && *value <= largest);
    };
    struct Limit {
        const std::optional<double>* value;
        SystemField field;
        double largest;
        const char* unit;
    };
    const std::array<Limit, 3> values{
        {{&system.watts, SystemField::Watts, LargestWatts, " W"},
         {&system.ampVolts, SystemField::AmpVolts, LargestVolts, " V"},
         {&system.ampWatts, SystemField::AmpWatts, LargestWatts, " W"}}};
    for (const Limit& v : values) {
        if (refused(*v.value, v.largest)) {
            return SystemRefusal{v.field, "the " + SystemFieldName(v.field) +
                                              " must be above 0 and at most " +
                                              PlainDouble(v.largest, false) + v.unit};
        }
    }
    return std::nullopt;
}

}  // namespace vantor::core
