#include "core/highest_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "core/alignments.h"
#include "core/response.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

// Driver(fs, Qts, Vas) is core::Driver.

// The level of the box at u = f / fs from the transfer function itself, s^4 / P(s) at
// s = j u with P(s) = s^4 + D s^3 + C s^2 + B s + A (s^2 / (s^2 + s / Qts + 1 + alpha)
// when sealed), in complex arithmetic.
double LevelByTransferFunction(const Driver& d, float vb, float fb, double u) {
    const double qts = d.Qts;
    const double alpha = static_cast<double>(d.Vas) / static_cast<double>(vb);
    const double h = static_cast<double>(fb) / static_cast<double>(d.fs);
    const std::complex<double> s(0.0, u);
    std::complex<double> H;
    if (fb == 0.0f) {
        H = s * s / (s * s + s / qts + 1.0 + alpha);
    } else {
        const double A = h * h;
        const double B = h * h / qts + h / BoxLossQ;
        const double C = 1.0 + alpha + h * h + h / (BoxLossQ * qts);
        const double D = 1.0 / qts + h / BoxLossQ;
        const std::complex<double> s2 = s * s;
        H = s2 * s2 / (s2 * s2 + D * s2 * s + C * s2 + B * s + A);
    }
    return 20.0 * std::log10(std::abs(H));
}

// The largest level of a dense logarithmic grid from 1e-3 fs to 1e5 fs, refined by
// golden section around the best point.
double LevelByFineSearch(const Driver& d, float vb, float fb) {
    const int n = 40000;
    const double lo = std::log(1e-3);
    const double hi = std::log(1e5);
    int best = 0;
    double bestLevel = -1e300;
    for (int i = 0; i < n; ++i) {
        const double level =
            LevelByTransferFunction(d, vb, fb, std::exp(lo + (hi - lo) * i / (n - 1)));
        if (level > bestLevel) {
            bestLevel = level;
            best = i;
        }
    }
    double a = lo + (hi - lo) * std::max(0, best - 1) / (n - 1);
    double b = lo + (hi - lo) * std::min(n - 1, best + 1) / (n - 1);
    for (int k = 0; k < 200; ++k) {
        const double x1 = b - 0.618 * (b - a);
        const double x2 = a + 0.618 * (b - a);
        if (LevelByTransferFunction(d, vb, fb, std::exp(x1)) <
            LevelByTransferFunction(d, vb, fb, std::exp(x2))) {
            a = x1;
        } else {
            b = x2;
        }
    }
    return std::max(bestLevel, LevelByTransferFunction(d, vb, fb, std::exp((a + b) / 2.0)));
}

TEST(HighestLevel, ClosedBoxPeakOfItsTotalQ) {
    // |H|max = Qtc^2 / sqrt(Qtc^2 - 1/4) for Qtc above 1/sqrt 2 (Small 1972, closed box),
    // Qtc = Qts sqrt(1 + Vas / Vb); no peak above 0 dB below it.
    const Driver driver = Driver(30.0f, 0.4f, 50.0f);
    for (float vb : {1000.0f, 60.0f, 50.0f, 20.0f, 10.0f, 1.0f, 0.05f, 0.002f}) {
        const double qtc =
            static_cast<double>(driver.Qts) *
            std::sqrt(1.0 + static_cast<double>(driver.Vas) / static_cast<double>(vb));
        const double expected = qtc > 1.0 / std::sqrt(2.0)
                                    ? 20.0 * std::log10(qtc * qtc / std::sqrt(qtc * qtc - 0.25))
                                    : 0.0;
        EXPECT_NEAR(HighestLevelDb(driver, ClosedBox{vb}), expected, 1e-9) << vb << " l";
    }
}

TEST(HighestLevel, AgreesWithAFineSearchOfTheTransferFunction) {
    std::mt19937 random(20240917);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto logBetween = [&](double low, double high) {
        return low * std::pow(high / low, unit(random));
    };
    for (int k = 0; k < 300; ++k) {
        const Driver driver = Driver(static_cast<float>(logBetween(10.0, 200.0)),
                                     static_cast<float>(logBetween(0.15, 1.5)),
                                     static_cast<float>(logBetween(1, 500)));
        const float vb = static_cast<float>(logBetween(0.005, 1000.0));
        const float fb =
            k % 4 == 0 ? 0.0f : static_cast<float>(logBetween(driver.fs / 8.0, driver.fs * 30));
        const double highest = HighestLevelDb(driver, BoxOf(vb, fb));
        const double searched = std::max(0.0, LevelByFineSearch(driver, vb, fb));
        EXPECT_NEAR(highest, searched, 1e-6) << vb << " l, " << fb << " Hz";
        EXPECT_GE(highest, 0.0);
    }
}

TEST(HighestLevel, SeesThePeakAboveTheSweep) {
    // A box so small that it resonates above 800 Hz: the samples stay near 0 dB, while
    // the response peaks far above them.
    const Driver driver = Driver(30.0f, 0.4f, 50.0f);
    for (const auto& [vb, fb] : {std::pair{0.0025f, 856.0f}, std::pair{0.0025f, 0.0f}}) {
        const BoxMeasures m = MeasureBox(driver, BoxOf(vb, fb));
        ASSERT_TRUE(m.charted);
        EXPECT_LT(m.peakDb, 1.0f) << fb;
        EXPECT_GT(m.highestDb, 15.0f) << fb;
        EXPECT_NEAR(m.highestDb, LevelByFineSearch(driver, vb, fb), 1e-5) << fb;
    }
}

}  // namespace
}  // namespace vantor::core
