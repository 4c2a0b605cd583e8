// The classic box alignments for a driver: vented boxes solved from the
// response's own fourth-order polynomial (box_model.h) (with the box losses QL = 7 of the
// response), the two reference boxes of slots 5 and 6, and closed boxes of chosen total Q. Every
// box is measured the way the designer measures it: the same sweep, f3 interpolation
// and float rounding.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/response.h"

namespace vantor::core {

enum class BoxKind { Vented, Sealed };

// What the designer would show for one box: f3 (as EvaluateBox finds it) and the
// highest level of the 125 samples; and the highest level at any frequency.
struct BoxMeasures {
    bool charted = false;  // false: the box cannot be evaluated (volume 0.001 l or less)
    F3Kind f3Kind = F3Kind::Crossing;
    double f3 = 0.0;         // Hz, when f3Kind is Crossing
    float peakDb = 0.0f;     // highest sample level, dB
    float firstDb = 0.0f;    // level of the first sample (10 Hz), dB
    float highestDb = 0.0f;  // highest level at any frequency (HighestLevelDb), >= peakDb
};

// Evaluates the driver in the box with EvaluateBox, and its highest level with
// HighestLevelDb.
BoxMeasures MeasureBox(const Driver& driver, const Box& box);

// Normalised coefficients of the response denominator s^4 + a1 s^3 + a2 s^2 + a3 s + 1,
// s scaled to sqrt(fb * fs) (Small 1973, eqs. 22-24): D, C and B of the vented box's
// ResponseCoefficientsOf divided by h^(1/2), h and h^(3/2).
struct NormalisedPolynomial {
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
};
NormalisedPolynomial BoxPolynomial(double qts, double ql, double alpha, double h);

// Coefficients of |H(jw)|^2 = w^8 / (w^8 + A1 w^6 + A2 w^4 + A3 w^2 + 1) (Small 1973,
// eqs. 58-59).
struct MagnitudeCoefficients {
    double A1 = 0.0, A2 = 0.0, A3 = 0.0;
};
MagnitudeCoefficients MagnitudeOf(const NormalisedPolynomial& p);

// A solved vented alignment: alpha = Vas / Vb, h = fb / fs, and the family's own
// parameter (QB3/SQB3: a2; C4/SC4: k; BB4/SBB4: the damping ratio of each section).
struct VentedSolution {
    double alpha = 0.0;
    double h = 0.0;
    double parameter = 0.0;
};

// Families of vented alignments. Each solver returns nothing when the family has no
// member with positive alpha and h for this Qts and QL.
//
// Quasi-Butterworth third order, QB3 (Thiele 1971, "Loudspeakers in vented boxes";
// with losses Small 1973, "Vented-box loudspeaker systems", eqs. 65-66): A1 = A2 = 0,
// A3 = B^2 >= 0. Its continuation with A3 < 0 is Bullock's SQB3 (super quasi-Butterworth,
// Bullock 1981, "Thiele, Small and vented loudspeaker design"), which peaks.
std::optional<VentedSolution> SolveQuasiButterworth(double qts, double ql, bool superFamily);
// Chebyshev equiripple C4 (Thiele 1971) and its continuation below B4, the sub-Chebyshev
// SC4 (Thiele 1971; named and tabulated by Bullock 1981): the high-pass whose poles are
// Butterworth's with real parts scaled by k (k < 1: C4 with ripple, k = 1: B4, k > 1: SC4).
std::optional<VentedSolution> SolveChebyshev(double qts, double ql, bool subFamily);
// Boom-box BB4 (Hoge 1976) and Bullock's sub-boom-box SBB4 (Bullock 1981): two identical
// second-order sections, (s^2 + 2 zeta s + 1)^2; SBB4 is the part without a peak,
// zeta >= 1/sqrt(2). With losses this gives h = 1 and alpha = (1/Qts - 1/QL)^2 / 4.
std::optional<VentedSolution> SolveBoomBox(double qts, double ql, bool subFamily);
// The Qts for which the lossy polynomial is exactly fourth-order Butterworth (B4,
// A1 = A2 = A3 = 0): h = 1 and 1/Qts + 1/QL = sqrt(4 + 2 sqrt 2).
double ButterworthQts(double ql);
// Pass-band ripple in dB of a C4 alignment of parameter k (0 < k < 1).
double ChebyshevRippleDb(double k);
// The Qts above which SQB3 has no member: as Qts rises from the B4 Qts the SQB3 box grows
// (alpha = Vas / Vb falls) and at this Qts alpha reaches 0, a box of no end. Found by
// bisection on where SolveQuasiButterworth(qts, ql, true) stops finding a box.
double SuperQuasiButterworthEdgeQts(double ql);

// A box that exists but that no one would build: a response that rises more than
// ImpracticalPeakDb above 0 dB (more than the -3 dB point lies below it), or a box more
// than ImpracticalVolumeRatio times Vas (it hardly loads the driver, and no room holds it).
inline constexpr double ImpracticalPeakDb = 3.0;
inline constexpr double ImpracticalVolumeRatio = 10.0;

struct AlignmentRow {
    std::string name;  // "QB3", "Keele's Alignment", "Closed Qtc 0.707", ...
    BoxKind kind = BoxKind::Vented;
    bool exists = false;  // false: no such box for this driver; note says why
    float vb = 0.0f;      // litres
    float fb = 0.0f;      // Hz, 0 when sealed
    F3Kind f3Kind = F3Kind::Crossing;
    double f3 = 0.0;      // Hz, when f3Kind is Crossing
    float peakDb = 0.0f;  // highest sample level, dB
    double qtc = 0.0;     // total Q in the box, sealed boxes only
    std::string note;     // what the box is (after why it is impractical), or why it does not exist
};

// The closed-box total Qs listed.
inline constexpr std::array<double, 4> ClosedBoxQtcs = {0.5, 0.577, 0.707, 1.0};

// Every alignment for the driver (fs, Qts, Vas all above 0, or every row is listed as
// not existing): QB3, SQB3, B4, C4, SC4, SBB4, BB4, Keele's and Dovan's Alignments (as
// ComputeAlignments stores them), then the closed boxes.
std::vector<AlignmentRow> ClassicAlignments(const Driver& driver);

}  // namespace vantor::core
