#include "core/box_model.h"

namespace vantor::core {

Box BoxOf(float vb, float fb) {
    if (fb == 0.0f) {
        return ClosedBox{vb};
    }
    return VentedBox{vb, fb};
}

float VolumeOf(const Box& box) {
    return std::visit([](const auto& b) { return b.Vb; }, box);
}

float TuningOf(const Box& box) {
    if (const auto* vented = std::get_if<VentedBox>(&box)) {
        return vented->fb;
    }
    return 0.0f;
}

bool IsEvaluable(const Driver& driver, const Box& box) {
    return VolumeOf(box) > 0.001f && TuningOf(box) > -1.0f && driver.fs > 0.0f && driver.Qts > 0.0f;
}

Polynomial Polynomial::TimesPowerOfS(int k) const {
    Polynomial out;
    out.degree = degree + k;
    for (int i = 0; i <= degree; ++i) {
        out.c.at(static_cast<std::size_t>(i) + static_cast<std::size_t>(k)) =
            c.at(static_cast<std::size_t>(i));
    }
    return out;
}

Polynomial Polynomial::Derivative() const {
    Polynomial out;
    out.degree = degree > 0 ? degree - 1 : 0;
    for (int k = 1; k <= degree; ++k) {
        out.c.at(static_cast<std::size_t>(k - 1)) =
            static_cast<double>(k) * c.at(static_cast<std::size_t>(k));
    }
    return out;
}

ResponseCoefficients ResponseCoefficientsOf(BoxType type, const ResonanceLoss& loss, double alpha,
                                            double h, double ql) {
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
            r.pressure.c = {0.0, 0.0, 1.0};
            r.pressure.degree = 2;
            r.denominator.c = {c, d, 1.0};
            r.denominator.degree = 2;
            r.excursion.c = {1.0};
            r.excursion.degree = 0;
            break;
        case BoxType::Vented:
            r.order = 4;
            r.pressure.c = {0.0, 0.0, 0.0, 0.0, 1.0};
            r.pressure.degree = 4;
            r.denominator.c = {a, b, c, d, 1.0};
            r.denominator.degree = 4;
            r.excursion.c = {h * h, h / ql, 1.0};
            r.excursion.degree = 2;
            break;
    }
    return r;
}

namespace {

BoxType TypeOf(const Box& box) {
    return std::holds_alternative<VentedBox>(box) ? BoxType::Vented : BoxType::Closed;
}

}  // namespace

ResponseCoefficients ResponseCoefficientsOf(const Driver& driver, const Box& box,
                                            const ResonanceLoss& loss) {
    const double alpha = static_cast<double>(driver.Vas) / static_cast<double>(VolumeOf(box));
    const double h = static_cast<double>(TuningOf(box)) / static_cast<double>(driver.fs);
    return ResponseCoefficientsOf(TypeOf(box), loss, alpha, h);
}

ResponseCoefficients ResponseCoefficientsOf(const Driver& driver, const Box& box) {
    return ResponseCoefficientsOf(driver, box, ResonanceLoss::OfQ(driver.Qts));
}

ImaginaryValue ValueAtImaginary(const Polynomial& p, double u) {
    // (j u)^k = (-1)^(k/2) u^k for even k and j (-1)^((k-1)/2) u^k for odd k: the real
    // part sums the even terms, the imaginary part u times the odd terms over u.
    const double u2 = u * u;
    std::array<double, Polynomial::Capacity> powers{};  // u2^i
    powers[0] = 1.0;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = i == 1 ? u2 : powers[i - 1] * u2;
    }
    const auto sum = [&](int highest) {
        double acc = 0.0;
        for (int k = highest; k >= 0; k -= 2) {
            const auto half = static_cast<std::size_t>(k / 2);
            const double term = p[k] * powers[half];
            const bool negative = half % 2 == 1;
            if (k == highest) {
                acc = negative ? -term : term;
            } else {
                acc = negative ? acc - term : acc + term;
            }
        }
        return acc;
    };
    const int highestEven = p.degree % 2 == 0 ? p.degree : p.degree - 1;
    const int highestOdd = p.degree % 2 == 1 ? p.degree : p.degree - 1;
    ImaginaryValue value;
    value.re = sum(highestEven);
    value.im = highestOdd >= 1 ? u * sum(highestOdd) : 0.0;
    return value;
}

}  // namespace vantor::core
