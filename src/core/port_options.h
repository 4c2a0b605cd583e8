// Port options beside the round-port calculator: n equal round ports or slot ports, the
// end correction of each end chosen as flanged or free, and the first pipe resonance
// of the port.
#pragma once

#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/quantities.h"

namespace vantor::core {

enum class PortShape { Round, Slot };

// End correction per end, in port radii: an end in a baffle (flanged) 0.85 r (Rayleigh,
// "The Theory of Sound", 1896, sec. 307: between 0.785 r and 0.849 r, 0.85 r commonly
// used); a free end in the air 0.61 r (Levine and Schwinger, "On the radiation of sound
// from an unflanged circular pipe", 1948: 0.6133 r). The port calculator's combined 1.46 r
// is one flanged and one free end.
inline constexpr double FlangedEndFactor = 0.85;
inline constexpr double FreeEndFactor = 0.61;

struct PortEnds {
    bool outerFlanged = true;   // the end in the front baffle
    bool innerFlanged = false;  // the end inside the box
};

struct PortRequest {
    double boxLitres = 0.0;
    double fbHz = 0.0;
    PortShape shape = PortShape::Round;
    double diameterMm = 0.0;    // round ports
    double slotWidthMm = 0.0;   // slot ports
    double slotHeightMm = 0.0;  // slot ports
    int count = 1;              // equal ports sharing the tuning
    PortEnds ends;
};

struct PortDesign {
    std::string error;                     // empty when the request is valid; names the field
    double areaMm2 = 0.0;                  // of one port
    double radiusMm = 0.0;                 // the port's radius, or a slot's equivalent radius
    double endCorrectionMm = 0.0;          // both ends together
    double effectiveLengthMm = 0.0;        // acoustic length, ends included
    double lengthMm = 0.0;                 // length to cut; negative: the port is too narrow
    double pipeResonanceHz = 0.0;          // first resonance of the air column, c / (2 L_eff)
    bool tooNarrow = false;                // lengthMm below 0
    bool resonanceBelow4Fb = false;        // pipe resonance below 4 x fb
    bool resonanceInPlottedRange = false;  // pipe resonance within 10 to 800 Hz
    std::vector<std::string> notes;        // one line per warning
};

// Each port's length for n equal ports tuning the box to fb (Helmholtz resonator, total
// port area n S): L_eff = c^2 n S / (4 pi^2 fb^2 V), with c = 344 m/s and pi = 3.14159 as
// the port calculator. The acoustic length grows with the area (r^2) and the end
// correction only with the radius, so a negative length to cut is a port too narrow for
// the box and tuning: the end corrections alone are longer than the air column it needs. A slot's
// end correction uses the radius of the round opening of the same area, r = sqrt(w h / pi)
// (Beranek, "Acoustics", 1954, treats a rectangular opening of moderate aspect ratio as the
// circular piston of equal area).
PortDesign DesignPort(const PortRequest& request);

// The smallest round port that keeps the peak air speed within a limit (17 m/s, where a
// port starts to be heard) at full power, found from the box's peak volume velocity.
// Full power is the drive that dissipates Pe in Re, V = sqrt(Pe Re) (as the maximum SPL
// takes it); without Pe the port is sized at the drive level, and the result says which. In the
// model of quantities.h the volume velocity through the port, Up = −Sd·x0·ωs·h²·s/P(s), is fixed by
// the driver, the box and its tuning and does not depend on the port's size; the air speed is Up
// over the port area. So n equal ports sharing the flow have the peak speed |Up|max / (n·π·d²/4),
// and the diameter that gives the limit v is d = √(4·|Up|max / (π·n·v)).
struct AirSpeedDiameter {
    // Available when the diameter was found; otherwise why not (the port air speed's
    // reasons, OutOfRange also for a count below 1 or a limit not above 0).
    Availability availability = Availability::SlotNotComputable;
    std::vector<DetailField> missing;  // MissingDetails of the port air speed
    double diameterMm = 0.0;           // of each port, at driveVolts
    double driveVolts = 0.0;           // V RMS, the drive the diameter is sized at
    bool atPe = false;                 // driveVolts is sqrt(Pe Re); otherwise the drive level
    double peakHz = 0.0;               // where the air speed peaks (near fb)
    double peakVolumeVelocity = 0.0;   // m³/s, peak, all ports together, at driveVolts
    PortDesign port;                   // the round ports of that diameter for the box
    // The same at the design's drive level (Volts, or 2.83 V), beside it; equal to the
    // above when there is no Pe.
    double driveLevelVolts = 0.0;
    double driveLevelDiameterMm = 0.0;
    PortDesign driveLevelPort;

    bool Found() const { return availability == Availability::Available; }
    // Whether a port of the diameter can be built: a negative length to cut cannot.
    bool Buildable() const { return !port.tooNarrow; }
};

// The note on a diameter found whose port cannot be built.
inline constexpr const char* AirSpeedPortNotBuildable =
    "A port of this diameter cannot be built for this box and tuning: it is too narrow; "
    "choose a wider port";

// For user box `slot` (or any slot) of the design, n = count ports with mixed ends
// (the port calculator's). (An amplifier's limit, lower than the drive that reaches Pe,
// would take its place as the drive used.) The peak is searched over the sweep's range, 10 to 800
// Hz: the largest of the 125 sweep frequencies and fb, then refined between its neighbours, so that
// the sweep's spacing does not under-estimate it.
AirSpeedDiameter DiameterForAirSpeed(const DesignState& state, const DriverDetails& details,
                                     int slot, int count = 1, double limitMs = PortAirSpeedLimit);
// For the box, tuning, count and ends of a port request (its shape and size are not
// used); the port is the request's made round of the diameter found.
AirSpeedDiameter DiameterForAirSpeed(const DesignState& state, const DriverDetails& details,
                                     const PortRequest& request,
                                     double limitMs = PortAirSpeedLimit);

// Why no diameter was found, for a line after "Diameter for 17 m/s: ": "needs Re, Bl
// and Sd", "needs a vented box", ...; empty when it was found.
std::string AirSpeedDiameterProblem(const AirSpeedDiameter& result, const DriverDetails& details);

}  // namespace vantor::core
