/*
 * Turns measured impedance curves into driver parameters by fitting a model of one resistance, one
 * inductance and one damped resonance. A curve is checked, turned into weighted samples and read
 * at three points around its peak; that reading starts a damped least-squares search, whose
 * outcome is returned with its residual or refused with a message. The measurement on top runs
 * this fit on the free-air curve and, if the request holds one, on a second curve with the same
 * settings, then takes mass, compliance and force factor from the shift between them. The inner
 * helpers index first and last points and take logarithms unchecked, so the curve check has to
 * come before them. No state is kept between calls.
 */
#include "core/impedance_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/air.h"
#include "core/driver_details.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;

constexpr double Pi = 3.141592653589793;
constexpr double RadiansPerDegree = Pi / 180.0;
// Serves as "nothing found yet" in running minima and as the misfit of a fit that has not been
// evaluated.
constexpr double Infinity = std::numeric_limits<double>::infinity();

std::string Number(double value) {
    return PlainDouble7Zero(value);
}

// Messages count points from 1, so index 0 reads "Point 1: ".
std::string PointText(std::size_t index) {
    return "Point " + std::to_string(index + 1) + ": ";
}

// One point as the fit uses it: the measured impedance as a complex number (its real
// part is the magnitude alone when the curve has no phase) and the point's weight.
struct Sample {
    double frequency = 0.0;
    // Kept beside z because the peak search and the magnitude-only residuals work on it directly.
    double ohms = 0.0;
    Complex z;
    double weight = 0.0;
};

// Each point's share of the curve's span in log frequency (half the distance to each
// neighbour), the shares adding up to 1; equal shares when the span is too narrow to
// divide.
std::vector<Sample> SamplesOf(const ImpedanceCurve& curve) {
    // Needs at least one point and frequencies above 0, since the ends are read and logarithms
    // taken without a check.
    const std::vector<ImpedancePoint>& points = curve.points;
    const std::size_t n = points.size();
    std::vector<Sample> samples(n);
    for (std::size_t k = 0; k < n; ++k) {
        Sample& s = samples[k];
        s.frequency = points[k].frequency;
        s.ohms = points[k].ohms;
        s.z = curve.hasPhase ? std::polar(s.ohms, points[k].phaseDegrees * RadiansPerDegree)
                             : Complex(s.ohms, 0.0);
    }
    const double span = std::log(points.back().frequency) - std::log(points.front().frequency);
    for (std::size_t k = 0; k < n; ++k) {
        // An end point is its own missing neighbour and so gets half of one gap only. Points at
        // 10, 100 and 1000 Hz weigh 1/4, 1/2 and 1/4, which keeps densely sampled stretches from
        // dominating the fit.
        const double below = std::log(points[k == 0 ? 0 : k - 1].frequency);
        const double above = std::log(points[k + 1 == n ? k : k + 1].frequency);
        samples[k].weight = (above - below) / 2.0 / span;
    }
    // A span of 0 has just made the divisions above give infinities or NaN; this overwrites all of
    // those weights. The negated comparison catches a NaN span as well.
    if (!(span > 0.0) || !std::isfinite(span)) {
        for (Sample& s : samples) {
            s.weight = 1.0 / static_cast<double>(n);
        }
    }
    return samples;
}

// The fitted parameters: the logarithms of Re, fs, Qms and Res, and Le in mH.
enum Parameter { LnRe, LnFs, LnQms, LnRes, LeMh };
// Must equal the number of enumerators above, which index every array of this size. The logarithms
// keep four parameters positive and make their steps relative; Le stays linear because 0 is a
// valid value for it.
constexpr int ParameterCount = 5;
using Parameters = std::array<double, ParameterCount>;

// The range each parameter is held in, so that no evaluation leaves the numbers.
struct Bounds {
    Parameters low{};
    Parameters high{};

    // Takes its argument by value and returns the held copy. Each low must not exceed its high, or
    // std::clamp is undefined.
    Parameters Clamped(Parameters p) const {
        for (int i = 0; i < ParameterCount; ++i) {
            p[i] = std::clamp(p[i], low[i], high[i]);
        }
        return p;
    }
};

// The ranges are deliberately far wider than any sensible result: they guard the arithmetic, while
// FitImpedanceCurve judges the outcome afterwards.
Bounds BoundsOf(const std::vector<Sample>& samples, double highestOhms) {
    const double fLow = samples.front().frequency;
    const double fHigh = samples.back().frequency;
    // Keeps the logarithms below finite should the highest magnitude be 0.
    const double ohms = std::max(highestOhms, 1e-300);
    Bounds b;
    b.low[LnRe] = std::log(ohms * 1e-9);
    b.high[LnRe] = std::log(ohms * 1e3);
    // The resonance may wander a factor of 1000 beyond either end of the curve during the search;
    // a final value outside the curve is refused later.
    b.low[LnFs] = std::log(fLow) - std::log(1e3);
    b.high[LnFs] = std::log(fHigh) + std::log(1e3);
    b.low[LnQms] = std::log(1e-3);
    b.high[LnQms] = std::log(1e4);
    b.low[LnRes] = b.low[LnRe];
    b.high[LnRes] = b.high[LnRe];
    b.low[LeMh] = 0.0;
    // The inductance whose reactance at the lowest frequency is 1000 times the highest magnitude;
    // the last factor turns henries into mH. With 50 ohms and 10 Hz that is about 796,000 mH.
    b.high[LeMh] = 1e3 * ohms / (TwoPi * fLow) * 1e3;
    return b;
}

