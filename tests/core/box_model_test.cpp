#include "core/box_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "case_name.h"
#include "core/design_state.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;

Complex Horner(const Polynomial& p, Complex s) {
    Complex value = 0.0;
    for (int k = p.degree; k >= 0; --k) {
        value = value * s + p[k];
    }
    return value;
}

// The driver in its box as an acoustic circuit, solved directly at s = j·u, in units
// where ωs = 1 and the driver's compliance C_AS = 1 (so its mass M_AS = 1): the
// generator p_g = 1 behind the coil's resistance R_AE = 1/Qes, the suspension's loss
// R_AS = 1/Qms, mass and compliance in series with the box. The box is its compliance
// C_AB = 1/α, in parallel (vented) with the port's mass M_AP = 1/(ωb²·C_AB) and the leak
// R_AL = QL/(ωb·C_AB), ωb = h.
//   p_g = (R_AE + R_AS + s·M_AS + 1/(s·C_AS) + Z_box)·U_D,   p_B = −U_D·Z_box,
//   U_P = p_B/(s·M_AP),   U_0 = U_D + U_P + p_B/R_AL.
// Far away the pressure is s·U_0, which in the pass band tends to p_g/M_AS = 1.
struct Circuit {
    Complex pressure;   // s·U_0, normalised to the pass band
    Complex excursion;  // U_D/s over the static excursion p_g·C_AS
    Complex port;       // U_P
    Complex impedance;  // motional impedance over Re: R_AE/(R_AS + s·M_AS + 1/(s·C_AS) + Z_box)
};

struct Case {
    const char* name;
    bool vented;
    double qes, qms, alpha, h, ql;
};
VANTOR_PRINT_CASE(Case)

Circuit Solve(const Case& c, double u) {
    const Complex s(0.0, u);
    const double cab = 1.0 / c.alpha;
    Complex boxAdmittance = s * cab;
    double map = 0.0;
    double ral = 0.0;
    if (c.vented) {
        map = 1.0 / (c.h * c.h * cab);
        ral = c.ql / (c.h * cab);
        boxAdmittance += 1.0 / (s * map) + 1.0 / ral;
    }
    const Complex zBox = 1.0 / boxAdmittance;
    const Complex mechanical = 1.0 / c.qms + s + 1.0 / s + zBox;
    const Complex ud = 1.0 / (1.0 / c.qes + mechanical);
    const Complex pb = -ud * zBox;
    Circuit r;
    r.port = c.vented ? pb / (s * map) : 0.0;
    const Complex u0 = ud + r.port + (c.vented ? pb / ral : 0.0);
    r.pressure = s * u0;
    r.excursion = ud / s;
    r.impedance = (1.0 / c.qes) / mechanical;
    return r;
}

class ModelAgainstTheCircuit : public ::testing::TestWithParam<Case> {};

