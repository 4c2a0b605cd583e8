#include "core/optimiser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "core/alignment.h"
#include "core/highest_level.h"
#include "core/number_text.h"

// How the search finds the optimum.
//
// The f3 of a box is the straight-line interpolation between the two samples that
// straddle -3 dB. Each sample level is a smooth function of (Vb, fb), and where the
// crossing moves from one pair of samples to the next the interpolated f3 equals that
// sample's frequency from both sides, so f3 is continuous and piecewise smooth, with
// kinks where a sample passes -3 dB (plus steps of one float rounding). The peak that
// the limit holds is the highest level at any frequency (HighestLevelDb: the sweep's
// samples would miss the peak of a box resonating between them or above 800 Hz), the
// largest of the response's maxima and 0 dB, also continuous and piecewise smooth.
//
// For a fixed volume, raising fb lifts the response near fb: the peak grows with fb
// and f3 first falls and then, once the box is tuned so high that the response hangs
// below fb, rises again. So along a line of fixed Vb the goal (f3 where the peak limit
// holds, worst where it does not) is unimodal: falling, then either rising or jumping
// to "infeasible" at the fb where the peak reaches the limit. The best tuning of one
// volume therefore lies within one grid cell either side of the best point of a grid
// of fb that is fine compared with the width of that valley, and a golden-section
// search of that bracket converges on it (it needs only comparisons, so the kinks and
// the jump at the limit do no harm). Across volumes, the best f3 of each volume is
// again unimodal (for a vented box it falls as the box grows; for a closed box it
// falls until Qtc = 1/sqrt(2), below which the response droops), and the same coarse
// grid plus golden section finds the best volume. The tests check the answer against
// a fine brute-force grid and against the closed box's closed-form optimum.
//
// Cost: 24 volumes x (32 tunings + 26 golden steps) plus 26 golden steps over volume,
// about 3000 boxes. The search only compares boxes, so each box is screened rather than
// swept (ScreenBox): its samples are computed with ResponseLevel, the designer's own level,
// only where a bound on the response cannot settle them. On the way up to the -3 dB
// crossing every sample that the bound proves to lie below -3 dB is skipped (the crossing
// is the first sample at or above -3 dB and f3 needs only it and the one before); after
// the crossing only the question "is any sample above the limit?" is left, so samples the
// bound proves to lie below the limit are skipped and the sweep stops at the first sample
// above it. A box screens in about a tenth of the samples of a sweep, and the answer is
// measured again in full with MeasureBox.

namespace vantor::core {

namespace {

constexpr int VolumeGrid = 24;
constexpr int TuningGrid = 32;
constexpr int SealedGrid = 48;
constexpr int GoldenSteps = 26;

struct Candidate {
    double x = 0.0;  // the searched variable (litres or Hz)
    BoxMeasures measures;
    float vb = 0.0f;
    float fb = 0.0f;
};

// Minimises over x in [low, high] on a logarithmic scale: a coarse grid, then golden
// section in the two grid cells around the best point. `measure` maps x to a candidate.
template <class Measure>
Candidate Search(double low, double high, int gridPoints, double maxPeakDb, Measure measure) {
    const double logLow = std::log(low);
    const double logHigh = std::log(high);
    std::vector<Candidate> grid;
    grid.reserve(static_cast<std::size_t>(gridPoints));
    std::size_t best = 0;
    for (int i = 0; i < gridPoints; ++i) {
        const double t = gridPoints == 1 ? 1.0 : static_cast<double>(i) / (gridPoints - 1);
        grid.push_back(
            measure(i == gridPoints - 1 ? high : std::exp(logLow + t * (logHigh - logLow))));
        if (BetterBox(grid.back().measures, grid[best].measures, maxPeakDb)) {
            best = grid.size() - 1;
        }
    }
    Candidate champion = grid[best];
    double a = std::log(grid[best == 0 ? 0 : best - 1].x);
    double b = std::log(grid[std::min(best + 1, grid.size() - 1)].x);
    if (!(b > a)) {
        return champion;
    }
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    Candidate c1 = measure(std::exp(x1));
    Candidate c2 = measure(std::exp(x2));
    for (int step = 0; step < GoldenSteps; ++step) {
        for (const Candidate* c : {&c1, &c2}) {
            if (BetterBox(c->measures, champion.measures, maxPeakDb)) {
                champion = *c;
            }
        }
        // Ties (both infeasible, or equal) keep the lower part: infeasibility lies at
        // high tunings, and of equal boxes the smaller is the better answer.
        if (!BetterBox(c2.measures, c1.measures, maxPeakDb)) {
            b = x2;
            x2 = x1;
            c2 = c1;
            x1 = b - ratio * (b - a);
            c1 = measure(std::exp(x1));
        } else {
            a = x1;
            x1 = x2;
            c1 = c2;
            x2 = a + ratio * (b - a);
            c2 = measure(std::exp(x2));
        }
    }
    for (const Candidate* c : {&c1, &c2}) {
        if (BetterBox(c->measures, champion.measures, maxPeakDb)) {
            champion = *c;
        }
    }
    return champion;
}

// A proof that the power response |H|^2 = x^4 / P(x) of one box stays below a power over
// an interval of x = (f / fs)^2, where P(x) = x^4 + p3 x^3 + p2 x^2 + p1 x + p0 is the
// squared magnitude of the response's denominator (the even and odd parts of
// ResponseLevel: (x^2 - C x + A)^2 + x (D x - B)^2, PowerPolynomialOf). Each power of x is
// increasing, so P is at least the sum of its terms each taken at the end of the interval where it
// is least; the same with y = 1/x bounds P / x^4 = 1 + p3 y + p2 y^2 + p1 y^3 + p0 y^4, the tighter
// bound well above the resonance. Either proof will do. Rounding of the bound itself is covered by
// taking off 1e-12 of the sum of the terms' magnitudes.
struct PowerBound {
    double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;

