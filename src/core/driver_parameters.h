// The driver's whole small-signal parameter set, each value given or derived from the
// given ones. A data sheet rarely gives the three figures the boxes take (fs, Qts,
// Vas) together with the mechanical ones; any complete part of the set determines the
// rest through the relations of the driver's lumped model:
//
//   1/Qts = 1/Qes + 1/Qms                         (the total Q)
//   Vas   = ρc²·Sd²·Cms                            (the equivalent volume)
//   fs    = 1/(2π·√(Mms·Cms))                      (the free-air resonance)
//   Qes   = 2π·fs·Mms·Re/Bl²                       (the electrical Q)
//   Qms   = 2π·fs·Mms/Rms                          (the mechanical Q)
//   Vd    = Sd·Xmax                                (the displaced volume)
//   EBP   = fs/Qes                                 (the efficiency bandwidth product)
//
// R. H. Small, "Direct-Radiator Loudspeaker System Analysis", J. Audio Eng. Soc. 20
// (1972), eqs. for Qes, Qms, Qts, Vas and ωs = 1/√(Mms·Cms); Vd and EBP are the
// data-sheet relations. ρ and c are the program's air (AirDensity 1.18 kg/m³ and
// SpeedOfSound 344 m/s of core/air.h), so that Vas agrees with the box model's.
//
// Each relation is solved for whichever of its values is the one missing, again and
// again until nothing more follows (a fixed point): Mms, Cms and Sd give fs and Vas;
// Qes and Qms give Qts; Re, Bl, Qes and fs give Mms, and so on. A given value is never
// replaced; where a relation holds only given (or already derived) values it checks
// them, and a given value more than 5 % from what the others give is warned about.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::core {

// The parameters in their fixed order.
enum class DriverParameter {
    Fs,    // free-air resonance, Hz
    Qts,   // total Q
    Vas,   // equivalent volume of the suspension, litres
    Qes,   // electrical Q
    Qms,   // mechanical Q
    Re,    // voice-coil resistance, ohms
    Le,    // voice-coil inductance, mH (0 allowed)
    Bl,    // force factor, T·m
    Sd,    // effective cone area, cm²
    Mms,   // moving mass with the air load, g
    Cms,   // suspension compliance, mm/N
    Rms,   // mechanical resistance, kg/s
    Xmax,  // linear excursion, one way, mm
    Vd,    // displaced volume Sd·Xmax, cm³
    Pe,    // thermal power rating, W
    Ebp    // efficiency bandwidth product fs/Qes, Hz
};
inline constexpr std::size_t DriverParameterCount = 16;
inline constexpr std::array<DriverParameter, DriverParameterCount> AllDriverParameters = {
    DriverParameter::Fs,   DriverParameter::Qts, DriverParameter::Vas, DriverParameter::Qes,
    DriverParameter::Qms,  DriverParameter::Re,  DriverParameter::Le,  DriverParameter::Bl,
    DriverParameter::Sd,   DriverParameter::Mms, DriverParameter::Cms, DriverParameter::Rms,
    DriverParameter::Xmax, DriverParameter::Vd,  DriverParameter::Pe,  DriverParameter::Ebp};

// The name in messages: "fs", "Qts", "Vas", "Qes", "Qms", "Re", "Le", "Bl", "Sd", "Mms",
// "Cms", "Rms", "Xmax", "Vd", "Pe", "EBP".
std::string_view ParameterName(DriverParameter parameter);
// The key of machine-readable output: the name in lower case ("fs", "qts", ..., "ebp").
std::string_view ParameterKey(DriverParameter parameter);
// The program's unit (UTF-8): "Hz", "", "l", "", "", "Ω", "mH", "T·m", "cm²", "g",
// "mm/N", "kg/s", "mm", "cm³", "W", "Hz".
std::string_view ParameterUnit(DriverParameter parameter);

enum class ParameterSource { Given, Derived };

struct ParameterValue {
    double value = 0.0;  // in the program's unit above
    ParameterSource source = ParameterSource::Given;
    // For a derived value, the values of the relation it came from (in the relation's
    // order, "Mms and Cms"); empty for a given one.
    std::vector<DriverParameter> from;

    bool operator==(const ParameterValue&) const = default;
};

struct DriverParameters {
    std::array<std::optional<ParameterValue>, DriverParameterCount> values{};

    std::optional<ParameterValue>& Field(DriverParameter parameter);
    const std::optional<ParameterValue>& Field(DriverParameter parameter) const;
    // The value, given or derived, or nothing.
    std::optional<double> Value(DriverParameter parameter) const;
    bool Has(DriverParameter parameter) const { return Field(parameter).has_value(); }
    bool IsGiven(DriverParameter parameter) const;
    // Sets a given value (replacing whatever was there).
    void Give(DriverParameter parameter, double value);

    bool operator==(const DriverParameters&) const = default;
};

// A given value that differs by more than 5 % from what the others of one relation give.
struct ParameterContradiction {
    DriverParameter parameter = DriverParameter::Fs;
    double given = 0.0;
    double derived = 0.0;
    std::vector<DriverParameter> from;

    bool operator==(const ParameterContradiction&) const = default;
};

// How far, relatively to the given value, a derived one may lie before it contradicts.
inline constexpr double ContradictionTolerance = 0.05;

struct ParameterDerivation {
    bool ok = false;              // false: refused, and parameters hold nothing
    DriverParameters parameters;  // the given values and every one that follows
    std::vector<ParameterContradiction> contradictions;
    // The contradictions as texts, then the values a relation could not give (its
    // result not a finite positive number), in the order they were met:
    //   "Qts 0.40 given, 0.45 from Qes and Qms."
    //   "Qms is not derived: Qts and Qes give no positive finite value."
    std::vector<std::string> warnings;
    // Why the given values are refused, naming each parameter:
    //   "Qts must be greater than 0.", "fs must be a number.", "Le must not be negative.",
    //   "Qes must be greater than Qts.", "Qms must be greater than Qts."
    std::vector<std::string> refusals;
};

// Why one given value is refused, or nothing: not finite, not above 0 (Le may be 0).
std::optional<std::string> ParameterRefusal(DriverParameter parameter, double value);

// Derives every value that follows from the given values of `given` (its derived values
// are dropped first, so that a set can be derived again after a given value changed).
// A refused set derives nothing. No value it holds is NaN, infinite or out of its range
// (not above 0, except Le 0).
ParameterDerivation DeriveParameters(const DriverParameters& given);

// The value as messages write it: a Q with two decimals ("0.40"), any other with three
// significant digits and its unit ("30.0 Hz" is "30 Hz", "45.2 l", "6.4 Ω").
std::string ParameterValueText(DriverParameter parameter, double value);

// "Qts 0.40 given, 0.45 from Qes and Qms."
std::string ContradictionText(const ParameterContradiction& contradiction);

// Names joined for a message: "Qes and Qms", "Re, Qes, fs and Mms".
std::string ParameterNamesText(const std::vector<DriverParameter>& parameters);

// Of fs, Qts and Vas (what every box needs), the ones the set does not hold.
std::vector<DriverParameter> MissingBoxParameters(const DriverParameters& parameters);

// What is missing, and what it can be derived from, for a non-empty list of
// MissingBoxParameters: "fs and Vas are missing: give them, or what they follow from
// (fs from Mms and Cms; Vas from Cms and Sd)." Empty for an empty list.
std::string MissingParametersText(const std::vector<DriverParameter>& missing);

}  // namespace vantor::core
