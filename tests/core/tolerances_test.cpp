// The spread between units: the corners of the tolerances, the envelope of a quantity
// over them, and the range of f3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/response.h"
#include "core/tolerances.h"
#include "support/example_design.h"

namespace vantor {
namespace {

using core::DriverCorner;
using core::DriverTolerances;
using core::Quantity;
using core::ToleranceField;

// Builds the example design with percent tolerances on fs, Qts and Vas, and checks what the core
// derives from them. DriverCorners turns the tolerances into a list of drivers; the tests pass
// these through WithDriver and CornerDetails into the single-curve functions and compare the
// results with the envelopes. An empty optional means that parameter has no tolerance. The tests
// share no state, since each one builds its own design.
core::DesignState WorkedSpread(std::optional<double> fs, std::optional<double> qts,
                               std::optional<double> vas) {
    core::DesignState state = testing::ExampleDesign();
    state.tolerances = {fs, qts, vas};
    return state;
}

// An empty optional stands for an accepted value, and both ends of the range, 0 and 50, are
// accepted.
TEST(ToleranceRefusal, NamesTheFieldOutsideZeroToFifty) {
    struct Case {
        ToleranceField field;
        double percent;
        std::optional<std::string> refusal;
    };
    // The NaN row matters because NaN compares false with every number: a check written as "below
    // 0 or above 50" would let it through.
    const std::vector<Case> cases = {
        {ToleranceField::Fs, 0.0, std::nullopt},
        {ToleranceField::Fs, 50.0, std::nullopt},
        {ToleranceField::Qts, 12.5, std::nullopt},
        {ToleranceField::Fs, -0.5, "The fs tolerance must be from 0 to 50 %."},
        {ToleranceField::Qts, 50.01, "The Qts tolerance must be from 0 to 50 %."},
        {ToleranceField::Vas, std::nan(""), "The Vas tolerance must be from 0 to 50 %."},
        {ToleranceField::Vas, INFINITY, "The Vas tolerance must be from 0 to 50 %."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::ToleranceRefusal(c.field, c.percent), c.refusal) << c.percent;
    }
    // Qts and Vas are both out of range here, yet one message comes back, the one for Qts, which
    // stands before Vas in the tolerances.
    EXPECT_EQ(core::TolerancesRefusal({10.0, 60.0, -1.0}),
              "The Qts tolerance must be from 0 to 50 %.");
    EXPECT_EQ(core::TolerancesRefusal({10.0, std::nullopt, 50.0}), std::nullopt);
}

TEST(DriverCorners, NominalFirstThenEachParameterAtItsLowestOrHighest) {
    const core::DesignState state = WorkedSpread(15.0, 10.0, 20.0);
    const std::vector<DriverCorner> corners = core::DriverCorners(state);
    // Three parameters with two extremes each give 2·2·2 = 8 corners, plus the nominal driver. The
    // check must stop the test on failure, because the loop below reads up to corners[8].
    ASSERT_EQ(corners.size(), 9u);
    EXPECT_EQ(corners.front(), (DriverCorner{30.0f, 0.4f, 50.0f}));
    // Every combination of low and high appears once, after the nominal driver.
    std::vector<DriverCorner> expected;
    // 15 % of 30 is 4.5, giving 25.5 and 34.5; 10 % of 0.4 gives 0.36 and 0.44; 20 % of 50 gives
    // 40 and 60. The nesting fixes the order as well: Vas changes fastest and fs slowest.
    for (float fs : {25.5f, 34.5f}) {
        for (float qts : {0.36f, 0.44f}) {
            for (float vas : {40.0f, 60.0f}) {
                expected.push_back({fs, qts, vas});
            }
        }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The index is shifted by one to skip the nominal driver at the front.
        EXPECT_NEAR(corners[i + 1].fs, expected[i].fs, 1e-4) << i;
        EXPECT_NEAR(corners[i + 1].Qts, expected[i].Qts, 1e-6) << i;
        EXPECT_NEAR(corners[i + 1].Vas, expected[i].Vas, 1e-4) << i;
    }
}

TEST(DriverCorners, AMissingOrZeroToleranceKeepsItsParameterNominal) {
    // With n tolerances above zero the count is 1 + 2^n, so 10 % on fs and 20 % on Vas give 1 + 4
    // = 5. With none it is 1, because the nominal driver is not repeated.
    struct Case {
        DriverTolerances tolerances;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {{}, 1u},
        {{0.0, 0.0, 0.0}, 1u},
        {{10.0, std::nullopt, std::nullopt}, 3u},
        {{std::nullopt, 10.0, 0.0}, 3u},
        {{10.0, std::nullopt, 20.0}, 5u},
        {{10.0, 10.0, 20.0}, 9u},
    };
    for (const Case& c : cases) {
        core::DesignState state = testing::ExampleDesign();
        state.tolerances = c.tolerances;
        const std::vector<DriverCorner> corners = core::DriverCorners(state);
        EXPECT_EQ(corners.size(), c.count);
        for (const DriverCorner& corner : corners) {
            // A missing tolerance reads as 0.0 here, so it takes the same branch as an explicit
            // zero. The comparison inside is exact: the parameter must come through unscaled.
            if (!(c.tolerances.fs.value_or(0.0) > 0.0)) {
                EXPECT_EQ(corner.fs, state.fs);
            }
            if (!(c.tolerances.qts.value_or(0.0) > 0.0)) {
                EXPECT_EQ(corner.Qts, state.Qts);
            }
            if (!(c.tolerances.vas.value_or(0.0) > 0.0)) {
                EXPECT_EQ(corner.Vas, state.Vas);
            }
        }
        // HasSpread has to agree with the corner list: true exactly when there is a driver besides
        // the nominal one.
        EXPECT_EQ(core::HasSpread(c.tolerances), c.count > 1);
    }
}

// The envelope is the lowest and highest of the curves computed one by one for each
// driver, on every quantity the views draw.
TEST(Envelope, IsTheLowestAndHighestOfTheCurvesOneByOne) {
    const core::DesignState state = WorkedSpread(15.0, 10.0, 20.0);
    const core::DriverDetails details = testing::ExampleDetails();
    const std::vector<double> frequencies = {10.0, 20.0, 29.0, 31.0, 45.0, 80.0, 200.0, 700.0};
    // The same diameter goes to the envelope and to the single curves, so that both work with the
    // same port.
    const double diameter = core::PortDiameterMillimetres(state.PortDiameterText);
    for (Quantity q :
         {Quantity::Level, Quantity::GroupDelay, Quantity::Excursion, Quantity::PortAirSpeed,
          Quantity::ImpedanceMagnitude, Quantity::Spl, Quantity::MaxSpl}) {
        for (int slot : {1, 2}) {
            const std::optional<core::Envelope> envelope =
                core::EnvelopeAt(q, state, details, slot, true, frequencies, diameter);
            if (q == Quantity::PortAirSpeed && slot == 2) {
                EXPECT_FALSE(envelope) << "a closed box has no port";
                continue;
            }
            ASSERT_TRUE(envelope) << static_cast<int>(q) << " box " << slot;
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                // Starting from the infinities lets the first corner replace both bounds.
                double low = INFINITY;
                double high = -INFINITY;
                for (const DriverCorner& corner : core::DriverCorners(state)) {
                    // The details must change together with the driver, because Qes depends on the
                    // corner's Qts. Passing the unchanged details would compare against a
                    // different set of curves.
                    const std::optional<double> value =
                        core::QuantityAt(q, core::WithDriver(state, corner),
                                         core::CornerDetails(details, state, corner), slot,
                                         frequencies[i], diameter);
                    ASSERT_TRUE(value);
                    low = std::min(low, *value);
                    high = std::max(high, *value);
                }
                EXPECT_DOUBLE_EQ(envelope->lowest[i], low) << static_cast<int>(q) << " " << i;
                EXPECT_DOUBLE_EQ(envelope->highest[i], high) << static_cast<int>(q) << " " << i;
                const double nominal =
                    *core::QuantityAt(q, state, details, slot, frequencies[i], diameter);
                // The nominal driver is itself one of the corners, so its curve can touch a bound
                // but never lie outside the band.
                EXPECT_LE(envelope->lowest[i], nominal);
                EXPECT_GE(envelope->highest[i], nominal);
            }
        }
    }
}

TEST(Envelope, TheSpreadShowsWhereItShould) {
    const core::DriverDetails details = testing::ExampleDetails();
    const std::vector<double> frequencies = {15.0, 30.0, 500.0};
    // A spread of Vas alone moves a closed box's level at low frequencies, not far above.
    const core::DesignState vasOnly = WorkedSpread(std::nullopt, std::nullopt, 20.0);
    const std::optional<core::Envelope> level =
        core::EnvelopeAt(Quantity::Level, vasOnly, details, 2, true, frequencies);
    ASSERT_TRUE(level);
    // Index 0 is 15 Hz and index 2 is 500 Hz, the two ends of the frequency list.
    EXPECT_GT(level->highest[0] - level->lowest[0], 0.5);
    EXPECT_LT(level->highest[2] - level->lowest[2], 0.05);
    // Qes follows Qts in proportion, so Qms = Qts·Qes/(Qes − Qts) does too: the closed
    // box's impedance peak (Re·(1 + Qms/Qes) at 43 Hz) keeps its height, and only its
    // flanks widen with the Qts spread.
    const core::DesignState qtsOnly = WorkedSpread(std::nullopt, 10.0, std::nullopt);
    // Nominally Qts 0.4 and Qes 0.45 give Qms 3.6, so Qms/Qes is 8. Raised by 10 % they are 0.44
    // and 0.495, Qms is 3.96 and the ratio is still 8.
    const std::optional<core::Envelope> impedance =
        core::EnvelopeAt(Quantity::ImpedanceMagnitude, qtsOnly, details, 2, true, {43.0, 50.0});
    ASSERT_TRUE(impedance);
    // The tolerances leave the state's own driver values alone, so these two calls give the
    // nominal curve, used here as the scale for the limits.
    const double peak = *core::QuantityAt(Quantity::ImpedanceMagnitude, qtsOnly, details, 2, 43.0);
    const double flank = *core::QuantityAt(Quantity::ImpedanceMagnitude, qtsOnly, details, 2, 50.0);
    EXPECT_LT(impedance->highest[0] - impedance->lowest[0], 0.01 * peak);
    EXPECT_GT(impedance->highest[1] - impedance->lowest[1], 0.05 * flank);
}

TEST(Envelope, NothingWithoutSpreadOrCurve) {
    const core::DriverDetails details = testing::ExampleDetails();
    const std::vector<double> frequencies = {20.0, 40.0};
    // Without a tolerance the result is empty, not a band of zero width.
    EXPECT_FALSE(
        core::EnvelopeAt(Quantity::Level, testing::ExampleDesign(), details, 1, true, frequencies));
    EXPECT_FALSE(core::LevelEnvelope(testing::ExampleDesign(), 1, true));
    const core::DesignState spread = WorkedSpread(10.0, 10.0, 10.0);
    EXPECT_FALSE(core::EnvelopeAt(Quantity::Level, spread, details, 1, false, frequencies))
        << "not charted";
    // Excursion cannot be worked out from empty details, so a spread alone is not enough for an
    // envelope.
    EXPECT_FALSE(
        core::EnvelopeAt(Quantity::Excursion, spread, core::DriverDetails{}, 1, true, frequencies))
        << "no details";
    // A Qts spread that passes the given Qes still has an impedance in every corner,
    // since Qes follows Qts.
    const core::DesignState wide = WorkedSpread(std::nullopt, 20.0, std::nullopt);
    // 20 % takes Qts to 0.48, above the given Qes of 0.45, and Qes − Qts would turn negative.
    // Scaled alongside, Qes becomes 0.54 and the difference stays positive.
    const std::optional<core::Envelope> impedance =
        core::EnvelopeAt(Quantity::ImpedanceMagnitude, wide, details, 2, true, {43.0});
    ASSERT_TRUE(impedance);
    EXPECT_TRUE(std::isfinite(impedance->lowest[0]) && std::isfinite(impedance->highest[0]));
}

TEST(Envelope, PhaseStaysNearTheNominalAcrossTheWrap) {
    const core::DesignState state = WorkedSpread(15.0, 10.0, 20.0);
    const std::vector<double>& frequencies = core::ViewFrequencies();
    // Phase is asked for with empty details, unlike excursion it does not need them.
    const std::optional<core::Envelope> phase =
        core::EnvelopeAt(Quantity::Phase, state, {}, 1, true, frequencies);
    ASSERT_TRUE(phase);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double nominal = *core::QuantityAt(Quantity::Phase, state, {}, 1, frequencies[i]);
        EXPECT_LE(phase->lowest[i], nominal);
        EXPECT_GE(phase->highest[i], nominal);
        // A plain minimum and maximum would fail here: a nominal of 179 and a corner at 181 that
        // wraps to −179 would look 358 apart instead of 2.
        EXPECT_LT(phase->highest[i] - phase->lowest[i], 180.0) << frequencies[i];
    }
}

