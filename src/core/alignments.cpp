#include "core/alignments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "core/alignment.h"
#include "core/highest_level.h"
#include "core/number_text.h"

namespace vantor::core {

BoxMeasures MeasureBox(const Driver& driver, const Box& box) {
    BoxMeasures measures;
    const std::optional<BoxResponse> response = EvaluateBox(driver, box);
    if (!response) {
        return measures;
    }
    measures.charted = true;
    measures.f3Kind = response->kind;
    measures.f3 = response->f3;
    measures.peakDb = response->samples.front().L;
    measures.firstDb = response->samples.front().L;
    for (const Sample& sample : response->samples) {
        measures.peakDb = std::max(measures.peakDb, sample.L);
    }
    measures.highestDb = std::max(StoreSingle(HighestLevelDb(driver, box)), measures.peakDb);
    return measures;
}

NormalisedPolynomial BoxPolynomial(double qts, double ql, double alpha, double h) {
    // The response's D, C, B (A = h^2), with s rescaled so that the constant term is 1.
    const Polynomial response =
        ResponseCoefficientsOf(BoxType::Vented, ResonanceLoss::OfQ(qts), alpha, h, ql).denominator;
    const double root = std::sqrt(h);
    NormalisedPolynomial p;
    p.a1 = response[3] / root;
    p.a2 = response[2] / h;
    // B / h^(3/2) with B's factor h taken out before rounding: (h/Qts + 1/QL) / sqrt(h),
    // the form in which the alignments have always been solved (Match).
    p.a3 = (h / qts + 1.0 / ql) / root;
    return p;
}

MagnitudeCoefficients MagnitudeOf(const NormalisedPolynomial& p) {
    MagnitudeCoefficients m;
    m.A1 = p.a1 * p.a1 - 2.0 * p.a2;
    m.A2 = p.a2 * p.a2 + 2.0 - 2.0 * p.a1 * p.a3;
    m.A3 = p.a3 * p.a3 - 2.0 * p.a2;
    return m;
}

namespace {

constexpr double Sqrt2 = std::numbers::sqrt2;
const double ButterworthA1 = std::sqrt(4.0 + 2.0 * Sqrt2);  // = a3 of B4
constexpr double ButterworthA2 = 2.0 + Sqrt2;

using FamilyTarget = NormalisedPolynomial (*)(double);

// A family member's (a1, a2, a3) is met by the box when, with h taken from the a1
// condition, the a3 condition holds too; alpha then follows from a2. The a1 condition
// (1/QL) x^2 - a1 x + 1/Qts = 0 in x = sqrt(h) has two roots; the smaller is the box
// (the other tunes far above the pass band, h of order (a1 QL)^2).
struct Matched {
    bool valid = false;
    double h = 0.0;
    double alpha = 0.0;
    double residual = 0.0;
};

Matched Match(double qts, double ql, const NormalisedPolynomial& target) {
    Matched m;
    const double disc = target.a1 * target.a1 - 4.0 / (ql * qts);
    if (!(disc >= 0.0) || !(target.a1 > 0.0)) {
        return m;
    }
    const double x = 2.0 / (qts * (target.a1 + std::sqrt(disc)));
    m.h = x * x;
    // a2 solved for alpha; the a3 of the box so tuned (it does not depend on alpha; the
    // square root of h = x^2 is x itself, exactly).
    m.alpha = target.a2 * m.h - 1.0 - m.h * m.h - m.h / (ql * qts);
    m.residual = BoxPolynomial(qts, ql, m.alpha, m.h).a3 - target.a3;
    m.valid = std::isfinite(m.residual) && m.h > 0.0;
    return m;
}

// Finds the family parameter in [low, high] where the a3 condition holds (scan for a
// change of sign, then bisection), taking the first root that gives a positive alpha.
std::optional<VentedSolution> SolveFamily(double qts, double ql, FamilyTarget target, double low,
                                          double high) {
    if (!(qts > 0.0) || !(ql > 0.0)) {
        return std::nullopt;
    }
    constexpr int Steps = 400;
    auto at = [&](double p) { return Match(qts, ql, target(p)); };
    double p0 = low;
    Matched m0 = at(p0);
    for (int i = 1; i <= Steps; ++i) {
        const double p1 = low + (high - low) * i / Steps;
        const Matched m1 = at(p1);
        // A member exactly at the end of the range (B4 between QB3 and SQB3, or C4 and
        // SC4) leaves a residual of rounding size there rather than a change of sign.
        if (i == Steps && m1.valid && m1.alpha > 0.0 && std::fabs(m1.residual) < 1e-12) {
            return VentedSolution{m1.alpha, m1.h, p1};
        }
        if (m0.valid && m1.valid &&
            (m0.residual == 0.0 || (m0.residual < 0.0) != (m1.residual < 0.0))) {
            double a = p0;
            double b = p1;
            double ra = m0.residual;
            if (ra != 0.0) {
                for (int k = 0; k < 200 && b - a > 1e-15 * std::max(1.0, std::fabs(b)); ++k) {
                    const double mid = 0.5 * (a + b);
                    const Matched mm = at(mid);
                    if (!mm.valid) {
                        break;
                    }
                    if ((mm.residual < 0.0) == (ra < 0.0)) {
                        a = mid;
                        ra = mm.residual;
                    } else {
                        b = mid;
                    }
                }
            }
            const double p = ra == 0.0 ? a : 0.5 * (a + b);
            const Matched root = at(p);
            if (root.valid && root.alpha > 0.0) {
                return VentedSolution{root.alpha, root.h, p};
            }
        }
        p0 = p1;
        m0 = m1;
    }
    return std::nullopt;
}

// QB3/SQB3 members by a2: A1 = 0 gives a1 = sqrt(2 a2), A2 = 0 gives a3.
NormalisedPolynomial QuasiButterworthTarget(double a2) {
    const double a1 = std::sqrt(2.0 * a2);
    return {a1, a2, (a2 * a2 + 2.0) / (2.0 * a1)};
}

// C4/SC4 members by k: the low-pass prototype's poles -k sin(t) +- j cos(t),
// t = pi/8 and 3pi/8, turned into the high-pass (reversed polynomial) and scaled so the
// constant term is 1.
NormalisedPolynomial ChebyshevTarget(double k) {
    const double t1 = std::numbers::pi / 8.0;
    const double t2 = 3.0 * std::numbers::pi / 8.0;
    const double b1 = 2.0 * k * std::sin(t1);
    const double c1 = k * k * std::sin(t1) * std::sin(t1) + std::cos(t1) * std::cos(t1);
    const double b2 = 2.0 * k * std::sin(t2);
    const double c2 = k * k * std::sin(t2) * std::sin(t2) + std::cos(t2) * std::cos(t2);
    const double p3 = b1 + b2;
    const double p2 = c1 + c2 + b1 * b2;
    const double p1 = b1 * c2 + b2 * c1;
    const double p0 = c1 * c2;
    return {p1 * std::pow(p0, -0.75), p2 / std::sqrt(p0), p3 * std::pow(p0, -0.25)};
}

NormalisedPolynomial BoomBoxTarget(double zeta) {
    return {4.0 * zeta, 2.0 + 4.0 * zeta * zeta, 4.0 * zeta};
}

}  // namespace

std::optional<VentedSolution> SolveQuasiButterworth(double qts, double ql, bool superFamily) {
    return superFamily ? SolveFamily(qts, ql, QuasiButterworthTarget, 1.0, ButterworthA2)
                       : SolveFamily(qts, ql, QuasiButterworthTarget, ButterworthA2, 40.0);
}

std::optional<VentedSolution> SolveChebyshev(double qts, double ql, bool subFamily) {
    return subFamily ? SolveFamily(qts, ql, ChebyshevTarget, 1.0, 6.0)
                     : SolveFamily(qts, ql, ChebyshevTarget, 0.02, 1.0);
}

std::optional<VentedSolution> SolveBoomBox(double qts, double ql, bool subFamily) {
    const double edge = 1.0 / Sqrt2;
    return subFamily ? SolveFamily(qts, ql, BoomBoxTarget, edge, 6.0)
                     : SolveFamily(qts, ql, BoomBoxTarget, 0.02, edge);
}

double ButterworthQts(double ql) {
    return 1.0 / (ButterworthA1 - 1.0 / ql);
}

double SuperQuasiButterworthEdgeQts(double ql) {
    double lo = ButterworthQts(ql);
    double hi = 2.0;  // far beyond: no member
    if (!SolveQuasiButterworth(lo * 1.000001, ql, true) || SolveQuasiButterworth(hi, ql, true)) {
        return hi;
    }
    lo *= 1.000001;
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (SolveQuasiButterworth(mid, ql, true) ? lo : hi) = mid;
    }
    return hi;
}

