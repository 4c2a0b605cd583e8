// The driver and the box as values, and the one model of a box's response: the
// coefficients of its transfer functions in the normalised frequency s = j·f/fs.
// Every calculation of a box (the level response, the other quantities, the highest
// level, the optimiser, the alignments) takes its coefficients from
// ResponseCoefficientsOf; they differ only in how they evaluate them.
//
// The model is the lumped-parameter circuit of the driver in its box (Thiele 1961/1971,
// "Loudspeakers in Vented Boxes"; R. H. Small, "Closed-Box Loudspeaker Systems, Part I",
// J. Audio Eng. Soc. 20 (1972); R. H. Small, "Vented-Box Loudspeaker Systems, Part I",
// J. Audio Eng. Soc. 21 (1973), eqs. 13-24, with the leakage loss QL). With h = fb/fs and
// α = Vas/Vb the vented box is
//   P(s) = s⁴ + D·s³ + C·s² + B·s + A,       pressure ∝ s⁴/P(s),
//   A = h², B = h²/Q + h/QL, C = 1 + α + h² + h/(QL·Q), D = 1/Q + h/QL,
//   N(s) = s² + (h/QL)·s + h²,               cone excursion ∝ N(s)/P(s),
//                                           port volume velocity ∝ h²·s/P(s),
// Q the driver's total Q (Qts). The closed box is its limit h → 0: A = B = 0 and the
// factor s² leaves numerator and denominator, P(s) = s² + s/Q + 1 + α, pressure
// ∝ s²/P(s), excursion ∝ 1/P(s). The motional impedance of the driver in its box is
// Re/Qes · s·N(s)/Pm(s), Pm the same polynomial with the driver's mechanical Q (Qms)
// in place of Qts.
//
// Another type of box is another alternative of Box and another case of
// ResponseCoefficientsOf: its own numerator and denominator polynomials, evaluated by the
// same code.
#pragma once

#include <array>
#include <cstddef>
#include <variant>

namespace vantor::core {

// The box losses of every vented box: the leakage Q of Small's circuit.
inline constexpr double BoxLossQ = 7.0;

// The driver's small-signal parameters. Its other figures (Re, Bl, Sd, Xmax, ...) are
// the DriverDetails (driver_details.h), kept beside it: the level response, the
// alignments and the optimiser need none of them, and a design holds its driver before
// any detail is known.
struct Driver {
    float fs = 0.0f;   // Hz, the resonance in free air
    float Qts = 0.0f;  // the total Q at fs
    float Vas = 0.0f;  // litres, the air volume of the suspension's compliance

    bool operator==(const Driver&) const = default;
};

// A closed (sealed) box of a volume in litres.
struct ClosedBox {
    float Vb = 0.0f;

    bool operator==(const ClosedBox&) const = default;
};

// A vented box: a volume in litres and the port's tuning in Hz, with the leakage
// losses QL = BoxLossQ.
struct VentedBox {
    float Vb = 0.0f;
    float fb = 0.0f;

    bool operator==(const VentedBox&) const = default;
};

// A passive radiator, as its maker gives it: the figures of one radiator in free air
// without any added mass. A box holds `count` identical radiators in parallel.
struct PassiveRadiator {
    float Sd = 0.0f;    // cm², the radiating area
    float Vas = 0.0f;   // litres, the air volume of the suspension's compliance
    float fs = 0.0f;    // Hz, the resonance in free air without added mass
    float Qms = 0.0f;   // the mechanical Q at fs
    float Xmax = 0.0f;  // mm, the peak excursion limit
    int count = 1;      // 1 to 4 identical radiators in parallel

    bool operator==(const PassiveRadiator&) const = default;
};

// A closed box of net volume Vb (litres) with passive radiators in place of a port, each
// carrying `addedMass` grams on its cone. The box's tuning follows from the radiator and
// the mass (RadiatorTuningHz); the box has the leakage losses QL = BoxLossQ at it.
struct PassiveRadiatorBox {
    float Vb = 0.0f;
    PassiveRadiator radiator;
    float addedMass = 0.0f;  // g, per radiator

