#include "core/quantities.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "core/air.h"
#include "core/box_types.h"
#include "core/number_text.h"
#include "core/system.h"

namespace vantor::core {

std::string_view QuantityUnit(Quantity q) {
    switch (q) {
        case Quantity::Level:
        case Quantity::Spl:
        case Quantity::MaxSpl:
            return "dB";
        case Quantity::Phase:
        case Quantity::ImpedancePhase:
            return "\u00B0";
        case Quantity::GroupDelay:
            return "ms";
        case Quantity::Excursion:
        case Quantity::RadiatorExcursion:
            return "mm";
        case Quantity::PortAirSpeed:
        case Quantity::RearPortAirSpeed:
            return "m/s";
        case Quantity::ImpedanceMagnitude:
            break;
    }
    return "\u03A9";
}

std::optional<LimitLine> QuantityLimit(Quantity q, const DriverDetails& details) {
    if (q == Quantity::Excursion && details.Xmax) {
        return LimitLine{*details.Xmax, true};
    }
    if (q == Quantity::PortAirSpeed || q == Quantity::RearPortAirSpeed) {
        return LimitLine{PortAirSpeedLimit, false};
    }
    return std::nullopt;
}

std::optional<double> RadiatorXmaxMm(const DesignState& state, int slot) {
    if (state.EnclosureOf(slot) != EnclosureType::PassiveRadiator) {
        return std::nullopt;
    }
    return static_cast<double>(state.TypeOf(slot).radiator.Xmax);
}

std::vector<DetailField> NeededDetails(Quantity q) {
    using F = DetailField;
    switch (q) {
        case Quantity::Level:
        case Quantity::Phase:
        case Quantity::GroupDelay:
            return {};
        case Quantity::Excursion:
        case Quantity::PortAirSpeed:
        case Quantity::RadiatorExcursion:
        case Quantity::RearPortAirSpeed:
            return {F::Re, F::Bl, F::Sd};
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase:
            return {F::Re, F::Le, F::Qes};
        case Quantity::Spl:
            return {F::Re, F::Qes};
        case Quantity::MaxSpl:
            break;
    }
    return {F::Re, F::Bl, F::Sd, F::Xmax, F::Pe, F::Qes};
}

std::vector<DetailField> MissingDetails(Quantity q, const DriverDetails& details) {
    std::vector<DetailField> missing;
    for (DetailField field : NeededDetails(q)) {
        if (!details.Field(field)) {
            missing.push_back(field);
        }
    }
    return missing;
}

Availability QuantityAvailability(Quantity q, const DesignState& state,
                                  const DriverDetails& details, int slot, double portDiameterMm) {
    if (!IsSlotCharted(state, slot, true)) {
        return Availability::SlotNotComputable;
    }
    if (!MissingDetails(q, details).empty()) {
        return Availability::MissingDetails;
    }
    for (DetailField field : NeededDetails(q)) {
        if (DetailRefusal(field, *details.Field(field), 0.0)) {
            return Availability::RefusedDetails;
        }
    }
    const bool driven = q == Quantity::Excursion || q == Quantity::PortAirSpeed ||
                        q == Quantity::Spl || q == Quantity::MaxSpl ||
                        q == Quantity::RadiatorExcursion || q == Quantity::RearPortAirSpeed;
    if (driven && details.Volts && DetailRefusal(DetailField::Volts, *details.Volts, 0.0)) {
        return Availability::RefusedDetails;
    }
    if (driven && CheckSystem(state.system)) {
        return Availability::RefusedDetails;
    }
    if (driven && !(state.Vas > 0.0f)) {
        return Availability::VasNotAboveZero;
    }
    const EnclosureType kind = state.EnclosureOf(slot);
    if (q == Quantity::PortAirSpeed) {
        if (!(state.fb(slot) > 0.0f) || kind == EnclosureType::PassiveRadiator) {
            return Availability::NotVented;
        }
        if (!(portDiameterMm > 0.0) || !std::isfinite(portDiameterMm)) {
            return Availability::NoPortDiameter;
        }
    }
    if (q == Quantity::RadiatorExcursion && kind != EnclosureType::PassiveRadiator) {
        return Availability::NoRadiator;
    }
    if (q == Quantity::RearPortAirSpeed) {
        if (kind != EnclosureType::Bandpass6) {
            return Availability::NoRearPort;
        }
        const double rear = state.TypeOf(slot).rearPortDiameter;
        if (!(rear > 0.0) || !std::isfinite(rear)) {
            return Availability::NoRearPortDiameter;
        }
    }
    if ((q == Quantity::ImpedanceMagnitude || q == Quantity::ImpedancePhase) &&
        !(*details.Qes > static_cast<double>(state.Qts))) {
        return Availability::QesNotAboveQts;
    }
    return Availability::Available;
}

QuantitySet EveryQuantity() {
    QuantitySet set;
    set.set();
    return set;
}

QuantitySet QuantitiesOf(std::initializer_list<Quantity> quantities) {
    QuantitySet set;
    for (Quantity q : quantities) {
        set.set(QuantityIndex(q));
    }
    return set;
}

double PortDiameterMillimetres(std::string_view diameterText) {
    std::string_view diameter = diameterText;
    if (auto space = diameter.find(' '); space != std::string_view::npos) {
        diameter = diameter.substr(0, space);
    }
    return LeadingNumber(diameter);
}

namespace {

constexpr double Degrees = 180.0 / 3.141592653589793;

// Everything about a slot that does not depend on the frequency. Offsets in dB are
// kept as logarithms so that no product of absurd details leaves the double range.
struct BoxModel {
    int order = 0;  // n of the pressure response s^n/P(s)
    double fs = 0.0;
    double log10Fs = 0.0;
    double h = 0.0;
    Polynomial p;          // P(s)
    Polynomial excursion;  // N(s)