double ChebyshevRippleDb(double k) {
    const double v = std::atanh(k);
    const double epsilon = 1.0 / std::sinh(4.0 * v);
    return 10.0 * std::log10(1.0 + epsilon * epsilon);
}

namespace {

// The Qts where the boom-box family stops peaking: zeta = 1/sqrt(2) at h = 1.
double BoomBoxEdgeQts(double ql) {
    return 1.0 / (2.0 * Sqrt2 - 1.0 / ql);
}

const std::array<const char*, 4> ClosedBoxNames = {"Closed Qtc 0.5", "Closed Qtc 0.577",
                                                   "Closed Qtc 0.707", "Closed Qtc 1.0"};

std::string TwoDecimals(double value) {
    return PatternDouble(value, "#0.00");
}

// A Qts that a note compares the driver's with: three decimals, so that a driver's Qts
// of two decimals never reads as the limit itself (0.40 against 0.405).
std::string QtsText(double value) {
    return PatternDouble(value, "#0.000");
}

// A limit as a note gives it to the driver: in three decimals, or in as many more as it
// takes (up to six) to differ from the driver's own Qts, so that a driver just past the
// limit never reads as standing on it ("up to 0.4048" for a Qts of 0.405).
std::string EdgeText(double edge, double qts) {
    static constexpr std::array<const char*, 4> patterns{"#0.000", "#0.0000", "#0.00000",
                                                         "#0.000000"};
    for (const char* pattern : patterns) {
        std::string text = PatternDouble(edge, pattern);
        if (text != PatternDouble(qts, pattern)) {
            return text;
        }
    }
    return PatternDouble(edge, patterns.back());
}

// A row whose box exists but barely peaks (below 0.01 dB) is not said to have a peak.
void DropPeakWording(AlignmentRow& row) {
    static const std::string wording = ", with a peak";
    const std::size_t at = row.note.find(wording);
    if (row.exists && row.peakDb < 0.005f && at != std::string::npos) {
        row.note.erase(at, wording.size());
    }
}

void Measure(const Driver& driver, AlignmentRow& row) {
    const BoxMeasures m = MeasureBox(driver, BoxOf(row.vb, row.fb));
    if (!m.charted) {
        row.exists = false;
        row.note = "The box is too small to evaluate";
        return;
    }
    row.f3Kind = m.f3Kind;
    row.f3 = m.f3;
    row.peakDb = m.peakDb;
    // The criteria of a box no one would build, said first: a narrow column shows the
    // beginning of a note.
    std::vector<std::string> reasons;
    if (static_cast<double>(m.peakDb) > ImpracticalPeakDb) {
        reasons.push_back("peaks above +" + PatternDouble(ImpracticalPeakDb, "#") + " dB");
    }
    if (static_cast<double>(row.vb) > ImpracticalVolumeRatio * static_cast<double>(driver.Vas)) {
        reasons.push_back("box above " + PatternDouble(ImpracticalVolumeRatio, "#") + " x Vas");
    }
    if (!reasons.empty()) {
        std::string said = "Impractical: " + reasons.front();
        for (std::size_t i = 1; i < reasons.size(); ++i) {
            said += ", " + reasons[i];
        }
        row.note = said + ". " + row.note;
    }
}

AlignmentRow Vented(const Driver& driver, const char* name,
                    const std::optional<VentedSolution>& solution, std::string note,
                    std::string missing) {
    AlignmentRow row;
    row.name = name;
    row.kind = BoxKind::Vented;
    if (!solution) {
        row.note = std::move(missing);
        return row;
    }
    row.exists = true;
    row.vb = StoreSingle(static_cast<double>(driver.Vas) / solution->alpha);
    row.fb = StoreSingle(solution->h * static_cast<double>(driver.fs));
    row.note = std::move(note);
    Measure(driver, row);
    return row;
}

}  // namespace

