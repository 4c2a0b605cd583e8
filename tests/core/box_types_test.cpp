#include "core/box_types.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "case_name.h"
#include "core/air.h"
#include "core/highest_level.h"
#include "core/number_text.h"
#include "core/response.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;

constexpr double Pi = 3.141592653589793;
constexpr double RhoC2 = 1.18 * 344.0 * 344.0;
constexpr double QL = 7.0;

// The worked driver (fs 30 Hz, Qts 0.4, Vas 50 l) and its details.
const Driver WorkedDriver{30.0f, 0.4f, 50.0f};
using testing::ExampleDetails;

// Solves A·x = b by Gaussian elimination with partial pivoting.
template <std::size_t N>
std::array<Complex, N> SolveLinear(std::array<std::array<Complex, N>, N> a,
                                   std::array<Complex, N> b) {
    for (std::size_t col = 0; col < N; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < N; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < N; ++row) {
            const Complex factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < N; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    std::array<Complex, N> x{};
    for (std::size_t i = N; i-- > 0;) {
        Complex sum = b[i];
        for (std::size_t k = i + 1; k < N; ++k) {
            sum -= a[i][k] * x[k];
        }
        x[i] = sum / a[i][i];
    }
    return x;
}

// The driver and its box as an acoustic circuit in SI units, solved by nodal analysis:
// the unknowns are the cone's volume velocity U_D (outwards) and the pressures of the rear
// and the front chamber,
//   Z_D·U_D − p_R + p_F = p_g,   Y_R·p_R + U_D = 0,   Y_F·p_F − U_D = 0,
// Z_D = R + jω·M_AS + 1/(jω·C_AS), each chamber's admittance the sum of its compliance,
// its leak and its port or radiator branch. A box without a front chamber has p_F = 0.
struct Chamber {
    double cab = 0.0;
    double ral = 0.0;  // 0: no leak
    // The branch to the outside in series: mass, compliance (0: none) and resistance.
    double map = 0.0;  // 0: no branch
    double cap = 0.0;
    double rap = 0.0;

    Complex Branch(Complex jw) const {
        if (map == 0.0) {
            return 0.0;
        }
        Complex z = jw * map + rap;
        if (cap > 0.0) {
            z += 1.0 / (jw * cap);
        }
        return 1.0 / z;
    }
    Complex Admittance(Complex jw) const {
        return jw * cab + (ral > 0.0 ? 1.0 / ral : 0.0) + Branch(jw);
    }
};

struct Circuit {
    Chamber rear;
    std::optional<Chamber> front;
    bool leakRadiates = false;  // the leak of a box whose cone front radiates
    bool coneRadiates = true;   // false in a bandpass box
    bool rearBranchRadiates = true;
};

struct Solution {
    Complex ud, pr, pf;
};

Solution SolveCircuit(const Circuit& c, Complex jw, double cas, double mas, double r, Complex pg) {
    const Complex zd = r + jw * mas + 1.0 / (jw * cas);
    if (!c.front) {
        const auto x = SolveLinear<2>({{{zd, -1.0}, {1.0, c.rear.Admittance(jw)}}}, {pg, 0.0});
        return {x[0], x[1], 0.0};
    }
    const auto x = SolveLinear<3>({{{zd, -1.0, 1.0},
                                    {1.0, c.rear.Admittance(jw), 0.0},
                                    {-1.0, 0.0, c.front->Admittance(jw)}}},
                                  {pg, 0.0, 0.0});
    return {x[0], x[1], x[2]};
}

Chamber VentedChamber(double litres, double fb) {
    Chamber ch;
    ch.cab = litres / 1000.0 / RhoC2;
    const double wb = 2.0 * Pi * fb;
    ch.map = 1.0 / (wb * wb * ch.cab);
    ch.ral = QL / (wb * ch.cab);
    return ch;
}

Circuit CircuitOf(const Box& box) {
    Circuit c;
    if (const auto* pr = std::get_if<PassiveRadiatorBox>(&box)) {
        const PassiveRadiator& rad = pr->radiator;
        const double sd = rad.Sd * 1e-4;
        const double wp = 2.0 * Pi * rad.fs;
        const double cmp = rad.Vas / 1000.0 / RhoC2 / (sd * sd);
        const double mmp0 = 1.0 / (wp * wp * cmp);
        const double n = rad.count;
        c.rear.cab = pr->Vb / 1000.0 / RhoC2;
        c.rear.cap = n * cmp * sd * sd;
        c.rear.map = (mmp0 + pr->addedMass / 1000.0) / (sd * sd) / n;
        c.rear.rap = wp * mmp0 / rad.Qms / (sd * sd) / n;
        const double wb = std::sqrt((1.0 / c.rear.cab + 1.0 / c.rear.cap) / c.rear.map);
        c.rear.ral = QL / (wb * c.rear.cab);
        c.leakRadiates = true;
    } else if (const auto* bp4 = std::get_if<Bandpass4Box>(&box)) {
        c.rear.cab = bp4->Vb / 1000.0 / RhoC2;
        c.front = VentedChamber(bp4->front, bp4->fb);
        c.coneRadiates = false;
        c.rearBranchRadiates = false;
    } else if (const auto* bp6 = std::get_if<Bandpass6Box>(&box)) {
        c.rear = VentedChamber(bp6->Vb, bp6->rearFb);
        c.front = VentedChamber(bp6->front, bp6->fb);
        c.coneRadiates = false;
    } else if (const auto* vented = std::get_if<VentedBox>(&box)) {
        c.rear = VentedChamber(vented->Vb, vented->fb);
        c.leakRadiates = true;
    } else {
        c.rear.cab = std::get<ClosedBox>(box).Vb / 1000.0 / RhoC2;
    }
    return c;
}

struct TypeCase {
    const char* name;
    Box box;
};
VANTOR_PRINT_CASE(TypeCase)

// The closed and the vented box first: the evaluator takes them too.
const TypeCase TodaysCases[] = {
    {"closed", ClosedBox{40.0f}},
    {"vented", VentedBox{50.0f, 30.0f}},
};

const TypeCase TypeCases[] = {
    {"radiator_one", PassiveRadiatorBox{40.0f, {350.0f, 30.0f, 25.0f, 6.0f, 12.0f, 1}, 150.0f}},
    {"radiator_two_light",
     PassiveRadiatorBox{25.0f, {214.0f, 20.0f, 32.0f, 3.5f, 10.0f, 2}, 20.0f}},
    {"radiator_four_stiff",
     PassiveRadiatorBox{60.0f, {150.0f, 4.0f, 45.0f, 12.0f, 8.0f, 4}, 80.0f}},
    {"radiator_no_mass", PassiveRadiatorBox{30.0f, {500.0f, 80.0f, 18.0f, 2.0f, 15.0f, 1}, 0.0f}},
    {"bandpass4_even", Bandpass4Box{30.0f, 20.0f, 55.0f}},
    {"bandpass4_small_rear", Bandpass4Box{10.0f, 40.0f, 70.0f}},
    {"bandpass4_low_tuning", Bandpass4Box{80.0f, 15.0f, 35.0f}},
    {"bandpass6_even", Bandpass6Box{30.0f, 35.0f, 20.0f, 70.0f}},
    {"bandpass6_close_tunings", Bandpass6Box{50.0f, 40.0f, 25.0f, 50.0f}},
    {"bandpass6_rear_above_front", Bandpass6Box{15.0f, 90.0f, 40.0f, 45.0f}},
};

class EveryTypeAgainstTheCircuit : public ::testing::TestWithParam<TypeCase> {};

// The coefficients' transfer functions and the evaluator's physical quantities against
// the circuit solved directly at each frequency.
TEST_P(EveryTypeAgainstTheCircuit, EveryTransferFunctionAndQuantityAgrees) {
    const Box& box = GetParam().box;
    ASSERT_FALSE(CheckBox(box));
    const Circuit circuit = CircuitOf(box);
    const DriverDetails details = ExampleDetails();
    const double fs = WorkedDriver.fs;
    const double ws = 2.0 * Pi * fs;
    const double qts = WorkedDriver.Qts;
    const double qes = *details.Qes;
    const double qms = 1.0 / (1.0 / qts - 1.0 / qes);
    const double cas = WorkedDriver.Vas / 1000.0 / RhoC2;
    const double mas = 1.0 / (ws * ws * cas);
    const double rat = 1.0 / (ws * cas * qts);
    const double ras = 1.0 / (ws * cas * qms);
    const double sd = *details.Sd * 1e-4;
    const double bl = *details.Bl;
    const double re = *details.Re;
    const double volts = details.DriveVolts();
    const double frontDia = 75.0;
    const double rearDia = 60.0;
    const auto area = [](double mm) { return Pi * (mm / 2000.0) * (mm / 2000.0); };

    const ResponseCoefficients r = ResponseCoefficientsOf(WorkedDriver, box);
    const ResponseCoefficients motional =
        ResponseCoefficientsOf(WorkedDriver, box, ResonanceLoss::OfReciprocal(1.0 / qms));
    EXPECT_EQ(r.denominator[r.order], 1.0);
    const BoxEvaluator evaluator(WorkedDriver, details, box, frontDia, rearDia);
    const LevelResponse level(WorkedDriver, box);
    const auto near = [](Complex got, Complex want, double tolerance) {
        EXPECT_NEAR(got.real(), want.real(), tolerance * (1e-12 + std::abs(want)));
        EXPECT_NEAR(got.imag(), want.imag(), tolerance * (1e-12 + std::abs(want)));
    };
    const auto nearValue = [](std::optional<double> got, double want) {
        ASSERT_TRUE(got);
        EXPECT_NEAR(*got, want, 1e-9 * std::abs(want) + 1e-12);
    };
    for (double f = 5.0; f < 2000.0; f *= 1.09) {
        SCOPED_TRACE(f);
        const double u = f / fs;
        const Complex jw(0.0, 2.0 * Pi * f);
        // Normalised: p_g = 1 behind R_AT.
        const Solution n = SolveCircuit(circuit, jw, cas, mas, rat, 1.0);
        const Complex rearOut = n.pr * circuit.rear.Branch(jw);
        const Complex frontOut = circuit.front ? n.pf * circuit.front->Branch(jw) : Complex(0.0);
        Complex u0 = frontOut;
        if (circuit.coneRadiates) {
            u0 += n.ud;
        }
        if (circuit.rearBranchRadiates) {
            u0 += rearOut;
        }
        if (circuit.leakRadiates) {
            u0 += n.pr / circuit.rear.ral;
        }
        const Transfer t = TransferAt(r, u);
        // Far away the pressure is jω·U_0, in the infinite baffle's pass band p_g/M_AS.
        near(t.pressure, jw * u0 * mas, 1e-9);
        near(t.excursion, n.ud / (jw * cas), 1e-9);
        // Volume velocities over Sd·x0·ωs = p_g·C_AS·ωs.
        const Complex radiating = circuit.front ? frontOut : rearOut;
        near(t.frontPort, radiating / (cas * ws), 1e-9);
        if (std::holds_alternative<Bandpass6Box>(box)) {
            near(t.rearPort, rearOut / (cas * ws), 1e-9);
        }
        // The motional impedance: only the suspension's loss, a unit source.
        const Solution m = SolveCircuit(circuit, jw, cas, mas, ras, 1.0);
        near(MotionalAt(motional, u), m.ud / (ws * cas), 1e-9);

        // The physical quantities at the drive level: p_g = √2·V·Bl/(Re·Sd).
        const BoxValues v = *evaluator.At(f);
        const double w = 2.0 * Pi * f;
        const Solution drive =
            SolveCircuit(circuit, jw, cas, mas, rat, std::sqrt(2.0) * volts * bl / (re * sd));
        const Complex driveRear = drive.pr * circuit.rear.Branch(jw);
        const Complex driveFront =
            circuit.front ? drive.pf * circuit.front->Branch(jw) : Complex(0.0);
        EXPECT_NEAR(v.levelDb, 20.0 * std::log10(std::abs(jw * u0 * mas)), 1e-8);
        EXPECT_NEAR(std::sin(v.phaseDegrees * Pi / 180.0), std::sin(std::arg(jw * u0)), 1e-9);
        EXPECT_NEAR(std::cos(v.phaseDegrees * Pi / 180.0), std::cos(std::arg(jw * u0)), 1e-9);
        nearValue(v.excursionMm, std::abs(drive.ud) / (w * sd) * 1000.0);
        if (const auto* pr = std::get_if<PassiveRadiatorBox>(&box)) {
            nearValue(
                v.radiatorExcursionMm,
                std::abs(driveRear) / (w * pr->radiator.count * pr->radiator.Sd * 1e-4) * 1000.0);
            EXPECT_FALSE(v.frontPortSpeed);
        } else if (std::holds_alternative<ClosedBox>(box)) {
            EXPECT_FALSE(v.radiatorExcursionMm);
            EXPECT_FALSE(v.frontPortSpeed);
        } else {
            EXPECT_FALSE(v.radiatorExcursionMm);
            nearValue(v.frontPortSpeed,
                      std::abs(circuit.front ? driveFront : driveRear) / area(frontDia));
        }
        if (std::holds_alternative<Bandpass6Box>(box)) {
            nearValue(v.rearPortSpeed, std::abs(driveRear) / area(rearDia));
        } else {
            EXPECT_FALSE(v.rearPortSpeed);
        }
        ASSERT_TRUE(v.impedance);
        // Bl²/Sd² as the model takes it from Qes: (Re/Qes)/(ωs·C_AS).
        const Complex z = re + jw * (*details.Le * 1e-3) + (re / qes) / (ws * cas) * m.ud;
        near(*v.impedance, z, 1e-9);
        // The level response the curves and f3 take is the same level.
        EXPECT_NEAR(level.At(static_cast<float>(f)), v.levelDb, 1e-4 + 1e-6 * std::abs(v.levelDb));
    }
    // The group delay −d arg(pressure)/dω, against the phase's difference quotient.
    for (double f = 12.0; f < 500.0; f *= 1.3) {
        const double df = 1e-5 * f;
        const double ahead = std::arg(TransferAt(r, (f + df) / fs).pressure);
        const double behind = std::arg(TransferAt(r, (f - df) / fs).pressure);
        const double slope = std::remainder(ahead - behind, 2.0 * Pi) / (2.0 * Pi * 2.0 * df);
        EXPECT_NEAR(evaluator.At(f)->groupDelayMs, -slope * 1000.0, 1e-5) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EveryTypeAgainstTheCircuit, ::testing::ValuesIn(TypeCases),
                         testing::CaseName{});
INSTANTIATE_TEST_SUITE_P(TodaysBoxes, EveryTypeAgainstTheCircuit, ::testing::ValuesIn(TodaysCases),
                         testing::CaseName{});

// The orders of the new types: the radiator box is fifth order (the radiator's own
// resonance adds a pole pair and a notch), the bandpass boxes fourth and sixth.
TEST(ChamberCoefficients, HaveTheOrdersOfTheirCircuits) {
    EXPECT_EQ(ResponseCoefficientsOf(WorkedDriver, TypeCases[0].box).order, 5);
    EXPECT_EQ(ResponseCoefficientsOf(WorkedDriver, TypeCases[4].box).order, 4);
    EXPECT_EQ(ResponseCoefficientsOf(WorkedDriver, TypeCases[7].box).order, 6);
}

// Radiators with no suspension (C_mp → ∞) and no loss are a port of the same acoustic
// mass: the box is the vented box of their tuning.
TEST(PassiveRadiatorLimit, WithoutSuspensionAndLossIsTheVentedBox) {
    for (const float vb : {20.0f, 50.0f, 120.0f}) {
        for (const double fb : {22.0, 30.0, 45.0}) {
            for (const int count : {1, 3}) {
                const PassiveRadiator limp{300.0f, 1e9f, 20.0f, 1e12f, 10.0f, count};
                const AddedMass mass = RadiatorAddedMassFor(limp, vb, fb);
                ASSERT_TRUE(mass.grams);
                const PassiveRadiatorBox pr{vb, limp, static_cast<float>(*mass.grams)};
                const float tuning = static_cast<float>(RadiatorTuningHz(pr));
                const VentedBox vented{vb, tuning};
                const BoxEvaluator radiator(WorkedDriver, ExampleDetails(), pr);
                const BoxEvaluator port(WorkedDriver, ExampleDetails(), vented);
                for (double f = 8.0; f < 1000.0; f *= 1.15) {
                    const BoxValues a = *radiator.At(f);
                    const BoxValues b = *port.At(f);
                    EXPECT_NEAR(a.levelDb, b.levelDb, 1e-4) << vb << " " << fb << " " << f;
                    EXPECT_NEAR(*a.excursionMm, *b.excursionMm, 1e-5 * *b.excursionMm) << f;
                    EXPECT_NEAR(std::abs(*a.impedance - *b.impedance), 0.0,
                                1e-5 * std::abs(*b.impedance));
                }
            }
        }
    }
}

// A fourth-order bandpass box whose front chamber is very large with a very light port
// is the closed box of its rear chamber.
TEST(BandpassLimit, AHugeFrontChamberWithALightPortIsTheClosedRearBox) {
    for (const float vb : {10.0f, 40.0f, 150.0f}) {
        const LevelResponse bandpass(WorkedDriver, Bandpass4Box{vb, 1e7f, 1e6f});
        const LevelResponse closed(WorkedDriver, ClosedBox{vb});
        for (const float f : SweepFrequencies()) {
            EXPECT_NEAR(bandpass.At(f), closed.At(f), 1e-3) << vb << " " << f;
        }
    }
}

// The radiators' own resonance in the box, fp = 1/(2π·√(M_AP·C_AP)), below the box's
// tuning, is a zero of the pressure: with a radiator of little loss the level has a deep
// notch there (with more loss it fills in, and the slope below the tuning hides it).
TEST(PassiveRadiatorNotch, IsAtTheRadiatorsResonance) {
    for (const auto& c : {TypeCases[0], TypeCases[1], TypeCases[2], TypeCases[3]}) {
        auto pr = std::get<PassiveRadiatorBox>(c.box);
        pr.radiator.Qms = 60.0f;
        const double fp = RadiatorNotchHz(pr);
        EXPECT_LT(fp, RadiatorTuningHz(pr)) << c.name;
        const BoxEvaluator e(WorkedDriver, ExampleDetails(), pr);
        double lowest = HUGE_VAL;
        double at = 0.0;
        for (double f = 0.85 * fp; f < 1.15 * fp; f *= 1.0002) {
            if (e.At(f)->levelDb < lowest) {
                lowest = e.At(f)->levelDb;
                at = f;
            }
        }
        EXPECT_NEAR(at, fp, 0.002 * fp) << c.name;
        EXPECT_LT(lowest, e.At(0.85 * fp)->levelDb - 10.0) << c.name;
        EXPECT_LT(lowest, e.At(1.15 * fp)->levelDb - 10.0) << c.name;
    }
}

// The added mass for a tuning gives that tuning back, and the tuning of a mass that mass;
// no mass is the highest tuning, and a tuning above it has no mass.
TEST(RadiatorTuning, MassAndTuningRoundTrip) {
    const PassiveRadiator radiators[] = {{350.0f, 30.0f, 25.0f, 6.0f, 12.0f, 1},
                                         {214.0f, 20.0f, 32.0f, 3.5f, 10.0f, 2},
                                         {150.0f, 4.0f, 45.0f, 12.0f, 8.0f, 4}};
    for (const PassiveRadiator& radiator : radiators) {
        for (const double vb : {15.0, 40.0, 100.0}) {
            const double highest = RadiatorHighestTuningHz(radiator, vb);
            EXPECT_EQ(RadiatorTuningHz(radiator, vb, 0.0), highest);
            for (const double fraction : {0.3, 0.6, 0.95, 1.0}) {
                const AddedMass mass = RadiatorAddedMassFor(radiator, vb, fraction * highest);
                ASSERT_TRUE(mass.grams) << fraction;
                EXPECT_EQ(mass.highestTuningHz, highest);
                EXPECT_NEAR(RadiatorTuningHz(radiator, vb, *mass.grams), fraction * highest,
                            1e-9 * highest);
                EXPECT_FALSE(CheckRadiatorTuning(radiator, vb, fraction * highest));
            }
            for (const double grams : {1.0, 50.0, 400.0}) {
                const double tuning = RadiatorTuningHz(radiator, vb, grams);
                EXPECT_LT(tuning, highest);
                EXPECT_NEAR(*RadiatorAddedMassFor(radiator, vb, tuning).grams, grams, 1e-8 * grams);
            }
            const AddedMass above = RadiatorAddedMassFor(radiator, vb, highest * 1.01);
            EXPECT_FALSE(above.grams);
            EXPECT_EQ(above.highestTuningHz, highest);
        }
    }
}

TEST(RadiatorTuning, ATuningAboveTheHighestIsRefusedNamingIt) {
    const PassiveRadiator radiator{214.0f, 20.0f, 32.0f, 3.5f, 10.0f, 1};
    const double highest = RadiatorHighestTuningHz(radiator, 30.0);
    const auto refusal = CheckRadiatorTuning(radiator, 30.0, std::ceil(highest + 1.0));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->parameter, BoxParameter::Fb);
    EXPECT_NE(refusal->message.find(PatternDouble(highest, "#.0") + " Hz"), std::string::npos)
        << refusal->message;
    EXPECT_TRUE(CheckRadiatorTuning(radiator, 30.0, 0.0));
    EXPECT_TRUE(CheckRadiatorTuning(radiator, 30.0, std::numeric_limits<double>::quiet_NaN()));
}

struct BadCase {
    const char* name;
    Box box;
    BoxParameter parameter;
};
VANTOR_PRINT_CASE(BadCase)

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const PassiveRadiator GoodRadiator{214.0f, 20.0f, 32.0f, 3.5f, 10.0f, 1};
PassiveRadiatorBox RadiatorWith(PassiveRadiator r, float mass = 10.0f) {
    return {30.0f, r, mass};
}
PassiveRadiator Changed(float PassiveRadiator::*field, float value) {
    PassiveRadiator r = GoodRadiator;
    r.*field = value;
    return r;
}
PassiveRadiator Counted(int count) {
    PassiveRadiator r = GoodRadiator;
    r.count = count;
    return r;
}

class BadBoxes : public ::testing::TestWithParam<BadCase> {};

// Every parameter not above 0 (or not a number), a count outside 1 to 4: refused naming
// the parameter, and such a box of a new type is not evaluated (no NaN reaches a curve).
TEST_P(BadBoxes, AreRefusedNamingTheParameter) {
    const BadCase& c = GetParam();
    const auto refusal = CheckBox(c.box);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->parameter, c.parameter);
    EXPECT_NE(refusal->message.find(BoxParameterName(c.parameter)), std::string::npos)
        << refusal->message;
    if (!std::holds_alternative<VentedBox>(c.box)) {
        // (A vented box of fb 0 or above -1 Hz is evaluated as it always has been.)
        EXPECT_FALSE(EvaluateBox(WorkedDriver, c.box));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BadBoxes,
    ::testing::Values(
        BadCase{"vented_fb_zero", VentedBox{30.0f, 0.0f}, BoxParameter::Fb},
        BadCase{"radiator_vb_zero", PassiveRadiatorBox{0.0f, GoodRadiator, 1.0f}, BoxParameter::Vb},
        BadCase{"radiator_vb_nan", PassiveRadiatorBox{NaN, GoodRadiator, 1.0f}, BoxParameter::Vb},
        BadCase{"radiator_sd", RadiatorWith(Changed(&PassiveRadiator::Sd, 0.0f)),
                BoxParameter::RadiatorSd},
        BadCase{"radiator_vas", RadiatorWith(Changed(&PassiveRadiator::Vas, -2.0f)),
                BoxParameter::RadiatorVas},
        BadCase{"radiator_fs", RadiatorWith(Changed(&PassiveRadiator::fs, 0.0f)),
                BoxParameter::RadiatorFs},
        BadCase{"radiator_qms", RadiatorWith(Changed(&PassiveRadiator::Qms, 0.0f)),
                BoxParameter::RadiatorQms},
        BadCase{"radiator_qms_nan", RadiatorWith(Changed(&PassiveRadiator::Qms, NaN)),
                BoxParameter::RadiatorQms},
        BadCase{"radiator_xmax", RadiatorWith(Changed(&PassiveRadiator::Xmax, -1.0f)),
                BoxParameter::RadiatorXmax},
        BadCase{"radiator_count_0", RadiatorWith(Counted(0)), BoxParameter::RadiatorCount},
        BadCase{"radiator_count_5", RadiatorWith(Counted(5)), BoxParameter::RadiatorCount},
        BadCase{"radiator_mass_negative", RadiatorWith(GoodRadiator, -1.0f),
                BoxParameter::RadiatorMass},
        BadCase{"bandpass4_rear", Bandpass4Box{-1.0f, 20.0f, 50.0f}, BoxParameter::Vb},
        BadCase{"bandpass4_front", Bandpass4Box{30.0f, 0.0f, 50.0f}, BoxParameter::Front},
        BadCase{"bandpass4_fb", Bandpass4Box{30.0f, 20.0f, 0.0f}, BoxParameter::Fb},
        BadCase{"bandpass6_rear_fb", Bandpass6Box{30.0f, 0.0f, 20.0f, 50.0f}, BoxParameter::RearFb},
        BadCase{"bandpass6_front", Bandpass6Box{30.0f, 30.0f, NaN, 50.0f}, BoxParameter::Front},
        BadCase{"bandpass6_fb", Bandpass6Box{30.0f, 30.0f, 20.0f, -5.0f}, BoxParameter::Fb}),
    testing::CaseName{});

// The radiator's circuit is scaled by the driver's compliance: a driver without Vas
// evaluates no box of a new type (the level of today's boxes takes any Vas).
TEST(ChamberBoxes, NeedTheDriversVas) {
    for (const float vas : {0.0f, -5.0f, NaN}) {
        const Driver driver{30.0f, 0.4f, vas};
        for (const TypeCase& c : TypeCases) {
            EXPECT_FALSE(EvaluateBox(driver, c.box)) << c.name << " " << vas;
        }
    }
    EXPECT_TRUE(EvaluateBox(Driver{30.0f, 0.4f, 0.0f}, VentedBox{50.0f, 30.0f}));
}

TEST(GoodBoxes, PassTheCheckAndGiveFiniteCurves) {
    const DriverDetails details = ExampleDetails();
    for (const TypeCase& c : TypeCases) {
        EXPECT_FALSE(CheckBox(c.box)) << c.name;
        const auto response = EvaluateBox(WorkedDriver, c.box);
        ASSERT_TRUE(response) << c.name;
        const BoxEvaluator e(WorkedDriver, details, c.box, 75.0, 60.0);
        for (const Sample& s : response->samples) {
            EXPECT_TRUE(std::isfinite(s.L)) << c.name;
            ASSERT_TRUE(e.At(s.f)) << c.name << " " << s.f;
            const BoxValues v = *e.At(s.f);
            for (double x : {v.levelDb, v.phaseDegrees, v.groupDelayMs, *v.excursionMm,
                             std::abs(*v.impedance)}) {
                EXPECT_TRUE(std::isfinite(x)) << c.name << " " << s.f;
            }
        }
        for (const double f : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
            EXPECT_FALSE(e.At(f)) << c.name << " " << f;
        }
        // Far below the band the values are still numbers.
        EXPECT_TRUE(e.At(1e-3)) << c.name;
    }
    EXPECT_FALSE(CheckBox(ClosedBox{30.0f}));
    EXPECT_FALSE(CheckBox(VentedBox{30.0f, 40.0f}));
}

// A bandpass box's upper −3 dB point: above f3, at −3 dB, after the highest level; a
// high-pass box has none on the sweep.
TEST(UpperF3, IsTheFallThroughMinus3DbAfterTheHighestLevel) {
    for (const Box& box :
         {Box{Bandpass4Box{30.0f, 20.0f, 55.0f}}, Box{Bandpass6Box{30.0f, 35.0f, 20.0f, 70.0f}}}) {
        const auto response = EvaluateBox(WorkedDriver, box);
        ASSERT_TRUE(response);
        ASSERT_EQ(response->kind, F3Kind::Crossing);
        const auto high = UpperF3(*response);
        ASSERT_TRUE(high);
        EXPECT_GT(*high, response->f3);
        EXPECT_NEAR(ResponseLevel(WorkedDriver, box, static_cast<float>(*high)), -3.0, 0.1);
    }
    EXPECT_FALSE(UpperF3(*EvaluateBox(WorkedDriver, VentedBox{50.0f, 30.0f})));
    EXPECT_FALSE(UpperF3(*EvaluateBox(WorkedDriver, ClosedBox{50.0f})));
    // Made-up samples: the fall is interpolated linearly, as f3 is.
    BoxResponse made;
    made.samples = {{10.0f, -10.0f}, {20.0f, 2.0f}, {30.0f, 4.0f}, {40.0f, -2.0f}, {50.0f, -6.0f}};
    EXPECT_DOUBLE_EQ(*UpperF3(made), 42.5);
    made.samples = {{10.0f, -10.0f}, {20.0f, -4.0f}, {30.0f, -8.0f}};
    EXPECT_FALSE(UpperF3(made));
}

// A bandpass box's level is relative to the driver on an infinite baffle: a small front
// chamber tuned high lifts its band above 0 dB.
TEST(BandpassLevel, CanRiseAboveTheInfiniteBaffle) {
    const auto response = EvaluateBox(WorkedDriver, Bandpass4Box{60.0f, 12.0f, 80.0f});
    ASSERT_TRUE(response);
    float highest = -HUGE_VALF;
    for (const Sample& s : response->samples) {
        highest = std::max(highest, s.L);
    }
    EXPECT_GT(highest, 1.0f);
}

// The highest level of the new types at any frequency: at least every level of a fine
// sweep, and reached there within a small fraction of a dB.
TEST(HighestLevel, OfTheNewTypesIsTheirPeak) {
    for (const TypeCase& c : TypeCases) {
        const double highest = HighestLevelDb(WorkedDriver, c.box);
        const LevelResponse level(WorkedDriver, c.box);
        float sampled = -HUGE_VALF;
        for (double f = 3.0; f < 3000.0; f *= 1.001) {
            sampled = std::max(sampled, level.At(static_cast<float>(f)));
        }
        EXPECT_GE(highest + 1e-6, static_cast<double>(sampled)) << c.name;
        const double floor = std::holds_alternative<PassiveRadiatorBox>(c.box) ? 0.0 : -HUGE_VAL;
        EXPECT_NEAR(highest, std::max(static_cast<double>(sampled), floor), 1e-3) << c.name;
    }
}

}  // namespace
}  // namespace vantor::core
