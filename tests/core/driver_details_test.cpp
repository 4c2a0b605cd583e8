#include "core/driver_details.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_name.h"

namespace vantor::core {
namespace {

struct RefusalCase {
    const char* name;
    DetailField field;
    double value;
    double qts;
    const char* refusal;  // nullptr: accepted
};
VANTOR_PRINT_CASE(RefusalCase)

class DetailRefusalTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DetailRefusalTable, NamesTheField) {
    const RefusalCase& c = GetParam();
    const std::optional<std::string> refusal = DetailRefusal(c.field, c.value, c.qts);
    if (c.refusal == nullptr) {
        EXPECT_FALSE(refusal) << *refusal;
    } else {
        ASSERT_TRUE(refusal);
        EXPECT_EQ(*refusal, c.refusal);
    }
}

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, DetailRefusalTable,
    ::testing::Values(
        RefusalCase{"Re positive", DetailField::Re, 6.4, 0.4, nullptr},
        RefusalCase{"Re zero", DetailField::Re, 0.0, 0.4, "Re must be greater than 0."},
        RefusalCase{"Re negative", DetailField::Re, -1.0, 0.4, "Re must be greater than 0."},
        RefusalCase{"Re tiny", DetailField::Re, 1e-30, 0.4, nullptr},
        RefusalCase{"Le zero", DetailField::Le, 0.0, 0.4, nullptr},
        RefusalCase{"Le negative", DetailField::Le, -0.1, 0.4, "Le must not be negative."},
        RefusalCase{"Bl zero", DetailField::Bl, 0.0, 0.4, "Bl must be greater than 0."},
        RefusalCase{"Sd zero", DetailField::Sd, 0.0, 0.4, "Sd must be greater than 0."},
        RefusalCase{"Sd huge", DetailField::Sd, 1e30, 0.4, "Sd must not be greater than 32767."},
        RefusalCase{"Xmax at the field maximum", DetailField::Xmax, 32767.0, 0.4, nullptr},
        RefusalCase{"Pe zero", DetailField::Pe, 0.0, 0.4, "Pe must be greater than 0."},
        RefusalCase{"Qes above Qts", DetailField::Qes, 0.41, 0.4, nullptr},
        RefusalCase{"Qes equal to Qts", DetailField::Qes, 0.4, 0.4,
                    "Qes must be greater than Qts."},
        RefusalCase{"Qes below Qts", DetailField::Qes, 0.3, 0.4, "Qes must be greater than Qts."},
        RefusalCase{"Qes without Qts", DetailField::Qes, 0.3, 0.0, nullptr},
        RefusalCase{"Qes zero", DetailField::Qes, 0.0, 0.0, "Qes must be greater than 0."},
        RefusalCase{"drive level zero", DetailField::Volts, 0.0, 0.4,
                    "Drive level must be greater than 0."},
        RefusalCase{"NaN", DetailField::Bl, Nan, 0.4, "Bl must be a number."},
        RefusalCase{"infinity", DetailField::Le, Inf, 0.4, "Le must be a number."}),
    testing::CaseName{});

TEST(DriverDetails, EmptyUntilAValueOrALaterKey) {
    DriverDetails d;
    EXPECT_TRUE(d.Empty());
    EXPECT_EQ(d.DriveVolts(), 2.83);
    d.Volts = 4.0;
    EXPECT_FALSE(d.Empty());
    EXPECT_EQ(d.DriveVolts(), 4.0);
    DriverDetails later;
    later.laterKeys.emplace_back("Kms", "30");
    EXPECT_FALSE(later.Empty());
    for (DetailField field : AllDetailFields) {
        DriverDetails one;
        one.Field(field) = 1.0;
        EXPECT_FALSE(one.Empty()) << DetailKey(field);
        EXPECT_EQ(DetailFieldOfKey(DetailKey(field)), field);
    }
    EXPECT_FALSE(DetailFieldOfKey("re"));
    EXPECT_FALSE(DetailFieldOfKey("Drive level"));
}

TEST(DriverDetails, RefusalsOfARecordInFieldOrder) {
    DriverDetails d;
    d.Re = 0.0;
    d.Le = 0.0;
    d.Qes = 0.3;
    d.Volts = -1.0;
    EXPECT_EQ(
        DetailRefusals(d, 0.4),
        (std::vector<std::string>{"Re must be greater than 0.", "Qes must be greater than Qts.",
                                  "Drive level must be greater than 0."}));
}

TEST(DriverDetails, NamesJoinedForAMessage) {
    using F = DetailField;
    EXPECT_EQ(DetailNamesText({}), "");
    EXPECT_EQ(DetailNamesText({F::Re}), "Re");
    EXPECT_EQ(DetailNamesText({F::Re, F::Qes}), "Re and Qes");
    EXPECT_EQ(DetailNamesText({F::Re, F::Bl, F::Sd}), "Re, Bl and Sd");
}

// A driver with fs 30 Hz, Vas 50 l, Sd 500 cm², Re 6.4 ohms: Bl 20 gives
// Qes = Re·ρc²·Sd²/(2π·fs·Vas·Bl²) = 6.4·139636.48·0.0025/(2π·30·0.05·400) = 0.5926.
TEST(QesCheck, ComputesQesFromBlAndComparesWithTheGivenOne) {
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.2f;
    state.Vas = 50.0f;
    DriverDetails d;
    d.Re = 6.4;
    d.Sd = 500.0;
    d.Bl = 20.0;
    EXPECT_FALSE(CheckQes(state, d));
    d.Qes = 0.6;
    const std::optional<QesCheck> near = CheckQes(state, d);
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->computedQes, 0.59263, 1e-5);
    EXPECT_EQ(near->givenQes, 0.6);
    EXPECT_FALSE(near->disagree);
    d.Qes = 0.68;  // 13 % away
    const std::optional<QesCheck> far = CheckQes(state, d);
    ASSERT_TRUE(far);
    EXPECT_TRUE(far->disagree);
    EXPECT_EQ(QesWarningText(*far),
              "Bl and Qes disagree: fs, Vas, Sd, Bl and Re give Qes 0.59, the given Qes is 0.68.");
    d.Qes = 0.53;  // 12 % the other way
    EXPECT_TRUE(CheckQes(state, d)->disagree);
    state.Vas = 0.0f;
    EXPECT_FALSE(CheckQes(state, d));
}

}  // namespace
}  // namespace vantor::core
