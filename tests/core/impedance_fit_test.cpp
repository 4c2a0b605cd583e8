#include "core/impedance_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;
constexpr double Pi = 3.141592653589793;
constexpr double Rho = 1.18;
constexpr double C = 344.0;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The worked driver: fs 30 Hz, Qts 0.4, Vas 50 l, Re 6.2 ohms, Le 0.5 mH, Sd 214 cm²,
// Qes 0.45, so Qms = Qts·Qes/(Qes − Qts) = 3.6. Its curves come from the driver's
// physical elements, not from the fit's model: Cms from Vas and Sd, Mms from fs and Cms,
// Rms from Qms, and Bl from Qes (9.67 T·m; the data sheet's Bl 9.5 would give Qes 0.466,
// and the impedance follows Qes).
struct Truth {
    double fs = 30.0;
    double qts = 0.4;
    double qes = 0.45;
    double qms = 0.4 * 0.45 / (0.45 - 0.4);
    double vas = 50.0;  // l
    double re = 6.2;
    double leMh = 0.5;
    double sdCm2 = 214.0;

    double OmegaS() const { return 2.0 * Pi * fs; }
    double Sd() const { return sdCm2 * 1e-4; }
    double Cms() const { return vas * 1e-3 / (Rho * C * C * Sd() * Sd()); }  // m/N
    double Mms() const { return 1.0 / (OmegaS() * OmegaS() * Cms()); }       // kg
    double Rms() const { return OmegaS() * Mms() / Qms(); }                  // kg/s
    double Qms() const { return qms; }
    double Bl() const { return std::sqrt(OmegaS() * Mms() * re / qes); }
};

// The driver as a circuit: the coil's resistance and inductance in series with the
// mechanical impedance (Rms, the moving mass, the suspension's and a box's springs)
// seen through the force factor, Z = Re + jωLe + Bl²/Zm.
struct Loading {
    double addedKg = 0.0;
    double boxLitres = 0.0;  // 0: free air
};

Complex DriverImpedance(const Truth& t, const Loading& load, double f) {
    const double omega = 2.0 * Pi * f;
    const Complex jw(0.0, omega);
    Complex mechanical = t.Rms() + jw * (t.Mms() + load.addedKg) + 1.0 / (jw * t.Cms());
    if (load.boxLitres > 0.0) {
        const double boxCompliance = load.boxLitres * 1e-3 / (Rho * C * C * t.Sd() * t.Sd());
        mechanical += 1.0 / (jw * boxCompliance);
    }
    return t.re + jw * (t.leMh * 1e-3) + t.Bl() * t.Bl() / mechanical;
}

// The curve on a log grid, with ±noise relative error on the magnitude and ±noise
// radians on the phase, from a fixed pseudo-random sequence.
ImpedanceCurve MakeCurve(const Truth& t, const Loading& load, bool phase, double noise,
                         double fLow = 10.0, double fHigh = 20000.0, int count = 300) {
    std::minstd_rand random(20240607u);
    const auto next = [&random] {
        return 2.0 * static_cast<double>(random() - std::minstd_rand::min()) /
                   static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) -
               1.0;
    };
    ImpedanceCurve curve;
    curve.hasPhase = phase;
    for (int k = 0; k < count; ++k) {
        const double f = fLow * std::pow(fHigh / fLow, k / static_cast<double>(count - 1));
        const Complex z = DriverImpedance(t, load, f);
        const double magnitude = std::abs(z) * (1.0 + noise * next());
        const double degrees = (std::arg(z) + noise * next()) * 180.0 / Pi;
        curve.points.push_back({f, magnitude, phase ? degrees : 0.0});
    }
    return curve;
}

double RelativeError(double got, double want) {
    return std::abs(got - want) / std::abs(want);
}

// Checks a measured value against the truth and prints the error for the record.
void ExpectNear(const char* name, const std::optional<double>& got, double want, double tolerance) {
    ASSERT_TRUE(got.has_value()) << name;
    const double error = RelativeError(*got, want);
    std::printf("  %-4s %12.6g  (true %-8.6g error %.2e %%)\n", name, *got, want, 100.0 * error);
    EXPECT_LE(error, tolerance) << name << " " << *got << " against " << want;
}

// --- Free air -----------------------------------------------------------------------