    // Whether |H|^2 < power everywhere in [xa, xb]; ya = 1/xa and yb = 1/xb.
    bool Below(double xa, double xb, double ya, double yb, double power) const {
        constexpr double widen = 1e-12;
        xa *= 1.0 - widen;
        xb *= 1.0 + widen;
        ya *= 1.0 + widen;
        yb *= 1.0 - widen;
        const auto least = [](double c, double atLow, double atHigh) {
            return c >= 0.0 ? c * atLow : c * atHigh;
        };
        const double a2 = xa * xa;
        const double b2 = xb * xb;
        const double t1 = least(p1, xa, xb);
        const double t2 = least(p2, a2, b2);
        const double t3 = least(p3, a2 * xa, b2 * xb);
        const double a4 = a2 * a2;
        const double pLow = p0 + t1 + t2 + t3 + a4 -
                            1e-12 * (p0 + std::fabs(t1) + std::fabs(t2) + std::fabs(t3) + a4);
        if (pLow > 0.0 && b2 * b2 < power * pLow) {
            return true;
        }
        const double yb2 = yb * yb;
        const double ya2 = ya * ya;
        const double c1 = least(p3, yb, ya);
        const double c2 = least(p2, yb2, ya2);
        const double c3 = least(p1, yb2 * yb, ya2 * ya);
        const double c4 = p0 * yb2 * yb2;
        const double qLow = 1.0 + c1 + c2 + c3 + c4 -
                            1e-12 * (1.0 + std::fabs(c1) + std::fabs(c2) + std::fabs(c3) + c4);
        return qLow > 0.0 && 1.0 < power * qLow;
    }
};

// The sweep frequencies and their reciprocals in double, for the bound.
struct SweepTable {
    std::vector<double> f;
    std::vector<double> inverse;
};
const SweepTable& Table() {
    static const SweepTable table = [] {
        SweepTable t;
        for (float f : SweepFrequencies()) {
            t.f.push_back(static_cast<double>(f));
            t.inverse.push_back(1.0 / static_cast<double>(f));
        }
        return t;
    }();
    return table;
}

// The power below which a computed sample level is certainly below `db`: 0.001 dB (plus
// a millionth of the level) under it, far more than the rounding of the level's double
// arithmetic and of its float.
double PowerBelow(double db) {
    const double margin = 1e-3 + 1e-6 * std::fabs(db);
    return std::pow(10.0, (db - margin) / 10.0);
}

// A candidate as BetterBox reads it. A box whose highest level breaks the limit is out
// at once; the others are screened on the sweep for f3. The sample peak is only known
// to be within the limit (the lowest float) or not (NaN, never within); the highest
// level is known, or NaN for a box that is out.
BoxMeasures Ranked(const Driver& driver, float vb, float fb, double maxPeakDb) {
    BoxMeasures m;
    const Box box = BoxOf(vb, fb);
    const float highest = StoreSingle(HighestLevelDb(driver, box));
    if (!(static_cast<double>(highest) <= maxPeakDb)) {
        m.charted = true;
        m.peakDb = std::numeric_limits<float>::quiet_NaN();
        m.highestDb = m.peakDb;
        return m;
    }
    const BoxScreen screen = ScreenBox(driver, box, maxPeakDb);
    m.charted = screen.charted;
    m.f3Kind = screen.f3Kind;
    m.f3 = screen.f3;
    m.firstDb = screen.firstDb;
    m.peakDb = screen.withinLimit ? -FLT_MAX : std::numeric_limits<float>::quiet_NaN();
    m.highestDb = screen.withinLimit ? highest : m.peakDb;
    return m;
}

int Tier(const BoxMeasures& m, double maxPeakDb) {
    if (!m.charted || !(static_cast<double>(m.peakDb) <= maxPeakDb) ||
        !(static_cast<double>(m.highestDb) <= maxPeakDb)) {
        return 3;
    }
    switch (m.f3Kind) {
        case F3Kind::Below10Hz:
            return 0;
        case F3Kind::Crossing:
            return 1;
        case F3Kind::Above800Hz:
            break;
    }
    return 2;
}

}  // namespace

double VolumeFloor(double maxVb) {
    return std::max(0.002, maxVb * 1e-4);
}

TuningRange TuningRangeFor(const Driver& driver, double vb) {
    // From well below fs to well above the closed-box resonance of this volume.
    const double fs = driver.fs;
    const double alpha = static_cast<double>(driver.Vas) / vb;
    return {fs / 8.0, std::min(2000.0, 8.0 * fs * std::sqrt(1.0 + alpha))};
}

BoxScreen ScreenBox(const Driver& driver, const Box& box, double maxPeakDb) {
    BoxScreen screen;
    if (!IsEvaluable(driver, box)) {
        return screen;
    }
    screen.charted = true;
    const std::vector<float>& sweep = SweepFrequencies();
    const int n = static_cast<int>(sweep.size());
    const LevelResponse response(driver, box);
    const auto level = [&](int i) {
        ++screen.levels;
        return response.At(sweep[static_cast<std::size_t>(i)]);
    };

    // The response's coefficients, as ResponseLevel takes them.
    const PowerPolynomial p =
        PowerPolynomialOf(ResponseCoefficientsOf(driver, box).FourthOrderDenominator());
    const PowerBound bound{p.p0, p.p1, p.p2, p.p3};
    const double fs = driver.fs;
    const double invFs = 1.0 / fs;
    const SweepTable& table = Table();
    // Whether every sample from i to last is certainly below the power.
    const auto below = [&](int i, int last, double power) {
        const double ua = table.f[static_cast<std::size_t>(i)] * invFs;
        const double ub = table.f[static_cast<std::size_t>(last)] * invFs;
        const double va = table.inverse[static_cast<std::size_t>(i)] * fs;
        const double vb2 = table.inverse[static_cast<std::size_t>(last)] * fs;
        return bound.Below(ua * ua, ub * ub, va * va, vb2 * vb2, power);
    };

    // The running maximum as MeasureBox takes it: once above the limit it stays there.
    const float first = level(0);
    screen.firstDb = first;
    float peak = first;
    const auto within = [&] { return static_cast<double>(peak) <= maxPeakDb; };
    if (!within()) {
        return screen;
    }

    // Up to the crossing. Samples proven below -3 dB are also within a limit of -3 dB or
    // more; below that every sample is computed.
    const bool skipBelow = maxPeakDb >= -3.0;
    const double belowCrossing = PowerBelow(-3.0);
    int found = -1;
    if (!(first < -3.0f)) {
        found = 0;
        screen.f3Kind = F3Kind::Below10Hz;
    } else {
        int lastIndex = 0;
        float lastLevel = first;
        int span = 16;
        for (int i = 1; i < n;) {
            if (skipBelow) {
                span = std::min(span, n - i);
                if (below(i, i + span - 1, belowCrossing)) {
                    i += span;
                    span *= 2;
                    continue;
                }
                if (span > 1) {
                    span /= 2;
                    continue;
                }
            }
            const float L = level(i);
            peak = std::max(peak, L);
            if (!within()) {
                return screen;
            }
            if (L < -3.0f) {
                lastIndex = i;
                lastLevel = L;
                ++i;
                span = 2;
                continue;
            }
            // The first sample at or above -3 dB and the one before it, interpolated as
            // EvaluateBox does.
            found = i;
            const float f1 = sweep[static_cast<std::size_t>(i - 1)];
            const float L1 = lastIndex == i - 1 ? lastLevel : level(i - 1);
            peak = std::max(peak, L1);
            const float f2 = sweep[static_cast<std::size_t>(i)];
            const float L2 = L;
            const double df = static_cast<double>(f2) - static_cast<double>(f1);
            const double dL = static_cast<double>(L2) - static_cast<double>(L1);
            screen.f3Kind = F3Kind::Crossing;
            screen.f3 =
                static_cast<double>(f1) + (df / dL) * (std::fabs(static_cast<double>(L1)) - 3.0);
            break;
        }
    }
    if (found < 0) {
        screen.f3Kind = F3Kind::Above800Hz;
        screen.withinLimit = within();
        return screen;
    }

    // After the crossing only the peak is left.
    const double belowLimit = PowerBelow(maxPeakDb);
    int span = 4;
    for (int i = found + 1; i < n;) {
        span = std::min(span, n - i);
        if (below(i, i + span - 1, belowLimit)) {
            i += span;
            span *= 2;
            continue;
        }
        if (span > 1) {
            span /= 2;
            continue;
        }
        peak = std::max(peak, level(i));
        if (!within()) {
            return screen;
        }
        ++i;
        span = 2;
    }
    screen.withinLimit = true;
    return screen;
}

bool BetterBox(const BoxMeasures& a, const BoxMeasures& b, double maxPeakDb) {
    const int ta = Tier(a, maxPeakDb);
    const int tb = Tier(b, maxPeakDb);
    if (ta != tb) {
        return ta < tb;
    }
    if (ta == 0) {
        return a.firstDb > b.firstDb;
    }
    if (ta == 1) {
        return a.f3 < b.f3;
    }
    return false;
}

OptimiserResult OptimiseBox(const Driver& driver, const OptimiserRequest& request) {
    OptimiserResult result;
    if (!CheckParameters(driver).AllUsable()) {
        result.reason = "fs, Qts and Vas must be above 0";
        return result;
    }
    const float maxVb = StoreSingle(request.maxVb);
    if (!(maxVb > 0.002f)) {
        result.reason = "The largest box must be above 0.002 litre";
        return result;
    }
    if (!std::isfinite(request.maxPeakDb)) {
        result.reason = "The highest level must be a number";
        return result;
    }
    const double limit = request.maxPeakDb;
    int evaluations = 0;
    auto sealed = [&](double vb) {
        Candidate c;
        c.x = vb;
        c.vb = vb >= static_cast<double>(maxVb) ? maxVb : StoreSingle(vb);
        c.fb = 0.0f;
        c.measures = Ranked(driver, c.vb, c.fb, limit);
        ++evaluations;
        return c;
    };
    auto bestTuning = [&](double vb) {
        const float storedVb = vb >= static_cast<double>(maxVb) ? maxVb : StoreSingle(vb);
        const TuningRange range = TuningRangeFor(driver, storedVb);
        Candidate c = Search(range.low, range.high, TuningGrid, limit, [&](double fb) {
            Candidate t;
            t.x = fb;
            t.vb = storedVb;
            t.fb = StoreSingle(fb);
            t.measures = Ranked(driver, t.vb, t.fb, limit);
            ++evaluations;
            return t;
        });
        c.x = vb;
        return c;
    };
    const double floor = VolumeFloor(maxVb);
    Candidate best = request.kind == BoxKind::Sealed
                         ? Search(floor, maxVb, SealedGrid, limit, sealed)
                         : Search(floor, maxVb, VolumeGrid, limit, bestTuning);
    result.evaluations = evaluations;
    best.measures = MeasureBox(driver, BoxOf(best.vb, best.fb));
    const int tier = Tier(best.measures, limit);
    if (tier == 3) {
        result.reason =
            "No box up to the largest volume keeps its response within the highest level";
        return result;
    }
    if (tier == 2) {
        result.reason = "No box within the limits reaches -3 dB below 800 Hz";
        return result;
    }
    result.found = true;
    result.vb = best.vb;
    result.fb = best.fb;
    result.measures = best.measures;
    return result;
}

}  // namespace vantor::core
