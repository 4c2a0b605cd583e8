#include "core/quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "case_name.h"
#include "core/alignment.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;
constexpr double Pi = 3.141592653589793;
constexpr double Rho = 1.18;
constexpr double C = 344.0;

DesignState Box(float fs, float qts, float vas, float vb, float fb) {
    DesignState state;
    state.fs = fs;
    state.Qts = qts;
    state.Vas = vas;
    state.Vb(1) = vb;
    state.fb(1) = fb;
    state.BoxShown(1) = 1;
    return state;
}

// A driver whose Bl agrees with its Qes, so that the circuit below (which takes Bl)
// and the normalised model (which takes Qes for the impedance and the SPL) describe
// the same loudspeaker.
DriverDetails Details(const DesignState& state, double re, double le, double sd, double qes) {
    DriverDetails d;
    d.Re = re;
    d.Le = le;
    d.Sd = sd;
    d.Qes = qes;
    const double vas = static_cast<double>(state.Vas) / 1000.0;
    const double sdM2 = sd * 1e-4;
    d.Bl = std::sqrt(re * Rho * C * C * sdM2 * sdM2 / (2.0 * Pi * state.fs * vas * qes));
    d.Xmax = 6.0;
    d.Pe = 100.0;
    d.Volts = 2.0;
    return d;
}