ImpedanceModel ModelOf(const Parameters& p) {
    ImpedanceModel m;
    m.re = std::exp(p[LnRe]);
    m.fs = std::exp(p[LnFs]);
    m.qms = std::exp(p[LnQms]);
    // Follows from Res = Re·Qms/Qes: Re 6, Qms 3 and Res 36 give Qes 0.5.
    m.qes = m.re * m.qms / std::exp(p[LnRes]);
    m.leMh = p[LeMh];
    return m;
}

// The model's impedance at f and its derivatives by each parameter.
struct ModelTerms {
    Complex z;
    std::array<Complex, ParameterCount> dz{};
};

// For the parameters held as logarithms the derivative is by the logarithm, which is the plain
// derivative times the parameter. The impedance formed here has to stay equal to that of
// ImpedanceAt, or the search would follow the slope of a different function than the one Misfit
// measures.
ModelTerms TermsAt(const Parameters& p, double f) {
    const double re = std::exp(p[LnRe]);
    const double fs = std::exp(p[LnFs]);
    const double qms = std::exp(p[LnQms]);
    const double res = std::exp(p[LnRes]);
    const double omega = TwoPi * f;
    const double ratio = f / fs;
    // Is 0 at resonance, where the motional part is Res alone, negative below it and positive
    // above.
    const double detuning = ratio - 1.0 / ratio;
    const Complex jq(0.0, qms);
    const Complex denominator = 1.0 + jq * detuning;
    const Complex motional = res / denominator;
    ModelTerms t;
    t.z = re + Complex(0.0, omega * p[LeMh] * 1e-3) + motional;
    t.dz[LnRe] = re;
    // The motional part is proportional to Res, so its derivative by ln Res is the part itself;
    // the same holds for Re above.
    t.dz[LnRes] = motional;
    t.dz[LnQms] = -motional * (jq * detuning) / denominator;
    // The sign is positive because raising ln fs lowers the detuning by ratio + 1/ratio, and the
    // detuning stands in the denominator.
    t.dz[LnFs] = motional * (jq * (ratio + 1.0 / ratio)) / denominator;
    t.dz[LeMh] = Complex(0.0, omega * 1e-3);
    return t;
}

// The same model as TermsAt without the derivatives, for the many places that need the value only.
Complex ImpedanceAt(const Parameters& p, double f) {
    const double ratio = f / std::exp(p[LnFs]);
    const Complex denominator(1.0, std::exp(p[LnQms]) * (ratio - 1.0 / ratio));
    return std::exp(p[LnRe]) + Complex(0.0, TwoPi * f * p[LeMh] * 1e-3) +
           std::exp(p[LnRes]) / denominator;
}

// The weighted sum of squared differences: of the magnitudes, or of the complex
// impedances.
double Misfit(const Parameters& p, const std::vector<Sample>& samples, bool usePhase) {
    double sum = 0.0;
    for (const Sample& s : samples) {
        const Complex z = ImpedanceAt(p, s.frequency);
        if (usePhase) {
            // std::norm is the squared magnitude, so no square is missing here.
            sum += s.weight * std::norm(z - s.z);
        } else {
            const double d = std::abs(z) - s.ohms;
            sum += s.weight * d * d;
        }
    }
    return sum;
}

// The normal equations JᵀWJ·δ = −JᵀW·r of the free parameters.
struct NormalEquations {
    // The matrix a is JᵀWJ and g is JᵀW·r, which is half the slope of the misfit. The rows and
    // columns of parameters that are not free stay 0.
    std::array<std::array<double, ParameterCount>, ParameterCount> a{};
    std::array<double, ParameterCount> g{};
};

// Adds one real residual and its derivatives; a complex sample needs two calls.
void AddRow(NormalEquations& n, const std::array<double, ParameterCount>& row, double residual,
            double weight, const std::array<bool, ParameterCount>& free) {
    for (int i = 0; i < ParameterCount; ++i) {
        if (!free[i]) {
            continue;
        }
        n.g[i] += weight * row[i] * residual;
        for (int k = 0; k < ParameterCount; ++k) {
            if (free[k]) {
                n.a[i][k] += weight * row[i] * row[k];
            }
        }
    }
}

NormalEquations NormalEquationsAt(const Parameters& p, const std::vector<Sample>& samples,
                                  bool usePhase, const std::array<bool, ParameterCount>& free) {
    NormalEquations n;
    std::array<double, ParameterCount> row{};
    for (const Sample& s : samples) {
        const ModelTerms t = TermsAt(p, s.frequency);
        if (usePhase) {
            // A complex difference counts as two real residuals of the same weight, its real and
            // its imaginary part. Their squares add up to the std::norm term in Misfit, so both
            // describe the same sum.
            const Complex d = t.z - s.z;
            for (int i = 0; i < ParameterCount; ++i) {
                row[i] = t.dz[i].real();
            }
            AddRow(n, row, d.real(), s.weight, free);
            for (int i = 0; i < ParameterCount; ++i) {
                row[i] = t.dz[i].imag();
            }
            AddRow(n, row, d.imag(), s.weight, free);
        } else {
            const double magnitude = std::abs(t.z);
            for (int i = 0; i < ParameterCount; ++i) {
                // The derivative of |z| is Re(conj(z)·dz)/|z|: z = 3 + 4j with dz = j gives 4/5 =
                // 0.8. The divisor cannot be 0, since the motional part's resistive share is never
                // negative and so |z| is at least about Re.
                row[i] = (std::conj(t.z) * t.dz[i]).real() / magnitude;
            }
            AddRow(n, row, magnitude - s.ohms, s.weight, free);
        }
    }
    return n;
}

