#include "core/highest_level.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/response.h"

namespace vantor::core {

namespace {

// q(x) = c3 x^3 + c2 x^2 + c1 x + c0 and its derivative.
struct Cubic {
    double c3 = 0.0, c2 = 0.0, c1 = 0.0, c0 = 0.0;

    double At(double x) const { return ((c3 * x + c2) * x + c1) * x + c0; }
    double Slope(double x) const { return (3.0 * c3 * x + 2.0 * c2) * x + c1; }
    // The sign of q far out: that of the highest coefficient that is not 0.
    double SignAtInfinity() const {
        for (double c : {c3, c2, c1, c0}) {
            if (c != 0.0) {
                return c > 0.0 ? 1.0 : -1.0;
            }
        }
        return 0.0;
    }
};

bool Opposite(double a, double b) {
    return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0);
}

// The root of q in [lo, hi], where q(lo) and q(hi) have opposite signs: Newton's steps
// kept inside the bracket, bisection when a step would leave it.
double RootBetween(const Cubic& q, double lo, double hi) {
    const double atLo = q.At(lo);
    double x = 0.5 * (lo + hi);
    for (int i = 0; i < 200; ++i) {
        const double value = q.At(x);
        if (value == 0.0) {
            return x;
        }
        if (Opposite(value, atLo)) {
            hi = x;
        } else {
            lo = x;
        }
        const double slope = q.Slope(x);
        double next = slope != 0.0 ? x - value / slope : lo;
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        if (std::fabs(next - x) <= 1e-15 * std::fabs(x) || !(hi > lo)) {
            return next;
        }
        x = next;
    }
    return x;
}

// The positive roots of the derivative 3 c3 x^2 + 2 c2 x + c1, ascending; a root of
// rounding size is as good as any other point, so no care is taken over double roots.
int PositiveSlopeRoots(const Cubic& q, std::array<double, 2>& roots) {
    const double a = 3.0 * q.c3;
    const double b = 2.0 * q.c2;
    const double c = q.c1;
    int n = 0;
    const auto add = [&](double r) {
        if (r > 0.0 && std::isfinite(r)) {
            roots[static_cast<std::size_t>(n++)] = r;
        }
    };
    if (a == 0.0) {
        if (b != 0.0) {
            add(-c / b);
        }
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc >= 0.0) {
            // The two roots without cancellation: t = -(b + sign(b) sqrt(disc)) / 2.
            const double t = -0.5 * (b + std::copysign(std::sqrt(disc), b));
            if (t != 0.0) {
                add(t / a);
                add(c / t);
            } else {
                add(0.0);
            }
        }
    }
    if (n == 2 && roots[0] > roots[1]) {
        std::swap(roots[0], roots[1]);
    }
    return n;
}

}  // namespace

PowerPolynomial PowerPolynomialOf(const Polynomial& fourthOrderDenominator) {
    const double A = fourthOrderDenominator[0];
    const double B = fourthOrderDenominator[1];
    const double C = fourthOrderDenominator[2];
    const double D = fourthOrderDenominator[3];
    return {A * A, B * B - 2.0 * A * C, C * C + 2.0 * A - 2.0 * B * D, D * D - 2.0 * C};
}

