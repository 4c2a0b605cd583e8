#include "core/port_options.h"

#include <algorithm>
#include <cmath>

#include "core/port.h"
#include "core/response.h"

namespace vantor::core {

namespace {

bool Positive(double value) {
    return value > 0.0 && std::isfinite(value);
}

// The air speed is read through a port of this diameter and turned back into the volume
// velocity, which does not depend on it.
constexpr double ReferenceDiameterMm = 100.0;

}  // namespace

PortDesign DesignPort(const PortRequest& request) {
    PortDesign out;
    if (!Positive(request.boxLitres)) {
        out.error = "Box volume must be greater than 0";
        return out;
    }
    if (!Positive(request.fbHz)) {
        out.error = "Tuning must be greater than 0";
        return out;
    }
    if (request.count < 1) {
        out.error = "Number of ports must be 1 or more";
        return out;
    }
    double area = 0.0;  // m^2, one port
    double radius = 0.0;
    if (request.shape == PortShape::Round) {
        if (!Positive(request.diameterMm)) {
            out.error = "Port diameter must be greater than 0";
            return out;
        }
        radius = request.diameterMm / 2.0 / 1000.0;
        area = PortPi * radius * radius;
    } else {
        if (!Positive(request.slotWidthMm)) {
            out.error = "Slot width must be greater than 0";
            return out;
        }
        if (!Positive(request.slotHeightMm)) {
            out.error = "Slot height must be greater than 0";
            return out;
        }
        area = request.slotWidthMm / 1000.0 * request.slotHeightMm / 1000.0;
        radius = std::sqrt(area / PortPi);
    }
    const double volume = request.boxLitres / 1000.0;
    const double f = request.fbHz;
    const double c = SpeedOfSound;
    const double effective =
        c * c * request.count * area / (4.0 * PortPi * PortPi * f * f * volume);
    const double ends = (request.ends.outerFlanged ? FlangedEndFactor : FreeEndFactor) +
                        (request.ends.innerFlanged ? FlangedEndFactor : FreeEndFactor);
    out.areaMm2 = area * 1e6;
    out.radiusMm = radius * 1000.0;
    out.endCorrectionMm = ends * radius * 1000.0;
    out.effectiveLengthMm = effective * 1000.0;
    out.lengthMm = (effective - ends * radius) * 1000.0;
    out.pipeResonanceHz = c / (2.0 * effective);
    out.tooNarrow = out.lengthMm < 0.0;
    out.resonanceBelow4Fb = out.pipeResonanceHz < 4.0 * f;
    out.resonanceInPlottedRange = out.pipeResonanceHz >= 10.0 && out.pipeResonanceHz <= 800.0;
    if (out.tooNarrow) {
        out.notes.emplace_back(PortTooNarrowNote);
    }
    if (out.resonanceBelow4Fb) {
        out.notes.emplace_back("The pipe resonance of the port is below 4 x fb");
    }
    if (out.resonanceInPlottedRange) {
        out.notes.emplace_back("The pipe resonance of the port lies within 10 to 800 Hz");
    }
    return out;
}

namespace {

// The peak air speed through one port of ReferenceDiameterMm, and its frequency.
struct Peak {
    double hz = 0.0;
    double speed = 0.0;
};

double SpeedAt(const DesignState& state, const DriverDetails& details, int slot, double f) {
    return PortAirSpeed(state, details, slot, f, ReferenceDiameterMm).value_or(-1.0);
}

Peak PeakAirSpeed(const DesignState& state, const DriverDetails& details, int slot) {
    // The candidates: the sweep frequencies, and fb where the air speed peaks.
    std::vector<double> frequencies;
    for (float f : SweepFrequencies()) {
        frequencies.push_back(f);
    }
    const double low = frequencies.front();
    const double high = frequencies.back();
    const double fb = state.fb(slot);
    if (fb > low && fb < high) {
        frequencies.insert(std::upper_bound(frequencies.begin(), frequencies.end(), fb), fb);
    }
    std::size_t best = 0;
    double bestSpeed = -1.0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double speed = SpeedAt(state, details, slot, frequencies[i]);
        if (speed > bestSpeed) {
            best = i;
            bestSpeed = speed;
        }
    }
    // Golden-section search on log f between the neighbours of the largest candidate:
    // the air speed rises and falls once over so short a span.
    double a = std::log(frequencies[best == 0 ? 0 : best - 1]);
    double b = std::log(frequencies[std::min(best + 1, frequencies.size() - 1)]);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    double s1 = SpeedAt(state, details, slot, std::exp(x1));
    double s2 = SpeedAt(state, details, slot, std::exp(x2));
    for (int i = 0; i < 100 && b - a > 1e-12; ++i) {
        if (s1 < s2) {
            a = x1;
            x1 = x2;
            s1 = s2;
            x2 = a + ratio * (b - a);
            s2 = SpeedAt(state, details, slot, std::exp(x2));
        } else {
            b = x2;
            x2 = x1;
            s2 = s1;
            x1 = b - ratio * (b - a);
            s1 = SpeedAt(state, details, slot, std::exp(x1));
        }
    }
    Peak peak{frequencies[best], bestSpeed};
    const double refinedHz = std::exp((a + b) / 2.0);
    const double refined = SpeedAt(state, details, slot, refinedHz);
    if (refined > peak.speed) {
        peak = {refinedHz, refined};
    }
    return peak;
}

}  // namespace