// Solves the damped system (A + λ·diag A)·δ = −g for the free parameters by Gaussian
// elimination with partial pivoting; nothing when it is singular or not finite.
std::optional<Parameters> DampedStep(const NormalEquations& n, double lambda,
                                     const std::array<bool, ParameterCount>& free) {
    // Packs the free parameters into the first rows and remembers which parameter each row stands
    // for. With Re held, index starts 1, 2, 3, 4 and size is 4.
    std::array<int, ParameterCount> index{};
    int size = 0;
    double largestDiagonal = 0.0;
    for (int i = 0; i < ParameterCount; ++i) {
        if (free[i]) {
            index[size++] = i;
            largestDiagonal = std::max(largestDiagonal, n.a[i][i]);
        }
    }
    // The extra column holds the right-hand side, so that row swaps and eliminations carry it
    // along.
    std::array<std::array<double, ParameterCount + 1>, ParameterCount> m{};
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            m[r][c] = n.a[index[r]][index[c]];
        }
        // A parameter the curve barely sees still gets a little damping.
        const double diagonal = std::max(n.a[index[r]][index[r]], 1e-12 * largestDiagonal);
        // Scaling the damping by each diagonal entry makes it independent of the parameters'
        // units. A small lambda leaves nearly a Gauss–Newton step; a large one shortens the step
        // and turns it towards the descent of each parameter on its own.
        m[r][r] += lambda * diagonal;
        m[r][size] = -n.g[index[r]];
    }
    for (int c = 0; c < size; ++c) {
        int pivot = c;
        for (int r = c + 1; r < size; ++r) {
            if (std::abs(m[r][c]) > std::abs(m[pivot][c])) {
                pivot = r;
            }
        }
        // The comparison is negated so that a NaN pivot is turned down along with 0.
        if (!(std::abs(m[pivot][c]) > 0.0) || !std::isfinite(m[pivot][c])) {
            return std::nullopt;
        }
        std::swap(m[c], m[pivot]);
        for (int r = c + 1; r < size; ++r) {
            const double factor = m[r][c] / m[c][c];
            for (int k = c; k <= size; ++k) {
                m[r][k] -= factor * m[c][k];
            }
        }
    }
    // Parameters left out keep a step of 0, so the caller can add all five entries without looking
    // at which were free. With none free the whole step is 0.
    Parameters step{};
    for (int r = size - 1; r >= 0; --r) {
        double sum = m[r][size];
        for (int k = r + 1; k < size; ++k) {
            sum -= m[r][k] * step[index[k]];
        }
        step[index[r]] = sum / m[r][r];
        if (!std::isfinite(step[index[r]])) {
            return std::nullopt;
        }
    }
    return step;
}

// A misfit that is not finite marks a run whose start could not be evaluated, which
// FitImpedanceCurve tests for.
struct FitOutcome {
    Parameters p{};
    double misfit = Infinity;
    int iterations = 0;
};

// Levenberg–Marquardt from start: each step solves the damped normal equations, is
// kept only when it lowers the misfit (then the damping is relaxed), otherwise the
// damping is raised and the step tried again. It ends after MaxFitIterations steps,
// when a kept step no longer lowers the misfit by a relative 1e-12, or when the damping
// has grown so large that no step is left.
FitOutcome LevenbergMarquardt(Parameters start, const std::vector<Sample>& samples, bool usePhase,
                              const std::array<bool, ParameterCount>& free, const Bounds& bounds) {
    FitOutcome out;
    out.p = bounds.Clamped(start);
    out.misfit = Misfit(out.p, samples, usePhase);
    if (!std::isfinite(out.misfit)) {
        return out;
    }
    // Kept steps divide this by 3, down to 1e-12 at the least, and failed ones multiply it by 10;
    // about twenty failures in a row from here pass 1e16 and end the search.
    double lambda = 1e-3;
    // Depends only on the current point, so it is rebuilt after a kept step and reused while a
    // rejected one is retried with more damping.
    NormalEquations normal = NormalEquationsAt(out.p, samples, usePhase, free);
    // Rejected and unsolvable steps count as iterations too, which bounds the loop; a misfit of
    // exactly 0 leaves nothing to improve.
    while (out.iterations < MaxFitIterations && out.misfit > 0.0) {
        ++out.iterations;
        // A parameter held at a bound that the misfit pushes further out sits this step
        // out, so that the others are not cut short with it.
        std::array<bool, ParameterCount> moving = free;
        for (int i = 0; i < ParameterCount; ++i) {
            // With g above 0 the misfit falls as the parameter decreases, so at the low bound the
            // descent points outside; the high bound is the mirror case.
            if ((out.p[i] <= bounds.low[i] && normal.g[i] > 0.0) ||
                (out.p[i] >= bounds.high[i] && normal.g[i] < 0.0)) {
                moving[i] = false;
            }
        }
        std::optional<Parameters> step = DampedStep(normal, lambda, moving);
        if (!step) {
            lambda *= 10.0;
            if (lambda > 1e16) {
                break;
            }
            continue;
        }
        // No step of a logarithm beyond a factor of e at once.
        double largest = 0.0;
        for (int i = 0; i < ParameterCount; ++i) {
            if (i != LeMh) {
                largest = std::max(largest, std::abs((*step)[i]));
            }
        }
        // Shrinks the whole step, Le's share included, so that its direction is kept: a largest
        // change of 4 scales everything by 0.25. Le is not counted in the maximum, as it is in mH
        // and not a logarithm.
        const double scale = largest > 1.0 ? 1.0 / largest : 1.0;
        Parameters trial = out.p;
        for (int i = 0; i < ParameterCount; ++i) {
            trial[i] += scale * (*step)[i];
        }
        // Clamping comes before the evaluation, so the misfit compared below belongs to exactly
        // the point that may be stored.
        trial = bounds.Clamped(trial);
        const double misfit = Misfit(trial, samples, usePhase);
        if (std::isfinite(misfit) && misfit < out.misfit) {
            const double gain = out.misfit - misfit;
            const double before = out.misfit;
            out.p = trial;
            out.misfit = misfit;
            lambda = std::max(lambda / 3.0, 1e-12);
            // Tested after the step has been stored, so the last small improvement is still part
            // of the outcome.
            if (gain <= 1e-12 * before) {
                break;
            }
            normal = NormalEquationsAt(out.p, samples, usePhase, free);
        } else {
            lambda *= 10.0;
            if (lambda > 1e16) {
                break;
            }
        }
    }
    return out;
}

