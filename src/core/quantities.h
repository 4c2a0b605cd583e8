// The quantities of a box beside its level response: phase, group delay, cone
// excursion, port air speed, electrical impedance, sound pressure level and maximum
// SPL. They come from the same model as the level response, the coefficients of
// ResponseCoefficientsOf (box_model.h: the vented box with leakage losses QL = 7, the
// closed box when fb is 0), and use the details of driver_details.h where the level
// response needs none.
//
// The model is the lumped-parameter analogous circuit of the driver in its box:
//   A. N. Thiele, "Loudspeakers in Vented Boxes", Proc. IRE Australia 22 (1961),
//      reprinted in J. Audio Eng. Soc. 19 (1971), parts I and II;
//   R. H. Small, "Direct-Radiator Loudspeaker System Analysis", J. Audio Eng. Soc. 20
//      (1972) (reference efficiency, displacement limit);
//   R. H. Small, "Closed-Box Loudspeaker Systems, Part I: Analysis", J. Audio Eng.
//      Soc. 20 (1972);
//   R. H. Small, "Vented-Box Loudspeaker Systems, Part I: Small-Signal Analysis",
//      J. Audio Eng. Soc. 21 (1973) (the circuit with the leakage loss QL).
// With s normalised to the driver resonance (s = j·f/fs), h = fb/fs, α = Vas/Vb:
//   vented:  P(s) = s⁴ + D·s³ + C·s² + B·s + A (the coefficients of box_model.h),
//            N(s) = s² + (h/QL)·s + h², the admittance of box, leak and port;
//   sealed:  P(s) = s² + s/Qts + 1 + α, N(s) = 1.
//   pressure   p(s)  = p_pb · sⁿ/P(s), n = 4 vented, 2 sealed: the level response is
//              20·log10|sⁿ/P|, the phase arg(sⁿ/P), the group delay −dφ/dω;
//   excursion  x(s)  = x0 · N(s)/P(s), x0 = √2·V·Bl·Cms/Re the static peak excursion;
//   port       Up(s) = −Sd·x0·ωs · h²·s/P(s), the peak volume velocity in the port;
//   impedance  Z(s)  = Re + j·ω·Le + (Re/Qes) · s·N(s)/Pm(s), Pm = P with Qts
//              replaced by Qms = Qts·Qes/(Qes − Qts): the motional impedance of the
//              driver and its box load, reflected to the voice coil;
//   SPL        from the reference efficiency η0 = 4π²·fs³·Vas/(c³·Qes) with the
//              electrical power V²/Re: on axis at 1 m in half space the pass-band
//              pressure is p_pb² = ρc·η0·(V²/Re)/(2π·(1 m)²), the level 20·log10(p/20 µPa);
//   max SPL    the SPL at the voltage that dissipates Pe in Re (V² = Pe·Re), or at
//              the voltage that drives the cone to Xmax, whichever is lower.
// Conventions: ρ = 1.18 kg/m³, c = 344 m/s, Cms = Vas/(ρc²Sd²); the drive is an RMS
// voltage, excursion and air speed are peak values; Le enters the impedance only.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/response.h"

namespace vantor::core {

enum class Quantity {
    Level,               // dB, relative to the pass band (the designer's response)
    Phase,               // degrees, of the pressure response, in (−180, 180]
    GroupDelay,          // ms
    Excursion,           // mm, peak cone excursion at the drive level
    PortAirSpeed,        // m/s, peak air speed in the port (vented boxes)
    ImpedanceMagnitude,  // ohms
    ImpedancePhase,      // degrees
    Spl,                 // dB SPL at the drive level, 1 m, half space
    MaxSpl,              // dB SPL, the lower of the Pe and the Xmax limited levels
    RadiatorExcursion,   // mm, peak excursion of one passive radiator (radiator boxes)
    RearPortAirSpeed     // m/s, peak air speed in a sixth-order bandpass box's rear port
};
inline constexpr int QuantityCount = 11;
inline constexpr std::array<Quantity, QuantityCount> AllQuantities = {
    Quantity::Level,          Quantity::Phase,        Quantity::GroupDelay,
    Quantity::Excursion,      Quantity::PortAirSpeed, Quantity::ImpedanceMagnitude,
    Quantity::ImpedancePhase, Quantity::Spl,          Quantity::MaxSpl,
    Quantity::RadiatorExcursion, Quantity::RearPortAirSpeed};
// The quantities of every box type before the radiator's and the rear port's: the nine
// that closed and vented boxes have always had.
inline constexpr int StandardQuantityCount = 9;
inline constexpr std::size_t QuantityIndex(Quantity q) {
    return static_cast<std::size_t>(q);
}

// The air speed above which a port is audible (chuffing): the limit line of the
// port air speed.
inline constexpr double PortAirSpeedLimit = 17.0;  // m/s

// Unit texts for axis labels and exports: "dB", "°", "ms", "mm", "m/s", "Ω" (UTF-8).
std::string_view QuantityUnit(Quantity q);

// A limit line: drawn at +value, and also at −value when mirrored.
struct LimitLine {
    double value = 0.0;
    bool mirrored = false;