// Solves a 3x3 complex system by Gaussian elimination with partial pivoting.
std::array<Complex, 3> Solve(std::array<std::array<Complex, 3>, 3> a, std::array<Complex, 3> b) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < 3; ++row) {
            const Complex factor = a[row][col] / a[col][col];
            for (int k = col; k < 3; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    std::array<Complex, 3> x{};
    for (int row = 2; row >= 0; --row) {
        Complex sum = b[row];
        for (int k = row + 1; k < 3; ++k) {
            sum -= a[row][k] * x[k];
        }
        x[row] = sum / a[row][row];
    }
    return x;
}

// The loudspeaker as physical elements, solved directly at one frequency: coil current
// I, cone velocity u and box pressure p from
//   V       = (Re + jωLe)·I + Bl·u
//   Bl·I    = (Rms + jωMms + 1/(jωCms))·u − Sd·p
//   −Sd·u   = (jωCab + 1/(jωMap) + 1/Ral)·p        (box, port, leak; sealed: jωCab only)
// Radiated volume velocity U0 = −jωCab·p, pressure at 1 m in half space jωρU0/(2π).
struct CircuitResult {
    Complex impedance;
    double excursionMm;  // peak
    double portSpeed;    // peak, m/s
    Complex pressure;    // RMS, Pa
};

CircuitResult SolveCircuit(const DesignState& state, const DriverDetails& d, double f,
                           double portDiameterMm, bool withLe) {
    const double w = 2.0 * Pi * f;
    const double ws = 2.0 * Pi * state.fs;
    const double sd = *d.Sd * 1e-4;
    const double cms = static_cast<double>(state.Vas) / 1000.0 / (Rho * C * C * sd * sd);
    const double mms = 1.0 / (ws * ws * cms);
    const double qms = state.Qts * *d.Qes / (*d.Qes - state.Qts);
    const double rms = ws * mms / qms;
    const double cab = static_cast<double>(state.Vb(1)) / 1000.0 / (Rho * C * C);
    const Complex jw(0.0, w);
    Complex boxAdmittance = jw * cab;
    Complex portAdmittance = 0.0;
    if (state.fb(1) > 0.0f) {
        const double wb = 2.0 * Pi * state.fb(1);
        const double map = 1.0 / (wb * wb * cab);
        const double ral = 7.0 / (wb * cab);
        portAdmittance = 1.0 / (jw * map);
        boxAdmittance += portAdmittance + 1.0 / ral;
    }
    const double le = withLe ? *d.Le * 1e-3 : 0.0;
    const double bl = *d.Bl;
    const std::array<std::array<Complex, 3>, 3> a = {{
        {*d.Re + jw * le, bl, 0.0},
        {-bl, rms + jw * mms + 1.0 / (jw * cms), -sd},
        {0.0, sd, boxAdmittance},
    }};
    const std::array<Complex, 3> x = Solve(a, {d.DriveVolts(), 0.0, 0.0});
    CircuitResult r;
    r.impedance = d.DriveVolts() / x[0];
    r.excursionMm = std::sqrt(2.0) * std::abs(x[1] / jw) * 1000.0;
    const double radius = portDiameterMm / 2000.0;
    r.portSpeed = std::sqrt(2.0) * std::abs(x[2] * portAdmittance) / (Pi * radius * radius);
    r.pressure = jw * Rho * (-jw * cab * x[2]) / (2.0 * Pi);
    return r;
}

double Wrapped(double degrees) {
    while (degrees > 180.0) {
        degrees -= 360.0;
    }
    while (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

struct CircuitCase {
    const char* name;
    float fs, qts, vas, vb, fb;
    double re, le, sd, qes;
};
VANTOR_PRINT_CASE(CircuitCase)

class AgainstTheCircuit : public ::testing::TestWithParam<CircuitCase> {};

TEST_P(AgainstTheCircuit, EveryQuantityAgreesAtEverySweepFrequency) {
    const CircuitCase& c = GetParam();
    const DesignState state = Box(c.fs, c.qts, c.vas, c.vb, c.fb);
    const DriverDetails d = Details(state, c.re, c.le, c.sd, c.qes);
    const double diameter = 50.8;
    for (float sweepF : SweepFrequencies()) {
        const double f = sweepF;
        SCOPED_TRACE(f);
        const CircuitResult plain = SolveCircuit(state, d, f, diameter, false);
        const CircuitResult withLe = SolveCircuit(state, d, f, diameter, true);
        const double spl = 20.0 * std::log10(std::abs(plain.pressure) / 20e-6);
        EXPECT_NEAR(*SplDb(state, d, 1, f), spl, 1e-9);
        EXPECT_NEAR(*PhaseDegrees(state, d, 1, f), Wrapped(std::arg(plain.pressure) * 180.0 / Pi),
                    1e-7);
        EXPECT_NEAR(*ExcursionMm(state, d, 1, f), plain.excursionMm, 1e-9 * plain.excursionMm);
        EXPECT_NEAR(*ImpedanceOhms(state, d, 1, f), std::abs(withLe.impedance), 1e-9);
        EXPECT_NEAR(*ImpedancePhaseDegrees(state, d, 1, f), std::arg(withLe.impedance) * 180.0 / Pi,
                    1e-7);
        if (c.fb > 0.0f) {
            EXPECT_NEAR(*PortAirSpeed(state, d, 1, f, diameter), plain.portSpeed,
                        1e-9 * plain.portSpeed);
        }
        // The level response is the SPL less its pass-band level.
        EXPECT_NEAR(*LevelDb(state, 1, f), static_cast<double>(ResponseLevel(state, 1, sweepF)),
                    1e-4);
        // The maximum SPL: raise the drive until the coil dissipates Pe or the cone
        // reaches Xmax, whichever comes first.
        const double thermalVolts = std::sqrt(*d.Pe * *d.Re);
        const double excursionVolts = d.DriveVolts() * *d.Xmax / plain.excursionMm;
        const double limit = std::min(thermalVolts, excursionVolts);
        EXPECT_NEAR(*MaxSplDb(state, d, 1, f), spl + 20.0 * std::log10(limit / d.DriveVolts()),
                    1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, AgainstTheCircuit,
                         ::testing::Values(CircuitCase{"sealed", 30.0f, 0.5f, 50.0f, 50.0f, 0.0f,
                                                       6.0, 0.8, 330.0, 0.6},
                                           CircuitCase{"vented", 30.0f, 0.4f, 50.0f, 54.2f, 29.2f,
                                                       6.4, 1.2, 500.0, 0.45},
                                           CircuitCase{"small vented, high tuning", 45.0f, 0.25f,
                                                       12.0f, 8.0f, 70.0f, 3.2, 0.3, 85.0, 0.28},
                                           CircuitCase{"large sealed", 18.0f, 0.7f, 300.0f, 250.0f,
                                                       0.0f, 3.6, 2.5, 1200.0, 1.4}),
                         testing::CaseName{});

// The group delay is −dφ/dω: compare with a central difference of the phase.
TEST(GroupDelay, IsTheDerivativeOfThePhase) {
    const DriverDetails none;
    for (const DesignState& state :
         {Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f), Box(30.0f, 0.5f, 50.0f, 50.0f, 0.0f),
          Box(45.0f, 0.25f, 12.0f, 8.0f, 70.0f)}) {
        for (float sweepF : SweepFrequencies()) {
            const double f = sweepF;
            const double df = f * 1e-6;
            const double dPhi = Wrapped(*PhaseDegrees(state, none, 1, f + df) -
                                        *PhaseDegrees(state, none, 1, f - df));
            const double numeric = -dPhi / 360.0 / (2.0 * df) * 1000.0;  // ms
            EXPECT_NEAR(*GroupDelayMs(state, none, 1, f), numeric, 1e-5 + 1e-5 * std::fabs(numeric))
                << f;
        }
    }
}

TEST(Phase, StaysInTheHalfOpenCircleOnAnyFrequency) {
    const DriverDetails none;
    const DesignState vented = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    for (double f = 0.5; f < 50000.0; f *= 1.01) {
        const double phase = *PhaseDegrees(vented, none, 1, f);
        EXPECT_GT(phase, -180.0) << f;
        EXPECT_LE(phase, 180.0) << f;
    }
    // Far above resonance the box passes the driver's radiation unchanged.
    EXPECT_NEAR(*PhaseDegrees(vented, none, 1, 1e5), 0.0, 0.1);
    EXPECT_NEAR(*PhaseDegrees(Box(30.0f, 0.5f, 50.0f, 50.0f, 0.0f), none, 1, 1e-3), 180.0, 0.01);
}

TEST(Limits, ExcursionAtZeroHertz) {
    const DesignState vented = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    // α = 2; the same Qts as the vented box, so the details' Qes stays above it.
    const DesignState sealed = Box(30.0f, 0.4f, 50.0f, 25.0f, 0.0f);
    const DriverDetails d = Details(vented, 6.4, 1.0, 500.0, 0.45);
    for (const DesignState* box : {&vented, &sealed}) {
        ASSERT_TRUE(ImpedanceOhms(*box, d, 1, 0.0).has_value());
        ASSERT_TRUE(ExcursionMm(*box, d, 1, 0.0).has_value());
    }
    // x0 = √2·V·Bl·Cms/Re.
    const double cms = 0.05 / (Rho * C * C * 0.05 * 0.05);
    const double x0 = std::sqrt(2.0) * 2.0 * *d.Bl * cms / 6.4 * 1000.0;
    // A vented box leaves the cone as free as in open air at 0 Hz; a closed box stiffens
    // it by 1 + α.
    EXPECT_NEAR(*ExcursionMm(vented, d, 1, 0.0), x0, 1e-12 * x0);
    EXPECT_NEAR(*ExcursionMm(sealed, d, 1, 0.0), x0 / 3.0, 1e-12 * x0);
    // The impedance at 0 Hz is the coil's resistance; the air speed and phase are 0.
    EXPECT_NEAR(*ImpedanceOhms(vented, d, 1, 0.0), 6.4, 1e-12);
    EXPECT_NEAR(*ImpedanceOhms(sealed, d, 1, 0.0), 6.4, 1e-12);
    EXPECT_EQ(*PortAirSpeed(vented, d, 1, 0.0, 50.8), 0.0);
    EXPECT_EQ(*PhaseDegrees(vented, d, 1, 0.0), 0.0);
    // Nothing radiates at 0 Hz: no level can be given.
    EXPECT_FALSE(SplDb(vented, d, 1, 0.0));
    EXPECT_FALSE(LevelDb(vented, 1, 0.0));
    EXPECT_FALSE(MaxSplDb(vented, d, 1, 0.0));
}

TEST(Limits, ImpedancePeakInAVeryLargeBoxIsReTimesOnePlusQmsOverQes) {
    // Vas/Vb = 1e-5: the box hardly stiffens the driver, so the peak is at fs and its
    // height is Re + Res = Re·(1 + Qms/Qes).
    const DesignState state = Box(30.0f, 0.4f, 0.3f, 30000.0f, 0.0f);
    DriverDetails d;
    d.Re = 6.0;
    d.Le = 0.0;
    d.Qes = 0.5;
    const double qms = 0.4f * 0.5 / (0.5 - 0.4f);
    double peak = 0.0;
    double peakF = 0.0;
    for (double f = 20.0; f < 45.0; f += 0.001) {
        const double z = *ImpedanceOhms(state, d, 1, f);
        if (z > peak) {
            peak = z;
            peakF = f;
        }
    }
    EXPECT_NEAR(peak, 6.0 * (1.0 + qms / 0.5), 1e-3);
    EXPECT_NEAR(peakF, 30.0, 0.002);
    EXPECT_NEAR(*ImpedancePhaseDegrees(state, d, 1, 30.0), 0.0, 0.01);
}

TEST(Limits, VentedImpedanceHasTwoPeaksAroundItsMinimumNearFb) {
    const DesignState state = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    DriverDetails d;
    d.Re = 6.0;
    d.Le = 0.0;
    d.Qes = 0.45;
    std::vector<double> maxima;
    double minimumF = 0.0;
    double minimum = 1e9;
    double previous = *ImpedanceOhms(state, d, 1, 5.0);
    double current = *ImpedanceOhms(state, d, 1, 5.01);
    for (double f = 5.02; f < 200.0; f += 0.01) {
        const double next = *ImpedanceOhms(state, d, 1, f);
        if (current > previous && current > next) {
            maxima.push_back(f - 0.01);
        }
        if (f > 15.0 && f < 60.0 && current < minimum) {
            minimum = current;
            minimumF = f - 0.01;
        }
        previous = current;
        current = next;
    }
    ASSERT_EQ(maxima.size(), 2u);
    EXPECT_LT(maxima[0], 29.2);
    EXPECT_GT(maxima[1], 29.2);
    EXPECT_NEAR(minimumF, 29.2, 1.0);
}

// Small, "Direct-Radiator Loudspeaker System Analysis" (1972): the reference efficiency
// η0 = 9.64e-10·fs³·Vas/Qes (Vas in litres) and, on axis at 1 m in half space, the
// pass-band level for 1 W of 112.1 dB + 10·log10 η0. A driver of fs 30 Hz, Vas 100 l,
// Qes 0.4 has η0 = 0.65 % and 90.2 dB for 1 W (2.83 V into 8 ohms). The constants
// there assume slightly different air (c = 345 m/s); ρ = 1.18 kg/m³ and c = 344 m/s
// here move the level by less than 0.02 dB.
TEST(LiteratureExample, SmallReferenceEfficiencyAndOneWattLevel) {
    DesignState state = Box(30.0f, 0.35f, 100.0f, 100.0f, 0.0f);
    DriverDetails d;
    d.Re = 8.0;
    d.Qes = 0.4;
    const double eta0 = 9.64e-10 * 30.0 * 30.0 * 30.0 * 100.0 / 0.4;
    EXPECT_NEAR(eta0, 0.0065, 0.0001);
    const double expected = 112.1 + 10.0 * std::log10(eta0);
    EXPECT_NEAR(expected, 90.2, 0.05);
    // Far above resonance the SPL is the pass-band level.
    EXPECT_NEAR(*SplDb(state, d, 1, 5000.0), expected, 0.02);
    // Four times the power, 6 dB more.
    d.Volts = 2.0 * 2.83;
    EXPECT_NEAR(*SplDb(state, d, 1, 5000.0), expected + 6.02, 0.02);
}

// Small, "Closed-Box Loudspeaker Systems, Part I" (1972): a driver in a closed box of
// compliance ratio α resonates at fc = fs·√(1 + α) with Qtc = Qts·√(1 + α). The driver
// of fs 30 Hz, Qts 0.5, Vas 50 l in 50 l (α = 1) gives fc = 42.43 Hz and Qtc = 0.707,
// the maximally flat alignment: −3 dB at fc, phase +90° there, a group delay of
// √2/ωc = 5.31 ms at fc and 1/(Qtc·ωc) = 5.31 ms towards 0 Hz, and the cone
// excursion at 0 Hz is half that in free air (1 + α = 2).
TEST(LiteratureExample, SmallClosedBoxButterworth) {
    const DesignState state = Box(30.0f, 0.5f, 50.0f, 50.0f, 0.0f);
    const DriverDetails none;
    const double fc = 30.0 * std::sqrt(2.0);
    EXPECT_NEAR(fc, 42.43, 0.005);
    EXPECT_NEAR(*LevelDb(state, 1, fc), -3.01, 0.005);
    EXPECT_NEAR(*PhaseDegrees(state, none, 1, fc), 90.0, 1e-9);
    EXPECT_NEAR(*GroupDelayMs(state, none, 1, fc), 5.305, 0.001);
    EXPECT_NEAR(*GroupDelayMs(state, none, 1, 1e-6), 5.305, 0.001);
    DriverDetails d = Details(state, 6.0, 0.0, 330.0, 0.6);
    EXPECT_NEAR(*ExcursionMm(state, d, 1, 0.0) * 2.0,
                *ExcursionMm(Box(30.0f, 0.5f, 50.0f, 32767.0f, 0.0f), d, 1, 0.0), 0.01);
}

TEST(Sweep, LevelIsEvaluateBoxBitForBitAndTheRestIsQuantityAt) {
    DesignState state = Box(30.0f, 0.4f, 100.0f, 50.0f, 0.0f);
    state.Vb(2) = 54.2f;
    state.fb(2) = 29.2f;
    ComputeAlignments(state);
    const DriverDetails d = Details(state, 6.4, 1.2, 500.0, 0.45);
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        if (slot == 3 || slot == 4) {
            continue;  // empty
        }
        SCOPED_TRACE(slot);
        const BoxQuantities sweep = SweepQuantities(state, d, slot, true, EveryQuantity(), 76.2);
        const std::optional<BoxResponse> plain = EvaluateBox(state, slot, true);
        ASSERT_TRUE(sweep.response && plain);
        EXPECT_EQ(sweep.response->f3, plain->f3);
        ASSERT_EQ(sweep.response->samples.size(), plain->samples.size());
        const QuantityCurve& level = sweep.Curve(Quantity::Level);
        for (std::size_t i = 0; i < plain->samples.size(); ++i) {
            EXPECT_EQ(sweep.response->samples[i].L, plain->samples[i].L);
            EXPECT_EQ(level.values[i], static_cast<double>(plain->samples[i].L));
        }
        for (Quantity q : AllQuantities) {
            if (q == Quantity::Level) {
                continue;
            }
            const QuantityCurve& curve = sweep.Curve(q);
            const bool vented = state.fb(slot) > 0.0f;
            if (q == Quantity::PortAirSpeed && !vented) {
                EXPECT_EQ(curve.availability, Availability::NotVented);
                EXPECT_TRUE(curve.values.empty());
                continue;
            }
            // Only radiator and bandpass boxes have these.
            if (q == Quantity::RadiatorExcursion || q == Quantity::RearPortAirSpeed) {
                EXPECT_EQ(curve.availability, q == Quantity::RadiatorExcursion
                                                  ? Availability::NoRadiator
                                                  : Availability::NoRearPort);
                EXPECT_TRUE(curve.values.empty());
                continue;
            }
            ASSERT_EQ(curve.availability, Availability::Available);
            ASSERT_EQ(curve.values.size(), 125u);
            for (std::size_t i = 0; i < curve.values.size(); ++i) {
                EXPECT_EQ(curve.values[i],
                          *QuantityAt(q, state, d, slot, SweepFrequencies()[i], 76.2));
            }
        }
    }
    EXPECT_FALSE(SweepQuantities(state, d, 3, true, EveryQuantity()).response);
    EXPECT_FALSE(SweepQuantities(state, d, 1, false, EveryQuantity()).response);
}

// Boxes of drivers far apart, each with details that agree with it, for the checks that
// many frequencies at once give what one frequency at a time gives.
std::vector<std::pair<DesignState, DriverDetails>> ManyBoxes() {
    std::vector<std::pair<DesignState, DriverDetails>> boxes;
    std::mt19937 random(20240930);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto logBetween = [&](double low, double high) {
        return low * std::pow(high / low, unit(random));
    };
    for (int k = 0; k < 80; ++k) {
        const float fs = static_cast<float>(logBetween(12.0, 150.0));
        const float vb = static_cast<float>(logBetween(2.0, 500.0));
        const float fb = k % 3 == 0 ? 0.0f : static_cast<float>(logBetween(fs / 3.0, fs * 3.0));
        DesignState state = Box(fs, static_cast<float>(logBetween(0.2, 1.2)),
                                static_cast<float>(logBetween(5.0, 400.0)), vb, fb);
        DriverDetails details = Details(state, logBetween(3.0, 8.0), logBetween(0.05, 3.0),
                                        logBetween(20.0, 1200.0), logBetween(0.3, 3.0));
        details.Xmax = logBetween(0.5, 20.0);
        details.Pe = logBetween(5.0, 1000.0);
        details.Volts = k % 4 == 0 ? std::nullopt : std::optional<double>(logBetween(1.0, 40.0));
        boxes.emplace_back(state, details);
    }
    return boxes;
}

std::vector<double> Frequencies() {
    std::vector<double> frequencies;
    for (double f = 10.0; f <= 20000.0; f *= std::exp2(1.0 / 48.0)) {
        frequencies.push_back(f);
    }
    frequencies.push_back(800.0);
    return frequencies;
}

TEST(ManyFrequencies, EachValueIsQuantityAtsBitForBit) {
    std::vector<double> frequencies = Frequencies();
    frequencies.insert(frequencies.end(), {0.0, -1.0, std::nan(""), HUGE_VAL, 1e-300});
    for (const auto& [state, details] : ManyBoxes()) {
        for (Quantity q : AllQuantities) {
            const std::vector<std::optional<double>> each =
                QuantityAtEach(q, state, details, 1, frequencies, 50.8);
            ASSERT_EQ(each.size(), frequencies.size());
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                const std::optional<double> one =
                    QuantityAt(q, state, details, 1, frequencies[i], 50.8);
                ASSERT_EQ(each[i].has_value(), one.has_value()) << frequencies[i];
                if (one) {
                    ASSERT_EQ(*each[i], *one) << frequencies[i];
                }
            }
        }
    }
    // A quantity the slot cannot give: nothing anywhere.
    const DesignState sealed = Box(30.0f, 0.4f, 50.0f, 50.0f, 0.0f);
    for (const std::optional<double>& value :
         QuantityAtEach(Quantity::PortAirSpeed, sealed, DriverDetails{}, 1, frequencies, 50.8)) {
        EXPECT_FALSE(value);
    }
}

TEST(ManyFrequencies, TheExtremeIsTheFirstOfTheScannedValues) {
    const std::vector<double> frequencies = Frequencies();
    int checked = 0;
    for (const auto& [state, details] : ManyBoxes()) {
        for (const auto& [q, highest] :
             {std::pair{Quantity::Excursion, true}, std::pair{Quantity::MaxSpl, false},
              std::pair{Quantity::MaxSpl, true}, std::pair{Quantity::Phase, false}}) {
            // The values one frequency at a time, scanned in order with a strict comparison.
            std::optional<QuantityExtreme> scanned;
            for (double f : frequencies) {
                const std::optional<double> value = QuantityAt(q, state, details, 1, f);
                if (value &&
                    (!scanned || (highest ? *value > scanned->value : *value < scanned->value))) {
                    scanned = QuantityExtreme{*value, f};
                }
            }
            const std::optional<QuantityExtreme> extreme =
                ExtremeOf(q, highest, state, details, 1, frequencies);
            ASSERT_EQ(extreme.has_value(), scanned.has_value());
            if (scanned) {
                ASSERT_EQ(extreme->value, scanned->value) << QuantityIndex(q);
                ASSERT_EQ(extreme->hz, scanned->hz) << QuantityIndex(q);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
    // A flat stretch: equal values keep the first frequency, here the three 800 Hz at
    // the end of a list that repeats it.
    const auto boxes = ManyBoxes();
    const auto& [state, details] = boxes.front();
    const std::vector<double> repeated = {800.0, 800.0, 800.0};
    const std::optional<QuantityExtreme> first =
        ExtremeOf(Quantity::MaxSpl, false, state, details, 1, repeated);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hz, 800.0);
}

TEST(Sweep, ComputesOnlyWhatIsAskedFor) {
    const DesignState state = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    const BoxQuantities sweep = SweepQuantities(state, DriverDetails{}, 1, true,
                                                QuantitiesOf({Quantity::Phase, Quantity::Spl}));
    EXPECT_EQ(sweep.Curve(Quantity::Phase).values.size(), 125u);
    EXPECT_EQ(sweep.Curve(Quantity::Spl).availability, Availability::MissingDetails);
    EXPECT_TRUE(sweep.Curve(Quantity::GroupDelay).values.empty());
    EXPECT_TRUE(sweep.Curve(Quantity::Level).values.empty());
}

TEST(Needs, EachQuantityNamesWhatItLacks) {
    DriverDetails d;
    EXPECT_TRUE(NeededDetails(Quantity::Phase).empty());
    EXPECT_TRUE(NeededDetails(Quantity::GroupDelay).empty());
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::Excursion, d)), "Re, Bl and Sd");
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::PortAirSpeed, d)), "Re, Bl and Sd");
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::ImpedanceMagnitude, d)), "Re, Le and Qes");
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::Spl, d)), "Re and Qes");
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::MaxSpl, d)), "Re, Bl, Sd, Xmax, Pe and Qes");
    d.Re = 6.0;
    d.Sd = 200.0;
    EXPECT_EQ(DetailNamesText(MissingDetails(Quantity::Excursion, d)), "Bl");
    d.Bl = 8.0;
    EXPECT_TRUE(MissingDetails(Quantity::Excursion, d).empty());
}