// The curve's floor: the least magnitude, or the least resistive part when the curve
// has phase (nothing of a driver's impedance is below Re). Not above 0 when the curve
// holds no impedance above 0 ohms.
double FloorOf(const std::vector<Sample>& samples, bool hasPhase) {
    double floor = Infinity;
    double smallestMagnitude = Infinity;
    for (const Sample& s : samples) {
        // Readings of 0 ohms are passed over, as a floor of 0 could not serve as Re.
        if (s.ohms > 0.0) {
            smallestMagnitude = std::min(smallestMagnitude, s.ohms);
        }
        if (hasPhase && s.z.real() > 0.0) {
            floor = std::min(floor, s.z.real());
        }
    }
    // Falls back to the magnitude when there is no phase or when no sample has a resistive part
    // above 0.
    if (!hasPhase || !std::isfinite(floor)) {
        floor = smallestMagnitude;
    }
    return std::isfinite(floor) ? floor : 0.0;
}

// Where the magnitude between samples a and b (one below level, one not) crosses it,
// linearly in log frequency.
double Crossing(const Sample& a, const Sample& b, double level) {
    // The two magnitudes differ, as only one of them is below the level, so the division is
    // defined. From 10 ohms at 20 Hz to 20 ohms at 40 Hz, level 15 gives t = 0.5 and a crossing at
    // 28.3 Hz, the geometric middle.
    const double t = std::clamp((level - a.ohms) / (b.ohms - a.ohms), 0.0, 1.0);
    const double la = std::log(a.frequency);
    return std::exp(la + t * (std::log(b.frequency) - la));
}

