#include "core/driver_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantor::core {
namespace {

// A shelf of drivers from a deep woofer to a midrange, with one twice (a tie), two
// whose fs, Qts or Vas is unusable and one that no closed box keeps below a 0 dB peak.
std::vector<Driver> Shelf() {
    return {
        {30.0f, 0.40f, 50.0f},  {22.0f, 0.35f, 120.0f}, {45.0f, 0.30f, 20.0f}, {0.0f, 0.40f, 50.0f},
        {18.0f, 0.45f, 200.0f}, {30.0f, 0.40f, 50.0f},  {60.0f, 0.55f, 8.0f},  {30.0f, 0.0f, 50.0f},
        {25.0f, 1.6f, 80.0f},   {38.0f, 0.25f, 35.0f},  {28.0f, 0.33f, 70.0f}, {80.0f, 0.7f, 3.0f},
    };
}

OptimiserRequest Limits(BoxKind kind) {
    OptimiserRequest request;
    request.maxVb = 60.0;
    request.maxPeakDb = kind == BoxKind::Sealed ? 0.0 : 1.0;
    request.kind = kind;
    return request;
}

class DriverRanking : public ::testing::TestWithParam<BoxKind> {};

// Each driver's place is its own optimiser answer, the drivers ordered as the optimiser
// orders two boxes, ties by index, and the same on any number of threads.
TEST_P(DriverRanking, IsEveryDriversOwnBestBoxInTheOptimisersOrderOnAnyNumberOfThreads) {
    const std::vector<Driver> drivers = Shelf();
    const OptimiserRequest request = Limits(GetParam());

    std::vector<RankedDriver> expected;
    std::size_t leftOut = 0;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        const OptimiserResult alone = OptimiseBox(drivers[i], request);
        if (!alone.found) {
            ++leftOut;
            continue;
        }
        RankedDriver ranked;
        ranked.index = i;
        ranked.vb = alone.vb;
        ranked.fb = alone.fb;
        ranked.f3Kind = alone.measures.f3Kind;
        ranked.f3 = alone.measures.f3;
        ranked.peakDb = alone.measures.highestDb;
        ranked.measures = alone.measures;
        expected.push_back(ranked);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [&request](const RankedDriver& a, const RankedDriver& b) {
                         return BetterBox(a.measures, b.measures, request.maxPeakDb);
                     });
    // The shelf holds both kinds: drivers ranked and drivers left out.
    ASSERT_GE(expected.size(), 6u);
    ASSERT_GE(leftOut, 3u);

    for (const unsigned threads : {1u, 3u, 8u, 0u}) {
        SCOPED_TRACE(threads);
        RankingControl control;
        const RankingResult result = RankDrivers(drivers, request, &control, threads);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.leftOut, leftOut);
        EXPECT_EQ(control.done.load(), drivers.size());
        ASSERT_EQ(result.ranking.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const RankedDriver& got = result.ranking[k];
            const RankedDriver& want = expected[k];
            EXPECT_EQ(got.index, want.index) << k;
            EXPECT_EQ(got.vb, want.vb) << k;
            EXPECT_EQ(got.fb, want.fb) << k;
            EXPECT_EQ(got.f3Kind, want.f3Kind) << k;
            EXPECT_EQ(got.f3, want.f3) << k;
            EXPECT_EQ(got.peakDb, want.peakDb) << k;
            EXPECT_LE(got.vb, request.maxVb);
            EXPECT_LE(got.peakDb, request.maxPeakDb + 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriverRanking, ::testing::Values(BoxKind::Vented, BoxKind::Sealed),
                         [](const auto& kind) {
                             return std::string(kind.param == BoxKind::Sealed ? "Sealed"
                                                                              : "Vented");
                         });

TEST(DriverRanking, TheSameDriverTwiceKeepsTheOrderOfTheDriversGiven) {
    const std::vector<Driver> twins(5, Driver{30.0f, 0.40f, 50.0f});
    const RankingResult result = RankDrivers(twins, Limits(BoxKind::Vented), nullptr, 4);
    ASSERT_EQ(result.ranking.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(result.ranking[k].index, k);
    }
}

TEST(DriverRanking, NoDriversAndACancelledRanking) {
    const RankingResult none = RankDrivers({}, Limits(BoxKind::Vented));
    EXPECT_TRUE(none.ranking.empty());
    EXPECT_EQ(none.leftOut, 0u);
    EXPECT_FALSE(none.cancelled);

    RankingControl control;
    control.cancel = true;
    const RankingResult cancelled = RankDrivers(Shelf(), Limits(BoxKind::Vented), &control, 2);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_LT(cancelled.ranking.size() + cancelled.leftOut, Shelf().size());
    EXPECT_EQ(control.done.load(), cancelled.ranking.size() + cancelled.leftOut);
}

}  // namespace
}  // namespace vantor::core
