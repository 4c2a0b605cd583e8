#include "core/numeric_entry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "core/number_text.h"

#include "case_name.h"

namespace vantor::core {
namespace {

struct CommitCase {
    const char* name;
    std::string text;
    double value;
    const char* newText;
};

VANTOR_PRINT_CASE(CommitCase)

class CommitTest : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitTest, ValueAndText) {
    const CommitCase& c = GetParam();
    const CommittedNumber committed = CommitNumericField(c.text);
    EXPECT_EQ(committed.value, c.value);
    EXPECT_EQ(committed.text, c.newText);
    // Whatever was typed, the stored float is finite.
    EXPECT_TRUE(std::isfinite(StoreSingle(committed.value)));
    EXPECT_TRUE(std::isfinite(static_cast<float>(committed.value)));
    // The rewritten text commits to the same value again (the normal form is stable).
    if (committed.text.find('E') == std::string::npos) {
        EXPECT_EQ(CommitNumericField(committed.text).text, committed.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TypedTexts, CommitTest,
    ::testing::Values(
        CommitCase{"Thirty", "30", 30.0, "30"}, CommitCase{"Decimal", "0.35", 0.35, "0.35"},
        CommitCase{"LeadingZeroAdded", ".35", 0.35, "0.35"},
        CommitCase{"SecondPoint", "12.5.3", 12.5, "12.5"}, CommitCase{"Unit", "40 Hz", 40.0, "40"},
        CommitCase{"Letters", "abc", 0.0, "0"}, CommitCase{"Empty", "", 0.0, "0"},
        CommitCase{"Blank", "1 2", 12.0, "12"}, CommitCase{"Clamped", "99999", 32767.0, "32767"},
        CommitCase{"NegativeHalf", "-0.5", -0.5, "-.5"}, CommitCase{"Fs", "25.5", 25.5, "25.5"},
        CommitCase{"Qts", ".4", 0.4, "0.4"}, CommitCase{"Vas", "50000", 32767.0, "32767"},
        CommitCase{"JustAboveMaximum", "32767.5", 32767.0, "32767"},
        CommitCase{"Maximum", "32767", 32767.0, "32767"}, CommitCase{"Comma", "1,5", 1.0, "1"},
        CommitCase{"Zero", "0", 0.0, "0"}, CommitCase{"MinusZero", "-0", 0.0, "0"},
        CommitCase{"One", "1", 1.0, "1"}, CommitCase{"JustBelowOne", "0.999", 0.999, "0.999"},
        CommitCase{"TrailingZeros", "12.500", 12.5, "12.5"},
        CommitCase{"TrailingPoint", "12.", 12.0, "12"},
        CommitCase{"NegativeNoLowerBound", "-40000", -40000.0, "-40000"},
        CommitCase{"NegativeDecimal", "-12.25", -12.25, "-12.25"},
        CommitCase{"Small", "0.0001", 0.0001, "0.0001"},
        CommitCase{"FifteenDigits", "0.1234567890123456", 0.1234567890123456, "0.123456789012346"},
        CommitCase{"Hex", "&H1F", 31.0, "31"}, CommitCase{"Exponent", "1D2", 100.0, "100"},
        CommitCase{"LoneMinus", "-", 0.0, "0"}, CommitCase{"TwoPoints", "..", 0.0, "0"},
        CommitCase{"LoneHexPrefix", "&H", 0.0, "0"},
        // Mends: huge inputs commit to finite values.
        CommitCase{"Overflow", "1e400", 32767.0, "32767"},
        CommitCase{"NegativeOverflow", "-1e400", -static_cast<double>(FLT_MAX),
                   "-3.40282346638529E+38"},
        CommitCase{"BelowFloatRange", "-1e39", -static_cast<double>(FLT_MAX),
                   "-3.40282346638529E+38"},
        CommitCase{"LowestFloat", "-3.40282346638529E+38", -static_cast<double>(FLT_MAX),
                   "-3.40282346638529E+38"},
        CommitCase{"HexBeyond32Bits", "&HFFFFFFFFFF", 32767.0, "32767"},
        CommitCase{"TenThousandDigits", std::string(10000, '7'), 32767.0, "32767"},
        CommitCase{"TenThousandDigitsNegative", testing::Joined({"-", std::string(10000, '7')}),
                   -static_cast<double>(FLT_MAX), "-3.40282346638529E+38"},
        CommitCase{"Underflow", "1e-400", 0.0, "0"}),
    testing::CaseName());

TEST(Commit, QtsStoresAsFloat) {
    EXPECT_EQ(StoreSingle(CommitNumericField(".4").value), 0.4f);
    EXPECT_EQ(StoreSingle(CommitNumericField("25.5").value), 25.5f);
}

struct KeyCase {
    const char* name;
    int code;
    bool accepted;
};

VANTOR_PRINT_CASE(KeyCase)

class FilterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FilterTest, AcceptsOrRefuses) {
    const KeyCase& c = GetParam();
    auto code = static_cast<std::int16_t>(c.code);
    const bool beep = FilterNumericKey(code);
    EXPECT_EQ(beep, !c.accepted);
    EXPECT_EQ(code, c.accepted ? c.code : 0);
}

INSTANTIATE_TEST_SUITE_P(
    KeyCodes, FilterTest,
    ::testing::Values(
        KeyCase{"Zero", '0', true}, KeyCase{"Five", '5', true}, KeyCase{"Nine", '9', true},
        KeyCase{"FullStop", '.', true}, KeyCase{"Backspace", 8, true}, KeyCase{"Enter", 13, true},
        KeyCase{"Minus", '-', false}, KeyCase{"Comma", ',', false}, KeyCase{"Space", ' ', false},
        KeyCase{"Plus", '+', false}, KeyCase{"Slash", '/', false}, KeyCase{"Colon", ':', false},
        KeyCase{"LetterE", 'E', false}, KeyCase{"Letter", 'a', false}, KeyCase{"CtrlV", 22, false},
        KeyCase{"Tab", 9, false}, KeyCase{"LineFeed", 10, false}, KeyCase{"Escape", 27, false},
        KeyCase{"Delete", 127, false}, KeyCase{"Latin1", 0xE9, false},
        KeyCase{"Negative", -1, false}, KeyCase{"Large", 0x20AC, false}),
    testing::CaseName());

}  // namespace
}  // namespace vantor::core
