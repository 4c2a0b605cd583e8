#include "core/graph_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace vantor::core {
namespace {

TEST(Mappings, FrameCorners) {
    EXPECT_NEAR(XOfFrequency(10.0), 0.0, 0.001);
    EXPECT_NEAR(XOfFrequency(100.0), 5764.3, 0.05);
    EXPECT_NEAR(XOfFrequency(800.0), 10970.0, 0.05);
    EXPECT_EQ(YOfLevel(9.0), 0.0);
    EXPECT_NEAR(YOfLevel(0.0), 1660.7, 0.05);
    EXPECT_NEAR(YOfLevel(-12.0), 3875.0, 0.001);
    EXPECT_EQ(XOfFrequency(20.0), 2503.40767 * (std::log(20.0) - 2.302585));
    EXPECT_EQ(YOfLevel(-3.0), (-3.0 - 9.0) * (-184.52381));
}

TEST(Grid, VerticalLines) {
    const double hz[] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700};
    const double x[] = {1735.2, 2750.3, 3470.5, 4029.1, 4485.5, 4871.4,  5205.7, 5500.5,
                        5764.3, 7499.5, 8514.6, 9234.8, 9793.4, 10249.8, 10635.7};
    const auto& lines = VerticalGridLines();
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].value, hz[i]);
        EXPECT_NEAR(lines[i].position, x[i], 0.05) << hz[i];
    }
}

TEST(Grid, HorizontalLines) {
    const double dB[] = {6, 3, 0, -3, -6, -9};
    const double y[] = {553.57, 1107.14, 1660.71, 2214.29, 2767.86, 3321.43};
    const auto& lines = HorizontalGridLines();
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].value, dB[i]);
        EXPECT_NEAR(lines[i].position, y[i], 0.005) << dB[i];
    }
}

TEST(Grid, FrameAndEraseRectangle) {
    EXPECT_EQ(FrameWidth, 10970.0);
    EXPECT_EQ(FrameHeight, 3875.0);
    EXPECT_EQ(EraseRight, 10942.0);
    EXPECT_EQ(EraseBottom, 3848.0);
    EXPECT_EQ(CurveStartX, 0.0);
    EXPECT_EQ(CurveStartY, 3848.0);
}

// A response with the given levels on the first samples of the sweep.
BoxResponse Synthetic(std::initializer_list<float> levels) {
    BoxResponse response;
    std::size_t i = 0;
    for (float L : levels) {
        response.samples.push_back({SweepFrequencies()[i++], L});
    }
    return response;
}

double X(std::size_t sample) {
    return XOfFrequency(SweepFrequencies()[sample]);
}

TEST(Segments, SealedExampleEntersFromTheBottomEdge) {
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.5f;
    state.Vas = 50.0f;
    state.Vb(2) = 50.0f;
    state.BoxShown(2) = 1;
    const auto response = EvaluateBox(state, 2, true);
    ASSERT_TRUE(response.has_value());
    const std::vector<Segment> segments = CurveSegments(*response);
    ASSERT_FALSE(segments.empty());
    // The last clipped sample and the first one inside.
    std::size_t first = 0;
    while (response->samples[first].L <= -11.99f) {
        ++first;
    }
    ASSERT_GT(first, 0u);
    const Sample& clipped = response->samples[first - 1];
    const Sample& inside = response->samples[first];
    EXPECT_NEAR(clipped.f, 21.50, 0.005);
    EXPECT_NEAR(clipped.L, -12.09, 0.005);
    EXPECT_NEAR(inside.f, 22.04, 0.005);
    EXPECT_NEAR(inside.L, -11.68, 0.005);
    EXPECT_EQ(segments[0].x0, XOfFrequency(clipped.f));
    EXPECT_EQ(segments[0].y0, YOfLevel(-12.0));
    EXPECT_NEAR(segments[0].y0, 3875.0, 0.001);
    EXPECT_EQ(segments[0].x1, XOfFrequency(inside.f));
    EXPECT_EQ(segments[0].y1, YOfLevel(inside.L));
    // From there on every sample draws one segment joined to the previous one.
    EXPECT_EQ(segments.size(), response->samples.size() - first);
    for (std::size_t k = 1; k < segments.size(); ++k) {
        EXPECT_EQ(segments[k].x0, segments[k - 1].x1);
        EXPECT_EQ(segments[k].y0, segments[k - 1].y1);
    }
}

