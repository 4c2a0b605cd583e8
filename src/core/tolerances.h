// The spread between units of one driver model: with a tolerance of ±p % on fs, Qts and
// Vas (DriverTolerances in design_state.h), a unit may have any of them from (1 − p/100)
// to (1 + p/100) times its nominal value. The curves of a box then lie, at every
// frequency, between the lowest and the highest of nine drivers: the nominal one and
// the eight corners, each of fs, Qts and Vas at its lowest or its highest.
//
// A corner is the design with the driver's fs, Qts and Vas replaced, as if the user had
// typed them into the main window, and the details as given but for Qes, which follows
// Qts in proportion (CornerDetails): a unit whose Qts is 10 % higher has a Qes and, since
// the impedance takes Qms = Qts·Qes/(Qes − Qts), a Qms 10 % higher too. The spread of Qts
// is so shared by its electrical and mechanical parts as the data sheet gives them,
// rather than put on Qms alone, which would send a corner's Qms (and its impedance peak)
// far off as Qts nears the given Qes, or past it. With that, the quantities follow the
// program's own relations: Cms = Vas/(ρc²Sd²) the corner's Vas (the excursion, the port
// and radiator speeds), η0 = 4π²·fs³·Vas/(c³·Qes) its fs, Vas and Qes (the SPL and the
// maximum SPL); Re, Le, Bl, Sd, Xmax, Pe and the drive stay as given. A corner for which a
// quantity cannot be computed is left out of that quantity's envelope.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/quantities.h"

namespace vantor::core {

inline constexpr double MaxTolerancePercent = 50.0;

enum class ToleranceField { Fs, Qts, Vas };
inline constexpr std::array<ToleranceField, 3> AllToleranceFields = {
    ToleranceField::Fs, ToleranceField::Qts, ToleranceField::Vas};

// "fs", "Qts", "Vas": the parameter's name in messages and labels.
std::string_view ToleranceName(ToleranceField field);
// "TolFs", "TolQts", "TolVas": the speaker file's keys.
std::string_view ToleranceKey(ToleranceField field);
// "fs", "qts", "vas": the names of vantor-cli's --tolerance parts.
std::string_view ToleranceOptionName(ToleranceField field);

std::optional<double>& ToleranceOf(DriverTolerances& tolerances, ToleranceField field);
const std::optional<double>& ToleranceOf(const DriverTolerances& tolerances, ToleranceField field);

// "The fs tolerance must be from 0 to 50 %." for a value below 0, above 50 or not
// finite; nothing for one that can be used.
std::optional<std::string> ToleranceRefusal(ToleranceField field, double percent);
// The first refusal of the three, in field order.
std::optional<std::string> TolerancesRefusal(const DriverTolerances& tolerances);

// Whether any tolerance is above 0 (and usable): only then is there a spread to draw.
bool HasSpread(const DriverTolerances& tolerances);

// The figures of one unit's driver.
struct DriverCorner {
    float fs = 0.0f;
    float Qts = 0.0f;
    float Vas = 0.0f;

    bool operator==(const DriverCorner&) const = default;
};

// The nominal driver first, then the corners in the order fs low/high, within it Qts
// low/high, within that Vas low/high, each value (1 ∓ p/100) times the nominal one,
// rounded to a 32-bit float as the design keeps it. A parameter without a tolerance
// (or 0) stays nominal, so its corners fall together and appear once: 9 drivers with
// three tolerances, 5 with two, 3 with one, only the nominal one with none.
std::vector<DriverCorner> DriverCorners(const DesignState& state);

// The design with its driver's fs, Qts and Vas replaced by a corner's; all else the same.
DesignState WithDriver(const DesignState& state, const DriverCorner& corner);
// The details of a corner of the design's driver: Qes times the corner's Qts over the
// nominal Qts (when both are above 0), every other detail as given.
DriverDetails CornerDetails(const DriverDetails& details, const DesignState& state,
                            const DriverCorner& corner);

// The lowest and the highest value of a quantity at each frequency over the drivers of
// DriverCorners. The phases (of the response and of the impedance) are taken each
// within ±180° of the nominal driver's, so that a corner that crosses the ±180° wrap a
// little before the nominal one widens the band by its few degrees, not by a turn:
// these bounds may pass ±180°.
struct Envelope {
    std::vector<double> lowest;
    std::vector<double> highest;
};

// The envelopes of the chosen quantities of a slot on the given frequencies, each
// indexed by QuantityIndex(): nothing for a quantity not chosen, when the design has no
// spread (HasSpread), when the slot is not charted or when the nominal driver's curve
// is not available (SweepQuantitiesAt); else over the nominal curve and those of the
// corners whose curve is available.
using Envelopes = std::array<std::optional<Envelope>, QuantityCount>;
Envelopes EnvelopesAt(const DesignState& state, const DriverDetails& details, int slot,
                      bool chartChecked, const QuantitySet& wanted,
                      const std::vector<double>& frequencies, double portDiameterMm = 0.0);

// One quantity's envelope (EnvelopesAt with that quantity alone).
std::optional<Envelope> EnvelopeAt(Quantity q, const DesignState& state,
                                   const DriverDetails& details, int slot, bool chartChecked,
                                   const std::vector<double>& frequencies,
                                   double portDiameterMm = 0.0);

// The Response view's band: the level's envelope on the 125 sweep frequencies, the
// filter chain included as in EvaluateBox.
std::optional<Envelope> LevelEnvelope(const DesignState& state, int slot, bool chartChecked);

// The lowest and the highest f3 (EvaluateBox's −3 dB crossing) over DriverCorners, or
// nothing when the slot is not charted or a driver's response has no crossing (its −3 dB
// point below 10 Hz or above 800 Hz), since the range would then not be known. Without a
// spread both are the nominal f3.
struct F3Range {
    double lowest = 0.0;
    double highest = 0.0;
};
std::optional<F3Range> F3RangeOf(const DesignState& state, int slot, bool chartChecked);

}  // namespace vantor::core