    bool operator==(const LimitLine&) const = default;
};

// ±Xmax for the excursion (when Xmax is given), 17 m/s for both port air speeds, none
// for the others (the radiator's Xmax is the box's: RadiatorXmaxMm).
std::optional<LimitLine> QuantityLimit(Quantity q, const DriverDetails& details);

// The Xmax of a slot's passive radiators in mm, or nothing when the slot is not a radiator
// box: the limit line of the radiator excursion (±Xmax).
std::optional<double> RadiatorXmaxMm(const DesignState& state, int slot);

// The details a quantity needs, in field order (the drive level is never needed: it
// defaults to 2.83 V): none for the level, phase and group delay; Re, Bl, Sd for the
// excursion and the port air speed; Re, Le, Qes for the impedance; Re, Qes for the
// SPL; Re, Bl, Sd, Xmax, Pe, Qes for the maximum SPL.
std::vector<DetailField> NeededDetails(Quantity q);
// Those of them that have no value, for messages like "needs Re, Bl and Sd"
// (DetailNamesText).
std::vector<DetailField> MissingDetails(Quantity q, const DriverDetails& details);

// Whether a quantity can be computed for a slot, and if not, why.
enum class Availability {
    Available,
    SlotNotComputable,  // fs or Qts not above 0, Vb not above 0.001 l or fb not above −1 Hz
    MissingDetails,     // see MissingDetails()
    RefusedDetails,     // a needed detail or the drive level is one DetailRefusal refuses
    VasNotAboveZero,    // excursion, air speed, SPL and maximum SPL need Cms and η0 from Vas
    NotVented,          // port air speed of a box without a port (closed, radiator box)
    NoPortDiameter,     // port air speed without a diameter above 0
    QesNotAboveQts,     // impedance with Qes ≤ Qts: Qms would not be positive
    OutOfRange,         // the figures leave the range of numbers (only absurd inputs)
    NoRadiator,         // radiator excursion of a box without passive radiators
    NoRearPort,         // rear port air speed of a box that is not a sixth-order bandpass
    NoRearPortDiameter  // rear port air speed without a rear port diameter above 0
};

// The reason a quantity cannot be computed for a slot, before any frequency: all but
// OutOfRange, which only a computation finds. The chart check box is not consulted.
Availability QuantityAvailability(Quantity q, const DesignState& state,
                                  const DriverDetails& details, int slot,
                                  double portDiameterMm = 0.0);

// One quantity of a slot at any frequency f ≥ 0 in Hz (the sweep's or another, for
// instance for a frequency-response export). Nothing when the quantity is not
// available for the slot, when f is negative or not finite, or when the result is not
// a finite number (the level and the SPL at 0 Hz, absurd inputs). The port diameter,
// in mm, is used only by the port air speed: the caller reads it from
// PortDiameterText with PortDiameterMillimetres().
std::optional<double> QuantityAt(Quantity q, const DesignState& state, const DriverDetails& details,
                                 int slot, double f, double portDiameterMm = 0.0);

// The same at many frequencies: each value is QuantityAt's at that frequency, bit for
// bit, but the availability is checked and the box model formed once for all of them
// (an export or a summary asks for hundreds). Every value is nothing when the quantity
// is not available for the slot.
std::vector<std::optional<double>> QuantityAtEach(Quantity q, const DesignState& state,
                                                  const DriverDetails& details, int slot,
                                                  std::span<const double> frequencies,
                                                  double portDiameterMm = 0.0);

// The highest (or lowest) value of one quantity over the frequencies and the first of
// them where it occurs: exactly what scanning QuantityAtEach's values in order with a
// strict comparison gives, nothing when no frequency has a value. For the excursion and
// the maximum SPL the frequencies are first ranked by a figure of the same order as the
// value that needs no root or logarithm (|N/P|^2; min(a |s^n/P|^2, b |s^n/N|^2)), and
// only those within a relative 1e-9 of the best are evaluated in full: any other one's
// value is farther from the extreme than the rounding of any value can carry it.
struct QuantityExtreme {
    double value = 0.0;
    double hz = 0.0;
};
std::optional<QuantityExtreme> ExtremeOf(Quantity q, bool highest, const DesignState& state,
                                         const DriverDetails& details, int slot,
                                         std::span<const double> frequencies,
                                         double portDiameterMm = 0.0);

// The same, one function per quantity.
std::optional<double> LevelDb(const DesignState& state, int slot, double f);
std::optional<double> PhaseDegrees(const DesignState& state, const DriverDetails& details, int slot,
                                   double f);
std::optional<double> GroupDelayMs(const DesignState& state, const DriverDetails& details, int slot,
                                   double f);
std::optional<double> ExcursionMm(const DesignState& state, const DriverDetails& details, int slot,
                                  double f);
std::optional<double> PortAirSpeed(const DesignState& state, const DriverDetails& details, int slot,
                                   double f, double portDiameterMm);
std::optional<double> ImpedanceOhms(const DesignState& state, const DriverDetails& details,
                                    int slot, double f);
std::optional<double> ImpedancePhaseDegrees(const DesignState& state, const DriverDetails& details,
                                            int slot, double f);
std::optional<double> SplDb(const DesignState& state, const DriverDetails& details, int slot,
                            double f);
std::optional<double> MaxSplDb(const DesignState& state, const DriverDetails& details, int slot,
                               double f);

// The port calculator's reading of a diameter text (the number before the first
// space, leading-number rule), in mm: "50.8 mm, 2'" gives 50.8, "" gives 0.
double PortDiameterMillimetres(std::string_view diameterText);

// Which quantities a sweep computes.
using QuantitySet = std::bitset<QuantityCount>;
QuantitySet EveryQuantity();
QuantitySet QuantitiesOf(std::initializer_list<Quantity> quantities);

// One quantity over the sweep: 125 values on SweepFrequencies() when available,
// otherwise no values and the reason.
struct QuantityCurve {
    Availability availability = Availability::SlotNotComputable;
    std::vector<double> values;
};

struct BoxQuantities {
    // Exactly what EvaluateBox gives (samples, f3), or nothing for an uncharted slot.
    std::optional<BoxResponse> response;
    // Indexed by QuantityIndex(); the level curve holds response's levels. A quantity
    // that was not asked for is left without values (SlotNotComputable).
    std::array<QuantityCurve, QuantityCount> curves;

    const QuantityCurve& Curve(Quantity q) const { return curves[QuantityIndex(q)]; }
};

// The level response and the chosen quantities of a slot on the 125 sweep frequencies,
// as the graph and the report draw them. An uncharted slot (IsSlotCharted) gives no
// response and no curves. The level curve is the response's samples (32-bit floats,
// bit for bit those of EvaluateBox); every other value equals QuantityAt() at that
// sweep frequency. A curve with a value that is not finite is dropped (OutOfRange).
BoxQuantities SweepQuantities(const DesignState& state, const DriverDetails& details, int slot,
                              bool chartChecked, const QuantitySet& wanted,
                              double portDiameterMm = 0.0);

// The same on other frequencies than the sweep's (ViewFrequencies() for the graph's
// views): the response is still EvaluateBox's, every curve (the level's too) holds
// QuantityAt() at each of the given frequencies.
BoxQuantities SweepQuantitiesAt(const DesignState& state, const DriverDetails& details, int slot,
                                bool chartChecked, const QuantitySet& wanted,
                                const std::vector<double>& frequencies,
                                double portDiameterMm = 0.0);

}  // namespace vantor::core