TEST(Segments, FirstSampleInsideGivesAVerticalStrokeFromTheStartPoint) {
    const std::vector<Segment> segments = CurveSegments(Synthetic({-6.0f, -5.0f}));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].x0, 0.0);
    EXPECT_EQ(segments[0].y0, 3848.0);
    EXPECT_EQ(segments[0].x1, XOfFrequency(10.0));
    EXPECT_NEAR(segments[0].x1, 0.0, 0.001);
    EXPECT_EQ(segments[0].y1, YOfLevel(-6.0));
    EXPECT_EQ(segments[1].x0, segments[0].x1);
}

TEST(Segments, NothingOutsideTheRange) {
    EXPECT_TRUE(CurveSegments(Synthetic({-30.0f, -20.0f, -12.5f, -12.0f, -11.995f})).empty());
    EXPECT_TRUE(CurveSegments(Synthetic({9.0f, 10.0f, 30.0f, 8.995f})).empty());
    EXPECT_TRUE(CurveSegments(BoxResponse{}).empty());
}

TEST(Segments, LimitsAreExclusive) {
    // -11.99 and 8.99 are double limits: the nearest floats lie just inside them.
    const std::vector<Segment> segments = CurveSegments(Synthetic({-11.99f, 8.99f}));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].y1, YOfLevel(8.99f));
}

TEST(Segments, AboveTheTopIsInterruptedAndReentersFromTheTopEdge) {
    const std::vector<Segment> segments =
        CurveSegments(Synthetic({0.0f, 5.0f, 10.0f, 12.0f, 9.5f, 6.0f, 3.0f}));
    // Samples 0, 1, 5 and 6 draw; 2, 3 and 4 lie above +9.
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[1].x1, X(1));
    EXPECT_EQ(segments[1].y1, YOfLevel(5.0));  // ends at the last sample inside
    EXPECT_EQ(segments[2].x0, X(4));           // starts at the last sample above
    EXPECT_EQ(segments[2].y0, 0.0);            // on the top edge
    EXPECT_EQ(segments[2].x1, X(5));
    EXPECT_EQ(segments[2].y1, YOfLevel(6.0));
    for (const Segment& s : segments) {
        EXPECT_GE(s.y1, 0.0);
        EXPECT_GT(s.y1, YOfLevel(8.99)) << "no segment ends at a sample above the range";
    }
}

TEST(Segments, BelowTheBottomIsInterruptedAndReentersFromTheBottomEdge) {
    const std::vector<Segment> segments = CurveSegments(Synthetic({-3.0f, -13.0f, -20.0f, -4.0f}));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].x0, X(2));
    EXPECT_EQ(segments[1].y0, YOfLevel(-12.0));
    EXPECT_EQ(segments[1].y1, YOfLevel(-4.0));
}

TEST(Segments, RealCurveAboveNineDecibels) {
    // A high-Q sealed box peaks far above +9 dB around its resonance.
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 4.0f;
    state.Vas = 50.0f;
    state.Vb(3) = 50.0f;
    const auto response = EvaluateBox(state, 3, true);
    ASSERT_TRUE(response.has_value());
    std::size_t above = 0;
    for (const Sample& s : response->samples) {
        above += s.L > 9.0f ? 1u : 0u;
    }
    ASSERT_GT(above, 0u);
    const std::vector<Segment> segments = CurveSegments(*response);
    ASSERT_FALSE(segments.empty());
    bool reentered = false;
    for (const Segment& s : segments) {
        EXPECT_GT(s.y1, YOfLevel(8.99));
        reentered = reentered || s.y0 == 0.0;
    }
    EXPECT_TRUE(reentered);
    EXPECT_LE(segments.size(), 124u + 1u);
}

TEST(Segments, CurveBelowMinusTwelveEverywhereDrawsNothing) {
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    state.Vb(4) = 0.0011f;
    const auto response = EvaluateBox(state, 4, true);
    ASSERT_TRUE(response.has_value());
    for (const Sample& s : response->samples) {
        ASSERT_LT(s.L, -12.0f);
    }
    EXPECT_TRUE(CurveSegments(*response).empty());
    EXPECT_EQ(F3Caption(*response), "f3 :    > 800 Hz");
}

}  // namespace
}  // namespace vantor::core
