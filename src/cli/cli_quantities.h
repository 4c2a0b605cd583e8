// The quantities of a box beside its level response as the command line names them
// (--quantity), their units in CSV headers, and the summary figures that analyse
// gives of a box with driver details.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/quantities.h"

namespace vantor::cli {

// "level", "phase", "group-delay", "excursion", "port-speed", "impedance",
// "impedance-phase", "spl", "max-spl".
std::string_view QuantityOptionName(core::Quantity q);
std::optional<core::Quantity> QuantityOfOptionName(std::string_view name);
// The names above joined for a message or a help text: "level, phase, ..., max-spl".
std::string QuantityOptionNames();

// The unit in plain ASCII for CSV headers: "dB", "deg", "ms", "mm", "m/s", "ohm",
// "deg", "dB SPL", "dB SPL".
std::string_view QuantityCsvUnit(core::Quantity q);

// The shortest plain decimal (no exponent) that reads back as the same double.
std::string ShortestDecimal(double value);

// The highest frequency of the pass band that analyse looks at: the top of the graph.
inline constexpr double PassBandTopHz = 800.0;

// A value of a quantity and the frequency where it occurs.
struct AtFrequency {
    double value = 0.0;
    double hz = 0.0;
};

// What analyse adds for a box when the design has driver details, each when the data
// allows: the highest peak cone excursion at the drive level from 10 Hz to 800 Hz, and
// the lowest maximum SPL over the pass band, from the box's f3 to 800 Hz. Both are
// sampled at 48 points per octave (the export frequencies), with the band's ends.
struct BoxSummary {
    std::optional<AtFrequency> peakExcursion;  // mm
    std::optional<AtFrequency> minMaxSpl;      // dB SPL
};

// The summary of a slot; f3 is the box's -3 dB frequency, nothing without a crossing
// (then there is no pass band to look at and no maximum SPL). A bandpass box's pass band
// ends at its upper -3 dB point, `f3High`, when it has one below 800 Hz.
BoxSummary SummariseBox(const core::DesignState& state, const core::DriverDetails& details,
                        int slot, std::optional<double> f3,
                        std::optional<double> f3High = std::nullopt);

}  // namespace vantor::cli
