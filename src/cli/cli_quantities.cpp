#include "cli/cli_quantities.h"

#include <array>
#include <charconv>
#include <cmath>

#include "files/export_formats.h"

namespace vantor::cli {

namespace {

struct QuantityNames {
    core::Quantity quantity;
    std::string_view option;
    std::string_view unit;
};

constexpr std::array<QuantityNames, core::QuantityCount> Names = {{
    {core::Quantity::Level, "level", "dB"},
    {core::Quantity::Phase, "phase", "deg"},
    {core::Quantity::GroupDelay, "group-delay", "ms"},
    {core::Quantity::Excursion, "excursion", "mm"},
    {core::Quantity::PortAirSpeed, "port-speed", "m/s"},
    {core::Quantity::ImpedanceMagnitude, "impedance", "ohm"},
    {core::Quantity::ImpedancePhase, "impedance-phase", "deg"},
    {core::Quantity::Spl, "spl", "dB SPL"},
    {core::Quantity::MaxSpl, "max-spl", "dB SPL"},
    {core::Quantity::RadiatorExcursion, "pr-excursion", "mm"},
    {core::Quantity::RearPortAirSpeed, "rear-port-speed", "m/s"},
}};

const QuantityNames& NamesOf(core::Quantity q) {
    return Names.at(core::QuantityIndex(q));
}

// The extreme of one quantity over the frequencies and the first frequency where it
// occurs; nothing when no frequency gives a value. The box is checked and its model
// formed once for the whole band.
std::optional<AtFrequency> Extreme(const std::vector<double>& frequencies, core::Quantity q,
                                   const core::DesignState& state,
                                   const core::DriverDetails& details, int slot, bool highest) {
    const std::optional<core::QuantityExtreme> extreme =
        core::ExtremeOf(q, highest, state, details, slot, frequencies);
    if (!extreme) {
        return std::nullopt;
    }
    return AtFrequency{extreme->value, extreme->hz};
}

// The export frequencies of a band at 48 to the octave, with the band's top.
std::vector<double> BandFrequencies(double from, double to = PassBandTopHz) {
    const files::FrequencyList band = files::ExportFrequencies({from, to, 48});
    if (!band.ok) {
        return {};
    }
    std::vector<double> frequencies = band.frequencies;
    if (frequencies.back() < to) {
        frequencies.push_back(to);
    }
    return frequencies;
}

}  // namespace

std::string_view QuantityOptionName(core::Quantity q) {
    return NamesOf(q).option;
}

std::optional<core::Quantity> QuantityOfOptionName(std::string_view name) {
    for (const QuantityNames& names : Names) {
        if (names.option == name) {
            return names.quantity;
        }
    }
    return std::nullopt;
}

std::string QuantityOptionNames() {
    std::string text;
    for (const QuantityNames& names : Names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += names.option;
    }
    return text;
}

std::string_view QuantityCsvUnit(core::Quantity q) {
    return NamesOf(q).unit;
}

std::string ShortestDecimal(double value) {
    std::array<char, 400> buffer{};
    // + 0.0 turns -0 into 0.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

BoxSummary SummariseBox(const core::DesignState& state, const core::DriverDetails& details,
                        int slot, std::optional<double> f3, std::optional<double> f3High) {
    BoxSummary summary;
    // 10 Hz to the top is the same band for every box.
    static const std::vector<double> whole = BandFrequencies(10.0);
    if (!whole.empty()) {
        summary.peakExcursion =
            Extreme(whole, core::Quantity::Excursion, state, details, slot, true);
    }
    if (f3 && std::isfinite(*f3) && *f3 > 0.0 && *f3 < PassBandTopHz) {
        const double top =
            f3High && std::isfinite(*f3High) && *f3High > *f3 && *f3High < PassBandTopHz
                ? *f3High
                : PassBandTopHz;
        const std::vector<double> pass = BandFrequencies(*f3, top);
        if (!pass.empty()) {
            summary.minMaxSpl = Extreme(pass, core::Quantity::MaxSpl, state, details, slot, false);
        }
    }
    return summary;
}

}  // namespace vantor::cli
