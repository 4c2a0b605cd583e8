// The highest level a box's response reaches at any frequency, not only on the sweep's
// samples: a box tuned or resonating above the sweep has its peak where no sample sees it.
#pragma once

#include "core/design_state.h"

namespace vantor::core {

// The squared magnitude of the response (response.h, with the box losses QL = 7) in
// x = (f / fs)^2 is |H|^2 = x^4 / P(x) with P(x) = (x^2 - C x + A)^2 + x (D x - B)^2
// = x^4 + p3 x^3 + p2 x^2 + p1 x + p0 (Thiele 1971, "Loudspeakers in vented boxes";
// Small 1973, "Vented-box loudspeaker systems", eq. 58 in unnormalised form). Its
// stationary points are the positive roots of 4 P - x P' = p3 x^3 + 2 p2 x^2 + 3 p1 x
// + 4 p0; far above the resonance |H|^2 tends to 1. So the highest level is the largest
// of 0 dB and the levels at those roots, in dB (a double; 0 exactly when the response
// never rises above 0 dB). The box is a volume in litres and a tuning in Hz (0: sealed)
// for the driver's fs, Qts and Vas, which must be above 0 (otherwise 0 is returned).
double HighestLevelDb(const DesignState& driver, float vb, float fb);

// The factors of P above, as the response forms them: with alpha = Vas / Vb and
// h = fb / fs, A = h^2, B = h^2 / Qts + h / QL, C = 1 + alpha + h^2 + h / (QL Qts),
// D = 1 / Qts + h / QL. The driver's fs, Qts and a box volume must be above 0.
struct VentedCoefficients {
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double D = 0.0;
};
VentedCoefficients VentedResponseCoefficients(const DesignState& driver, float vb, float fb);

}  // namespace vantor::core