struct FreeAirCase {
    const char* name;
    bool phase;
    double noise;
    double tolerance;    // relative, fs, Re
    double qTolerance;   // relative, Qms, Qes, Qts
    double leTolerance;  // relative, Le
    double residual;     // ohms, the most the fit may leave
};
VANTOR_PRINT_CASE(FreeAirCase)

class FreeAirTable : public ::testing::TestWithParam<FreeAirCase> {};

TEST_P(FreeAirTable, RecoversTheDriver) {
    const FreeAirCase& c = GetParam();
    const Truth t;
    MeasureRequest request;
    request.freeAir = MakeCurve(t, {}, c.phase, c.noise);
    const MeasureResult result = MeasureDriver(request);
    ASSERT_TRUE(result.ok) << result.message;
    std::printf("%s:\n", c.name);
    const MeasuredDriver& d = result.driver;
    ExpectNear("fs", d.fs, t.fs, c.tolerance);
    ExpectNear("Re", d.re, t.re, c.tolerance);
    ExpectNear("Qms", d.qms, t.qms, c.qTolerance);
    ExpectNear("Qes", d.qes, t.qes, c.qTolerance);
    ExpectNear("Qts", d.qts, t.qts, c.qTolerance);
    ExpectNear("Le", d.le, t.leMh, c.leTolerance);
    ASSERT_TRUE(d.residualOhm);
    std::printf("  residual %.3g ohms RMS, %d steps\n", *d.residualOhm, result.freeAir.iterations);
    EXPECT_LE(*d.residualOhm, c.residual);
    EXPECT_EQ(result.freeAir.usedPhase, c.phase);
    // One curve gives nothing of the moving mass or the compliance.
    EXPECT_FALSE(d.vas || d.mms || d.cms || d.bl);
    EXPECT_FALSE(result.second);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedDriver, FreeAirTable,
    ::testing::Values(FreeAirCase{"magnitude", false, 0.0, 1e-6, 1e-6, 1e-5, 1e-9},
                      FreeAirCase{"magnitude and phase", true, 0.0, 1e-6, 1e-6, 1e-5, 1e-9},
                      FreeAirCase{"magnitude with 1 percent noise", false, 0.01, 0.005, 0.03, 0.03,
                                  0.2},
                      FreeAirCase{"magnitude and phase with 1 percent noise", true, 0.01, 0.005,
                                  0.03, 0.03, 0.3}),
    testing::CaseName());

TEST(ImpedanceFit, StartsFromTheThreePointEstimates) {
    const Truth t;
    const CurveFitResult fit = FitImpedanceCurve(MakeCurve(t, {}, false, 0.0));
    ASSERT_TRUE(fit.ok) << fit.message;
    const ThreePointEstimate& e = fit.fit.start;
    // Zmax = Re + Res = Re·(1 + Qms/Qes) at fs; f1·f2 = fs² for the resonance alone.
    EXPECT_NEAR(e.zmax, t.re * (1.0 + t.qms / t.qes), 0.05);
    EXPECT_NEAR(e.r0, 1.0 + t.qms / t.qes, 0.05);
    EXPECT_NEAR(e.fs, t.fs, 0.1);
    EXPECT_NEAR(std::sqrt(e.f1 * e.f2), t.fs, 0.1);
    EXPECT_LT(e.f1, t.fs);
    EXPECT_GT(e.f2, t.fs);
    // The floor of the magnitude lies just above Re.
    EXPECT_GE(e.re, t.re);
    EXPECT_LE(e.re, t.re * 1.01);
    EXPECT_NEAR(e.qms, t.qms, 0.02 * t.qms);
    EXPECT_NEAR(e.qes, t.qes, 0.02 * t.qes);
    EXPECT_NEAR(e.qts, t.qts, 0.02 * t.qts);
    EXPECT_LE(fit.fit.iterations, MaxFitIterations);
}

TEST(ImpedanceFit, TakesTheResonanceNotTheCoilsRiseAtTheTop) {
    // Up to 20 kHz the coil's 0.5 mH rises above the resonance's peak.
    const Truth t;
    const ImpedanceCurve curve = MakeCurve(t, {}, false, 0.0);
    ASSERT_GT(curve.points.back().ohms, t.re * (1.0 + t.qms / t.qes));
    const CurveFitResult fit = FitImpedanceCurve(curve);
    ASSERT_TRUE(fit.ok) << fit.message;
    EXPECT_NEAR(fit.fit.start.fs, t.fs, 0.1);
    EXPECT_NEAR(fit.fit.model.fs, t.fs, 1e-6);
}