// The three-point estimates, or nothing when the curve holds no peak that falls to
// √r0·Re on both sides.
std::optional<ThreePointEstimate> ThreePoints(const std::vector<Sample>& samples, double re) {
    // Works in two passes: it first picks the highest grid point that qualifies as a peak, then
    // refines it and walks outwards to the two crossings.
    const std::size_t n = samples.size();
    // The least magnitude before and after each point.
    std::vector<double> lowestBefore(n, Infinity);
    std::vector<double> lowestAfter(n, Infinity);
    for (std::size_t k = 1; k < n; ++k) {
        lowestBefore[k] = std::min(lowestBefore[k - 1], samples[k - 1].ohms);
    }
    // The decrement sits in the condition so that the unsigned index runs from n - 2 down to 0
    // without wrapping.
    for (std::size_t k = n - 1; k-- > 0;) {
        lowestAfter[k] = std::min(lowestAfter[k + 1], samples[k + 1].ohms);
    }
    std::optional<std::size_t> peak;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double y = samples[k].ohms;
        // Strict on the left but not on the right, so a flat top counts once, at its first point.
        // The loop's limits rule out the end points, which lack a neighbour.
        if (!(y > samples[k - 1].ohms && y >= samples[k + 1].ohms) || y < MinimumPeakRatio * re) {
            continue;
        }
        // Equals √r0·Re: a 54 ohm peak over 6 ohms has r0 = 9 and level 18. Taking the roots
        // separately avoids an overflow of the product.
        const double level = std::sqrt(y) * std::sqrt(re);
        // The curve need not fall below the level right beside the peak, only somewhere on each
        // side. Among equal peaks the first is kept.
        if (lowestBefore[k] < level && lowestAfter[k] < level &&
            (!peak || y > samples[*peak].ohms)) {
            peak = k;
        }
    }
    if (!peak) {
        return std::nullopt;
    }
    const std::size_t k = *peak;
    ThreePointEstimate e;
    e.re = re;
    e.zmax = samples[k].ohms;
    e.fs = samples[k].frequency;
    // The peak between the grid's points: the parabola through the three around it.
    const double x0 = std::log(samples[k - 1].frequency);
    const double x1 = std::log(samples[k].frequency);
    const double x2 = std::log(samples[k + 1].frequency);
    const double y0 = samples[k - 1].ohms;
    const double y1 = samples[k].ohms;
    const double y2 = samples[k + 1].ohms;
    // Divided differences, which allow unevenly spaced points. At x = -1, 0, 1 with 10, 20, 16
    // ohms the slopes are 10 and -4 and the curvature -7, so the top lies at x = 0.214 with 20.32
    // ohms.
    const double d01 = (y1 - y0) / (x1 - x0);
    const double d12 = (y2 - y1) / (x2 - x1);
    const double curvature = (d12 - d01) / (x2 - x0);
    if (curvature < 0.0 && std::isfinite(curvature)) {
        // y = y0 + d01·(x − x0) + curvature·(x − x0)·(x − x1), highest where its slope is 0.
        const double xv = std::clamp((x0 + x1) / 2.0 - d01 / (2.0 * curvature), x0, x2);
        const double yv = y0 + d01 * (xv - x0) + curvature * (xv - x0) * (xv - x1);
        // Accepts the parabola only when it does not lower the peak; otherwise the grid point
        // chosen above stands.
        if (std::isfinite(xv) && std::isfinite(yv) && yv >= y1) {
            e.fs = std::exp(xv);
            e.zmax = yv;
        }
    }
    e.r0 = e.zmax / re;
    const double level = std::sqrt(e.zmax) * std::sqrt(re);
    // Ends at the outermost sample reached without dropping under the level, so a crossing lies
    // between it and the next one out. Dips further away do not matter.
    std::size_t below = k;
    while (below > 0 && samples[below - 1].ohms >= level) {
        --below;
    }
    std::size_t above = k;
    while (above + 1 < n && samples[above + 1].ohms >= level) {
        ++above;
    }
    e.f1 = below > 0 ? Crossing(samples[below - 1], samples[below], level) : samples[0].frequency;
    e.f2 = above + 1 < n ? Crossing(samples[above + 1], samples[above], level)
                         : samples[n - 1].frequency;
    // Interpolation of the peak and of the crossings is done separately, so this makes sure f1 ≤
    // fs ≤ f2.
    e.fs = std::clamp(e.fs, e.f1, e.f2);
    const double width = e.f2 - e.f1;
    // With fs 40 Hz, r0 9 and crossings at 30 and 53.3 Hz, Qms is 40·3/23.3 = 5.14, Qes 5.14/8 =
    // 0.64 and Qts 0.57. A width of 0 falls back to 1, which is enough to start a fit.
    e.qms = width > 0.0 ? e.fs * std::sqrt(e.r0) / width : 1.0;
    // Needs r0 above 1, which rests on MinimumPeakRatio being above 1; so does the logarithm of
    // zmax - floor in FitImpedanceCurve.
    e.qes = e.qms / (e.r0 - 1.0);
    e.qts = e.qms * e.qes / (e.qms + e.qes);
    return e;
}

// Res and Qts are tested too, because a quotient can leave the range of numbers while the stored
// fields are still finite.
bool Finite(const ImpedanceModel& m) {
    return std::isfinite(m.re) && std::isfinite(m.leMh) && std::isfinite(m.fs) &&
           std::isfinite(m.qms) && std::isfinite(m.qes) && std::isfinite(m.Res()) &&
           std::isfinite(m.Qts());
}

CurveFitResult Refused(std::string message) {
    CurveFitResult result;
    result.message = std::move(message);
    return result;
}

// The voice coil's inductance the top of the curve suggests, with the motional part of
// the start taken off.
double StartInductance(const Sample& top, const Parameters& p, bool hasPhase) {
    // With Le set to 0, the model at the top frequency is Re and the motional part alone, which is
    // what has to come off.
    Parameters coil = p;
    coil[LeMh] = 0.0;
    const Complex without = ImpedanceAt(coil, top.frequency);
    const double omega = TwoPi * top.frequency;
    double reactance = 0.0;
    if (hasPhase) {
        reactance = top.z.imag();
    } else {
        const double resistive = without.real();
        // Without phase the reactance comes from |Z|² = R² + X²: 10 ohms over a resistive 6 leaves
        // 8, at 1 kHz about 1.27 mH if the motional reactance is negligible. The maximum covers a
        // top magnitude below the resistive part.
        reactance = std::sqrt(std::max(0.0, top.ohms * top.ohms - resistive * resistive));
    }
    // Above resonance the motional reactance is negative, so subtracting it raises the estimate.
    const double le = (reactance - without.imag()) / omega * 1e3;
    // A negative estimate becomes 0, the lower bound of Le in the search.
    return std::isfinite(le) ? std::max(0.0, le) : 0.0;
}

}  // namespace

// The formula of ImpedanceAt on a finished model, with Res obtained from Re and the two Q's. It
// expects f and the model's fs above 0, as both the ratio and its inverse are used.
std::complex<double> ModelImpedance(const ImpedanceModel& model, double f) {
    const double ratio = f / model.fs;
    const Complex denominator(1.0, model.qms * (ratio - 1.0 / ratio));
    return model.re + Complex(0.0, TwoPi * f * model.leMh * 1e-3) + model.Res() / denominator;
}