    // Excursion, air speed (need Re, Bl, Sd).
    double x0Mm = 0.0;           // static peak excursion at the drive level, mm
    double log10X0Mm = 0.0;      // its logarithm (finite also where x0Mm underflows)
    double airSpeedScale = 0.0;  // Sd·x0·ωs·h²/Sp, m/s (port air speed)

    // Impedance (needs Re, Le, Qes and Qes > Qts).
    double re = 0.0;
    double motionalScale = 0.0;  // Re/Qes
    double leOmegaS = 0.0;       // ωs·Le, ohms per unit of u
    Polynomial pm;               // Pm(s): P(s) with Qms for Qts

    // SPL (needs Re, Qes) and maximum SPL (also Pe, Bl, Sd, Xmax).
    double splOffset = 0.0;           // the pass-band level at the drive level, dB SPL
    double peOffset = 0.0;            // the pass-band level at the voltage √(Pe·Re), dB SPL
    double xmaxOffset = 0.0;          // splOffset + 20·log10(Xmax/x0)
    std::optional<double> ampOffset;  // the pass-band level at the amplifier's limit

    // The filter chain in front of the drivers, when it acts on this slot (user boxes).
    std::optional<ChainEvaluator> chain;

    // A passive radiator or bandpass box: every value from its own evaluator (the
    // polynomials above are then unused), its radiators' Xmax limiting the maximum SPL.
    std::optional<BoxEvaluator> chamber;
    double xmaxMm = 0.0;          // the driver's
    double radiatorXmaxMm = 0.0;  // 0 without radiators
    double impedanceScale = 1.0;  // the load of the drivers' wiring over one driver's
};

// The drive of a model: the voltage across each driver, the one driver's Vas (the
// model's driver is the combined one of all the drivers in the box), the number of
// drivers, the scale of the impedance the amplifier sees, and the amplifier's limit
// over its output at the drive (nothing without a limit).
struct Drive {
    double volts = DefaultDriveVolts;
    float singleVas = 0.0f;
    double drivers = 1.0;
    double loadScale = 1.0;
    std::optional<double> limitRatio;
};

// The model of a closed or vented box; with `polynomials` false (a radiator or bandpass
// box, which its own evaluator takes) only the offsets that do not depend on the box.
BoxModel ModelOf(const Driver& driver, const Box& box, const DriverDetails& details,
                 const Drive& drive, double portDiameterMm, bool polynomials = true) {
    BoxModel m;
    const ResponseCoefficients response =
        polynomials ? ResponseCoefficientsOf(driver, box) : ResponseCoefficients{};
    const double qts = driver.Qts;
    const double h = response.h;
    m.order = response.order;
    m.fs = driver.fs;
    m.log10Fs = std::log10(m.fs);
    m.h = h;
    m.p = response.denominator;
    m.excursion = response.excursion;

    const double omegaS = TwoPi * m.fs;
    const double volts = drive.volts;
    const double vas = static_cast<double>(drive.singleVas) / 1000.0;  // m³, one driver's
    const double rhoC2 = AirDensity * SpeedOfSound * SpeedOfSound;

    if (details.Re && details.Bl && details.Sd) {
        const double sd = *details.Sd * 1e-4;  // m²
        // x0 = √2·V·Bl·Cms/Re with Cms = Vas/(ρc²Sd²), as a chain of quotients.
        const double factor = std::sqrt(2.0) * volts * (*details.Bl / *details.Re);
        m.x0Mm = factor * ((vas / rhoC2) / sd / sd) * 1000.0;
        m.log10X0Mm = std::log10(factor) + std::log10(vas / rhoC2) - 2.0 * std::log10(sd) + 3.0;
        if (portDiameterMm > 0.0) {
            const double radius = portDiameterMm / 2000.0;  // m
            const double portArea = 3.141592653589793 * radius * radius;
            // Sd·x0 = √2·V·Bl·Vas/(ρc²·Re·Sd): the peak volume displacement.
            // The drivers' displacements add in the port.
            const double displacement = factor * (vas / rhoC2) / sd * drive.drivers;
            m.airSpeedScale = displacement * omegaS * h * h / portArea;
        }
    }
    if (details.Re && details.Le && details.Qes && *details.Qes > qts) {
        const double qes = *details.Qes;
        const double inverseQms = 1.0 / qts - 1.0 / qes;
        // The impedance the amplifier sees: one driver's, divided or multiplied by n.
        m.re = *details.Re * drive.loadScale;
        m.motionalScale = *details.Re / qes * drive.loadScale;
        m.leOmegaS = *details.Le * 1e-3 * omegaS * drive.loadScale;
        if (polynomials) {
            m.pm = ResponseCoefficientsOf(driver, box, ResonanceLoss::OfReciprocal(inverseQms))
                       .denominator;
        }
    }
    if (details.Re && details.Qes) {
        // η0 = 4π²·fs³·Vas/(c³·Qes); p² = ρc·η0·(V²/Re)/(2π r²), r = 1 m.
        const double log10Eta0 = std::log10(2.0 * TwoPi * 3.141592653589793) + 3.0 * m.log10Fs +
                                 std::log10(vas) - 3.0 * std::log10(SpeedOfSound) -
                                 std::log10(*details.Qes);
        const double log10PressureFactor = std::log10(AirDensity * SpeedOfSound / TwoPi) -
                                           2.0 * std::log10(ReferencePressure);  // ρc/(2π·p_ref²)
        const double passBand = log10PressureFactor + log10Eta0;
        // n drivers' pressures add: 20·log10(n) above one driver at its own voltage.
        const double drivers = drive.drivers > 1.0 ? 20.0 * std::log10(drive.drivers) : 0.0;
        m.splOffset =
            10.0 * (passBand + 2.0 * std::log10(volts) - std::log10(*details.Re)) + drivers;
        if (details.Pe && details.Xmax && details.Bl && details.Sd) {
            // V² = Pe·Re: the electrical power V²/Re equals Pe.
            m.peOffset = 10.0 * (passBand + std::log10(*details.Pe)) + drivers;
            m.xmaxOffset = m.splOffset + 20.0 * (std::log10(*details.Xmax) - m.log10X0Mm);
            if (drive.limitRatio) {
                // The amplifier at its limit: the drive's level raised by limit/drive
                // (and, at each frequency, by the filters' gain after it).
                m.ampOffset = m.splOffset + 20.0 * std::log10(*drive.limitRatio);
            }
        }
    }
    return m;
}

Drive DriveOf(const DesignState& state, const DriverDetails& details) {
    Drive drive;
    const SystemSettings& system = state.system;
    drive.volts = DriverVolts(system, details).value_or(details.DriveVolts());
    drive.singleVas = state.Vas;
    drive.drivers = system.drivers > 1 ? static_cast<double>(system.drivers) : 1.0;
    drive.loadScale = system.drivers > 1 ? LoadScale(system) : 1.0;
    const std::optional<double> amplifier = AmplifierVolts(system, details);
    if (const std::optional<double> limit = AmplifierLimitVolts(system, details);
        limit && amplifier) {
        drive.limitRatio = *limit / *amplifier;
    }
    return drive;
}

BoxModel ModelOf(const DesignState& state, const DriverDetails& details, int slot,
                 double portDiameterMm) {
    const Box box = state.BoxIn(slot);
    const bool standard = state.EnclosureOf(slot) == EnclosureType::Standard;
    const Drive drive = DriveOf(state, details);
    BoxModel m = ModelOf(state.DriverValues(), box, details, drive, portDiameterMm, standard);
    if (IsUserSlot(slot) && state.system.filters.Acts()) {
        m.chain.emplace(state.system.filters);
    }
    if (!standard) {
        DriverDetails perDriver = details;
        perDriver.Volts = drive.volts;
        m.chamber.emplace(state.DriverValues(), perDriver, box, portDiameterMm,
                          state.TypeOf(slot).rearPortDiameter, state.system.drivers);
        m.impedanceScale = drive.loadScale;
        m.xmaxMm = details.Xmax.value_or(0.0);
        if (const std::optional<double> xmax = RadiatorXmaxMm(state, slot)) {
            m.radiatorXmaxMm = *xmax;
        }
    }
    return m;
}

// The complex values at s = j·u that the quantities are made of.
struct Point {
    double pRe = 0.0, pIm = 0.0;  // P(ju)
    double pAbs2 = 0.0;           // |P|²
};

Point Denominator(const BoxModel& m, double u) {
    const ImaginaryValue value = ValueAtImaginary(m.p, u);
    Point p;
    p.pRe = value.re;
    p.pIm = value.im;
    p.pAbs2 = p.pRe * p.pRe + p.pIm * p.pIm;
    return p;
}

double WrapDegrees(double degrees) {
    while (degrees > 180.0) {
        degrees -= 360.0;
    }
    while (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

// log10|P(ju)|², taken apart when the squares leave the double range.
double Log10Abs2(const Point& p) {
    if (std::isfinite(p.pAbs2) && p.pAbs2 > 0.0) {
        return std::log10(p.pAbs2);
    }
    return 2.0 * std::log10(std::hypot(p.pRe, p.pIm));
}

// 20·log10|sⁿ/P| with log10(u) given.
double LevelOf(const BoxModel& m, const Point& p, double log10U) {
    const auto n = static_cast<double>(m.order);
    return 20.0 * n * log10U - 10.0 * Log10Abs2(p);
}

// |N(ju)|².
double NumeratorAbs2(const BoxModel& m, double u) {
    const ImaginaryValue n = ValueAtImaginary(m.excursion, u);
    return n.re * n.re + n.im * n.im;
}

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// One quantity of a passive radiator or bandpass box from its values at one frequency;
// not finite when it cannot be computed.
double ChamberValue(Quantity q, const BoxModel& m, const std::optional<BoxValues>& v,
                    double ampGainDb) {
    if (!v) {
        return NotANumber;
    }
    const auto or_nan = [](const std::optional<double>& x) { return x ? *x : NotANumber; };
    switch (q) {
        case Quantity::Level:
            return v->levelDb;
        case Quantity::Phase:
            return v->phaseDegrees;
        case Quantity::GroupDelay:
            return v->groupDelayMs;
        case Quantity::Excursion:
            return or_nan(v->excursionMm);
        case Quantity::PortAirSpeed:
            return or_nan(v->frontPortSpeed);
        case Quantity::RearPortAirSpeed:
            return or_nan(v->rearPortSpeed);
        case Quantity::RadiatorExcursion:
            return or_nan(v->radiatorExcursionMm);
        case Quantity::ImpedanceMagnitude:
            return v->impedance ? std::abs(*v->impedance) * m.impedanceScale : NotANumber;
        case Quantity::ImpedancePhase:
            return v->impedance ? std::arg(*v->impedance) * Degrees : NotANumber;
        case Quantity::Spl:
            return m.splOffset + v->levelDb;
        case Quantity::MaxSpl:
            break;
    }
    // The lowest of the thermal limit and the levels at which the driver's cone, and a
    // radiator box's radiators, reach their Xmax: the drive level's SPL raised by
    // Xmax/x for each cone.
    if (!v->excursionMm) {
        return NotANumber;
    }
    const double spl = m.splOffset + v->levelDb;
    double lowest = m.peOffset + v->levelDb;
    if (m.ampOffset) {
        lowest = std::min(lowest, *m.ampOffset + ampGainDb + v->levelDb);
    }
    lowest = std::min(lowest, spl + 20.0 * std::log10(m.xmaxMm / *v->excursionMm));
    if (m.radiatorXmaxMm > 0.0 && v->radiatorExcursionMm) {
        lowest =
            std::min(lowest, spl + 20.0 * std::log10(m.radiatorXmaxMm / *v->radiatorExcursionMm));
    }
    return lowest;
}

// A quantity of the box with the filter chain's response at its frequency: the levels
// raised by its gain, the phase and group delay by its own, the excursions and air
// speeds scaled by its magnitude (the drive voltage is); the impedance is the drivers'
// and the maximum SPL's limits at the drivers themselves do not move (Evaluate puts the
// chain's gain on the amplifier's limit).
double WithChain(Quantity q, double value, const FilterResponse& chain) {
    switch (q) {
        case Quantity::Level:
        case Quantity::Spl:
            return value + 20.0 * std::log10(std::abs(chain.h));
        case Quantity::Phase:
            return WrapDegrees(value + std::arg(chain.h) * Degrees);
        case Quantity::GroupDelay:
            return value + chain.groupDelay * 1000.0;
        case Quantity::Excursion:
        case Quantity::PortAirSpeed:
        case Quantity::RadiatorExcursion:
        case Quantity::RearPortAirSpeed:
            return value * std::abs(chain.h);
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase:
        case Quantity::MaxSpl:
            break;
    }
    return value;
}

double EvaluateBox(Quantity q, const BoxModel& m, const Point& p, double u, double log10U,
                   double ampGainDb);

// One quantity at u = f/fs (log10U = log10 u) with the filter chain's response there
// (nothing when no chain acts); not finite when it cannot be computed.
double Evaluate(Quantity q, const BoxModel& m, const Point& p, double u, double log10U,
                const FilterResponse* chain) {
    const double ampGainDb = chain ? 20.0 * std::log10(std::abs(chain->h)) : 0.0;
    const double value = m.chamber ? ChamberValue(q, m, m.chamber->At(u * m.fs), ampGainDb)
                                   : EvaluateBox(q, m, p, u, log10U, ampGainDb);
    return chain ? WithChain(q, value, *chain) : value;
}

// The same for a closed or vented box.
double EvaluateBox(Quantity q, const BoxModel& m, const Point& p, double u, double log10U,
                   double ampGainDb) {
    switch (q) {
        case Quantity::Level:
            return LevelOf(m, p, log10U);
        case Quantity::Phase: {
            const auto n = static_cast<double>(m.order);
            return WrapDegrees(n * 90.0 - std::atan2(p.pIm, p.pRe) * Degrees);
        }
        case Quantity::GroupDelay: {
            // τ = d arg P(ju)/dω = Re(P'(ju)/P(ju))/ωs.
            const ImaginaryValue slope = ValueAtImaginary(m.p.Derivative(), u);
            const double dRe = slope.re;
            const double dIm = slope.im;
            double ratio = (dRe * p.pRe + dIm * p.pIm) / p.pAbs2;
            if (!std::isfinite(ratio)) {
                const std::complex<double> r =
                    std::complex<double>(dRe, dIm) / std::complex<double>(p.pRe, p.pIm);
                ratio = r.real();
            }
            return ratio / (TwoPi * m.fs) * 1000.0;
        }
        case Quantity::Excursion:
            return m.x0Mm * std::sqrt(NumeratorAbs2(m, u) / p.pAbs2);
        case Quantity::PortAirSpeed:
            return m.airSpeedScale * u / std::sqrt(p.pAbs2);
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase: {
            // Z = Re + j·u·ωs·Le + (Re/Qes)·s·N(s)/Pm(s) at s = ju.
            const ImaginaryValue num = ValueAtImaginary(m.excursion.TimesPowerOfS(1), u);
            const ImaginaryValue den = ValueAtImaginary(m.pm, u);
            const std::complex<double> motional = m.motionalScale *
                                                  std::complex<double>(num.re, num.im) /
                                                  std::complex<double>(den.re, den.im);
            const std::complex<double> z =
                m.re + std::complex<double>(0.0, u * m.leOmegaS) + motional;
            if (q == Quantity::ImpedanceMagnitude) {
                return std::abs(z);
            }
            return std::atan2(z.imag(), z.real()) * Degrees;
        }
        case Quantity::Spl:
            return m.splOffset + LevelOf(m, p, log10U);
        case Quantity::RadiatorExcursion:
        case Quantity::RearPortAirSpeed:
            // Only radiator and bandpass boxes have them (QuantityAvailability).
            return NotANumber;
        case Quantity::MaxSpl:
            break;
    }
    // The lower of the thermal and the excursion limit: at Xmax the level is the
    // drive level's raised by Xmax/x, with x/x0 = |N/P|.
    const double level = LevelOf(m, p, log10U);
    double thermal = m.peOffset + level;
    if (m.ampOffset) {
        thermal = std::min(thermal, *m.ampOffset + ampGainDb + level);
    }
    const auto n = static_cast<double>(m.order);
    const double excursionLimited =
        m.xmaxOffset + 20.0 * n * log10U - 10.0 * std::log10(NumeratorAbs2(m, u));
    if (std::isnan(thermal) || std::isnan(excursionLimited)) {
        return thermal + excursionLimited;
    }
    return thermal < excursionLimited ? thermal : excursionLimited;
}

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> QuantityAt(Quantity q, const DesignState& state, const DriverDetails& details,
                                 int slot, double f, double portDiameterMm) {
    if (!(f >= 0.0) || !std::isfinite(f) ||
        QuantityAvailability(q, state, details, slot, portDiameterMm) != Availability::Available) {
        return std::nullopt;
    }
    const BoxModel m = ModelOf(state, details, slot, portDiameterMm);
    const double u = f / m.fs;
    const Point p = Denominator(m, u);
    const std::optional<FilterResponse> chain =
        m.chain ? std::optional<FilterResponse>(m.chain->At(f)) : std::nullopt;
    return Finite(Evaluate(q, m, p, u, std::log10(f) - m.log10Fs, chain ? &*chain : nullptr));
}

std::vector<std::optional<double>> QuantityAtEach(Quantity q, const DesignState& state,
                                                  const DriverDetails& details, int slot,
                                                  std::span<const double> frequencies,
                                                  double portDiameterMm) {
    std::vector<std::optional<double>> out(frequencies.size());
    if (QuantityAvailability(q, state, details, slot, portDiameterMm) != Availability::Available) {
        return out;
    }
    const BoxModel m = ModelOf(state, details, slot, portDiameterMm);
    // Only the levels need log10 of the frequency.
    const bool logarithmic = q == Quantity::Level || q == Quantity::Spl || q == Quantity::MaxSpl;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        if (!(f >= 0.0) || !std::isfinite(f)) {
            continue;
        }
        const double u = f / m.fs;
        const Point p = Denominator(m, u);
        const std::optional<FilterResponse> chain =
            m.chain ? std::optional<FilterResponse>(m.chain->At(f)) : std::nullopt;
        out[i] = Finite(Evaluate(q, m, p, u, logarithmic ? std::log10(f) - m.log10Fs : 0.0,
                                 chain ? &*chain : nullptr));
    }
    return out;
}

namespace {

// The extreme of values in order, the first of equal ones.
std::optional<QuantityExtreme> ScanExtreme(std::span<const double> frequencies,
                                           const std::vector<std::optional<double>>& values,
                                           bool highest) {
    std::optional<QuantityExtreme> best;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<double>& value = values[i];
        if (value && (!best || (highest ? *value > best->value : *value < best->value))) {
            best = QuantityExtreme{*value, frequencies[i]};
        }
    }
    return best;
}

}  // namespace

std::optional<QuantityExtreme> ExtremeOf(Quantity q, bool highest, const DesignState& state,
                                         const DriverDetails& details, int slot,
                                         std::span<const double> frequencies,
                                         double portDiameterMm) {
    // The ranking figure knows neither the filters nor the amplifier's limit.
    const bool ranked =
        ((q == Quantity::Excursion && highest) || (q == Quantity::MaxSpl && !highest)) &&
        state.EnclosureOf(slot) == EnclosureType::Standard &&
        !(IsUserSlot(slot) && state.system.filters.Acts()) && !state.system.ampVolts &&
        !state.system.ampWatts;
    if (!ranked ||
        QuantityAvailability(q, state, details, slot, portDiameterMm) != Availability::Available) {
        return ScanExtreme(frequencies,
                           QuantityAtEach(q, state, details, slot, frequencies, portDiameterMm),
                           highest);
    }
    const BoxModel m = ModelOf(state, details, slot, portDiameterMm);
    // The value is an increasing function of the figure: x0 sqrt(|N/P|^2) for the
    // excursion, 10 log10(figure) for the maximum SPL with the offsets as factors.
    const double thermal = std::pow(10.0, m.peOffset / 10.0);
    const double excursion = std::pow(10.0, m.xmaxOffset / 10.0);
    std::vector<double> figures(frequencies.size());
    bool usable = m.x0Mm > 0.0 && std::isfinite(m.x0Mm) && std::isfinite(thermal) &&
                  std::isfinite(excursion) && thermal > 0.0 && excursion > 0.0;
    double best = highest ? 0.0 : HUGE_VAL;
    for (std::size_t i = 0; i < frequencies.size() && usable; ++i) {
        const double f = frequencies[i];
        const double u = f / m.fs;
        const Point p = Denominator(m, u);
        const double numerator = NumeratorAbs2(m, u);
        double figure = 0.0;
        if (q == Quantity::Excursion) {
            figure = numerator / p.pAbs2;
        } else {
            const double u2 = u * u;
            const double u4 = u2 * u2;
            const double un = m.order == 4 ? u4 * u4 : u4;  // |s^n|^2
            figure = std::min(thermal * un / p.pAbs2, excursion * un / numerator);
        }
        // A figure of no size or beyond the range cannot rank: every value in full then.
        usable = f > 0.0 && std::isfinite(f) && figure > 0.0 && std::isfinite(figure);
        figures[i] = figure;
        best = highest ? std::max(best, figure) : std::min(best, figure);
    }
    if (!usable) {
        return ScanExtreme(frequencies,
                           QuantityAtEach(q, state, details, slot, frequencies, portDiameterMm),
                           highest);
    }
    constexpr double Margin = 1e-9;
    std::optional<QuantityExtreme> extreme;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const bool candidate =
            highest ? figures[i] >= best * (1.0 - Margin) : figures[i] <= best * (1.0 + Margin);
        if (!candidate) {
            continue;
        }
        const double f = frequencies[i];
        const double u = f / m.fs;
        const std::optional<double> value =
            Finite(Evaluate(q, m, Denominator(m, u), u, std::log10(f) - m.log10Fs, nullptr));
        if (value && (!extreme || (highest ? *value > extreme->value : *value < extreme->value))) {
            extreme = QuantityExtreme{*value, f};
        }
    }
    return extreme;
}

std::optional<double> LevelDb(const DesignState& state, int slot, double f) {
    return QuantityAt(Quantity::Level, state, DriverDetails{}, slot, f);
}
std::optional<double> PhaseDegrees(const DesignState& state, const DriverDetails& details, int slot,
                                   double f) {
    return QuantityAt(Quantity::Phase, state, details, slot, f);
}
std::optional<double> GroupDelayMs(const DesignState& state, const DriverDetails& details, int slot,
                                   double f) {
    return QuantityAt(Quantity::GroupDelay, state, details, slot, f);
}
std::optional<double> ExcursionMm(const DesignState& state, const DriverDetails& details, int slot,
                                  double f) {
    return QuantityAt(Quantity::Excursion, state, details, slot, f);
}
std::optional<double> PortAirSpeed(const DesignState& state, const DriverDetails& details, int slot,
                                   double f, double portDiameterMm) {
    return QuantityAt(Quantity::PortAirSpeed, state, details, slot, f, portDiameterMm);
}
std::optional<double> ImpedanceOhms(const DesignState& state, const DriverDetails& details,
                                    int slot, double f) {
    return QuantityAt(Quantity::ImpedanceMagnitude, state, details, slot, f);
}
std::optional<double> ImpedancePhaseDegrees(const DesignState& state, const DriverDetails& details,
                                            int slot, double f) {
    return QuantityAt(Quantity::ImpedancePhase, state, details, slot, f);
}
std::optional<double> SplDb(const DesignState& state, const DriverDetails& details, int slot,
                            double f) {
    return QuantityAt(Quantity::Spl, state, details, slot, f);
}
std::optional<double> MaxSplDb(const DesignState& state, const DriverDetails& details, int slot,
                               double f) {
    return QuantityAt(Quantity::MaxSpl, state, details, slot, f);
}

namespace {

// The chain's responses at the frequencies, from a cache of the last chain and
// frequencies asked for (each value ChainEvaluator::At's, bit for bit).
const std::vector<FilterResponse>& ChainResponsesAt(const FilterChain& chain,
                                                    const ChainEvaluator& evaluator,
                                                    const std::vector<double>& frequencies) {
    struct Cache {
        FilterChain chain;
        std::vector<double> frequencies;
        std::vector<FilterResponse> responses;
    };
    thread_local Cache cache;
    if (!(cache.chain == chain) || cache.frequencies != frequencies) {
        cache.chain = chain;
        cache.frequencies = frequencies;
        cache.responses = evaluator.AtEach(std::span<const double>(frequencies));
    }
    return cache.responses;
}

// The chosen quantities of a slot on frequencies whose log10 are given; the level curve
// only when `levelFromResponse` is false (otherwise it is the response's samples).
void ComputeCurves(BoxQuantities& out, const DesignState& state, const DriverDetails& details,
                   int slot, const QuantitySet& wanted, const std::vector<double>& frequencies,
                   const std::vector<double>& log10F, bool levelFromResponse,
                   double portDiameterMm) {
    std::array<Quantity, QuantityCount> computed{};
    std::size_t count = 0;
    for (Quantity q : AllQuantities) {
        QuantityCurve& curve = out.curves[QuantityIndex(q)];
        if (!wanted.test(QuantityIndex(q))) {
            continue;
        }
        if (q == Quantity::Level && levelFromResponse) {
            // The level curve is the response's own samples, bit for bit.
            curve.availability = Availability::Available;
            curve.values.reserve(out.response->samples.size());
            for (const Sample& sample : out.response->samples) {
                curve.values.push_back(sample.L);
            }
            continue;
        }
        curve.availability = QuantityAvailability(q, state, details, slot, portDiameterMm);
        if (curve.availability == Availability::Available) {
            curve.values.resize(frequencies.size());
            computed[count++] = q;
        }
    }
    if (count == 0) {
        return;
    }
    const BoxModel m = ModelOf(state, details, slot, portDiameterMm);
    // The chain's response is the same for every user box: formed once for the
    // frequencies and kept for the next slot.
    const std::vector<FilterResponse>* chain =
        m.chain ? &ChainResponsesAt(state.system.filters, *m.chain, frequencies) : nullptr;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const FilterResponse* h = chain ? &(*chain)[i] : nullptr;
        if (m.chamber) {
            // As QuantityAt forms it: through u = f/fs.
            const std::optional<BoxValues> v = m.chamber->At(frequencies[i] / m.fs * m.fs);
            const double ampGainDb = h ? 20.0 * std::log10(std::abs(h->h)) : 0.0;
            for (std::size_t k = 0; k < count; ++k) {
                const double value = ChamberValue(computed[k], m, v, ampGainDb);
                out.curves[QuantityIndex(computed[k])].values[i] =
                    h ? WithChain(computed[k], value, *h) : value;
            }
            continue;
        }
        const double u = frequencies[i] / m.fs;
        const Point p = Denominator(m, u);
        const double log10U = log10F[i] - m.log10Fs;
        for (std::size_t k = 0; k < count; ++k) {
            out.curves[QuantityIndex(computed[k])].values[i] =
                Evaluate(computed[k], m, p, u, log10U, h);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        QuantityCurve& curve = out.curves[QuantityIndex(computed[k])];
        for (double value : curve.values) {
            if (!std::isfinite(value)) {
                curve.availability = Availability::OutOfRange;
                curve.values.clear();
                break;
            }
        }
    }
}

std::vector<double> Log10Of(const std::vector<double>& frequencies) {
    std::vector<double> logs;
    logs.reserve(frequencies.size());
    for (double f : frequencies) {
        logs.push_back(std::log10(f));
    }
    return logs;
}

}  // namespace

BoxQuantities SweepQuantities(const DesignState& state, const DriverDetails& details, int slot,
                              bool chartChecked, const QuantitySet& wanted, double portDiameterMm) {
    BoxQuantities out;
    out.response = EvaluateBox(state, slot, chartChecked);
    if (!out.response) {
        return out;
    }
    // The sweep frequencies and their log10, computed once.
    static const std::vector<double> frequencies(SweepFrequencies().begin(),
                                                 SweepFrequencies().end());
    static const std::vector<double> log10F = Log10Of(frequencies);
    ComputeCurves(out, state, details, slot, wanted, frequencies, log10F, true, portDiameterMm);
    return out;
}

BoxQuantities SweepQuantitiesAt(const DesignState& state, const DriverDetails& details, int slot,
                                bool chartChecked, const QuantitySet& wanted,
                                const std::vector<double>& frequencies, double portDiameterMm) {
    BoxQuantities out;
    out.response = EvaluateBox(state, slot, chartChecked);
    if (!out.response) {
        return out;
    }
    ComputeCurves(out, state, details, slot, wanted, frequencies, Log10Of(frequencies), false,
                  portDiameterMm);
    return out;
}

}  // namespace vantor::core
