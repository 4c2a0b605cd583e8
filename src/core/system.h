// The drive of the boxes' drivers: the amplifier's output voltage, the voltage across
// each driver and the load the amplifier sees, from the number of drivers, their wiring
// and the amplifier's settings (SystemSettings in design_state.h).
//
// n identical drivers in parallel each take the amplifier's voltage V and present
// Re/n; in series each takes V/n and they present n·Re. Sharing one box, each works in
// Vb/n (DesignState::DriverValues), their pressures add, so the system's SPL is the one
// driver's at its own voltage plus 20·log10(n); the impedance is the one driver's
// divided (parallel) or multiplied (series) by n. A drive given as a power W into the
// wired load's Re is the voltage √(W·Re_load); so is the amplifier's limit.
#pragma once

#include <optional>
#include <string>

#include "core/design_state.h"
#include "core/driver_details.h"

namespace vantor::core {

// The resistance the amplifier sees: Re/n in parallel, n·Re in series.
double LoadResistance(const SystemSettings& system, double re);
// The impedance the amplifier sees from one driver's.
double LoadScale(const SystemSettings& system);  // 1/n parallel, n series

// The amplifier's output voltage (V RMS): √(W·Re_load) for a drive in watts (nothing
// without Re), otherwise the details' drive level (2.83 V when not given).
std::optional<double> AmplifierVolts(const SystemSettings& system, const DriverDetails& details);
// The voltage across each driver: the amplifier's in parallel, 1/n of it in series.
std::optional<double> DriverVolts(const SystemSettings& system, const DriverDetails& details);
// The amplifier's limit as an output voltage: ampVolts, or √(ampWatts·Re_load) (nothing
// without Re), or nothing when no limit is given.
std::optional<double> AmplifierLimitVolts(const SystemSettings& system,
                                          const DriverDetails& details);

// The fields of the system settings, for refusals.
enum class SystemField { Drivers, Watts, AmpVolts, AmpWatts };
// "number of drivers", "drive power", "amplifier voltage", "amplifier power".
std::string SystemFieldName(SystemField field);
struct SystemRefusal {
    SystemField field = SystemField::Drivers;
    std::string message;

    bool operator==(const SystemRefusal&) const = default;
};
// The first setting that cannot be used: a driver count outside 1 to 8, a power or a
// voltage not above 0, not finite or above 100 kW / 10 kV.
std::optional<SystemRefusal> CheckSystem(const SystemSettings& system);

}  // namespace vantor::core