    bool operator==(const PassiveRadiatorBox&) const = default;
};

// A fourth-order bandpass box: the driver between a closed rear chamber (Vb, litres) and
// a vented front chamber (`front` litres, tuned to fb Hz, QL = BoxLossQ); only the front
// chamber's port radiates.
struct Bandpass4Box {
    float Vb = 0.0f;
    float front = 0.0f;
    float fb = 0.0f;

    bool operator==(const Bandpass4Box&) const = default;
};

// A sixth-order bandpass box: both chambers vented, the rear one (Vb litres) tuned to
// rearFb, the front one (`front` litres) to fb, each with QL = BoxLossQ; both ports
// radiate, nothing else does.
struct Bandpass6Box {
    float Vb = 0.0f;
    float rearFb = 0.0f;
    float front = 0.0f;
    float fb = 0.0f;

    bool operator==(const Bandpass6Box&) const = default;
};

// A box of any type.
using Box = std::variant<ClosedBox, VentedBox, PassiveRadiatorBox, Bandpass4Box, Bandpass6Box>;

// The tuning of a box with passive radiators, in Hz: ωb² = (1/C_AB + 1/C_AP)/M_AP with
// the acoustic compliance and mass of the radiators in parallel. Not finite for a
// radiator that CheckBox refuses.
double RadiatorTuningHz(const PassiveRadiatorBox& box);

// The box a volume and a tuning describe, as the design's slots and the speaker file
// hold them: closed when the tuning is 0, vented otherwise (a negative tuning too).
inline Box BoxOf(float vb, float fb) {
    if (fb == 0.0f) {
        return ClosedBox{vb};
    }
    return VentedBox{vb, fb};
}
// The volume of any box, in litres.
inline float VolumeOf(const Box& box) {
    return std::visit([](const auto& b) { return b.Vb; }, box);
}
// The tuning of a slot that holds the box: fb of a vented box, 0 for a closed one.
// A passive radiator box's is its tuning (RadiatorTuningHz), a bandpass box's the front
// chamber's: the figure the box panel shows as fb.
inline float TuningOf(const Box& box) {
    if (const auto* vented = std::get_if<VentedBox>(&box)) {
        return vented->fb;
    }
    if (const auto* radiator = std::get_if<PassiveRadiatorBox>(&box)) {
        return static_cast<float>(RadiatorTuningHz(*radiator));
    }
    if (const auto* bandpass = std::get_if<Bandpass4Box>(&box)) {
        return bandpass->fb;
    }
    if (const auto* bandpass = std::get_if<Bandpass6Box>(&box)) {
        return bandpass->fb;
    }
    return 0.0f;
}

// Whether a box can be evaluated for a driver: fs and Qts above 0, a volume above
// 0.001 litre (compared in single precision: 0.001 itself is not) and a tuning above
// -1 Hz. Vas is not checked here: the level response takes any.
// A passive radiator or bandpass box must also pass CheckBox (box_types.h), with a
// driver's Vas above 0 (the radiator's circuit is scaled by it).
bool IsChamberBoxAccepted(const Driver& driver, const Box& box);
inline bool IsEvaluable(const Driver& driver, const Box& box) {
    return VolumeOf(box) > 0.001f && TuningOf(box) > -1.0f && driver.fs > 0.0f &&
           driver.Qts > 0.0f &&
           (std::holds_alternative<ClosedBox>(box) || std::holds_alternative<VentedBox>(box) ||
            IsChamberBoxAccepted(driver, box));
}

// The loss of the driver's resonance as the polynomial takes it: a Q that divides (the
// total Q, Qts, of the pressure response) or the reciprocal of a Q that multiplies
// (1/Qms = 1/Qts - 1/Qes of the motional impedance, formed as that difference). Each
// term is formed as each response has always formed it, so both keep their rounding.
class ResonanceLoss {
public:
    static ResonanceLoss OfQ(double q) { return ResonanceLoss(q, false); }
    static ResonanceLoss OfReciprocal(double reciprocal) { return ResonanceLoss(reciprocal, true); }

    // 1/Q.
    double Reciprocal() const { return reciprocal_ ? value_ : 1.0 / value_; }
    // x/Q.
    double Over(double x) const { return reciprocal_ ? x * value_ : x / value_; }
    // x/(QL·Q).
    double OverLeakage(double x, double ql) const {
        return reciprocal_ ? x * value_ / ql : x / (ql * value_);
    }

private:
    ResonanceLoss(double value, bool reciprocal) : value_(value), reciprocal_(reciprocal) {}

