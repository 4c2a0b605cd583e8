// The driver's details beyond fs, Qts and Vas: electrical and mechanical figures that
// the quantities beside the level response need (excursion, impedance, SPL, ...). Every
// detail is optional; the record lives beside the design state and travels with it
// through the speaker file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/design_state.h"
#include "core/numeric_entry.h"

namespace vantor::core {

// The details in their fixed order (the speaker file writes them in this order).
// Qms, Mms, Cms and Rms came later than the first eight: they follow the drive level, so
// that a file keeps the first eight in the order older versions write them.
enum class DetailField { Re, Le, Bl, Sd, Xmax, Pe, Qes, Volts, Qms, Mms, Cms, Rms };
inline constexpr int DetailFieldCount = 12;
// The first eight, which the Driver Details window has always shown.
inline constexpr int FirstDetailFieldCount = 8;
inline constexpr std::array<DetailField, DetailFieldCount> AllDetailFields = {
    DetailField::Re,   DetailField::Le,  DetailField::Bl,  DetailField::Sd,
    DetailField::Xmax, DetailField::Pe,  DetailField::Qes, DetailField::Volts,
    DetailField::Qms,  DetailField::Mms, DetailField::Cms, DetailField::Rms};

// The drive level when none is given: 2.83 V RMS (1 W into 8 ohms).
inline constexpr double DefaultDriveVolts = 2.83;

struct DriverDetails {
    std::optional<double> Re;     // voice-coil resistance, ohms
    std::optional<double> Le;     // voice-coil inductance, mH (0 allowed)
    std::optional<double> Bl;     // force factor, T·m
    std::optional<double> Sd;     // effective cone area, cm²
    std::optional<double> Xmax;   // linear excursion, mm, one way (peak)
    std::optional<double> Pe;     // thermal power rating, W
    std::optional<double> Qes;    // electrical Q
    std::optional<double> Volts;  // drive level, V RMS; DriveVolts() gives 2.83 without it
    std::optional<double> Qms;    // mechanical Q
    std::optional<double> Mms;    // moving mass with the air load, g
    std::optional<double> Cms;    // suspension compliance, mm/N
    std::optional<double> Rms;    // mechanical resistance, kg/s

    // Details a later version wrote into the speaker file, as key and value texts in
    // file order; kept so that a save writes them back unchanged.
    std::vector<std::pair<std::string, std::string>> laterKeys;

    std::optional<double>& Field(DetailField field);
    const std::optional<double>& Field(DetailField field) const;

    // The drive level in V RMS: Volts, or 2.83 when it is not given.
    double DriveVolts() const { return Volts.value_or(DefaultDriveVolts); }

    // True when no detail has a value and no later key is kept.
    bool Empty() const;

    bool operator==(const DriverDetails&) const = default;
};

// The name of a detail in messages and in the speaker file's details lines:
// "Re", "Le", "Bl", "Sd", "Xmax", "Pe", "Qes", "Qms", "Mms", "Cms", "Rms"; the drive level is
// "Drive level" in messages and "Volts" in the file.
std::string_view DetailName(DetailField field);
std::string_view DetailKey(DetailField field);
// The field whose file key this is, or nothing for a key this version does not know.
std::optional<DetailField> DetailFieldOfKey(std::string_view key);

// Names joined for a message: "Re", "Re and Bl", "Re, Bl and Sd"; empty for none.
std::string DetailNamesText(const std::vector<DetailField>& fields);

// Why a committed value is refused for a field, or nothing when it is accepted: a
// value not above 0 ("Re must be greater than 0."; Le may be 0: "Le must not be
// negative."), one above FieldMaximum, 32767 (only a file or a program can give it), one that is
// not finite, and a Qes or Qms not above Qts (Qms = Qts·Qes/(Qes − Qts) would not be positive: "Qes
// must be greater than Qts."). qts is the design's Qts; 0 means not known and leaves Qes unchecked
// against it.
std::optional<std::string> DetailRefusal(DetailField field, double value, double qts);

// Every refusal of the details that have a value, in field order.
std::vector<std::string> DetailRefusals(const DriverDetails& details, double qts);

// The Qes that fs, Vas, Sd, Bl and Re give (Qes = 2π·fs·Mms·Re/Bl² with
// Mms = 1/((2π·fs)²·Cms) and Cms = Vas/(ρc²Sd²)), beside the given Qes.
struct QesCheck {
    double givenQes = 0.0;
    double computedQes = 0.0;
    bool disagree = false;  // more than 10 % apart (relative to the given Qes)
};

// Nothing when fs or Vas is not above 0, or Qes, Sd, Bl or Re is missing.
std::optional<QesCheck> CheckQes(const DesignState& state, const DriverDetails& details);

// The warning for a disagreeing check, both values in "#0.00":
// "Bl and Qes disagree: fs, Vas, Sd, Bl and Re give Qes 0.51, the given Qes is 0.40."
std::string QesWarningText(const QesCheck& check);

}  // namespace vantor::core
