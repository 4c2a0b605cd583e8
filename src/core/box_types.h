// The passive radiator box and the fourth- and sixth-order bandpass boxes: the
// radiator's relations, the check of a box's parameters, and the evaluation of every
// transfer function of any box at one frequency.
//
// The circuit is Small's ("Vented-Box Loudspeaker Systems", J. Audio Eng. Soc. 21
// (1973); "Passive-Radiator Loudspeaker Systems", J. Audio Eng. Soc. 22 (1974)) and the
// bandpass literature's (E. R. Geddes, "An Introduction to Band-Pass Loudspeaker
// Systems", J. Audio Eng. Soc. 37 (1989)), in acoustic units:
//   radiator: C_mp = Vas/(ρc²·Sd²), M_mp0 = 1/((2π·fs)²·C_mp), M_mp = M_mp0 + added
//             mass, R_mp = 2π·fs·M_mp0/Qms (the suspension's loss does not change with
//             the added mass); C_AP = C_mp·Sd², M_AP = M_mp/Sd², R_AP = R_mp/Sd² for
//             one radiator, n identical ones in parallel give n·C_AP, M_AP/n, R_AP/n;
//             the box's tuning ωb² = (1/C_AB + 1/C_AP)/M_AP;
//   bandpass: each vented chamber is a Helmholtz resonator of its own volume,
//             M_AP = 1/(ωb²·C_AB); only the ports radiate;
//   losses:   every vented chamber (port or radiator) has the leak R_AL = QL/(ωb·C_AB)
//             with QL = BoxLossQ at its own tuning; a closed chamber has none.
// The level is relative to the same driver on an infinite baffle (0 dB), the drive an
// RMS voltage, excursion and air speed peak values, ρ = 1.18 kg/m³, c = 344 m/s.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>

#include "core/box_model.h"
#include "core/driver_details.h"
#include "core/response.h"

namespace vantor::core {

// The acoustic elements of a box's radiators, all of them in parallel (SI units:
// m⁵/N, kg/m⁴, N·s/m⁵).
struct RadiatorElements {
    double cap = 0.0;  // compliance
    double map = 0.0;  // mass, with the added mass
    double rap = 0.0;  // suspension loss
};
RadiatorElements RadiatorElementsOf(const PassiveRadiator& radiator, double addedMassG);

// The tuning in Hz of a net volume vb (litres) with the radiators carrying addedMassG
// grams each.
double RadiatorTuningHz(const PassiveRadiator& radiator, double vb, double addedMassG);
// The highest tuning the radiators give in that volume: the tuning with no added mass.
double RadiatorHighestTuningHz(const PassiveRadiator& radiator, double vb);
// The radiators' own resonance in the box, fp = 1/(2π·√(M_AP·C_AP)): the notch of the
// level response.
double RadiatorNotchHz(const PassiveRadiatorBox& box);

// The tuning an added mass gives, as a box panel and the speaker file keep it: to 0.01 Hz,
// and never above the highest tuning (the mass 0 gives the highest, rounded down), so
// that the mass a design shows is the one it reads back with. Not finite for a radiator
// CheckBox refuses.
float RadiatorPanelTuning(const PassiveRadiator& radiator, double vb, double addedMassG);

// The added mass for a tuning: the grams per radiator, or nothing when the tuning is
// above the highest (or not above 0); the highest tuning is given either way.
struct AddedMass {
    std::optional<double> grams;
    double highestTuningHz = 0.0;
};
AddedMass RadiatorAddedMassFor(const PassiveRadiator& radiator, double vb, double fbHz);

// The parameters of a box, for the message of a refusal.
enum class BoxParameter {
    Vb,
    Fb,
    RadiatorSd,
    RadiatorVas,
    RadiatorFs,
    RadiatorQms,
    RadiatorXmax,
    RadiatorCount,
    RadiatorMass,
    Front,
    RearFb
};
// "Vb", "fb", "radiator Sd", ... as a message names the field.
std::string_view BoxParameterName(BoxParameter parameter);

struct BoxRefusal {
    BoxParameter parameter = BoxParameter::Vb;
    std::string message;  // "radiator Qms must be above 0", ...

