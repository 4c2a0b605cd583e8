#include "core/port.h"

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace vantor::core {
namespace {

DesignState WithBox(int slot, float vb, float fb) {
    DesignState state;
    state.Vb(slot) = vb;
    state.fb(slot) = fb;
    return state;
}

struct PortCase {
    const char* name;
    float vb, fb;
    const char* diameter;
    const char* repeatData;
    const char* length;
};

VANTOR_PRINT_CASE(PortCase)

class PortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortTest, Texts) {
    const PortCase& c = GetParam();
    for (int slot = 1; slot <= 4; ++slot) {
        const PortTexts texts = PortCalculation(WithBox(slot, c.vb, c.fb), c.diameter, slot);
        EXPECT_EQ(texts.repeatData, c.repeatData) << slot;
        EXPECT_EQ(texts.portLengthText, c.length) << slot;
        // A negative length is a port too narrow for the box and tuning.
        EXPECT_EQ(texts.note, std::string(c.length).find('-') != std::string::npos
                                  ? "The port is too narrow for this box and tuning: choose a "
                                    "wider port"
                                  : "")
            << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DiametersAndBoxes, PortTest,
    ::testing::Values(
        PortCase{"Listed", 50, 40, "50.8 mm, 2'", " 50 Ltrs, 40 Hz", "Pl = 38.9 mm"},
        PortCase{"Typed", 50, 40, "76.2", " 50 Ltrs, 40 Hz", "Pl = 115.2 mm"},
        PortCase{"WholeKeepsPoint", 25, 50, "30 mm", " 25 Ltrs, 50 Hz", "Pl = 12. mm"},
        PortCase{"Negative", 200, 80, "20 mm", " 200 Ltrs, 80 Hz", "Pl = -13.9 mm"},
        PortCase{"Inch", 10, 60, "25.4 mm, 1'", " 10 Ltrs, 60 Hz", "Pl = 23.6 mm"},
        PortCase{"Decimals", 54.2f, 29.2f, "50.8 mm, 2'", " 54.2 Ltrs, 29.2 Hz", "Pl = 94.4 mm"},
        PortCase{"InchPartIgnored", 50, 40, "1' 50.8", " 50 Ltrs, 40 Hz", "Pl = -0.7 mm"},
        PortCase{"NoLeadingZero", 50, 40, ".5", " 50 Ltrs, 40 Hz", "Pl = -0.4 mm"},
        PortCase{"Sealed", 50, 0, "50.8 mm, 2'", "", ""},
        PortCase{"NoVolume", 0, 40, "50.8 mm, 2'", "", ""},
        PortCase{"NegativeVolume", -50, 40, "50.8 mm, 2'", "", ""},
        PortCase{"NegativeTuning", 50, -40, "50.8 mm, 2'", "", ""},
        PortCase{"EmptyDiameter", 50, 40, "", "", ""},
        PortCase{"LeadingSpace", 50, 40, " 50.8 mm", "", ""},
        PortCase{"ZeroDiameter", 50, 40, "0", "", ""},
        PortCase{"PointDiameter", 50, 40, ".", "", ""},
        PortCase{"Unreadable", 50, 40, "abc", "", ""},
        PortCase{"HugeDiameter", 50, 40, "1e400", "", ""}),
    testing::CaseName());

TEST(PortCalculation, PlLabelRoundsLikeThePattern) {
    // Pl = ((r²·344²)/(4·3.14159·F²·V) - 1.46·r)·1000 for box 50 l, 40 Hz, 50.8 mm.
    const double r = 50.8 / 2 / 1000, V = 0.05, F = 40;
    const double pl = ((r * r * 344.0 * 344.0) / (4 * 3.14159 * F * F * V) - 1.46 * r) * 1000;
    EXPECT_NEAR(pl, 38.9, 0.05);
}

TEST(PortCalculation, NoBoxChosen) {
    DesignState state = WithBox(1, 50, 40);
    for (int box : {0, 5, 6, -1, 7, 32767}) {
        const PortTexts texts = PortCalculation(state, "50.8 mm, 2'", box);
        EXPECT_TRUE(texts.repeatData.empty()) << box;
        EXPECT_TRUE(texts.portLengthText.empty()) << box;
    }
}

TEST(PortCalculation, UsesOnlyTheChosenBox) {
    DesignState state = WithBox(1, 50, 40);
    state.Vb(2) = 25;
    state.fb(2) = 50;
    EXPECT_EQ(PortCalculation(state, "30 mm", 2).portLengthText, "Pl = 12. mm");
    EXPECT_EQ(PortCalculation(state, "30 mm", 3).portLengthText, "");
}

TEST(PortCalculation, LeavesTheDesignToTheCaller) {
    // Storing the diameter text and marking the design changed are the designer's; the
    // calculation reads the state only, also when nothing comes out.
    DesignState state = WithBox(1, 50, 40);
    state.PortDiameterText = "20 mm";
    state.PortBox = 3;
    for (const bool changed : {false, true}) {
        state.DataChanged = changed;
        EXPECT_EQ(PortCalculation(state, "50.8 mm, 2'", 1).portLengthText, "Pl = 38.9 mm");
        const PortTexts none = PortCalculation(state, "", 0);
        EXPECT_TRUE(none.repeatData.empty());
        EXPECT_TRUE(none.portLengthText.empty());
        EXPECT_EQ(state.DataChanged, changed);
        EXPECT_EQ(state.PortDiameterText, "20 mm");
        EXPECT_EQ(state.PortBox, 3);
    }
}

TEST(PortDiameterList, EighteenItemsInOrder) {
    const auto& list = PortDiameterList();
    ASSERT_EQ(list.size(), 18u);
    const char* expected[] = {
        "20 mm", "25.4 mm, 1'",   "30 mm",        "38.1 mm, 1.5'", "40 mm",  "50.8 mm, 2'",
        "60 mm", "63.5 mm, 2.5'", "70 mm",        "76.2 mm, 3'",   "80 mm",  "88.9 mm, 3.5'",
        "90 mm", "100 mm",        "101.6 mm, 4'", "127 mm, 5'",    "200 mm", "300 mm"};
    const double mm[] = {20,   25.4, 30,   38.1, 40,  50.8,  60,  63.5, 70,
                         76.2, 80,   88.9, 90,   100, 101.6, 127, 200,  300};
    DesignState state = WithBox(1, 50, 40);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(std::string(list[i]), expected[i]);
        // Each item reads as its diameter: the same length as the bare number.
        char bare[32];
        std::snprintf(bare, sizeof bare, "%g", mm[i]);
        EXPECT_EQ(PortCalculation(state, list[i], 1).portLengthText,
                  PortCalculation(state, bare, 1).portLengthText)
            << list[i];
    }
}

}  // namespace
}  // namespace vantor::core