namespace {

// The highest level of a passive radiator or bandpass box: their numerators are not sⁿ,
// so the level is searched for, on a fine logarithmic grid of u = f/fs from 10⁻³ to 10³
// and then refined by golden sections around the highest grid point.
double HighestChamberLevelDb(const Driver& driver, const Box& box) {
    if (!IsEvaluable(driver, box)) {
        return 0.0;
    }
    const ResponseCoefficients r = ResponseCoefficientsOf(driver, box);
    const auto levelAt = [&r](double logU) {
        const double u = std::pow(10.0, logU);
        const ImaginaryValue n = ValueAtImaginary(r.pressure, u);
        const ImaginaryValue p = ValueAtImaginary(r.denominator, u);
        const double level =
            20.0 * (std::log10(std::hypot(n.re, n.im)) - std::log10(std::hypot(p.re, p.im)));
        return std::isfinite(level) ? level : -HUGE_VAL;
    };
    constexpr int Steps = 6000;
    constexpr double Low = -3.0;
    constexpr double Step = 6.0 / Steps;
    int best = 0;
    double bestLevel = levelAt(Low);
    for (int i = 1; i <= Steps; ++i) {
        const double level = levelAt(Low + Step * i);
        if (level > bestLevel) {
            bestLevel = level;
            best = i;
        }
    }
    double a = Low + Step * (best - 1);
    double b = Low + Step * (best + 1);
    constexpr double Golden = 0.6180339887498949;
    for (int k = 0; k < 60; ++k) {
        const double x1 = b - Golden * (b - a);
        const double x2 = a + Golden * (b - a);
        if (levelAt(x1) > levelAt(x2)) {
            b = x2;
        } else {
            a = x1;
        }
    }
    const double refined = levelAt(0.5 * (a + b));
    const double highest = std::max(bestLevel, refined);
    // A radiator box tends to 0 dB far above its tuning, as the closed and vented boxes do.
    return r.type == BoxType::PassiveRadiator ? std::max(highest, 0.0) : highest;
}

}  // namespace

double HighestLevelDb(const Driver& driver, const Box& box) {
    const double qts = driver.Qts;
    if (!(driver.fs > 0.0f) || !(qts > 0.0) || !(driver.Vas > 0.0f) || !(VolumeOf(box) > 0.0f)) {
        return 0.0;
    }
    if (!std::holds_alternative<ClosedBox>(box) && !std::holds_alternative<VentedBox>(box)) {
        return HighestChamberLevelDb(driver, box);
    }
    const Polynomial P = ResponseCoefficientsOf(driver, box).FourthOrderDenominator();
    const double A = P[0];
    const double B = P[1];
    const double C = P[2];
    const double D = P[3];
    const PowerPolynomial power = PowerPolynomialOf(P);
    const double p0 = power.p0;
    const double p1 = power.p1;
    const double p2 = power.p2;
    const double p3 = power.p3;
    const Cubic q{p3, 2.0 * p2, 3.0 * p1, 4.0 * p0};

    // 10 log10(x^4 / P(x)), P in its even and odd parts as the level takes it.
    const auto levelAt = [&](double x) {
        const double even = x * x - C * x + A;
        const double odd = D * x - B;
        const double p = even * even + x * odd * odd;
        return 40.0 * std::log10(x) - 10.0 * std::log10(p);
    };

    // q is monotonic between the roots of its derivative; each piece holds at most one
    // root of q. Any point's level is at most the highest, so the pieces' ends count too.
    std::array<double, 2> slopeRoots{};
    const int count = PositiveSlopeRoots(q, slopeRoots);
    double highest = 0.0;
    const auto consider = [&](double x) {
        const double level = levelAt(x);
        if (std::isfinite(level)) {
            highest = std::max(highest, level);
        }
    };
    double lo = 0.0;
    for (int i = 0; i <= count; ++i) {
        double hi = 0.0;
        if (i < count) {
            hi = slopeRoots[static_cast<std::size_t>(i)];
            consider(hi);
            if (Opposite(q.At(lo), q.At(hi))) {
                consider(RootBetween(q, lo, hi));
            }
        } else {
            // The last piece reaches to infinity: a root when q changes sign on the way.
            const double atLo = q.At(lo);
            if (!Opposite(atLo, q.SignAtInfinity())) {
                break;
            }
            hi = std::max(1.0, 2.0 * lo);
            for (int k = 0; k < 2100 && !Opposite(atLo, q.At(hi)); ++k) {
                hi *= 2.0;
            }
            if (Opposite(atLo, q.At(hi)) && std::isfinite(hi)) {
                consider(RootBetween(q, lo, hi));
            }
        }
        lo = hi;
    }
    return highest;
}

}  // namespace vantor::core
