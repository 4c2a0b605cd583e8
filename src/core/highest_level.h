// The highest level a box's response reaches at any frequency, not only on the sweep's
// samples: a box tuned or resonating above the sweep has its peak where no sample sees it.
#pragma once

#include "core/box_model.h"

namespace vantor::core {

// The squared magnitude of the level response (response.h: the vented polynomial of
// box_model.h, with the box losses QL = 7, a closed box its limit A = B = 0) in
// x = (f / fs)^2 is |H|^2 = x^4 / P(x) with P(x) = (x^2 - C x + A)^2 + x (D x - B)^2
// = x^4 + p3 x^3 + p2 x^2 + p1 x + p0 (Thiele 1971, "Loudspeakers in vented boxes";
// Small 1973, "Vented-box loudspeaker systems", eq. 58 in unnormalised form). Its
// stationary points are the positive roots of 4 P - x P' = p3 x^3 + 2 p2 x^2 + 3 p1 x
// + 4 p0; far above the resonance |H|^2 tends to 1. So the highest level is the largest
// of 0 dB and the levels at those roots, in dB (a double; 0 exactly when the response
// never rises above 0 dB). The driver's fs, Qts and Vas and the box's volume must be
// above 0 (otherwise 0 is returned). A passive radiator or bandpass box's highest level
// is searched for instead (its numerator is not sⁿ); a bandpass box's may be below 0 dB,
// as its response falls on both sides of its band.
double HighestLevelDb(const Driver& driver, const Box& box);

// The coefficients p0..p3 of P(x) above, from the response's A, B, C, D.
struct PowerPolynomial {
    double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;
};
PowerPolynomial PowerPolynomialOf(const Polynomial& fourthOrderDenominator);

}  // namespace vantor::core