TEST(LevelEnvelope, HoldsEveryDriversResponseOnTheSweep) {
    const core::DesignState state = WorkedSpread(15.0, 10.0, 20.0);
    const std::optional<core::Envelope> envelope = core::LevelEnvelope(state, 1, true);
    ASSERT_TRUE(envelope);
    // Envelope and response are compared by index below, so both must have one entry per sweep
    // point.
    ASSERT_EQ(envelope->lowest.size(), static_cast<std::size_t>(core::SweepLength));
    for (const DriverCorner& corner : core::DriverCorners(state)) {
        const std::optional<core::BoxResponse> response =
            core::EvaluateBox(core::WithDriver(state, corner), 1, true);
        ASSERT_TRUE(response);
        for (std::size_t i = 0; i < response->samples.size(); ++i) {
            // This checks only that the band contains each driver's curve, not that it is as
            // narrow as possible.
            EXPECT_LE(envelope->lowest[i], response->samples[i].L);
            EXPECT_GE(envelope->highest[i], response->samples[i].L);
        }
    }
}

TEST(F3Range, WidensWithTheTolerance) {
    const core::DesignState nominal = testing::ExampleDesign();
    const double f3 = core::EvaluateBox(nominal, 1, true)->f3;
    const std::optional<core::F3Range> none = core::F3RangeOf(nominal, 1, true);
    // Unlike the envelopes, the f3 range exists without tolerances and collapses onto the nominal
    // f3.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->lowest, f3);
    EXPECT_EQ(none->highest, f3);
    // Starting at zero makes the first range need a real width; after that each must be strictly
    // wider than the one before.
    double lastWidth = 0.0;
    for (double percent : {5.0, 10.0, 20.0, 40.0}) {
        const std::optional<core::F3Range> range =
            core::F3RangeOf(WorkedSpread(percent, percent, percent), 1, true);
        ASSERT_TRUE(range);
        EXPECT_LT(range->lowest, f3);
        EXPECT_GT(range->highest, f3);
        EXPECT_GT(range->highest - range->lowest, lastWidth) << percent;
        lastWidth = range->highest - range->lowest;
    }
    // The false flag gives no range even though tolerances are set.
    EXPECT_FALSE(core::F3RangeOf(WorkedSpread(10.0, 10.0, 10.0), 1, false));
}

