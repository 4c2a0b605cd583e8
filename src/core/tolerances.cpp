#include "core/tolerances.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/response.h"

namespace vantor::core {

std::string_view ToleranceName(ToleranceField field) {
    switch (field) {
        case ToleranceField::Fs:
            return "fs";
        case ToleranceField::Qts:
            return "Qts";
        case ToleranceField::Vas:
            return "Vas";
    }
    return "";
}

std::string_view ToleranceKey(ToleranceField field) {
    switch (field) {
        case ToleranceField::Fs:
            return "TolFs";
        case ToleranceField::Qts:
            return "TolQts";
        case ToleranceField::Vas:
            return "TolVas";
    }
    return "";
}

std::string_view ToleranceOptionName(ToleranceField field) {
    switch (field) {
        case ToleranceField::Fs:
            return "fs";
        case ToleranceField::Qts:
            return "qts";
        case ToleranceField::Vas:
            return "vas";
    }
    return "";
}

std::optional<double>& ToleranceOf(DriverTolerances& tolerances, ToleranceField field) {
    switch (field) {
        case ToleranceField::Qts:
            return tolerances.qts;
        case ToleranceField::Vas:
            return tolerances.vas;
        case ToleranceField::Fs:
            break;
    }
    return tolerances.fs;
}

const std::optional<double>& ToleranceOf(const DriverTolerances& tolerances, ToleranceField field) {
    switch (field) {
        case ToleranceField::Qts:
            return tolerances.qts;
        case ToleranceField::Vas:
            return tolerances.vas;
        case ToleranceField::Fs:
            break;
    }
    return tolerances.fs;
}

std::optional<std::string> ToleranceRefusal(ToleranceField field, double percent) {
    if (percent >= 0.0 && percent <= MaxTolerancePercent) {
        return std::nullopt;
    }
    return "The " + std::string(ToleranceName(field)) + " tolerance must be from 0 to " +
           PlainDouble(MaxTolerancePercent, false) + " %.";
}

std::optional<std::string> TolerancesRefusal(const DriverTolerances& tolerances) {
    for (ToleranceField field : AllToleranceFields) {
        if (const std::optional<double>& value = ToleranceOf(tolerances, field)) {
            if (auto refusal = ToleranceRefusal(field, *value)) {
                return refusal;
            }
        }
    }
    return std::nullopt;
}

namespace {

// The usable spread of one parameter as a fraction: 0 without a tolerance.
double Fraction(const std::optional<double>& percent) {
    if (!percent || !(*percent > 0.0 && *percent <= MaxTolerancePercent)) {
        return 0.0;
    }
    return *percent / 100.0;
}

// The lowest and the highest value of a parameter, or only the nominal one.
std::vector<float> Values(float nominal, const std::optional<double>& percent) {
    const double fraction = Fraction(percent);
    if (fraction == 0.0) {
        return {nominal};
    }
    return {StoreSingle(nominal * (1.0 - fraction)), StoreSingle(nominal * (1.0 + fraction))};
}

bool IsPhase(Quantity q) {
    return q == Quantity::Phase || q == Quantity::ImpedancePhase;
}

// A phase turned by whole turns to within 180° of the nominal one.
double NearNominal(double degrees, double nominal) {
    return degrees - 360.0 * std::round((degrees - nominal) / 360.0);
}

void Widen(Envelope& envelope, const std::vector<double>& values, bool phase,
           const std::vector<double>& nominal) {
    for (std::size_t i = 0; i < values.size() && i < envelope.lowest.size(); ++i) {
        const double value = phase ? NearNominal(values[i], nominal[i]) : values[i];
        envelope.lowest[i] = std::min(envelope.lowest[i], value);
        envelope.highest[i] = std::max(envelope.highest[i], value);
    }
}

}  // namespace

bool HasSpread(const DriverTolerances& tolerances) {
    return Fraction(tolerances.fs) > 0.0 || Fraction(tolerances.qts) > 0.0 ||
           Fraction(tolerances.vas) > 0.0;
}

std::vector<DriverCorner> DriverCorners(const DesignState& state) {
    std::vector<DriverCorner> corners{{state.fs, state.Qts, state.Vas}};
    for (float fs : Values(state.fs, state.tolerances.fs)) {
        for (float qts : Values(state.Qts, state.tolerances.qts)) {
            for (float vas : Values(state.Vas, state.tolerances.vas)) {
                const DriverCorner corner{fs, qts, vas};
                if (std::find(corners.begin(), corners.end(), corner) == corners.end()) {
                    corners.push_back(corner);
                }
            }
        }
    }
    return corners;
}

DesignState WithDriver(const DesignState& state, const DriverCorner& corner) {
    DesignState out = state;
    out.fs = corner.fs;
    out.Qts = corner.Qts;
    out.Vas = corner.Vas;
    return out;
}

DriverDetails CornerDetails(const DriverDetails& details, const DesignState& state,
                            const DriverCorner& corner) {
    DriverDetails out = details;
    if (out.Qes && state.Qts > 0.0f && corner.Qts > 0.0f && corner.Qts != state.Qts) {
        *out.Qes *= static_cast<double>(corner.Qts) / static_cast<double>(state.Qts);
    }
    return out;
}

Envelopes EnvelopesAt(const DesignState& state, const DriverDetails& details, int slot,
                      bool chartChecked, const QuantitySet& wanted,
                      const std::vector<double>& frequencies, double portDiameterMm) {
    Envelopes envelopes;
    if (!HasSpread(state.tolerances) || !IsSlotCharted(state, slot, chartChecked)) {
        return envelopes;
    }
    const std::vector<DriverCorner> corners = DriverCorners(state);
    // One copy of the design, its driver replaced for each corner in turn.
    DesignState unit = state;
    std::array<std::vector<double>, QuantityCount> nominal;
    for (std::size_t n = 0; n < corners.size(); ++n) {
        unit.fs = corners[n].fs;
        unit.Qts = corners[n].Qts;
        unit.Vas = corners[n].Vas;
        QuantitySet asked = wanted;
        if (n > 0) {
            // Only the quantities the nominal driver has are asked of the corners.
            for (Quantity q : AllQuantities) {
                asked[QuantityIndex(q)] = asked[QuantityIndex(q)] && envelopes[QuantityIndex(q)];
            }
            if (asked.none()) {
                break;
            }
        }
        BoxQuantities box = SweepQuantitiesAt(unit, CornerDetails(details, state, corners[n]), slot,
                                              chartChecked, asked, frequencies, portDiameterMm);
        if (!box.response) {
            continue;
        }
        for (Quantity q : AllQuantities) {
            const std::size_t index = QuantityIndex(q);
            QuantityCurve& curve = box.curves[index];
            if (!asked[index] || curve.availability != Availability::Available ||
                curve.values.size() != frequencies.size()) {
                continue;
            }
            if (n == 0) {
                envelopes[index] = Envelope{curve.values, curve.values};
                nominal[index] = std::move(curve.values);
            } else {
                Widen(*envelopes[index], curve.values, IsPhase(q), nominal[index]);
            }
        }
    }
    return envelopes;
}

std::optional<Envelope> EnvelopeAt(Quantity q, const DesignState& state,
                                   const DriverDetails& details, int slot, bool chartChecked,
                                   const std::vector<double>& frequencies, double portDiameterMm) {
    Envelopes envelopes = EnvelopesAt(state, details, slot, chartChecked, QuantitiesOf({q}),
                                      frequencies, portDiameterMm);
    return std::move(envelopes[QuantityIndex(q)]);
}

std::optional<Envelope> LevelEnvelope(const DesignState& state, int slot, bool chartChecked) {
    if (!HasSpread(state.tolerances)) {
        return std::nullopt;
    }
    std::optional<Envelope> envelope;
    DesignState unit = state;
    for (const DriverCorner& corner : DriverCorners(state)) {
        unit.fs = corner.fs;
        unit.Qts = corner.Qts;
        unit.Vas = corner.Vas;
        const std::optional<BoxResponse> response = EvaluateBox(unit, slot, chartChecked);
        if (!response) {
            if (!envelope) {
                return std::nullopt;
            }
            continue;
        }
        if (!envelope) {
            envelope.emplace();
            for (const Sample& sample : response->samples) {
                envelope->lowest.push_back(sample.L);
                envelope->highest.push_back(sample.L);
            }
            continue;
        }
        for (std::size_t i = 0; i < response->samples.size() && i < envelope->lowest.size(); ++i) {
            const double level = response->samples[i].L;
            if (std::isfinite(level)) {
                envelope->lowest[i] = std::min(envelope->lowest[i], level);
                envelope->highest[i] = std::max(envelope->highest[i], level);
            }
        }
    }
    return envelope;
}

std::optional<F3Range> F3RangeOf(const DesignState& state, int slot, bool chartChecked) {
    std::optional<F3Range> range;
    DesignState unit = state;
    for (const DriverCorner& corner : DriverCorners(state)) {
        unit.fs = corner.fs;
        unit.Qts = corner.Qts;
        unit.Vas = corner.Vas;
        const std::optional<BoxResponse> response = EvaluateBox(unit, slot, chartChecked);
        if (!response || response->kind != F3Kind::Crossing || !std::isfinite(response->f3)) {
            return std::nullopt;
        }
        range = range ? F3Range{std::min(range->lowest, response->f3),
                                std::max(range->highest, response->f3)}
                      : F3Range{response->f3, response->f3};
    }
    return range;
}

}  // namespace vantor::core