AirSpeedDiameter DiameterForAirSpeed(const DesignState& state, const DriverDetails& details,
                                     int slot, int count, double limitMs) {
    AirSpeedDiameter out;
    out.missing = MissingDetails(Quantity::PortAirSpeed, details);
    out.availability =
        QuantityAvailability(Quantity::PortAirSpeed, state, details, slot, ReferenceDiameterMm);
    if (!out.Found()) {
        return out;
    }
    if (count < 1 || !(limitMs > 0.0) || !std::isfinite(limitMs)) {
        out.availability = Availability::OutOfRange;
        return out;
    }
    // The peak at the drive level; the volume velocity is proportional to the drive, and
    // the diameter for a given speed to its square root.
    const Peak peak = PeakAirSpeed(state, details, slot);
    const double radius = ReferenceDiameterMm / 2000.0;  // m
    const double area = 3.141592653589793 * radius * radius;
    const double driveLevel = details.DriveVolts();
    const double atDriveLevel = peak.speed * area;  // m³/s, the same through any port
    out.atPe = details.Pe && !DetailRefusal(DetailField::Pe, *details.Pe, 0.0);
    const double drive = out.atPe ? std::sqrt(*details.Pe * *details.Re) : driveLevel;
    const double volumeVelocity = atDriveLevel * (drive / driveLevel);
    // d = √(4·|Up|max / (π·n·v)), in mm.
    const auto diameterFor = [&](double velocity) {
        return std::sqrt(4.0 * velocity / (3.141592653589793 * count * limitMs)) * 1000.0;
    };
    const double diameter = diameterFor(volumeVelocity);
    const double levelDiameter = diameterFor(atDriveLevel);
    if (!(peak.speed > 0.0) || !std::isfinite(diameter) || !std::isfinite(levelDiameter)) {
        out.availability = Availability::OutOfRange;
        return out;
    }
    out.peakHz = peak.hz;
    out.peakVolumeVelocity = volumeVelocity;
    out.diameterMm = diameter;
    out.driveVolts = drive;
    out.driveLevelVolts = driveLevel;
    out.driveLevelDiameterMm = levelDiameter;
    PortRequest request;
    // A bandpass box's port is in its front chamber (QuantityAvailability has refused a
    // radiator box, which has no port).
    const PortChamber chamber = PortChamberOf(state, slot).value_or(PortChamber{});
    request.boxLitres = chamber.litres;
    request.fbHz = chamber.fb;
    request.count = count;
    request.diameterMm = diameter;
    out.port = DesignPort(request);
    request.diameterMm = levelDiameter;
    out.driveLevelPort = DesignPort(request);
    return out;
}

AirSpeedDiameter DiameterForAirSpeed(const DesignState& state, const DriverDetails& details,
                                     const PortRequest& request, double limitMs) {
    // The box goes into a copy of the design, in slot 1.
    DesignState box = state;
    box.TypeOf(FirstSlot) = {};
    box.Vb(FirstSlot) = static_cast<float>(request.boxLitres);
    box.fb(FirstSlot) = static_cast<float>(request.fbHz);
    AirSpeedDiameter out = DiameterForAirSpeed(box, details, FirstSlot, request.count, limitMs);
    if (out.Found()) {
        PortRequest round = request;
        round.shape = PortShape::Round;
        round.diameterMm = out.diameterMm;
        out.port = DesignPort(round);
        round.diameterMm = out.driveLevelDiameterMm;
        out.driveLevelPort = DesignPort(round);
    }
    return out;
}

std::string AirSpeedDiameterProblem(const AirSpeedDiameter& result, const DriverDetails& details) {
    switch (result.availability) {
        case Availability::Available:
            return {};
        case Availability::MissingDetails:
            return "needs " + DetailNamesText(result.missing);
        case Availability::RefusedDetails:
            for (DetailField field :
                 {DetailField::Re, DetailField::Bl, DetailField::Sd, DetailField::Volts}) {
                if (const auto& value = details.Field(field)) {
                    if (auto refusal = DetailRefusal(field, *value, 0.0)) {
                        return *refusal;
                    }
                }
            }
            return "the details are refused";
        case Availability::VasNotAboveZero:
            return "needs Vas above 0";
        case Availability::NotVented:
        case Availability::NoPortDiameter:
        case Availability::NoRadiator:
        case Availability::NoRearPort:
        case Availability::NoRearPortDiameter:
            return "needs a vented box";
        case Availability::SlotNotComputable:
            return "needs fs and Qts above 0 and a box";
        case Availability::QesNotAboveQts:
        case Availability::OutOfRange:
            break;
    }
    return "out of range";
}

}  // namespace vantor::core
