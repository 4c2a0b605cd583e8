#include "core/response.h"

#include <cmath>

#include "core/number_text.h"

namespace vantor::core {

const std::vector<float>& SweepFrequencies() {
    static const std::vector<float> frequencies = [] {
        std::vector<float> out;
        out.reserve(SweepLength);
        float f = 10.0f;
        while (!(f > 800.0f)) {
            out.push_back(f);
            const double ratio = f < 100.0f ? 1.025 : 1.07;
            f = static_cast<float>(static_cast<double>(f) * ratio);
        }
        return out;
    }();
    return frequencies;
}

bool IsSlotCharted(const DesignState& state, int slot, bool chartChecked) {
    return chartChecked && IsEvaluable(state.DriverValues(), state.BoxIn(slot));
}

// The closed box is taken as the limit of the vented one (A = B = 0), its factor s^2 kept
// in numerator and denominator.
LevelResponse::LevelResponse(const Driver& driver, const Box& box) : fs_(driver.fs) {
    if (!std::holds_alternative<ClosedBox>(box) && !std::holds_alternative<VentedBox>(box)) {
        const ResponseCoefficients r = ResponseCoefficientsOf(driver, box);
        general_ = true;
        pressure_ = r.pressure;
        denominator_ = r.denominator;
        a_ = b_ = c_ = d_ = 0.0;
        return;
    }
    const Polynomial p = ResponseCoefficientsOf(driver, box).FourthOrderDenominator();
    a_ = p[0];
    b_ = p[1];
    c_ = p[2];
    d_ = p[3];
}

float LevelResponse::At(float f) const {
    const double u = static_cast<double>(f) / fs_;
    if (general_) {
        const ImaginaryValue n = ValueAtImaginary(pressure_, u);
        const ImaginaryValue p = ValueAtImaginary(denominator_, u);
        return StoreSingle(
            20.0 * (std::log10(std::hypot(n.re, n.im)) - std::log10(std::hypot(p.re, p.im))));
    }
    const double u2 = u * u;
    const double even = u2 * u2 - c_ * u2 + a_;
    const double odd = d_ * u2 - b_;
    const double oddSquared = u2 * odd * odd;
    const double magnitude = u2 * u2 / std::pow(even * even + oddSquared, 0.5);
    double level = 20.0 * std::log(magnitude) / std::log(10.0);
    if (!std::isfinite(level)) {
        // Only parameters far outside any real driver get here (the squares leave the
        // double range, or the quotient underflows to 0): the same level taken in
        // logarithms, with hypot, which does not overflow. StoreSingle clamps the rest.
        level = 20.0 * (4.0 * std::log10(u) - std::log10(std::hypot(even, std::sqrt(u2) * odd)));
    }
    return StoreSingle(level);
}

float ResponseLevel(const Driver& driver, const Box& box, float f) {
    return LevelResponse(driver, box).At(f);
}

namespace {

bool ChainActsOn(const DesignState& state, int slot) {
    return IsUserSlot(slot) && state.system.filters.Acts();
}

// f3 of the samples: the first rise through -3 dB, interpolated.
void FindF3(BoxResponse& response) {
    float f1 = 0.0f;
    float L1 = 0.0f;
    float f2 = 0.0f;
    float L2 = 0.0f;
    bool found = false;
    bool anyBelow = false;
    for (const Sample& sample : response.samples) {
        const float f = sample.f;
        const float L = sample.L;
        if (L < -3.0f && !found) {
            f1 = f;
            L1 = L;
            anyBelow = true;
        } else if (!found) {
            f2 = f;
            L2 = L;
            found = true;
        }
    }
    if (!found) {
        response.kind = F3Kind::Above800Hz;
    } else if (!anyBelow) {
        response.kind = F3Kind::Below10Hz;
    } else {
        const double df = static_cast<double>(f2) - static_cast<double>(f1);
        const double dL = static_cast<double>(L2) - static_cast<double>(L1);
        response.kind = F3Kind::Crossing;
        response.f3 =
            static_cast<double>(f1) + (df / dL) * (std::fabs(static_cast<double>(L1)) - 3.0);
    }
}

}  // namespace

float ResponseLevel(const DesignState& state, int slot, float f) {
    const float level = ResponseLevel(state.DriverValues(), state.BoxIn(slot), f);
    if (!ChainActsOn(state, slot)) {
        return level;
    }
    const FilterResponse chain = ChainResponse(state.system.filters, f);
    return StoreSingle(static_cast<double>(level) + 20.0 * std::log10(std::abs(chain.h)));
}

std::optional<BoxResponse> EvaluateBox(const DesignState& state, int slot, bool chartChecked) {
    if (!chartChecked) {
        return std::nullopt;
    }
    std::optional<BoxResponse> response = EvaluateBox(state.DriverValues(), state.BoxIn(slot));
    if (!response || !ChainActsOn(state, slot)) {
        return response;
    }
    const std::vector<FilterResponse> chain =
        ChainEvaluator(state.system.filters).AtEach(std::span<const float>(SweepFrequencies()));
    for (std::size_t i = 0; i < response->samples.size(); ++i) {
        Sample& sample = response->samples[i];
        sample.L =
            StoreSingle(static_cast<double>(sample.L) + 20.0 * std::log10(std::abs(chain[i].h)));
    }
    response->f3 = 0.0;
    FindF3(*response);
    return response;
}

std::optional<BoxResponse> EvaluateBox(const Driver& driver, const Box& box) {
    if (!IsEvaluable(driver, box)) {
        return std::nullopt;
    }
    const LevelResponse level(driver, box);
    BoxResponse response;
    response.samples.reserve(SweepLength);
    for (float f : SweepFrequencies()) {
        response.samples.push_back({f, level.At(f)});
    }
    FindF3(response);
    return response;
}

std::string F3Caption(const BoxResponse& response) {
    switch (response.kind) {
        case F3Kind::Below10Hz:
            return "f3 :    < 10 Hz";
        case F3Kind::Above800Hz:
            return "f3 :    > 800 Hz";
        case F3Kind::Crossing:
            break;
    }
    return "f3 :    " + PatternDouble(response.f3, "#.0") + " Hz";
}

}  // namespace vantor::core