TEST(ImpedanceFit, HoldsAGivenRe) {
    const Truth t;
    const ImpedanceCurve curve = MakeCurve(t, {}, true, 0.0);
    const CurveFitResult exact = FitImpedanceCurve(curve, {t.re, {}});
    ASSERT_TRUE(exact.ok) << exact.message;
    EXPECT_TRUE(exact.fit.reGiven);
    EXPECT_EQ(exact.fit.model.re, t.re);
    EXPECT_NEAR(exact.fit.model.fs, t.fs, 1e-6);
    EXPECT_NEAR(exact.fit.model.qes, t.qes, 1e-6);
    // A given Re a little off is kept, and the fit shows what it costs.
    const CurveFitResult off = FitImpedanceCurve(curve, {6.0, {}});
    ASSERT_TRUE(off.ok) << off.message;
    EXPECT_EQ(off.fit.model.re, 6.0);
    EXPECT_GT(off.fit.residualOhm, 0.01);
    EXPECT_NEAR(off.fit.model.fs, t.fs, 0.3);
}

TEST(ImpedanceFit, WeighsAPointByItsShareOfTheLogSpan) {
    // A linear grid of 2 Hz steps puts nearly every point far above the resonance; the
    // curve with noise still gives the driver.
    const Truth t;
    std::minstd_rand random(7u);
    ImpedanceCurve curve;
    for (double f = 4.0; f <= 4000.0; f += 2.0) {
        const double e = 0.02 * static_cast<double>(random() - std::minstd_rand::min()) /
                             static_cast<double>(std::minstd_rand::max()) -
                         0.01;
        curve.points.push_back({f, std::abs(DriverImpedance(t, {}, f)) * (1.0 + e), 0.0});
    }
    const CurveFitResult fit = FitImpedanceCurve(curve);
    ASSERT_TRUE(fit.ok) << fit.message;
    EXPECT_NEAR(fit.fit.model.fs, t.fs, 0.005 * t.fs);
    EXPECT_NEAR(fit.fit.model.qms, t.qms, 0.03 * t.qms);
    EXPECT_NEAR(fit.fit.model.qes, t.qes, 0.03 * t.qes);
}

// A voice coil with eddy-current losses: 0.3 mH in series with 4 ohms parallel to
// 0.8 mH (its resistance rises and its inductance falls with frequency), which the
// model's one Le cannot follow up to 20 kHz.
ImpedanceCurve LossyCoilCurve(bool phase) {
    const Truth t;
    ImpedanceCurve curve;
    curve.hasPhase = phase;
    for (int k = 0; k < 300; ++k) {
        const double f = 10.0 * std::pow(2000.0, k / 299.0);
        const Complex jw(0.0, 2.0 * Pi * f);
        const Complex coil = jw * 0.3e-3 + 1.0 / (1.0 / 4.0 + 1.0 / (jw * 0.8e-3));
        const Complex z = DriverImpedance(t, {}, f) - jw * (t.leMh * 1e-3) + coil;
        curve.points.push_back({f, std::abs(z), std::arg(z) * 180.0 / Pi});
    }
    return curve;
}

TEST(ImpedanceFit, FitsUpToATopFrequencyWhereTheCoilIsNoInductor) {
    const Truth t;
    for (bool phase : {false, true}) {
        const ImpedanceCurve curve = LossyCoilCurve(phase);
        const CurveFitResult whole = FitImpedanceCurve(curve);
        ASSERT_TRUE(whole.ok) << whole.message;
        EXPECT_GT(RelativeError(whole.fit.model.re, t.re), 0.2) << phase;
        const CurveFitResult low = FitImpedanceCurve(curve, {{}, 10.0 * t.fs});
        ASSERT_TRUE(low.ok) << low.message;
        const ImpedanceModel& m = low.fit.model;
        EXPECT_LE(RelativeError(m.fs, t.fs), 0.002) << phase;
        EXPECT_LE(RelativeError(m.qms, t.qms), 0.01) << phase;
        EXPECT_LE(RelativeError(m.re, t.re), 0.05) << phase;
        EXPECT_LE(RelativeError(m.qes, t.qes), 0.06) << phase;
    }
    // Too few points left below the top frequency.
    const CurveFitResult few = FitImpedanceCurve(LossyCoilCurve(false), {{}, 11.0});
    EXPECT_FALSE(few.ok);
    EXPECT_EQ(few.message, "The curve holds 4 points up to 11 Hz; the fit needs at least 10.");
    const CurveFitResult zero = FitImpedanceCurve(LossyCoilCurve(false), {{}, 0.0});
    EXPECT_EQ(zero.message, "The top frequency of the fit must be a number greater than 0 Hz.");
}

