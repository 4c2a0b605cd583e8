// The box optimiser: the box with the lowest f3 that fits the largest volume the user can
// build and whose response rises no more than a chosen level above 0 dB at any
// frequency, and whose f3 lies on the sweep or below it. Every candidate
// is ranked exactly as MeasureBox would rank it (ScreenBox), and the answer is measured
// with MeasureBox, so it is the optimum of the designer's own curve: the same sweep, f3
// interpolation and float rounding.
#pragma once

#include <string>

#include "core/alignments.h"
#include "core/box_model.h"

namespace vantor::core {

struct OptimiserRequest {
    double maxVb = 0.0;      // litres, the largest box
    double maxPeakDb = 1.0;  // dB, the highest level accepted at any frequency
    BoxKind kind = BoxKind::Vented;
};

struct OptimiserResult {
    bool found = false;
    std::string reason;  // when nothing was found: why
    float vb = 0.0f;     // litres
    float fb = 0.0f;     // Hz, 0 for a closed box
    BoxMeasures measures;
    int evaluations = 0;  // boxes measured
};

// The region searched: Vb from VolumeFloor(maxVb) to maxVb; for each Vb, fb over
// TuningRange (vented boxes only).
struct TuningRange {
    double low = 0.0;
    double high = 0.0;
};
double VolumeFloor(double maxVb);
TuningRange TuningRangeFor(const Driver& driver, double vb);

// Orders two measured boxes by the optimiser's goal: a box that breaks the peak limit
// (its highest level at any frequency, or a sample, above it) or cannot be evaluated is
// worst; then f3 above 800 Hz; then a crossing (lower f3 better); best is f3 below 10 Hz
// (higher level at 10 Hz better).
bool BetterBox(const BoxMeasures& a, const BoxMeasures& b, double maxPeakDb);

// What the search needs of one box, as MeasureBox would give it, from as few of the 125
// samples as the answer allows. When withinLimit is true (every sample at or below
// maxPeakDb), f3Kind, f3 and firstDb are bit for bit those of MeasureBox; when it is
// false the sweep stopped at the first sample above the limit and only firstDb is set.
// The peak itself is not known: a box within the limit is measured again for it.
struct BoxScreen {
    bool charted = false;
    bool withinLimit = false;
    F3Kind f3Kind = F3Kind::Above800Hz;
    double f3 = 0.0;
    float firstDb = 0.0f;
    int levels = 0;  // samples computed
};
BoxScreen ScreenBox(const Driver& driver, const Box& box, double maxPeakDb);

OptimiserResult OptimiseBox(const Driver& driver, const OptimiserRequest& request);

}  // namespace vantor::core
