#include "core/box_model.h"

namespace vantor::core {

ImaginaryValue ValueAtImaginaryOfAnyDegree(const Polynomial& p, double u) {
    const double u2 = u * u;
    std::array<double, (Polynomial::Capacity + 1) / 2> powers{};
    powers[0] = 1.0;
    for (int i = 1; 2 * i <= p.degree; ++i) {
        powers[static_cast<std::size_t>(i)] =
            i == 1 ? u2 : powers[static_cast<std::size_t>(i - 1)] * u2;
    }
    const auto sum = [&](int highest) {
        double acc = 0.0;
        for (int k = highest; k >= 0; k -= 2) {
            const int half = k / 2;
            const double term = p[k] * powers[static_cast<std::size_t>(half)];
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
    return {sum(highestEven), highestOdd >= 1 ? u * sum(highestOdd) : 0.0};
}

}  // namespace vantor::core
