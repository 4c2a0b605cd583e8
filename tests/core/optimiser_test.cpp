#include "core/optimiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/example_design.h"

namespace vantor::core {
namespace {

// Driver(fs, Qts, Vas) is core::Driver.

struct GridBest {
    float vb = 0.0f;
    float fb = 0.0f;
    BoxMeasures measures;
    bool any = false;
};

// Every box of a fine logarithmic grid over the optimiser's region.
GridBest BruteForce(const Driver& driver, double maxVb, double limit, BoxKind kind) {
    GridBest best;
    const int volumes = kind == BoxKind::Sealed ? 3000 : 90;
    const int tunings = 320;
    const double low = VolumeFloor(maxVb);
    for (int i = 0; i < volumes; ++i) {
        const float vb =
            i == volumes - 1
                ? static_cast<float>(maxVb)
                : static_cast<float>(low *
                                     std::pow(maxVb / low, static_cast<double>(i) / (volumes - 1)));
        const TuningRange range = TuningRangeFor(driver, vb);
        const int count = kind == BoxKind::Sealed ? 1 : tunings;
        for (int j = 0; j < count; ++j) {
            const float fb = kind == BoxKind::Sealed
                                 ? 0.0f
                                 : static_cast<float>(range.low * std::pow(range.high / range.low,
                                                                           static_cast<double>(j) /
                                                                               (tunings - 1)));
            const BoxMeasures m = MeasureBox(driver, BoxOf(vb, fb));
            if (!best.any || BetterBox(m, best.measures, limit)) {
                best = {vb, fb, m, true};
            }
        }
    }
    return best;
}

struct Case {
    const char* name;
    float qts;
    double maxVb, limit;
    BoxKind kind;
};

class AgainstGrid : public ::testing::TestWithParam<Case> {};

TEST_P(AgainstGrid, NoGridBoxIsBetter) {
    const Case& c = GetParam();
    const Driver driver = Driver(30.0f, c.qts, 50.0f);
    const OptimiserResult result = OptimiseBox(driver, {c.maxVb, c.limit, c.kind});
    ASSERT_TRUE(result.found) << result.reason;
    const GridBest grid = BruteForce(driver, c.maxVb, c.limit, c.kind);
    ASSERT_EQ(grid.measures.f3Kind, F3Kind::Crossing);
    // The answer is a real box of the designer: measuring it again gives the same.
    const BoxMeasures again = MeasureBox(driver, BoxOf(result.vb, result.fb));
    EXPECT_EQ(again.f3, result.measures.f3);
    EXPECT_EQ(again.peakDb, result.measures.peakDb);
    EXPECT_LE(static_cast<double>(result.measures.peakDb), c.limit);
    EXPECT_LE(static_cast<double>(result.measures.highestDb), c.limit);
    EXPECT_LE(result.vb, static_cast<float>(c.maxVb));
    EXPECT_EQ(result.fb == 0.0f, c.kind == BoxKind::Sealed);
    EXPECT_LE(result.measures.f3, grid.measures.f3 + 1e-6)
        << "grid box " << grid.vb << " l, " << grid.fb << " Hz";
    EXPECT_GT(result.measures.f3, grid.measures.f3 - 0.5) << "the grid should come close";
    // A dense line of tunings at the answer's volume finds nothing better either.
    if (c.kind == BoxKind::Vented) {
        const TuningRange range = TuningRangeFor(driver, result.vb);
        for (int j = 0; j < 4000; ++j) {
            const float fb = static_cast<float>(
                range.low * std::pow(range.high / range.low, static_cast<double>(j) / 3999.0));
            const BoxMeasures m = MeasureBox(driver, BoxOf(result.vb, fb));
            ASSERT_FALSE(BetterBox(m, result.measures, c.limit) && m.f3 < result.measures.f3 - 1e-6)
                << fb << " Hz gives " << m.f3;
        }
    }
    if (std::getenv("VANTOR_PRINT_ALIGNMENTS") != nullptr) {
        std::printf(
            "%s: optimiser %.4f l %.4f Hz f3 %.4f peak %.4f (%d boxes); grid %.4f l %.4f "
            "Hz f3 %.4f peak %.4f\n",
            c.name, static_cast<double>(result.vb), static_cast<double>(result.fb),
            result.measures.f3, static_cast<double>(result.measures.peakDb), result.evaluations,
            static_cast<double>(grid.vb), static_cast<double>(grid.fb), grid.measures.f3,
            static_cast<double>(grid.measures.peakDb));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AgainstGrid,
    ::testing::Values(Case{"Qts040Vented60l1dB", 0.4f, 60.0, 1.0, BoxKind::Vented},
                      Case{"Qts025Vented60l1dB", 0.25f, 60.0, 1.0, BoxKind::Vented},
                      Case{"Qts055Vented60l1dB", 0.55f, 60.0, 1.0, BoxKind::Vented},
                      Case{"Qts040Vented20lHalfdB", 0.4f, 20.0, 0.5, BoxKind::Vented},
                      Case{"Qts055Vented200l3dB", 0.55f, 200.0, 3.0, BoxKind::Vented},
                      Case{"Qts040Sealed60l", 0.4f, 60.0, 1.0, BoxKind::Sealed},
                      Case{"Qts055Sealed60l", 0.55f, 60.0, 1.0, BoxKind::Sealed}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The screen the search ranks boxes by agrees with the full sweep bit for bit, over
// drivers, boxes and limits far apart, and at limits equal to a box's own peak.
TEST(ScreenBox, AgreesWithMeasureBox) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto logBetween = [&](double low, double high) {
        return low * std::pow(high / low, unit(random));
    };
    int boxes = 0;
    int levels = 0;
    for (int d = 0; d < 60; ++d) {
        const Driver driver = Driver(static_cast<float>(logBetween(5.0, 300.0)),
                                     static_cast<float>(logBetween(0.12, 2.0)),
                                     static_cast<float>(logBetween(0.2, 2000.0)));
        for (int k = 0; k < 60; ++k) {
            const float vb = static_cast<float>(logBetween(0.0005, 3000.0));
            const TuningRange range = TuningRangeFor(driver, vb);
            const float fb =
                k % 5 == 0 ? 0.0f : static_cast<float>(logBetween(range.low, range.high));
            const BoxMeasures full = MeasureBox(driver, BoxOf(vb, fb));
            const double peak = static_cast<double>(full.peakDb);
            for (double limit : {-6.0, -3.0, -0.5, 0.0, 0.5, 1.0, 2.0, 6.0, peak,
                                 std::nextafter(peak, -1e9), std::nextafter(peak, 1e9)}) {
                const BoxScreen screen = ScreenBox(driver, BoxOf(vb, fb), limit);
                ++boxes;
                levels += screen.levels;
                ASSERT_EQ(screen.charted, full.charted) << vb << " l " << fb << " Hz";
                if (!full.charted) {
                    continue;
                }
                ASSERT_EQ(screen.withinLimit, peak <= limit)
                    << vb << " l " << fb << " Hz, limit " << limit;
                EXPECT_EQ(screen.firstDb, full.firstDb);
                if (screen.withinLimit) {
                    ASSERT_EQ(screen.f3Kind, full.f3Kind) << vb << " l " << fb << " Hz";
                    ASSERT_EQ(screen.f3, full.f3) << vb << " l " << fb << " Hz";
                }
            }
        }
    }
    if (std::getenv("VANTOR_PRINT_ALIGNMENTS") != nullptr) {
        std::printf("%d boxes screened, %.1f samples each\n", boxes,
                    static_cast<double>(levels) / boxes);
    }
}

TEST(OptimiseSealed, ClosedFormOptimum) {
    // |H|^2 = 1/2 gives u^2 = (-b + sqrt(b^2 + 4W^2)) / 2 with W = 1 + alpha and
    // b = 2W - 1/Qts^2, and du^2/dW has the sign of b: f3 is least at Qtc = 1/sqrt 2,
    // Vb = Vas / (1 / (2 Qts^2) - 1). A bigger box droops, a smaller one peaks.
    for (float qts : {0.25f, 0.3f, 0.4f, 0.5f}) {
        const double ideal = 50.0 / (1.0 / (2.0 * qts * qts) - 1.0);
        const OptimiserResult fits =
            OptimiseBox(Driver(30.0f, qts, 50.0f), {1000.0, 1.0, BoxKind::Sealed});
        ASSERT_TRUE(fits.found);
        EXPECT_NEAR(fits.vb / ideal, 1.0, 0.03) << qts;
        // With the ideal box out of reach the largest box is best (Vb = ideal / 1.3 gives
        // Qtc = sqrt(0.65 - 0.3 Qts^2) <= 0.806, a peak of 0.2 dB at most).
        const OptimiserResult capped =
            OptimiseBox(Driver(30.0f, qts, 50.0f), {ideal / 1.3, 1.0, BoxKind::Sealed});
        ASSERT_TRUE(capped.found);
        EXPECT_EQ(capped.vb, static_cast<float>(ideal / 1.3)) << qts;
    }
    // Qts above 1/sqrt 2: every box peaks, by 20 log10(Q^2 / sqrt(Q^2 - 1/4)) with
    // Q = Qts sqrt(1 + Vas/Vb); f3 falls as the box grows, so the largest box is best
    // when its peak is within the limit: 1000 l gives Q 0.922, 0.80 dB. 10 l gives Q 2.2,
    // 7.1 dB, and smaller boxes peak more, also those whose resonance lies above the
    // sweep: no box up to 10 l is within the limit.
    const OptimiserResult big =
        OptimiseBox(Driver(30.0f, 0.9f, 50.0f), {1000.0, 1.0, BoxKind::Sealed});
    ASSERT_TRUE(big.found);
    EXPECT_EQ(big.vb, 1000.0f);
    EXPECT_NEAR(big.measures.peakDb, 0.80, 0.02);
    const OptimiserResult small =
        OptimiseBox(Driver(30.0f, 0.9f, 50.0f), {10.0, 1.0, BoxKind::Sealed});
    EXPECT_FALSE(small.found);
    EXPECT_GT(MeasureBox(Driver(30.0f, 0.9f, 50.0f), ClosedBox{10.0f}).peakDb, 6.5f);
}

TEST(Optimise, Refusals) {
    struct Refusal {
        Driver driver;
        OptimiserRequest request;
        const char* reason;
    };
    const Driver good = Driver(30.0f, 0.4f, 50.0f);
    for (const Refusal& r : {
             Refusal{Driver(0.0f, 0.4f, 50.0f), {60.0}, "fs, Qts and Vas must be above 0"},
             Refusal{good, {0.0}, "The largest box must be above 0.002 litre"},
             Refusal{good, {-5.0}, "The largest box must be above 0.002 litre"},
             Refusal{good, {60.0, std::nan("")}, "The highest level must be a number"},
             // Qts 2: every closed box from 0.1 to 1000 l peaks by 6 dB or more within the sweep.
             Refusal{Driver(5.0f, 2.0f, 500.0f),
                     {1000.0, 1.0, BoxKind::Sealed},
                     "No box up to the largest volume keeps its response within the highest level"},
             // Every response reaches 0 dB far above its resonance: nothing stays within -5 dB.
             Refusal{good,
                     {60.0, -5.0},
                     "No box up to the largest volume keeps its response within the highest level"},
             // Limits no real box meets: every closed box up to 10 l (Qtc 1.35 or more) and
             // every vented box up to 5 l peaks above 0 dB, the smallest ones above the sweep.
             Refusal{Driver(30.0f, 0.55f, 50.0f),
                     {10.0, 0.0, BoxKind::Sealed},
                     "No box up to the largest volume keeps its response within the highest level"},
             Refusal{good,
                     {5.0, 0.0, BoxKind::Vented},
                     "No box up to the largest volume keeps its response within the highest level"},
             // fs 3 kHz: no box reaches -3 dB within the sweep.
             Refusal{Driver(3000.0f, 0.4f, 1.0f),
                     {10.0},
                     "No box within the limits reaches -3 dB below 800 Hz"},
         }) {
        const OptimiserResult result = OptimiseBox(r.driver, r.request);
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.reason, r.reason);
    }
}

TEST(Optimise, BelowTheSweep) {
    // A 5 Hz driver in a large box is already above -3 dB at 10 Hz.
    const OptimiserResult result = OptimiseBox(Driver(5.0f, 0.4f, 500.0f), {1000.0});
    ASSERT_TRUE(result.found) << result.reason;
    EXPECT_EQ(result.measures.f3Kind, F3Kind::Below10Hz);
    EXPECT_LE(result.measures.peakDb, 1.0f);
}

}  // namespace
}  // namespace vantor::core