// Returns the first problem found, or nothing when the curve can be used. Finiteness is tested
// before any comparison, so that a NaN gets the message that fits it.
std::optional<std::string> CurveProblem(const ImpedanceCurve& curve) {
    const std::vector<ImpedancePoint>& points = curve.points;
    const std::string needed = std::to_string(MinimumFitPoints);
    if (points.empty()) {
        return "The curve holds no points.";
    }
    if (points.size() == 1) {
        return "The curve holds a single point; the fit needs at least " + needed + ".";
    }
    if (points.size() < MinimumFitPoints) {
        return "The curve holds only " + std::to_string(points.size()) +
               " points; the fit needs at least " + needed + ".";
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        const ImpedancePoint& p = points[k];
        if (!std::isfinite(p.frequency)) {
            return PointText(k) + "the frequency is not a number.";
        }
        if (!(p.frequency > 0.0)) {
            return PointText(k) + "the frequency must be greater than 0 Hz.";
        }
        // Strictly rising frequencies are what the weights and the slopes of the peak's parabola
        // rest on: both work with the log distance between neighbours.
        if (k > 0 && !(p.frequency > points[k - 1].frequency)) {
            return PointText(k) + "the frequency must be above the one before it.";
        }
        if (!std::isfinite(p.ohms)) {
            return PointText(k) + "the magnitude is not a number.";
        }
        // A magnitude of 0 is let through, since FloorOf leaves such points out when it looks for
        // Re.
        if (p.ohms < 0.0) {
            return PointText(k) + "the magnitude must not be negative.";
        }
        if (curve.hasPhase && !std::isfinite(p.phaseDegrees)) {
            return PointText(k) + "the phase is not a number.";
        }
    }
    return std::nullopt;
}

// The estimate alone, without a fit. A given re replaces the curve's floor; an unusable curve, an
// unusable re and a missing peak all return nothing.
std::optional<ThreePointEstimate> EstimateThreePoints(const ImpedanceCurve& curve,
                                                      std::optional<double> re) {
    if (CurveProblem(curve) || (re && !(std::isfinite(*re) && *re > 0.0))) {
        return std::nullopt;
    }
    const std::vector<Sample> samples = SamplesOf(curve);
    const double floor = re ? *re : FloorOf(samples, curve.hasPhase);
    if (!(floor > 0.0)) {
        return std::nullopt;
    }
    return ThreePoints(samples, floor);
}

CurveFitResult FitImpedanceCurve(const ImpedanceCurve& curve, const FitSettings& settings) {
    if (std::optional<std::string> problem = CurveProblem(curve)) {
        return Refused(std::move(*problem));
    }
    const std::optional<double>& re = settings.re;
    if (re) {
        if (std::optional<std::string> refusal = DetailRefusal(DetailField::Re, *re, 0.0)) {
            return Refused(std::move(*refusal));
        }
    }
    // The points above the top frequency are removed from a copy; the caller's curve stays whole.
    ImpedanceCurve fitted = curve;
    if (settings.topHz) {
        const double top = *settings.topHz;
        if (!std::isfinite(top) || !(top > 0.0)) {
            return Refused("The top frequency of the fit must be a number greater than 0 Hz.");
        }
        // A point exactly at the top frequency stays. Removing points keeps the rest in order, so
        // only their number has to be checked again.
        std::erase_if(fitted.points, [top](const ImpedancePoint& p) { return p.frequency > top; });
        if (fitted.points.size() < MinimumFitPoints) {
            return Refused("The curve holds " + std::to_string(fitted.points.size()) +
                           " points up to " + Number(top) + " Hz; the fit needs at least " +
                           std::to_string(MinimumFitPoints) + ".");
        }
    }
    const std::vector<Sample> samples = SamplesOf(fitted);
    double highest = 0.0;
    for (const Sample& s : samples) {
        highest = std::max(highest, s.ohms);
    }
    const double floor = re ? *re : FloorOf(samples, curve.hasPhase);
    if (!(floor > 0.0)) {
        return Refused("The curve holds no impedance above 0 ohms.");
    }
    const std::optional<ThreePointEstimate> start = ThreePoints(samples, floor);
    if (!start) {
        return Refused(
            "The curve holds no resonance in its range: its impedance does not rise to a "
            "peak and fall on both sides of it.");
    }

    // A given Re may lie above the whole curve; taking the larger value keeps it under the upper
    // bound, so the clamp there does not shift it.
    const Bounds bounds = BoundsOf(samples, std::max(highest, floor));
    Parameters p{};
    p[LnRe] = std::log(floor);
    p[LnFs] = std::log(start->fs);
    p[LnQms] = std::log(start->qms);
    // Without the coil the peak is Re + Res, so a 54 ohm peak over 6 ohms starts Res at 48.
    p[LnRes] = std::log(start->zmax - floor);
    p[LeMh] = 0.0;
    std::array<bool, ParameterCount> free{};
    free.fill(true);
    // A given Re is held for the whole search; only the other four parameters move.
    free[LnRe] = !re;

    // Two starts for Le: the top of the curve's and none, the better fit kept (on a
    // magnitude alone the top's reactance may be the motional part's as well).
    Parameters fromTop = p;
    fromTop[LeMh] = StartInductance(samples.back(), p, curve.hasPhase);
    FitOutcome best = LevenbergMarquardt(fromTop, samples, curve.hasPhase, free, bounds);
    const FitOutcome other = LevenbergMarquardt(p, samples, curve.hasPhase, free, bounds);
    // The second test is needed because any comparison with NaN is false, which would otherwise
    // keep an unusable first run.
    if (other.misfit < best.misfit || !std::isfinite(best.misfit)) {
        best = other;
    }
    if (!std::isfinite(best.misfit)) {
        return Refused("The fit failed: the model cannot be evaluated on this curve.");
    }

    CurveFit fit;
    fit.model = ModelOf(best.p);
    // Puts back the exact figure, which may have lost its last digits on the way through the
    // logarithm and back.
    if (re) {
        fit.model.re = *re;
    }
    fit.start = *start;
    fit.residualOhm = std::sqrt(best.misfit);
    fit.iterations = best.iterations;
    fit.usedPhase = curve.hasPhase;
    fit.reGiven = re.has_value();
    if (!Finite(fit.model) || !std::isfinite(fit.residualOhm) || !(fit.model.qes > 0.0)) {
        return Refused("The fit failed: its figures leave the range of numbers.");
    }
    const double lowest = samples.front().frequency;
    const double top = samples.back().frequency;
    // The search's bounds reach far past the curve, so a resonance can settle where no point
    // supports it; such a result is refused here.
    if (fit.model.fs < lowest || fit.model.fs > top) {
        return Refused("The fit failed: its resonance, " + Number(fit.model.fs) +
                       " Hz, lies outside the curve's range (" + Number(lowest) + " to " +
                       Number(top) + " Hz).");
    }
    const double height = fit.model.Res();
    // The error is measured against the resonance's height, so the limit works alike for low and
    // high impedance drivers.
    if (fit.residualOhm > MaxResidualShare * height) {
        return Refused("The fit failed: the model leaves " + Number(fit.residualOhm) +
                       " ohms RMS against a resonance " + Number(height) +
                       " ohms high; the curve is too noisy or not a driver's impedance.");
    }
    CurveFitResult result;
    result.ok = true;
    result.fit = fit;
    return result;
}