std::vector<AlignmentRow> ClassicAlignments(const Driver& driver) {
    const double ql = BoxLossQ;
    const double qts = driver.Qts;
    const double b4 = ButterworthQts(ql);
    const std::string b4Text = EdgeText(b4, qts);
    const std::string bbText = EdgeText(BoomBoxEdgeQts(ql), qts);
    std::vector<AlignmentRow> rows;

    if (!CheckParameters(driver).AllUsable()) {
        const auto names =
            std::to_array<const char*>({"QB3", "SQB3", "B4", "C4", "SC4", "SBB4", "BB4",
                                        "Keele's Alignment", "Dovan's Alignment"});
        for (const char* name : names) {
            rows.push_back({name, BoxKind::Vented, false, 0, 0, F3Kind::Crossing, 0, 0, 0,
                            "fs, Qts and Vas must be above 0"});
        }
        for (std::size_t i = 0; i < std::size(ClosedBoxQtcs); ++i) {
            const double qtc = ClosedBoxQtcs[i];
            AlignmentRow row;
            row.name = ClosedBoxNames[i];
            row.kind = BoxKind::Sealed;
            row.qtc = qtc;
            row.note = "fs, Qts and Vas must be above 0";
            rows.push_back(row);
        }
        return rows;
    }

    const bool belowB4 = qts <= b4;
    rows.push_back(Vented(driver, "QB3",
                          belowB4 ? SolveQuasiButterworth(qts, ql, false) : std::nullopt,
                          "Quasi-Butterworth 3rd order",
                          "Only for Qts up to " + b4Text + " (B4); above it see SQB3"));
    {
        const std::optional<VentedSolution> sqb3 =
            !belowB4 ? SolveQuasiButterworth(qts, ql, true) : std::nullopt;
        std::string missing = "Only for Qts above " + b4Text + " (B4); below it see QB3";
        if (!belowB4 && !sqb3) {
            const std::string edge = EdgeText(SuperQuasiButterworthEdgeQts(ql), qts);
            missing = "None above Qts " + edge + ", where its box grows without limit";
        }
        rows.push_back(Vented(driver, "SQB3", sqb3,
                              "Super quasi-Butterworth 3rd order, with a peak", missing));
        DropPeakWording(rows.back());
    }
    {
        // B4 is one point: with two unknowns only A1 = A2 = 0 can be met at another Qts
        // (the QB3/SQB3 box), so it is listed when Qts is within 1 % of the B4 Qts.
        const bool near = std::fabs(qts / b4 - 1.0) <= 0.01;
        rows.push_back(Vented(
            driver, "B4", near ? SolveQuasiButterworth(qts, ql, !belowB4) : std::nullopt,
            "Butterworth 4th order, maximally flat", "Only for Qts " + b4Text + " (within 1 %)"));
    }
    {
        const std::optional<VentedSolution> c4 =
            !belowB4 ? SolveChebyshev(qts, ql, false) : std::nullopt;
        const std::string note = c4 ? "Chebyshev 4th order, ripple " +
                                          TwoDecimals(ChebyshevRippleDb(c4->parameter)) + " dB"
                                    : std::string();
        rows.push_back(Vented(driver, "C4", c4, note,
                              belowB4 ? "Only for Qts above " + b4Text + " (B4)"
                                      : std::string("No Chebyshev box for this Qts")));
    }
    rows.push_back(Vented(driver, "SC4", belowB4 ? SolveChebyshev(qts, ql, true) : std::nullopt,
                          "Sub-Chebyshev 4th order",
                          belowB4 ? std::string("No sub-Chebyshev box for this Qts")
                                  : "Only for Qts up to " + b4Text + " (B4)"));
    const bool belowBB = qts <= BoomBoxEdgeQts(ql);
    rows.push_back(Vented(driver, "SBB4", belowBB ? SolveBoomBox(qts, ql, true) : std::nullopt,
                          "Sub-boom-box 4th order, fb = fs",
                          "Only for Qts up to " + bbText + "; above it see BB4"));
    rows.push_back(Vented(driver, "BB4", !belowBB ? SolveBoomBox(qts, ql, false) : std::nullopt,
                          "Boom-box 4th order, fb = fs, with a peak",
                          "Only for Qts above " + bbText + "; below it see SBB4"));
    DropPeakWording(rows.back());

    // The reference boxes exactly as slots 5 and 6 hold them.
    const ReferenceBoxes reference = ReferenceBoxesOf(driver);
    for (int slot : {KeeleBox, DovanBox}) {
        const VentedBox& box = slot == KeeleBox ? reference.keele : reference.dovan;
        AlignmentRow row;
        row.name = slot == KeeleBox ? "Keele's Alignment" : "Dovan's Alignment";
        row.kind = BoxKind::Vented;
        row.exists = true;
        row.vb = box.Vb;
        row.fb = box.fb;
        row.note = slot == KeeleBox ? "Reference box, slot 5" : "Reference box, slot 6";
        Measure(driver, row);
        rows.push_back(row);
    }

    for (std::size_t i = 0; i < std::size(ClosedBoxQtcs); ++i) {
        const double qtc = ClosedBoxQtcs[i];
        AlignmentRow row;
        row.name = ClosedBoxNames[i];
        row.kind = BoxKind::Sealed;
        row.qtc = qtc;
        if (qtc > qts) {
            // Qtc = Qts sqrt(1 + alpha) for the closed box.
            const double ratio = qtc / qts;
            row.exists = true;
            row.vb = StoreSingle(static_cast<double>(driver.Vas) / (ratio * ratio - 1.0));
            row.fb = 0.0f;
            row.note = "Closed box";
            Measure(driver, row);
        } else {
            row.note = "Only for Qts below " + QtsText(qtc);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace vantor::core