TEST(ImpedanceFit, TheModelIsTheFittedCurve) {
    const Truth t;
    const CurveFitResult fit = FitImpedanceCurve(MakeCurve(t, {}, true, 0.0));
    ASSERT_TRUE(fit.ok) << fit.message;
    for (double f : {5.0, 30.0, 95.0, 1000.0, 15000.0}) {
        const Complex want = DriverImpedance(t, {}, f);
        EXPECT_NEAR(std::abs(ModelImpedance(fit.fit.model, f) - want), 0.0, 1e-6 * std::abs(want))
            << f;
    }
}

// --- The second curve ---------------------------------------------------------------

struct SecondCase {
    const char* name;
    bool boxTest;  // else the added mass
    bool phase;
    double noise;
    double tolerance;  // relative, Vas, Mms, Cms, Bl
};
VANTOR_PRINT_CASE(SecondCase)

class SecondCurveTable : public ::testing::TestWithParam<SecondCase> {};

constexpr double AddedGrams = 20.0;
constexpr double TestBoxLitres = 20.0;

MeasureRequest SecondRequest(const Truth& t, bool boxTest, bool phase, double noise) {
    MeasureRequest request;
    request.freeAir = MakeCurve(t, {}, phase, noise);
    request.sdCm2 = t.sdCm2;
    if (boxTest) {
        Loading box;
        box.boxLitres = TestBoxLitres;
        request.second = ClosedBoxCurve{TestBoxLitres, MakeCurve(t, box, phase, noise)};
    } else {
        Loading mass;
        mass.addedKg = AddedGrams * 1e-3;
        request.second = AddedMassCurve{AddedGrams, MakeCurve(t, mass, phase, noise)};
    }
    return request;
}

TEST_P(SecondCurveTable, RecoversTheMovingMassAndTheCompliance) {
    const SecondCase& c = GetParam();
    const Truth t;
    const MeasureResult result = MeasureDriver(SecondRequest(t, c.boxTest, c.phase, c.noise));
    ASSERT_TRUE(result.ok) << result.message;
    std::printf("%s:\n", c.name);
    const MeasuredDriver& d = result.driver;
    ExpectNear("fs", d.fs, t.fs, c.tolerance);
    ExpectNear("Qts", d.qts, t.qts, c.tolerance * 3);
    ExpectNear("Vas", d.vas, t.vas, c.tolerance);
    ExpectNear("Mms", d.mms, t.Mms() * 1e3, c.tolerance);
    ExpectNear("Cms", d.cms, t.Cms() * 1e3, c.tolerance);
    ExpectNear("Bl", d.bl, t.Bl(), c.tolerance);
    ASSERT_TRUE(result.second);
    // The second curve's resonance: fs·√(Mms/(Mms + M)), or fs·√(1 + Vas/Vb).
    const double loaded = c.boxTest ? t.fs * std::sqrt(1.0 + t.vas / TestBoxLitres)
                                    : t.fs * std::sqrt(t.Mms() / (t.Mms() + AddedGrams * 1e-3));
    std::printf("  second curve's resonance %.6g Hz (true %.6g), residual %.3g ohms\n",
                result.second->model.fs, loaded, result.second->residualOhm);
    EXPECT_NEAR(result.second->model.fs, loaded, c.tolerance * loaded);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedDriver, SecondCurveTable,
    ::testing::Values(
        SecondCase{"20 g added", false, false, 0.0, 1e-6},
        SecondCase{"20 g added with phase", false, true, 0.0, 1e-6},
        SecondCase{"20 g added with 1 percent noise", false, false, 0.01, 0.03},
        SecondCase{"20 g added with phase and 1 percent noise", false, true, 0.01, 0.03},
        SecondCase{"20 l closed box", true, false, 0.0, 1e-6},
        SecondCase{"20 l closed box with phase", true, true, 0.0, 1e-6},
        SecondCase{"20 l closed box with 1 percent noise", true, false, 0.01, 0.05},
        SecondCase{"20 l closed box with phase and 1 percent noise", true, true, 0.01, 0.05}),
    testing::CaseName());