TEST(Availability, GivesTheReason) {
    const DesignState vented = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    const DesignState sealed = Box(30.0f, 0.4f, 50.0f, 54.2f, 0.0f);
    DriverDetails d = Details(vented, 6.0, 1.0, 300.0, 0.5);
    EXPECT_EQ(QuantityAvailability(Quantity::PortAirSpeed, vented, d, 1, 50.8),
              Availability::Available);
    EXPECT_EQ(QuantityAvailability(Quantity::PortAirSpeed, vented, d, 1, 0.0),
              Availability::NoPortDiameter);
    EXPECT_EQ(QuantityAvailability(Quantity::PortAirSpeed, sealed, d, 1, 50.8),
              Availability::NotVented);
    EXPECT_EQ(QuantityAvailability(Quantity::Phase, vented, d, 2), Availability::SlotNotComputable);
    DesignState noVas = vented;
    noVas.Vas = 0.0f;
    EXPECT_EQ(QuantityAvailability(Quantity::Excursion, noVas, d, 1),
              Availability::VasNotAboveZero);
    EXPECT_EQ(QuantityAvailability(Quantity::Phase, noVas, d, 1), Availability::Available);
    d.Qes = 0.4;  // Qes = Qts: no Qms
    EXPECT_EQ(QuantityAvailability(Quantity::ImpedanceMagnitude, vented, d, 1),
              Availability::QesNotAboveQts);
    EXPECT_FALSE(ImpedanceOhms(vented, d, 1, 50.0));
    EXPECT_TRUE(SplDb(vented, d, 1, 50.0));  // the SPL needs no Qms
    d.Re = -1.0;
    EXPECT_EQ(QuantityAvailability(Quantity::Spl, vented, d, 1), Availability::RefusedDetails);
    d.Re = 6.0;
    d.Volts = 0.0;
    EXPECT_EQ(QuantityAvailability(Quantity::Excursion, vented, d, 1),
              Availability::RefusedDetails);
    EXPECT_EQ(QuantityAvailability(Quantity::ImpedancePhase, vented, d, 1),
              Availability::QesNotAboveQts);
    EXPECT_FALSE(PhaseDegrees(vented, d, 1, -1.0));
    EXPECT_FALSE(PhaseDegrees(vented, d, 1, std::nan("")));
}