TEST_P(ModelAgainstTheCircuit, EveryTransferFunctionAgrees) {
    const Case& c = GetParam();
    const double qts = 1.0 / (1.0 / c.qes + 1.0 / c.qms);
    const BoxType type = c.vented ? BoxType::Vented : BoxType::Closed;
    const double h = c.vented ? c.h : 0.0;
    const ResponseCoefficients r =
        ResponseCoefficientsOf(type, ResonanceLoss::OfQ(qts), c.alpha, h, c.ql);
    const ResponseCoefficients motional = ResponseCoefficientsOf(
        type, ResonanceLoss::OfReciprocal(1.0 / qts - 1.0 / c.qes), c.alpha, h, c.ql);
    ASSERT_EQ(r.order, c.vented ? 4 : 2);
    ASSERT_EQ(r.denominator.degree, r.order);
    EXPECT_EQ(r.denominator[r.order], 1.0);
    for (double u = 0.05; u < 40.0; u *= 1.31) {
        SCOPED_TRACE(u);
        const Complex s(0.0, u);
        const Circuit expected = Solve(c, u);
        const Complex p = Horner(r.denominator, s);
        const auto near = [](Complex got, Complex want) {
            EXPECT_NEAR(got.real(), want.real(), 1e-10 * (1.0 + std::abs(want)));
            EXPECT_NEAR(got.imag(), want.imag(), 1e-10 * (1.0 + std::abs(want)));
        };
        near(Horner(r.pressure, s), std::pow(s, r.order));
        near(Horner(r.pressure, s) / p, expected.pressure);
        near(Horner(r.excursion, s) / p, expected.excursion);
        if (c.vented) {
            near(-r.h * r.h * s / p, expected.port);
        }
        near((1.0 / c.qes) * s * Horner(r.excursion, s) / Horner(motional.denominator, s),
             expected.impedance);
        // The real and imaginary parts the quantities take are the same polynomial's.
        for (const Polynomial* poly : {&r.denominator, &r.excursion, &motional.denominator}) {
            const Complex horner = Horner(*poly, s);
            const ImaginaryValue value = ValueAtImaginary(*poly, u);
            EXPECT_NEAR(value.re, horner.real(), 1e-12 * (1.0 + std::abs(horner)));
            EXPECT_NEAR(value.im, horner.imag(), 1e-12 * (1.0 + std::abs(horner)));
        }
        const Complex slope = Horner(r.denominator.Derivative(), s);
        const double du = 1e-6 * u;
        const Complex difference = (Horner(r.denominator, Complex(0.0, u + du)) -
                                    Horner(r.denominator, Complex(0.0, u - du))) /
                                   Complex(0.0, 2.0 * du);
        EXPECT_NEAR(std::abs(slope - difference), 0.0, 1e-6 * (1.0 + std::abs(slope)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ModelAgainstTheCircuit,
    ::testing::Values(Case{"closed_butterworth", false, 0.45, 4.0, 1.0, 0.0, 7.0},
                      Case{"closed_small_box", false, 0.3, 2.5, 6.0, 0.0, 7.0},
                      Case{"closed_large_box", false, 1.1, 6.0, 0.2, 0.0, 7.0},
                      Case{"vented_worked_design", true, 0.45, 3.6, 0.9225, 0.9733, 7.0},
                      Case{"vented_low_q_high_tuning", true, 0.28, 9.0, 1.5, 1.6, 7.0},
                      Case{"vented_high_q_large_box", true, 0.9, 5.0, 0.3, 0.7, 7.0},
                      Case{"vented_lossy_box", true, 0.5, 2.0, 2.0, 1.0, 3.0},
                      Case{"vented_nearly_lossless", true, 0.4, 8.0, 1.2, 1.1, 1e6}),
    testing::CaseName{});

// The closed box as the published second-order high-pass (Small 1972): resonance
// fc = fs·√(1 + α) and total Q Qtc = Qts·√(1 + α).
TEST(ClosedBox, IsTheSecondOrderHighPassOfItsResonanceAndQ) {
    for (const Driver driver : {Driver{30.0f, 0.4f, 50.0f}, Driver{55.0f, 0.32f, 12.0f}}) {
        for (const float vb : {10.0f, 50.0f, 400.0f}) {
            const ResponseCoefficients r = ResponseCoefficientsOf(driver, ClosedBox{vb});
            const double alpha = static_cast<double>(driver.Vas) / static_cast<double>(vb);
            const double fc = std::sqrt(1.0 + alpha);  // over fs
            const double qtc = static_cast<double>(driver.Qts) * std::sqrt(1.0 + alpha);
            EXPECT_NEAR(r.denominator[0], fc * fc, 1e-12 * fc * fc);
            EXPECT_NEAR(r.denominator[1], fc / qtc, 1e-12 * fc / qtc);
            EXPECT_EQ(r.excursion.degree, 0);
            // In the vented form the closed box is the limit with A = B = 0.
            const Polynomial fourth = r.FourthOrderDenominator();
            EXPECT_EQ(fourth.degree, 4);
            EXPECT_EQ(fourth[0], 0.0);
            EXPECT_EQ(fourth[1], 0.0);
            EXPECT_EQ(fourth[2], r.denominator[0]);
            EXPECT_EQ(fourth[3], r.denominator[1]);
            // And the vented polynomial tuned to 0 Hz is exactly that form.
            const ResponseCoefficients limit =
                ResponseCoefficientsOf(BoxType::Vented, ResonanceLoss::OfQ(driver.Qts), alpha, 0.0);
            for (int k = 0; k <= 4; ++k) {
                EXPECT_EQ(limit.denominator[k], fourth[k]) << k;
            }
        }
    }
}

// The vented box as Small 1973 publishes it (eqs. 22-24), normalised to T0 = 1/√(ωs·ωb):
// a1 = (QL + h·Qt)/(√h·QL·Qt), a2 = (h + (α + 1 + h²)·QL·Qt)/(h·QL·Qt),
// a3 = (h·QL + Qt)/(√h·QL·Qt), the constant term h² before normalising.
TEST(VentedBox, IsSmallsPolynomial) {
    for (const double qt : {0.25, 0.4, 0.7}) {
        for (const double alpha : {0.3, 1.0, 4.0}) {
            for (const double h : {0.6, 1.0, 1.7}) {
                for (const double ql : {7.0, 15.0}) {
                    const Polynomial p = ResponseCoefficientsOf(
                                             BoxType::Vented, ResonanceLoss::OfQ(qt), alpha, h, ql)
                                             .denominator;
                    const double root = std::sqrt(h);
                    const double a1 = (ql + h * qt) / (root * ql * qt);
                    const double a2 = (h + (alpha + 1.0 + h * h) * ql * qt) / (h * ql * qt);
                    const double a3 = (h * ql + qt) / (root * ql * qt);
                    EXPECT_NEAR(p[3], a1 * root, 1e-12 * p[3]);
                    EXPECT_NEAR(p[2], a2 * h, 1e-12 * p[2]);
                    EXPECT_NEAR(p[1], a3 * h * root, 1e-12 * p[1]);
                    EXPECT_NEAR(p[0], h * h, 1e-12 * p[0]);
                }
            }
        }
    }
}

// The degrees of today's boxes are written out; the loop that takes any degree must give
// the same numbers bit for bit, so that a box of higher order is evaluated alike.
TEST(ValueAtImaginary, TheWrittenOutDegreesAreTheLoopBitForBit) {
    const std::array<double, Polynomial::Capacity> coefficients = {0.8412, 1.0 / 3.0, 2.7183,
                                                                   -0.577, 1.0};
    for (int degree = 0; degree < Polynomial::Capacity; ++degree) {
        Polynomial p;
        p.degree = degree;
        for (int k = 0; k <= degree; ++k) {
            p.c[static_cast<std::size_t>(k)] = coefficients[static_cast<std::size_t>(k)];
        }
        for (const double u : {0.0, 1e-3, 0.37, 1.0, 2.9, 41.0, 1e5}) {
            const ImaginaryValue written = ValueAtImaginary(p, u);
            const ImaginaryValue loop = ValueAtImaginaryOfAnyDegree(p, u);
            EXPECT_EQ(written.re, loop.re) << degree << " " << u;
            EXPECT_EQ(written.im, loop.im) << degree << " " << u;
        }
    }
}

TEST(Box, OfASlotsVolumeAndTuning) {
    EXPECT_EQ(BoxOf(50.0f, 0.0f), Box(ClosedBox{50.0f}));
    EXPECT_EQ(BoxOf(50.0f, -0.0f), Box(ClosedBox{50.0f}));
    EXPECT_EQ(BoxOf(54.2f, 29.2f), Box(VentedBox{54.2f, 29.2f}));
    EXPECT_EQ(BoxOf(54.2f, -0.5f), Box(VentedBox{54.2f, -0.5f}));
    EXPECT_EQ(VolumeOf(VentedBox{54.2f, 29.2f}), 54.2f);
    EXPECT_EQ(TuningOf(VentedBox{54.2f, 29.2f}), 29.2f);
    EXPECT_EQ(TuningOf(ClosedBox{50.0f}), 0.0f);

    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    state.Vb(2) = 54.2f;
    state.fb(2) = 29.2f;
    EXPECT_EQ(state.DriverValues(), (Driver{30.0f, 0.4f, 50.0f}));
    EXPECT_EQ(state.BoxIn(2), Box(VentedBox{54.2f, 29.2f}));
    EXPECT_EQ(state.BoxIn(1), Box(ClosedBox{0.0f}));
    EXPECT_THROW(state.BoxIn(0), std::out_of_range);
}

TEST(Box, WhichCanBeEvaluated) {
    const Driver driver{30.0f, 0.4f, 50.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        Driver driver;
        Box box;
        bool evaluable;
    };
    for (const Row& row : {
             Row{driver, ClosedBox{50.0f}, true},
             Row{driver, VentedBox{54.2f, 29.2f}, true},
             Row{driver, VentedBox{54.2f, -0.99f}, true},
             Row{driver, VentedBox{54.2f, -1.0f}, false},
             Row{driver, VentedBox{54.2f, nan}, false},
             Row{driver, ClosedBox{0.001f}, false},
             Row{driver, ClosedBox{0.0011f}, true},
             Row{Driver{0.0f, 0.4f, 50.0f}, ClosedBox{50.0f}, false},
             Row{Driver{30.0f, 0.0f, 50.0f}, ClosedBox{50.0f}, false},
             // The level response takes any Vas.
             Row{Driver{30.0f, 0.4f, 0.0f}, ClosedBox{50.0f}, true},
         }) {
        EXPECT_EQ(IsEvaluable(row.driver, row.box), row.evaluable)
            << row.driver.fs << " " << row.driver.Qts << " " << VolumeOf(row.box) << " "
            << TuningOf(row.box);
    }
}

}  // namespace
}  // namespace vantor::core