    bool operator==(const BoxRefusal&) const = default;
};

// The first parameter of a box that cannot be computed: a volume, a tuning or a figure
// of the radiator not above 0 (or not a number), a radiator count outside 1 to 4, a
// negative added mass. Nothing for a box that can be evaluated.
std::optional<BoxRefusal> CheckBox(const Box& box);
// The refusal of a radiator box's tuning fbHz that its radiators cannot reach, naming
// the highest tuning ("fb 40 Hz is above the highest tuning of the radiators, 35.2 Hz"),
// or nothing when the tuning can be reached.
std::optional<BoxRefusal> CheckRadiatorTuning(const PassiveRadiator& radiator, double vb,
                                              double fbHz);

// Every transfer function of a box's coefficients at s = j·u, u = f/fs:
//   pressure   relative to the infinite baffle's pass band (|pressure| = 1 is 0 dB);
//   excursion  the cone's, over the static free-air excursion x0;
//   frontPort, rearPort  the volume velocities over Sd·x0·ωs (see ResponseCoefficients);
//   the group delay's normalised form −d arg(pressure)/du.
struct Transfer {
    std::complex<double> pressure;
    std::complex<double> excursion;
    std::complex<double> frontPort;
    std::complex<double> rearPort;
    double groupDelayU = 0.0;
};
Transfer TransferAt(const ResponseCoefficients& r, double u);
// The same with the polynomials of the group delay formed once, for many frequencies.
struct TransferForm {
    explicit TransferForm(const ResponseCoefficients& r);
    Transfer At(double u) const;

    Polynomial denominator, pressure, excursion, frontPort, rearPort;
    Polynomial denominatorPhase, denominatorPhaseSlope;  // P without its factors s, and d/ds
    Polynomial pressurePhase, pressurePhaseSlope;
};
// The motional impedance over Re/Qes, s·N(s)/Pm(s), from the coefficients formed with the
// driver's 1/Qms (ResonanceLoss::OfReciprocal).
std::complex<double> MotionalAt(const ResponseCoefficients& withQms, double u);

// The quantities of a driver in a box at one frequency, each when the details it needs
// are given (DriverDetails; the drive level defaults to 2.83 V).
struct BoxValues {
    double levelDb = 0.0;
    double phaseDegrees = 0.0;  // in (−180, 180]
    double groupDelayMs = 0.0;
    std::optional<double> excursionMm;              // the driver's cone (Re, Bl, Sd)
    std::optional<double> radiatorExcursionMm;      // one radiator's cone (Re, Bl, Sd)
    std::optional<double> frontPortSpeed;           // m/s, with a front port diameter
    std::optional<double> rearPortSpeed;            // m/s, sixth order, with its diameter
    std::optional<std::complex<double>> impedance;  // ohms (Re, Le, Qes > Qts)
};

// The box model formed once for any number of frequencies. The driver and the box must
// be evaluable (IsEvaluable; a new type's box passes CheckBox, the driver's Vas is above 0).
// Diameters in mm; 0 leaves the air speed out.
class BoxEvaluator {
public:
    // With `drivers` identical drivers sharing the box, the driver is their combined one
    // (Vas times the count; DesignState::DriverValues), the details and the drive level
    // each one's: excursion is each cone's, the ports and radiators carry all of them.
    BoxEvaluator(const Driver& driver, const DriverDetails& details, const Box& box,
                 double frontPortDiameterMm = 0.0, double rearPortDiameterMm = 0.0,
                 int drivers = 1);
    // The values at f Hz; nothing at f not above 0 or not finite, or when a value is not
    // a finite number (only absurd inputs), so that no NaN reaches a view or a file.
    std::optional<BoxValues> At(double f) const;

private:
    ResponseCoefficients r_;
    TransferForm form_;
    std::optional<ResponseCoefficients> impedance_;
    Polynomial motionalNumerator_;  // s·N(s) of the impedance's coefficients
    double fs_ = 0.0;
    double x0Mm_ = 0.0;             // 0 without Re, Bl and Sd
    double radiatorScale_ = 0.0;    // Sd/(n·Sd_p): radiator excursion per x0·|U/(Sd·x0·ωs·u)|
    double frontSpeedScale_ = 0.0;  // Sd·x0·ωs/area, m/s
    double rearSpeedScale_ = 0.0;
    double re_ = 0.0;
    double motionalScale_ = 0.0;  // Re/Qes
    double leOmegaS_ = 0.0;
};

// The upper −3 dB point of a response: the first fall through −3 dB after its highest
// level, interpolated as f3 is; nothing when the highest level is below −3 dB or the
// level does not fall through −3 dB again on the sweep (a bandpass box's f3_high).
std::optional<double> UpperF3(const BoxResponse& response);

}  // namespace vantor::core