TEST(CornerDetails, QesFollowsQtsTheRestStays) {
    const core::DesignState state = testing::ExampleDesign();
    const core::DriverDetails details = testing::ExampleDetails();
    // Qts rises from 0.4 to 0.44, a ratio of 1.1, so Qes goes from 0.45 to 0.495.
    const core::DriverDetails high = core::CornerDetails(details, state, {34.5f, 0.44f, 60.0f});
    EXPECT_NEAR(*high.Qes, 0.45 * 1.1, 1e-6);
    // Putting the old Qes back into a copy lets one equality check cover all the other details.
    core::DriverDetails rest = high;
    rest.Qes = details.Qes;
    EXPECT_EQ(rest, details);
    // fs and Vas are off nominal here but Qts is not, so Qes must come back exactly as given.
    EXPECT_EQ(core::CornerDetails(details, state, {34.5f, 0.4f, 60.0f}), details);
    // With no Qes to scale, the details must stay empty rather than gain a value.
    EXPECT_EQ(core::CornerDetails(core::DriverDetails{}, state, {30.0f, 0.44f, 50.0f}),
              core::DriverDetails{});
}

TEST(Tolerances, ANewSpeakerHasNone) {
    // All three tolerances are set first, so the reset has something to clear in each field.
    core::DesignState state = WorkedSpread(10.0, 5.0, 20.0);
    core::ResetForNewSpeaker(state);
    EXPECT_EQ(state.tolerances, DriverTolerances{});
}

}  // namespace
}  // namespace vantor
