#include "core/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

using vantor::testing::Driver;

TEST(ParameterCheck, AllUsable) {
    const ParameterCheck check = CheckParameters(Driver(30.0f, 0.4f, 100.0f));
    EXPECT_TRUE(check.AllUsable());
    EXPECT_TRUE(check.Failing().empty());
}

struct CheckCase {
    const char* name;
    float fs, qts, vas;
    std::vector<std::string> failing;
};

VANTOR_PRINT_CASE(CheckCase)

class ParameterCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ParameterCheckTest, FailingInCheckOrder) {
    const CheckCase& c = GetParam();
    const ParameterCheck check = CheckParameters(Driver(c.fs, c.qts, c.vas));
    EXPECT_FALSE(check.AllUsable());
    EXPECT_EQ(check.Failing(), c.failing);
}

INSTANTIATE_TEST_SUITE_P(FailingParameters, ParameterCheckTest,
                         ::testing::Values(CheckCase{"AllZero", 0, 0, 0, {"Vas", "Qts", "fs"}},
                                           CheckCase{"OnlyVasZero", 30, 0.4f, 0, {"Vas"}},
                                           CheckCase{"OnlyQtsZero", 30, 0, 100, {"Qts"}},
                                           CheckCase{"OnlyFsZero", 0, 0.4f, 100, {"fs"}},
                                           CheckCase{"VasAndFsZero", 0, 0.4f, 0, {"Vas", "fs"}},
                                           // A value below zero is as unusable as zero.
                                           CheckCase{"NegativeQts", 30, -0.4f, 100, {"Qts"}},
                                           CheckCase{"NegativeVas", 30, 0.4f, -100, {"Vas"}},
                                           CheckCase{"NegativeFs", -30, 0.4f, 100, {"fs"}},
                                           CheckCase{"MinusZeroQts", 30, -0.0f, 100, {"Qts"}},
                                           CheckCase{"NaNQts", 30, std::nanf(""), 100, {"Qts"}}),
                         testing::CaseName());

TEST(ComputeAlignments, Fs30Qts04Vas100) {
    DesignState state = Driver(30.0f, 0.4f, 100.0f);
    const AlignmentTexts texts = ComputeAlignments(state);
    EXPECT_NEAR(state.Vb(KeeleBox), 108.14, 0.005);
    EXPECT_NEAR(state.fb(KeeleBox), 29.26, 0.005);
    EXPECT_NEAR(state.Vb(DovanBox), 280.57, 0.005);
    EXPECT_NEAR(state.fb(DovanBox), 23.00, 0.005);
    EXPECT_EQ(texts.keeleVb, "Vb :   108.1");
    EXPECT_EQ(texts.keeleFb, "fb :   29.26");
    EXPECT_EQ(texts.dovanVb, "Vb :   280.6");
    EXPECT_EQ(texts.dovanFb, "fb :   23.00");
}

TEST(ComputeAlignments, StoresInSinglePrecisionAndTunesFromTheStoredVolume) {
    DesignState state = Driver(30.0f, 0.4f, 100.0f);
    ComputeAlignments(state);
    const double qts = 0.4f;
    const float keeleVb = static_cast<float>(15.0 * std::pow(qts, 2.87) * 100.0);
    EXPECT_EQ(state.Vb(KeeleBox), keeleVb);
    EXPECT_EQ(state.fb(KeeleBox),
              static_cast<float>(std::pow(100.0 / static_cast<double>(keeleVb), 0.32) * 30.0));
    const float dovanVb = static_cast<float>(40.0 * std::pow(qts, 2.9) * 100.0);
    EXPECT_EQ(state.Vb(DovanBox), dovanVb);
    EXPECT_EQ(
        state.fb(DovanBox),
        static_cast<float>(1.1 * std::pow(100.0 / static_cast<double>(dovanVb), 0.35) * 30.0));
}

TEST(ComputeAlignments, LargeDovanVolumeHasNoDecimals) {
    DesignState state = Driver(20.0f, 0.5f, 300.0f);
    const AlignmentTexts texts = ComputeAlignments(state);
    EXPECT_NEAR(state.Vb(DovanBox), 1607.66, 0.01);
    EXPECT_EQ(texts.dovanVb, "Vb :   1608");
}

TEST(ComputeAlignments, SmallKeeleVolumeHasTwoDecimals) {
    DesignState state = Driver(40.0f, 0.3f, 20.0f);
    const AlignmentTexts texts = ComputeAlignments(state);
    EXPECT_NEAR(state.Vb(KeeleBox), 9.4724, 0.0005);
    EXPECT_EQ(texts.keeleVb, "Vb :   9.47");
}