namespace {

// An empty curve means that the request's own figures were refused; otherwise it tells which curve
// the message is about.
MeasureResult MeasureRefused(std::string message, std::optional<MeasuredCurve> curve) {
    MeasureResult result;
    result.message = std::move(message);
    result.failedCurve = curve;
    return result;
}

// Returns nothing for a usable figure. NaN and infinities are turned down first, so the
// comparisons below see finite numbers only.
std::optional<std::string> FigureRefusal(double value, std::string_view name,
                                         std::string_view unit) {
    const std::string text(name);
    if (!std::isfinite(value)) {
        return text + " must be a number.";
    }
    if (!(value > 0.0)) {
        return text + " must be greater than 0 " + std::string(unit) + ".";
    }
    if (value > FieldMaximum) {
        return text + " must not be greater than " + Number(FieldMaximum) + " " +
               std::string(unit) + ".";
    }
    return std::nullopt;
}

// Links compliance and volume in SI units: Vas = ρc²·Sd²·Cms, with Vas in m³, Sd in m² and Cms in
// m/N. Both methods below use it, in opposite directions.
constexpr double RhoC2 = AirDensity * SpeedOfSound * SpeedOfSound;

// The refusal of the request's own figures, before any curve is looked at.
std::optional<std::string> RequestRefusal(const MeasureRequest& request) {
    if (request.re) {
        if (auto refusal = DetailRefusal(DetailField::Re, *request.re, 0.0)) {
            return refusal;
        }
    }
    if (request.sdCm2) {
        if (auto refusal = DetailRefusal(DetailField::Sd, *request.sdCm2, 0.0)) {
            return refusal;
        }
    }
    if (request.topHz && !(std::isfinite(*request.topHz) && *request.topHz > 0.0)) {
        return "The top frequency of the fit must be a number greater than 0 Hz.";
    }
    if (const auto* mass = std::get_if<AddedMassCurve>(&request.second)) {
        return FigureRefusal(mass->grams, "The added mass", "g");
    }
    if (const auto* box = std::get_if<ClosedBoxCurve>(&request.second)) {
        return FigureRefusal(box->litres, "The test box volume", "l");
    }
    // Reached without a second curve as well, as that request has no further figure to check.
    return std::nullopt;
}

// Mms (kg) and Cms (m/N) into the driver, with Bl from the electrical Q:
// Qes = 2π·fs·Mms·Re/Bl².
void PutMechanics(MeasuredDriver& out, const ImpedanceModel& driver, double mmsKg, double cms) {
    // Results are stored in g and mm/N, while Bl is computed from the SI values. With fs 40 Hz,
    // 0.02 kg, Re 6 and Qes 0.5, Bl is √60.3 = 7.77.
    out.mms = mmsKg * 1e3;
    out.cms = cms * 1e3;
    out.bl = std::sqrt(TwoPi * driver.fs * mmsKg * driver.re / driver.qes);
}

// The added-mass method: fs²/fs'² = (Mms + M)/Mms.
std::optional<std::string> FromAddedMass(const ImpedanceModel& driver, const ImpedanceModel& loaded,
                                         double grams, std::optional<double> sdM2,
                                         MeasuredDriver& out) {
    // Also keeps the shift below above 0, so the division by it gives a positive mass.
    if (!(loaded.fs < driver.fs)) {
        return "The curve with the added mass resonates at " + Number(loaded.fs) +
               " Hz, not below the free-air " + Number(driver.fs) +
               " Hz: an added mass lowers the resonance.";
    }
    const double omegaS = TwoPi * driver.fs;
    // The added mass over Mms: a drop from 40 to 32 Hz gives 1.25² - 1 = 0.5625, so 10 g added
    // means an Mms of 17.8 g.
    const double shift = (driver.fs / loaded.fs) * (driver.fs / loaded.fs) - 1.0;
    const double mmsKg = grams * 1e-3 / shift;
    const double cms = 1.0 / (omegaS * omegaS * mmsKg);
    PutMechanics(out, driver, mmsKg, cms);
    // Mass, compliance and Bl need no cone area; only Vas does, and it stays empty without one.
    if (sdM2) {
        out.vas = RhoC2 * *sdM2 * *sdM2 * cms * 1e3;
    }
    return std::nullopt;
}

// Small's closed-box method: Vas = Vb·((fc·Qec)/(fs·Qes) − 1), the box's air spring
// beside the suspension's, the change of the moving mass (its air load) taken out by
// the ratio of the electrical Q's.
std::optional<std::string> FromTestBox(const ImpedanceModel& driver, const ImpedanceModel& boxed,
                                       double litres, std::optional<double> sdM2,
                                       MeasuredDriver& out) {
    if (!(boxed.fs > driver.fs)) {
        return "The curve in the test box resonates at " + Number(boxed.fs) +
               " Hz, not above the free-air " + Number(driver.fs) +
               " Hz: a closed box raises the resonance.";
    }
    // With fs 40, Qes 0.5, fc 60 and Qec 0.8 this is 48/20 - 1 = 1.4, so a 20 l box gives a Vas of
    // 28 l.
    const double ratio = (boxed.fs * boxed.qes) / (driver.fs * driver.qes) - 1.0;
    // A higher resonance alone is not enough: a lower electrical Q in the box can still bring the
    // product down to that of free air.
    if (!(ratio > 0.0)) {
        return "The curve in the test box gives no compliance: fc·Qec/(fs·Qes) is " +
               Number(ratio + 1.0) + ", not above 1.";
    }
    out.vas = litres * ratio;
    // The mirror of the added-mass case: Vas needs no cone area here, but turning it into Cms, and
    // from there into Mms and Bl, does.
    if (sdM2) {
        const double omegaS = TwoPi * driver.fs;
        const double cms = *out.vas * 1e-3 / (RhoC2 * *sdM2 * *sdM2);
        PutMechanics(out, driver, 1.0 / (omegaS * omegaS * cms), cms);
    }
    return std::nullopt;
}

}  // namespace