TEST(MeasureDriver, GivesWithoutSdWhatNeedsNoSd) {
    const Truth t;
    MeasureRequest mass = SecondRequest(t, false, false, 0.0);
    mass.sdCm2.reset();
    const MeasureResult withMass = MeasureDriver(mass);
    ASSERT_TRUE(withMass.ok) << withMass.message;
    EXPECT_FALSE(withMass.driver.vas);
    EXPECT_NEAR(*withMass.driver.mms, t.Mms() * 1e3, 1e-4);
    EXPECT_NEAR(*withMass.driver.cms, t.Cms() * 1e3, 1e-7);
    EXPECT_NEAR(*withMass.driver.bl, t.Bl(), 1e-5);

    MeasureRequest box = SecondRequest(t, true, false, 0.0);
    box.sdCm2.reset();
    const MeasureResult inBox = MeasureDriver(box);
    ASSERT_TRUE(inBox.ok) << inBox.message;
    EXPECT_NEAR(*inBox.driver.vas, t.vas, 1e-4);
    EXPECT_FALSE(inBox.driver.mms || inBox.driver.cms || inBox.driver.bl);
}

TEST(MeasureDriver, ListsItsFieldsInTheOrderOfTheObject) {
    MeasuredDriver d;
    d.fs = 30.0;
    d.bl = 9.5;
    d.residualOhm = 0.1;
    const auto fields = MeasuredFields(d);
    const char* keys[] = {"fs",  "qms", "qes", "qts", "re",          "le",
                          "vas", "mms", "cms", "bl",  "residual_ohm"};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        EXPECT_EQ(fields[k].key, keys[k]);
    }
    EXPECT_EQ(fields[0].value, 30.0);
    EXPECT_FALSE(fields[1].value);
    EXPECT_EQ(fields[9].value, 9.5);
    EXPECT_EQ(fields[10].value, 0.1);
}

// --- Refusals -----------------------------------------------------------------------

ImpedanceCurve WorkedCurve() {
    return MakeCurve(Truth{}, {}, true, 0.0);
}

ImpedanceCurve Changed(const std::function<void(ImpedanceCurve&)>& change) {
    ImpedanceCurve curve = WorkedCurve();
    change(curve);
    return curve;
}

ImpedanceCurve Flat(double ohms) {
    ImpedanceCurve curve;
    for (int k = 0; k < 50; ++k) {
        curve.points.push_back({10.0 + 10.0 * k, ohms, 0.0});
    }
    return curve;
}

struct RefusalCase {
    const char* name;
    MeasureRequest request;
    const char* message;  // the whole message, or its start when it ends in "..."
    std::optional<MeasuredCurve> curve;
};
VANTOR_PRINT_CASE(RefusalCase)

class CurveRefusalTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CurveRefusalTable, SaysWhyAndGivesNothing) {
    const RefusalCase& c = GetParam();
    const MeasureResult result = MeasureDriver(c.request);
    EXPECT_FALSE(result.ok);
    const std::string want = c.message;
    if (want.size() > 3 && want.ends_with("...")) {
        EXPECT_EQ(result.message.substr(0, want.size() - 3), want.substr(0, want.size() - 3))
            << result.message;
    } else {
        EXPECT_EQ(result.message, want);
    }
    EXPECT_EQ(result.failedCurve, c.curve);
    EXPECT_EQ(result.driver, MeasuredDriver{});
}

MeasureRequest FreeAir(ImpedanceCurve curve) {
    MeasureRequest request;
    request.freeAir = std::move(curve);
    return request;
}

MeasureRequest WithSecond(std::variant<std::monostate, AddedMassCurve, ClosedBoxCurve> second) {
    MeasureRequest request = FreeAir(WorkedCurve());
    request.second = std::move(second);
    return request;
}

MeasureRequest WithFigures(std::optional<double> re, std::optional<double> sd) {
    MeasureRequest request = FreeAir(WorkedCurve());
    request.re = re;
    request.sdCm2 = sd;
    return request;
}