    double value_;
    bool reciprocal_;
};

// A polynomial in s, coefficients from the constant term up, of the boxes' orders (a
// sixth-order box raises the capacity).
struct Polynomial {
    static constexpr int Capacity = 7;
    std::array<double, Capacity> c{};
    int degree = 0;

    // Coefficient k, 0 <= k < Capacity.
    double operator[](int k) const { return c[static_cast<std::size_t>(k)]; }
    // The polynomial times s^k (its coefficients moved up k places; exact).
    Polynomial TimesPowerOfS(int k) const {
        Polynomial out;
        out.degree = degree + k;
        for (int i = 0; i <= degree; ++i) {
            out.c[static_cast<std::size_t>(i) + static_cast<std::size_t>(k)] =
                c[static_cast<std::size_t>(i)];
        }
        return out;
    }
    // dP/ds: k·c[k] at k - 1.
    Polynomial Derivative() const {
        Polynomial out;
        out.degree = degree > 0 ? degree - 1 : 0;
        for (int k = 1; k <= degree; ++k) {
            out.c[static_cast<std::size_t>(k - 1)] =
                static_cast<double>(k) * c[static_cast<std::size_t>(k)];
        }
        return out;
    }
};

// The box types the model knows.
enum class BoxType { Closed, Vented, PassiveRadiator, Bandpass4, Bandpass6 };

// The transfer functions of a driver in a box, in s = j·f/fs (see the top of this file).
struct ResponseCoefficients {
    BoxType type = BoxType::Closed;
    // The order n of the pressure response: 4 vented, 2 closed; the degree of P(s) for
    // the other types (5 passive radiator, 4 and 6 bandpass).
    int order = 0;
    // The pressure response (over its pass band) is pressure(s)/P(s): sⁿ for the closed
    // and the vented box, whose levels and phases take it as n·log u and n·90°; its own
    // polynomial for the other types.
    Polynomial pressure;
    // P(s), monic, of degree n.
    Polynomial denominator;
    // N(s): the cone excursion is x0·N(s)/P(s), x0 the static excursion.
    Polynomial excursion;
    // h = fb/fs: the port's volume velocity is -Sd·x0·ωs · h²·s/P(s) (vented boxes).
    double h = 0.0;
    // The volume velocity out of the box through the front port (vented and bandpass
    // boxes) or the passive radiators, Sd·x0·ωs·frontPort(s)/P(s), and through a
    // sixth-order bandpass box's rear port, Sd·x0·ωs·rearPort(s)/P(s): −h²·s for the
    // vented box, 0 where there is no such port.
    Polynomial frontPort;
    Polynomial rearPort;