TEST(ComputeAlignments, RepeatsAndReplaces) {
    DesignState state = Driver(30.0f, 0.4f, 100.0f);
    const AlignmentTexts first = ComputeAlignments(state);
    const float vb5 = state.Vb(5), fb5 = state.fb(5), vb6 = state.Vb(6), fb6 = state.fb(6);
    const AlignmentTexts second = ComputeAlignments(state);
    EXPECT_EQ(state.Vb(5), vb5);
    EXPECT_EQ(state.fb(5), fb5);
    EXPECT_EQ(state.Vb(6), vb6);
    EXPECT_EQ(state.fb(6), fb6);
    EXPECT_EQ(first.keeleVb, second.keeleVb);
    EXPECT_EQ(first.dovanFb, second.dovanFb);

    state.fs = 40.0f;
    ComputeAlignments(state);
    EXPECT_EQ(state.Vb(5), vb5);  // the volume does not depend on fs
    EXPECT_NE(state.fb(5), fb5);
    EXPECT_NE(state.fb(6), fb6);
    state.Qts = 0.3f;
    ComputeAlignments(state);
    EXPECT_NE(state.Vb(5), vb5);
    EXPECT_NE(state.Vb(6), vb6);
}

TEST(ComputeAlignments, LeavesTheUserSlotsAlone) {
    DesignState state = Driver(30.0f, 0.4f, 100.0f);
    state.Vb(1) = 12.0f;
    state.fb(4) = 34.0f;
    state.BoxShown(5) = 1;
    ComputeAlignments(state);
    EXPECT_EQ(state.Vb(1), 12.0f);
    EXPECT_EQ(state.fb(4), 34.0f);
    EXPECT_EQ(state.BoxShown(5), 1);
}

TEST(ComputeAlignments, VolumeRoundingToZeroGivesNoTuning) {
    // Left to the implementer: a Qts so small that the volume rounds to 0 in a float.
    DesignState state = Driver(30.0f, 1e-30f, 100.0f);
    const AlignmentTexts texts = ComputeAlignments(state);
    EXPECT_EQ(state.Vb(5), 0.0f);
    EXPECT_EQ(state.fb(5), 0.0f);
    EXPECT_EQ(state.Vb(6), 0.0f);
    EXPECT_EQ(state.fb(6), 0.0f);
    EXPECT_EQ(texts.keeleVb, "Vb :   0.00");
    EXPECT_EQ(texts.keeleFb, "fb :   0.00");
}

TEST(ComputeAlignments, ExtremeParametersStayFinite) {
    const float extremes[][3] = {{32767, 32767, 32767},
                                 {1e-38f, 32767, 32767},
                                 {32767, 1e-45f, 32767},
                                 {32767, 1e-6f, 1e-45f},
                                 {3.4e38f, 3.4e38f, 3.4e38f}};
    for (const auto& e : extremes) {
        DesignState state = Driver(e[0], e[1], e[2]);
        ComputeAlignments(state);
        for (int slot : {KeeleBox, DovanBox}) {
            EXPECT_TRUE(std::isfinite(state.Vb(slot))) << e[0] << " " << e[1] << " " << e[2];
            EXPECT_TRUE(std::isfinite(state.fb(slot))) << e[0] << " " << e[1] << " " << e[2];
        }
    }
}

struct VolumeTextCase {
    const char* name;
    float vb;
    const char* text;
};

VANTOR_PRINT_CASE(VolumeTextCase)

class VolumeTextTest : public ::testing::TestWithParam<VolumeTextCase> {};

TEST_P(VolumeTextTest, Formats) {
    EXPECT_EQ(AlignmentVolumeText(GetParam().vb), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(VolumeTexts, VolumeTextTest,
                         ::testing::Values(VolumeTextCase{"Small", 9.4724f, "Vb :   9.47"},
                                           VolumeTextCase{"Keele", 108.144f, "Vb :   108.1"},
                                           VolumeTextCase{"Exactly999", 999.0f, "Vb :   999.0"},
                                           VolumeTextCase{"JustAbove999", 999.04f, "Vb :   999"},
                                           VolumeTextCase{"Above999", 999.5f, "Vb :   1000"},
                                           VolumeTextCase{"Twelve Hundred", 1200.0f, "Vb :   1200"},
                                           VolumeTextCase{"Dovan", 1607.66f, "Vb :   1608"},
                                           VolumeTextCase{"Below100", 99.5f, "Vb :   99.50"},
                                           VolumeTextCase{"RoundsTo100", 99.999f, "Vb :   100.00"},
                                           VolumeTextCase{"Exactly100", 100.0f, "Vb :   100.0"},
                                           VolumeTextCase{"NoSeparators", 123456.0f,
                                                          "Vb :   123456"},
                                           VolumeTextCase{"Zero", 0.0f, "Vb :   0.00"}),
                         testing::CaseName());

TEST(AlignmentTuningText, TwoDecimals) {
    EXPECT_EQ(AlignmentTuningText(23.0f), "fb :   23.00");
    EXPECT_EQ(AlignmentTuningText(29.2599983f), "fb :   29.26");
    EXPECT_EQ(AlignmentTuningText(31.954999924f), "fb :   31.96");
    EXPECT_EQ(AlignmentTuningText(1234.5f), "fb :   1234.50");
}

}  // namespace
}  // namespace vantor::core