// A curve of pseudo-random magnitudes between 1 and 100 ohms.
ImpedanceCurve Noise() {
    std::minstd_rand random(99u);
    ImpedanceCurve curve;
    for (int k = 0; k < 200; ++k) {
        const double u = static_cast<double>(random()) / static_cast<double>(random.max());
        curve.points.push_back({10.0 * std::pow(1.03, k), 1.0 + 99.0 * u, 0.0});
    }
    return curve;
}

constexpr auto FreeAirCurve = MeasuredCurve::FreeAir;
constexpr auto SecondCurve = MeasuredCurve::Second;
const Loading InBox{0.0, TestBoxLitres};
const Loading WithMass{AddedGrams * 1e-3, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveRefusalTable,
    ::testing::Values(
        RefusalCase{"no points", FreeAir({}), "The curve holds no points.", FreeAirCurve},
        RefusalCase{"a single point", FreeAir({{{30.0, 50.0, 0.0}}, false}),
                    "The curve holds a single point; the fit needs at least 10.", FreeAirCurve},
        RefusalCase{"too few points",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points.resize(9); })),
                    "The curve holds only 9 points; the fit needs at least 10.", FreeAirCurve},
        RefusalCase{"a frequency NaN",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points[4].frequency = Nan; })),
                    "Point 5: the frequency is not a number.", FreeAirCurve},
        RefusalCase{"a frequency 0",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points[0].frequency = 0.0; })),
                    "Point 1: the frequency must be greater than 0 Hz.", FreeAirCurve},
        RefusalCase{"frequencies out of order", FreeAir(Changed([](ImpedanceCurve& c) {
                        std::swap(c.points[6].frequency, c.points[7].frequency);
                    })),
                    "Point 8: the frequency must be above the one before it.", FreeAirCurve},
        RefusalCase{"a frequency twice", FreeAir(Changed([](ImpedanceCurve& c) {
                        c.points[3].frequency = c.points[2].frequency;
                    })),
                    "Point 4: the frequency must be above the one before it.", FreeAirCurve},
        RefusalCase{"a magnitude infinite",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points[10].ohms = Inf; })),
                    "Point 11: the magnitude is not a number.", FreeAirCurve},
        RefusalCase{"a magnitude negative",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points[2].ohms = -6.0; })),
                    "Point 3: the magnitude must not be negative.", FreeAirCurve},
        RefusalCase{"a phase NaN",
                    FreeAir(Changed([](ImpedanceCurve& c) { c.points[20].phaseDegrees = Nan; })),
                    "Point 21: the phase is not a number.", FreeAirCurve},
        RefusalCase{"only above the resonance",
                    FreeAir(MakeCurve(Truth{}, {}, false, 0.0, 60.0, 20000.0)),
                    "The curve holds no resonance in its range: its impedance does not rise to "
                    "a peak and fall on both sides of it.",
                    FreeAirCurve},
        RefusalCase{"only below the resonance",
                    FreeAir(MakeCurve(Truth{}, {}, true, 0.0, 2.0, 25.0)),
                    "The curve holds no resonance in its range: its impedance does not rise to "
                    "a peak and fall on both sides of it.",
                    FreeAirCurve},
        RefusalCase{"a resistor", FreeAir(Flat(8.0)),
                    "The curve holds no resonance in its range: its impedance does not rise to "
                    "a peak and fall on both sides of it.",
                    FreeAirCurve},
        RefusalCase{"nothing above 0 ohms", FreeAir(Flat(0.0)),
                    "The curve holds no impedance above 0 ohms.", FreeAirCurve},
        RefusalCase{"noise", FreeAir(Noise()), "The fit failed: the model leaves ...",
                    FreeAirCurve},
        RefusalCase{"Re zero", WithFigures(0.0, 214.0), "Re must be greater than 0.", std::nullopt},
        RefusalCase{"Re NaN", WithFigures(Nan, 214.0), "Re must be a number.", std::nullopt},
        RefusalCase{"Sd negative", WithFigures(6.2, -214.0), "Sd must be greater than 0.",
                    std::nullopt},
        RefusalCase{"added mass zero", WithSecond(AddedMassCurve{0.0, WorkedCurve()}),
                    "The added mass must be greater than 0 g.", std::nullopt},
        RefusalCase{"added mass infinite", WithSecond(AddedMassCurve{Inf, WorkedCurve()}),
                    "The added mass must be a number.", std::nullopt},
        RefusalCase{"test box NaN", WithSecond(ClosedBoxCurve{Nan, WorkedCurve()}),
                    "The test box volume must be a number.", std::nullopt},
        RefusalCase{"test box huge", WithSecond(ClosedBoxCurve{1e9, WorkedCurve()}),
                    "The test box volume must not be greater than 32767 l.", std::nullopt},
        RefusalCase{"second curve without points", WithSecond(AddedMassCurve{20.0, {}}),
                    "The curve holds no points.", SecondCurve},
        RefusalCase{"second curve a resistor", WithSecond(ClosedBoxCurve{20.0, Flat(8.0)}),
                    "The curve holds no resonance in its range: its impedance does not rise to "
                    "a peak and fall on both sides of it.",
                    SecondCurve},
        RefusalCase{"added mass curve resonating higher",
                    WithSecond(AddedMassCurve{20.0, MakeCurve(Truth{}, InBox, true, 0.0)}),
                    "The curve with the added mass resonates at 56.12486 Hz, not below the "
                    "free-air 30 Hz: an added mass lowers the resonance.",
                    SecondCurve},
        RefusalCase{"test box curve resonating lower",
                    WithSecond(ClosedBoxCurve{20.0, MakeCurve(Truth{}, WithMass, true, 0.0)}),
                    "The curve in the test box resonates at 24.05303 Hz, not above the "
                    "free-air 30 Hz: a closed box raises the resonance.",
                    SecondCurve}),
    testing::CaseName());