TEST(Presentation, UnitsAndLimitLines) {
    EXPECT_EQ(QuantityUnit(Quantity::Level), "dB");
    EXPECT_EQ(QuantityUnit(Quantity::Phase), "\u00B0");
    EXPECT_EQ(QuantityUnit(Quantity::GroupDelay), "ms");
    EXPECT_EQ(QuantityUnit(Quantity::Excursion), "mm");
    EXPECT_EQ(QuantityUnit(Quantity::PortAirSpeed), "m/s");
    EXPECT_EQ(QuantityUnit(Quantity::ImpedanceMagnitude), "\u03A9");
    EXPECT_EQ(QuantityUnit(Quantity::ImpedancePhase), "\u00B0");
    EXPECT_EQ(QuantityUnit(Quantity::Spl), "dB");
    EXPECT_EQ(QuantityUnit(Quantity::MaxSpl), "dB");
    DriverDetails d;
    EXPECT_FALSE(QuantityLimit(Quantity::Excursion, d));
    d.Xmax = 6.5;
    EXPECT_EQ(QuantityLimit(Quantity::Excursion, d), (LimitLine{6.5, true}));
    EXPECT_EQ(QuantityLimit(Quantity::PortAirSpeed, d), (LimitLine{17.0, false}));
    EXPECT_FALSE(QuantityLimit(Quantity::Spl, d));
}

