// Low-frequency level response of a driver in a box (box_model.h: a fourth-order vented
// box with box losses QL = 7, second order when closed), sampled on one fixed
// logarithmic sweep; and the same for a slot of the design.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/box_model.h"
#include "core/design_state.h"

namespace vantor::core {

inline constexpr int SweepLength = 125;

struct Sample {
    float f = 0.0f;  // Hz
    float L = 0.0f;  // dB, unclipped
};

// Where the -3 dB point was found.
enum class F3Kind {
    Crossing,   // interpolated between two samples
    Below10Hz,  // the 10 Hz sample is already at or above -3 dB
    Above800Hz  // no sample reaches -3 dB
};

struct BoxResponse {
    std::vector<Sample> samples;  // 125 samples, ascending frequency
    F3Kind kind = F3Kind::Crossing;
    double f3 = 0.0;  // Hz; meaningful only for F3Kind::Crossing
};

// The 125 sweep frequencies: 10 Hz times 1.025 below 100 Hz, times 1.07 above, to 800 Hz.
const std::vector<float>& SweepFrequencies();

// Whether slot i is calculated: chart box checked and the slot's box evaluable
// (IsEvaluable: Vb > 0.001 litre, fb > -1 Hz, and fs and Qts above 0).
bool IsSlotCharted(const DesignState& state, int slot, bool chartChecked);

// The level response of the driver in the box, its coefficients (ResponseCoefficientsOf,
// in the vented form FourthOrderDenominator) formed once for any number of frequencies.
class LevelResponse {
public:
    LevelResponse(const Driver& driver, const Box& box);
    // Level in dB at frequency f (rounded to a 32-bit float): 20 log10 |s^4 / P(s)|, or
    // 20 log10 |pressure(s)/P(s)| for a passive radiator or bandpass box.
    float At(float f) const;

private:
    double a_, b_, c_, d_;
    double fs_;
    // The coefficients of a type other than closed and vented (their own numerator).
    bool general_ = false;
    Polynomial pressure_, denominator_;
};

// The same at one frequency: LevelResponse(driver, box).At(f).
float ResponseLevel(const Driver& driver, const Box& box, float f);
// The same for slot i of the design, with the design's filter chain when it acts on a
// user box (its gain added to the level).
float ResponseLevel(const DesignState& state, int slot, float f);

// The samples and f3 of the driver in the box, or nothing when the box is not evaluable.
std::optional<BoxResponse> EvaluateBox(const Driver& driver, const Box& box);
// The same for a charted slot, or nothing when the slot is not charted. The design's
// filter chain, when it acts, is part of a user box's response: its gain is added to
// each sample (rounded to a 32-bit float) and f3 is found on the sum.
std::optional<BoxResponse> EvaluateBox(const DesignState& state, int slot, bool chartChecked);

// Caption of a user slot's f3 label at the start of a curve pass.
inline constexpr const char* F3ResetCaption = "f3 : ";
// Caption of an f3 label before the first redraw.
inline constexpr const char* F3InitialCaption = "f3 :";

// "f3 :    42.5 Hz", or "f3 :    < 10 Hz" / "f3 :    > 800 Hz" without a crossing.
std::string F3Caption(const BoxResponse& response);

}  // namespace vantor::core