    // P(s)·s^(4-n): the vented polynomial's form, in which the closed box is the limit
    // with A = B = 0 (the level response and its highest level take this form).
    Polynomial FourthOrderDenominator() const { return denominator.TimesPowerOfS(4 - order); }
};

// The one model: the coefficients of a closed or vented box (the closed box takes h = 0;
// the other types are left empty, see ChamberCoefficientsOf) for a resonance loss, α = Vas/Vb, h =
// fb/fs and the leakage Q. Inline: the alignments' solvers call it many thousand times for one
// coefficient or two.
inline ResponseCoefficients ResponseCoefficientsOf(BoxType type, const ResonanceLoss& loss,
                                                   double alpha, double h, double ql = BoxLossQ) {
    // The vented polynomial, term for term as every response has formed it.
    const double a = h * h;
    const double b = loss.Over(h * h) + h / ql;
    const double c = 1.0 + alpha + h * h + loss.OverLeakage(h, ql);
    const double d = loss.Reciprocal() + h / ql;
    ResponseCoefficients r;
    r.type = type;
    r.h = h;
    switch (type) {
        case BoxType::Closed:
            // The limit h -> 0 (the caller's h is 0): A = B = 0, and s^2 divides out.
            r.order = 2;
            r.pressure.c[2] = 1.0;
            r.pressure.degree = 2;
            r.denominator.c[0] = c;
            r.denominator.c[1] = d;
            r.denominator.c[2] = 1.0;
            r.denominator.degree = 2;
            r.excursion.c[0] = 1.0;
            r.excursion.degree = 0;
            break;
        case BoxType::Vented:
            r.order = 4;
            r.pressure.c[4] = 1.0;
            r.pressure.degree = 4;
            r.denominator.c[0] = a;
            r.denominator.c[1] = b;
            r.denominator.c[2] = c;
            r.denominator.c[3] = d;
            r.denominator.c[4] = 1.0;
            r.denominator.degree = 4;
            r.excursion.c[0] = h * h;
            r.excursion.c[1] = h / ql;
            r.excursion.c[2] = 1.0;
            r.excursion.degree = 2;
            r.frontPort.c[1] = -(h * h);
            r.frontPort.degree = 1;
            break;
        case BoxType::PassiveRadiator:
        case BoxType::Bandpass4:
        case BoxType::Bandpass6:
            // Not described by α and h alone: ChamberCoefficientsOf takes the whole box.
            // Left empty (order 0).
            break;
    }
    return r;
}

// The same for a driver in a box: the loss is the driver's Qts, α = Vas/Vb and h = fb/fs
// in double from the single-precision figures, QL = BoxLossQ. With `loss` given, that
// loss instead of Qts (the motional impedance's 1/Qms). The driver's fs and the box's
// volume must be above 0 for finite coefficients.
// The coefficients of a passive radiator or a bandpass box (box_types.cpp): the circuit
// of the driver, its chambers, ports and radiators reduced to polynomials, normalised so
// that P(s) is monic. The pressure numerator is relative to the same driver on an
// infinite baffle, so a bandpass box can rise above 0 dB. A closed or vented box gives
// empty coefficients (order 0): ResponseCoefficientsOf takes those.
ResponseCoefficients ChamberCoefficientsOf(const Driver& driver, const Box& box,
                                           const ResonanceLoss& loss);

inline ResponseCoefficients ResponseCoefficientsOf(const Driver& driver, const Box& box,
                                                   const ResonanceLoss& loss) {
    if (!std::holds_alternative<ClosedBox>(box) && !std::holds_alternative<VentedBox>(box)) {
        return ChamberCoefficientsOf(driver, box, loss);
    }
    const double alpha = static_cast<double>(driver.Vas) / static_cast<double>(VolumeOf(box));
    const double h = static_cast<double>(TuningOf(box)) / static_cast<double>(driver.fs);
    const BoxType type = std::holds_alternative<VentedBox>(box) ? BoxType::Vented : BoxType::Closed;
    return ResponseCoefficientsOf(type, loss, alpha, h);
}
inline ResponseCoefficients ResponseCoefficientsOf(const Driver& driver, const Box& box) {
    return ResponseCoefficientsOf(driver, box, ResonanceLoss::OfQ(driver.Qts));
}

// A polynomial's value at s = j·u, in its real and imaginary parts; the terms are summed
// from the highest power down.
struct ImaginaryValue {
    double re = 0.0;
    double im = 0.0;
};
// The same for any degree (the loop that the degrees of today's boxes write out).
ImaginaryValue ValueAtImaginaryOfAnyDegree(const Polynomial& p, double u);

inline ImaginaryValue ValueAtImaginary(const Polynomial& p, double u) {
    // (j u)^k is (-1)^(k/2) u^k for even k and j (-1)^((k-1)/2) u^k for odd k: the real
    // part sums the even terms, the imaginary part is u times the sum of the odd terms
    // over u. Each term is c[k] times (u^2)^(k/2), the powers formed by repeated
    // products, and the terms are summed from the highest down.
    const double u2 = u * u;
    switch (p.degree) {
        case 0:
            return {p[0], 0.0};
        case 1:
            return {p[0], u * p[1]};
        case 2:
            return {-(p[2] * u2) + p[0], u * p[1]};
        case 3:
            return {-(p[2] * u2) + p[0], u * (-(p[3] * u2) + p[1])};
        case 4:
            return {p[4] * (u2 * u2) - p[2] * u2 + p[0], u * (-(p[3] * u2) + p[1])};
        default:
            return ValueAtImaginaryOfAnyDegree(p, u);
    }
}

}  // namespace vantor::core