MeasureResult MeasureDriver(const MeasureRequest& request) {
    if (std::optional<std::string> refusal = RequestRefusal(request)) {
        return MeasureRefused(std::move(*refusal), std::nullopt);
    }
    // Both curves are fitted with the same settings, so a given Re and top frequency apply to the
    // second one too.
    FitSettings settings;
    settings.re = request.re;
    settings.topHz = request.topHz;
    const CurveFitResult free = FitImpedanceCurve(request.freeAir, settings);
    if (!free.ok) {
        return MeasureRefused(free.message, MeasuredCurve::FreeAir);
    }
    // Refers into free, which lives to the end of the function.
    const ImpedanceModel& driver = free.fit.model;
    MeasureResult result;
    result.freeAir = free.fit;
    // Refers into result, so the helpers below write straight into what is returned; on a refusal
    // the partly filled result is dropped.
    MeasuredDriver& out = result.driver;
    out.fs = driver.fs;
    out.qms = driver.qms;
    out.qes = driver.qes;
    out.qts = driver.Qts();
    out.re = driver.re;
    out.le = driver.leMh;
    out.residualOhm = free.fit.residualOhm;

    const auto* mass = std::get_if<AddedMassCurve>(&request.second);
    const auto* box = std::get_if<ClosedBoxCurve>(&request.second);
    if (mass != nullptr || box != nullptr) {
        const CurveFitResult second =
            FitImpedanceCurve(mass != nullptr ? mass->curve : box->curve, settings);
        if (!second.ok) {
            return MeasureRefused(second.message, MeasuredCurve::Second);
        }
        result.second = second.fit;
        std::optional<double> sdM2;
        if (request.sdCm2) {
            // From cm² to m²: 200 cm² become 0.02.
            sdM2 = *request.sdCm2 * 1e-4;
        }
        std::optional<std::string> refusal =
            mass != nullptr ? FromAddedMass(driver, second.fit.model, mass->grams, sdM2, out)
                            : FromTestBox(driver, second.fit.model, box->litres, sdM2, out);
        if (refusal) {
            return MeasureRefused(std::move(*refusal), MeasuredCurve::Second);
        }
    }
    // The last check on everything derived. Figures that were not obtained are skipped, and 0
    // passes because a fitted Le may be exactly 0.
    for (const MeasuredField& field : MeasuredFields(out)) {
        if (field.value && !(std::isfinite(*field.value) && *field.value >= 0.0)) {
            return MeasureRefused("The measured figures leave the range of numbers.",
                                  result.second ? MeasuredCurve::Second : MeasuredCurve::FreeAir);
        }
    }
    result.ok = true;
    return result;
}

// MeasureDriver checks the ranges through this list, so a new figure has to be added here to be
// covered, and MeasuredFieldCount has to grow with it.
std::array<MeasuredField, MeasuredFieldCount> MeasuredFields(const MeasuredDriver& driver) {
    return {{{"fs", driver.fs},
             {"qms", driver.qms},
             {"qes", driver.qes},
             {"qts", driver.qts},
             {"re", driver.re},
             {"le", driver.le},
             {"vas", driver.vas},
             {"mms", driver.mms},
             {"cms", driver.cms},
             {"bl", driver.bl},
             {"residual_ohm", driver.residualOhm}}};
}

}  // namespace vantor::core