TEST(PortDiameter, ReadLikeThePortCalculator) {
    EXPECT_EQ(PortDiameterMillimetres("50.8 mm, 2'"), 50.8);
    EXPECT_EQ(PortDiameterMillimetres("76.2"), 76.2);
    EXPECT_EQ(PortDiameterMillimetres(""), 0.0);
    EXPECT_EQ(PortDiameterMillimetres(" 50"), 0.0);
}

TEST(MaxSpl, DoesNotDependOnTheDriveLevel) {
    const DesignState state = Box(30.0f, 0.4f, 50.0f, 54.2f, 29.2f);
    DriverDetails d = Details(state, 6.4, 1.2, 500.0, 0.45);
    const double at2 = *MaxSplDb(state, d, 1, 40.0);
    d.Volts = 20.0;
    EXPECT_NEAR(*MaxSplDb(state, d, 1, 40.0), at2, 1e-9);
    // Well above fb the coil's heating limits; far below fb the cone does.
    d.Volts.reset();
    const double thermal =
        *SplDb(state, d, 1, 300.0) + 10.0 * std::log10(100.0 * 6.4 / (2.83 * 2.83));
    EXPECT_NEAR(*MaxSplDb(state, d, 1, 300.0), thermal, 1e-9);
    const double atXmax =
        *SplDb(state, d, 1, 10.0) + 20.0 * std::log10(6.0 / *ExcursionMm(state, d, 1, 10.0));
    EXPECT_NEAR(*MaxSplDb(state, d, 1, 10.0), atXmax, 1e-9);
}

}  // namespace
}  // namespace vantor::core