// --- Curves no driver gives ---------------------------------------------------------

struct HostileCase {
    const char* name;
    ImpedanceCurve curve;
};
VANTOR_PRINT_CASE(HostileCase)

class HostileTable : public ::testing::TestWithParam<HostileCase> {};

// Whatever the curve, the fit ends and gives finite figures or a reason.
TEST_P(HostileTable, EndsWithFiniteFiguresOrAReason) {
    const HostileCase& c = GetParam();
    MeasureRequest request = FreeAir(c.curve);
    request.sdCm2 = 214.0;
    request.second = AddedMassCurve{20.0, c.curve};
    for (const MeasureRequest& r : {FreeAir(c.curve), request}) {
        const MeasureResult result = MeasureDriver(r);
        if (!result.ok) {
            EXPECT_FALSE(result.message.empty());
            continue;
        }
        for (const MeasuredField& field : MeasuredFields(result.driver)) {
            if (field.value) {
                EXPECT_TRUE(std::isfinite(*field.value)) << field.key;
                EXPECT_GE(*field.value, 0.0) << field.key;
            }
        }
        EXPECT_LE(result.freeAir.iterations, MaxFitIterations);
    }
}

ImpedanceCurve Scaled(double frequencyFactor, double ohmsFactor) {
    ImpedanceCurve curve = WorkedCurve();
    for (ImpedancePoint& p : curve.points) {
        p.frequency *= frequencyFactor;
        p.ohms *= ohmsFactor;
    }
    return curve;
}

ImpedanceCurve Spike() {
    ImpedanceCurve curve = Flat(8.0);
    curve.points[25].ohms = 80.0;
    return curve;
}

ImpedanceCurve Sawtooth() {
    ImpedanceCurve curve;
    for (int k = 0; k < 60; ++k) {
        curve.points.push_back({20.0 + k, k % 2 == 0 ? 1.0 : 1e9, 0.0});
    }
    return curve;
}

ImpedanceCurve PhaseTurned(double degrees) {
    ImpedanceCurve curve = WorkedCurve();
    for (ImpedancePoint& p : curve.points) {
        p.phaseDegrees += degrees;
    }
    return curve;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, HostileTable,
    ::testing::Values(HostileCase{"huge ohms", Scaled(1.0, 1e8)},
                      HostileCase{"tiny ohms", Scaled(1.0, 1e-12)},
                      HostileCase{"huge frequencies", Scaled(1e4, 1.0)},
                      HostileCase{"tiny frequencies", Scaled(1e-6, 1.0)},
                      HostileCase{"one spike", Spike()}, HostileCase{"sawtooth", Sawtooth()},
                      HostileCase{"phase turned by 170 degrees", PhaseTurned(170.0)},
                      HostileCase{"phase turned by a thousand turns", PhaseTurned(360000.0)}),
    testing::CaseName());

}  // namespace
}  // namespace vantor::core
