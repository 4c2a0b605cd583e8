#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "case_name.h"

namespace vantor::core {
namespace {

// ---- Leading-number rule ------------------------------------------------------------

struct LeadingCase {
    const char* name;
    std::string text;
    double value;
};

VANTOR_PRINT_CASE(LeadingCase)

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, Reads) {
    const LeadingCase& c = GetParam();
    const double value = LeadingNumber(c.text);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, c.value) << "text «" << c.text.substr(0, 40) << "»";
    if (c.value == 0.0) {
        EXPECT_FALSE(std::signbit(value)) << "zero reads as plain 0";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTest,
    ::testing::Values(
        LeadingCase{"Integer", "30", 30.0}, LeadingCase{"Decimal", "0.35", 0.35},
        LeadingCase{"NoLeadingZero", ".35", 0.35}, LeadingCase{"SecondPointStops", "12.5.3", 12.5},
        LeadingCase{"UnitAfterNumber", "40 Hz", 40.0}, LeadingCase{"NoNumber", "abc", 0.0},
        LeadingCase{"Empty", "", 0.0}, LeadingCase{"BlankInside", "1 2", 12.0},
        LeadingCase{"Large", "99999", 99999.0}, LeadingCase{"Negative", "-0.5", -0.5},
        LeadingCase{"NegativeNoZero", "-.5", -0.5}, LeadingCase{"Plus", "+7", 7.0},
        LeadingCase{"CommaIsNoPoint", "1,5", 1.0}, LeadingCase{"LoneMinus", "-", 0.0},
        LeadingCase{"LonePoint", ".", 0.0}, LeadingCase{"TwoPoints", "..", 0.0},
        LeadingCase{"DoubleSign", "--5", 0.0}, LeadingCase{"SignThenPoint", "-.", 0.0},
        LeadingCase{"MinusZero", "-0", 0.0}, LeadingCase{"MinusZeroPoint", "-0.000", 0.0},
        LeadingCase{"TabsLineFeedsBlanks", " \t1\n2 .\t5 \n", 12.5},
        LeadingCase{"BlankAfterSign", "- 5", -5.0}, LeadingCase{"TrailingText", "12abc", 12.0},
        LeadingCase{"CarriageReturnStops", "1\r2", 1.0}, LeadingCase{"TrailingPoint", "7.", 7.0},
        // Exponents with E or D, either case.
        LeadingCase{"ExponentE", "1E3", 1000.0}, LeadingCase{"Exponente", "2.5e+2", 250.0},
        LeadingCase{"ExponentD", "1D3", 1000.0}, LeadingCase{"Exponentd", "1d-2", 0.01},
        LeadingCase{"ExponentAfterPoint", "1.e2", 100.0},
        LeadingCase{"ExponentBlanks", "1 E 2", 100.0},
        LeadingCase{"ExponentLeadingZeros", "3e0002", 300.0},
        LeadingCase{"ExponentZero", "3e000", 3.0}, LeadingCase{"ExponentWithoutDigits", "1e", 1.0},
        LeadingCase{"ExponentSignWithoutDigits", "1e+", 1.0},
        LeadingCase{"ExponentStopsAtText", "1.5E3x", 1500.0},
        LeadingCase{"ExponentWithoutMantissa", "e5", 0.0}, LeadingCase{"PointExponent", ".e5", 0.0},
        // Hexadecimal and octal.
        LeadingCase{"Hex", "&H1F", 31.0}, LeadingCase{"HexLower", "&hff", 255.0},
        LeadingCase{"HexBlanks", "&H 1 F", 31.0}, LeadingCase{"HexStops", "&H1G2", 1.0},
        LeadingCase{"Octal", "&O17", 15.0}, LeadingCase{"OctalLower", "&o7", 7.0},
        LeadingCase{"OctalStopsAt8", "&O78", 7.0}, LeadingCase{"OctalNoDigit", "&O8", 0.0},
        LeadingCase{"LoneHexPrefix", "&H", 0.0}, LeadingCase{"LoneOctalPrefix", "&O", 0.0},
        LeadingCase{"HexNoDigit", "&HG", 0.0}, LeadingCase{"HexSign", "&H-1", 0.0},
        LeadingCase{"OtherAmpersand", "&X5", 0.0}, LeadingCase{"LoneAmpersand", "&", 0.0},
        LeadingCase{"HexBeyond32Bits", "&HFFFFFFFFFF", 1099511627775.0},
        // Huge and tiny inputs stay finite.
        LeadingCase{"Overflow", "1e400", DBL_MAX},
        LeadingCase{"NegativeOverflow", "-1e400", -DBL_MAX},
        LeadingCase{"Underflow", "1e-400", 0.0}, LeadingCase{"NegativeUnderflow", "-1e-400", 0.0},
        LeadingCase{"HugeExponent", "1e9999999", DBL_MAX},
        LeadingCase{"HugeNegativeExponent", "1e-9999999", 0.0},
        LeadingCase{"ZeroHugeExponent", "0e9999999", 0.0},
        LeadingCase{"TenThousandDigits", Repeat('9', 10000), DBL_MAX},
        LeadingCase{"TenThousandDigitsNegative", testing::Joined({"-", Repeat('9', 10000)}),
                    -DBL_MAX},
        LeadingCase{"TenThousandZerosThenOne", testing::Joined({"0.", Repeat('0', 10000), "1"}),
                    0.0},
        LeadingCase{"LongMantissaScaledBack", testing::Joined({".", Repeat('0', 9999), "1e10000"}),
                    1.0},
        LeadingCase{"TenThousandDigitsThenExponentBack",
                    testing::Joined({"1", Repeat('0', 9999), "e-9999"}), 1.0},
        LeadingCase{"TenThousandHexDigits", testing::Joined({"&H", Repeat('F', 10000)}), DBL_MAX},
        LeadingCase{"LargestDouble", "1.7976931348623157e308", DBL_MAX}),
    testing::CaseName());

TEST(LeadingNumber, IgnoresTheCLocale) {
    // A Qt program takes its C locale from the environment; a comma locale must not
    // change how "12.5" reads or how numbers are written. CTest's
    // core_number_text_comma_locale builds de_DE.UTF-8 and insists on it.
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    int tried = 0;
    for (const char* name : locales) {
        if (std::setlocale(LC_ALL, name) == nullptr) {
            continue;
        }
        ++tried;
        EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",") << name;
        EXPECT_EQ(LeadingNumber("12.5"), 12.5) << name;
        EXPECT_EQ(LeadingNumber("12,5"), 12.0) << name;
        EXPECT_EQ(LeadingNumber("1.5e3"), 1500.0) << name;
        EXPECT_EQ(PlainDouble(12.5, false), "12.5") << name;
        EXPECT_EQ(PlainSingle(0.35f, true), " .35") << name;
        EXPECT_EQ(PatternSingle(31.954999924f, "#0.00"), "31.96") << name;
        EXPECT_EQ(PatternDouble(1048576.0, "#,###,##0"), "1,048,576") << name;
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (tried == 0) {
        if (std::getenv("VANTOR_REQUIRE_COMMA_LOCALE") != nullptr) {
            FAIL() << "no comma-decimal locale could be set";
        }
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
}

// ---- StoreSingle --------------------------------------------------------------------

TEST(StoreSingle, ClampsToTheFiniteFloatRange) {
    EXPECT_EQ(StoreSingle(25.5), 25.5f);
    EXPECT_EQ(StoreSingle(0.4), 0.4f);
    EXPECT_EQ(StoreSingle(DBL_MAX), FLT_MAX);
    EXPECT_EQ(StoreSingle(-DBL_MAX), -FLT_MAX);
    EXPECT_EQ(StoreSingle(1e39), FLT_MAX);
    EXPECT_EQ(StoreSingle(-1e39), -FLT_MAX);
    EXPECT_EQ(StoreSingle(HUGE_VAL), FLT_MAX);
    EXPECT_EQ(StoreSingle(-HUGE_VAL), -FLT_MAX);
    EXPECT_EQ(StoreSingle(std::nan("")), 0.0f);
    EXPECT_EQ(StoreSingle(1e-50), 0.0f);
}

// ---- Plain forms --------------------------------------------------------------------

struct PlainCase {
    const char* name;
    double value;
    bool single;  // 7 digits of a float, otherwise 15 of a double
    bool signPosition;
    const char* text;
};

VANTOR_PRINT_CASE(PlainCase)

class PlainTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainTest, Writes) {
    const PlainCase& c = GetParam();
    const std::string text = c.single ? PlainSingle(static_cast<float>(c.value), c.signPosition)
                                      : PlainDouble(c.value, c.signPosition);
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Overview, PlainTest,
    ::testing::Values(
        PlainCase{"SingleWhole", 25.0, true, false, "25"},
        PlainCase{"SingleDecimal", 25.3, true, false, "25.3"},
        PlainCase{"SingleHalf", 0.5, true, false, ".5"},
        PlainCase{"SingleZero", 0.0, true, false, "0"},
        PlainCase{"SingleZeroSign", 0.0, true, true, " 0"},
        PlainCase{"SingleMinusZeroSign", -0.0, true, true, " 0"},
        PlainCase{"SingleSignPositive", 50.0, true, true, " 50"},
        PlainCase{"SingleSignDecimal", 54.2, true, true, " 54.2"},
        PlainCase{"SingleSignHalf", 0.5, true, true, " .5"},
        PlainCase{"SingleNegativeHalf", -0.5, true, true, "-.5"},
        PlainCase{"SingleNegativeHalfNoSign", -0.5, true, false, "-.5"},
        PlainCase{"SingleNegative", -1234.5, true, true, "-1234.5"},
        PlainCase{"SingleSevenDigits", 1234567.0, true, false, "1234567"},
        PlainCase{"SingleThird", 1.0 / 3.0, true, false, ".3333333"},
        PlainCase{"SingleStoredValueShort", 31.954999924, true, false, "31.955"},
        PlainCase{"SingleTenth", 0.1, true, false, ".1"},
        PlainCase{"SingleRoundsToSeven", 29.2599983, true, false, "29.26"},
        PlainCase{"SingleEightDigitsNeedExponent", 12345678.0, true, false, "1.234568E+07"},
        PlainCase{"SingleLargest", FLT_MAX, true, false, "3.402823E+38"},
        PlainCase{"DoubleDecimal", 0.35, false, false, ".35"},
        PlainCase{"DoubleWhole", 32767.0, false, false, "32767"},
        PlainCase{"DoubleThird", 1.0 / 3.0, false, false, ".333333333333333"},
        PlainCase{"DoubleSumRoundsTo15", 0.1 + 0.2, false, false, ".3"},
        PlainCase{"DoubleFifteenDigits", 123456789012345.0, false, false, "123456789012345"},
        PlainCase{"DoubleNegativeHalf", -0.5, false, false, "-.5"},
        PlainCase{"DoubleNegativeHalfSign", -0.5, false, true, "-.5"},
        PlainCase{"DoubleSign", 12.5, false, true, " 12.5"},
        PlainCase{"DoubleZero", 0.0, false, false, "0"},
        PlainCase{"DoubleSmall", 0.0001, false, false, ".0001"},
        PlainCase{"DoubleLowestFloat", -FLT_MAX, false, false, "-3.40282346638529E+38"}),
    testing::CaseName());

TEST(Plain, SevenDigitsOfADouble) {
    EXPECT_EQ(PlainDouble7(50.0, true), " 50");
    EXPECT_EQ(PlainDouble7(static_cast<double>(54.2f), true), " 54.2");
    EXPECT_EQ(PlainDouble7(static_cast<double>(54.2f) / 1000.0 * 1000.0, true), " 54.2");
    EXPECT_EQ(PlainDouble7(1.0 / 3.0, false), ".3333333");
}

// The graph's forms: a 0 before the point, and the short scientific form.
TEST(Plain, GraphForms) {
    const std::pair<double, const char*> zero[] = {{0.1, "0.1"}, {-0.5, "-0.5"}, {0.0, "0"},
                                                   {25.0, "25"}, {-12.0, "-12"}, {0.005, "0.005"}};
    for (const auto& [value, text] : zero) {
        EXPECT_EQ(PlainDouble7Zero(value), text) << value;
    }
    const std::pair<double, const char*> scientific[] = {
        {7e4, "7e4"},   {5e-4, "5e-4"},       {1.5e26, "1.5e26"},
        {-3e9, "-3e9"}, {9.9999999e5, "1e6"}, {6e25 * (1 + 1e-15), "6e25"},
        {0.0, "0"}};
    for (const auto& [value, text] : scientific) {
        EXPECT_EQ(ShortScientific(value), text) << value;
    }
}

// ---- Pattern forms ------------------------------------------------------------------

struct PatternCase {
    const char* name;
    double value;
    bool single;
    const char* pattern;
    const char* text;
};

VANTOR_PRINT_CASE(PatternCase)

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, Formats) {
    const PatternCase& c = GetParam();
    const std::string text = c.single ? PatternSingle(static_cast<float>(c.value), c.pattern)
                                      : PatternDouble(c.value, c.pattern);
    EXPECT_EQ(text, c.text) << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    AllParts, PatternTest,
    ::testing::Values(
        // "#0.00": speaker file box lines and alignment texts.
        PatternCase{"TwoDecimals45", 45.0, true, "#0.00", "45.00"},
        PatternCase{"TwoDecimalsHalf", 0.5, true, "#0.00", "0.50"},
        PatternCase{"TwoDecimalsRounded", 1234.567, true, "#0.00", "1234.57"},
        PatternCase{"TwoDecimalsZero", 0.0, true, "#0.00", "0.00"},
        PatternCase{"TwoDecimalsNegative", -1234.567, true, "#0.00", "-1234.57"},
        PatternCase{"TwoDecimalsStoredFloat", 31.954999924, true, "#0.00", "31.96"},
        PatternCase{"TwoDecimalsDouble1005", 1.005, false, "#0.00", "1.01"},
        PatternCase{"TwoDecimalsDouble2675", 2.675, false, "#0.00", "2.68"},
        PatternCase{"TwoDecimalsFloat2675", 2.675, true, "#0.00", "2.68"},
        PatternCase{"TwoDecimalsEighth", 0.125, true, "#0.00", "0.13"},
        PatternCase{"TwoDecimalsNegativeEighth", -0.125, true, "#0.00", "-0.13"},
        PatternCase{"TwoDecimalsKeele", 9.4724, true, "#0.00", "9.47"},
        PatternCase{"TwoDecimalsTuning", 23.0, true, "#0.00", "23.00"},
        PatternCase{"TwoDecimalsHalfCent", 0.005, false, "#0.00", "0.01"},
        PatternCase{"TwoDecimalsBelowHalfCent", 0.004, false, "#0.00", "0.00"},
        PatternCase{"TwoDecimalsNegativeRoundsToZero", -0.004, false, "#0.00", "0.00"},
        PatternCase{"TwoDecimalsTiny", 0.0004, false, "#0.00", "0.00"},
        PatternCase{"TwoDecimalsCarry", 99.999, true, "#0.00", "100.00"},
        PatternCase{"TwoDecimalsCarryBelowOne", 0.096, false, "#0.00", "0.10"},
        PatternCase{"TwoDecimalsNoSeparator", 32767.0, true, "#0.00", "32767.00"},
        // "#0.0": alignment volumes of 100 and above.
        PatternCase{"OneDecimalKeele", 108.144, true, "#0.0", "108.1"},
        PatternCase{"OneDecimalDovan", 280.57, true, "#0.0", "280.6"},
        PatternCase{"OneDecimal999", 999.0, true, "#0.0", "999.0"},
        PatternCase{"OneDecimalSmall", 0.04, true, "#0.0", "0.0"},
        PatternCase{"OneDecimalCarryToOne", 0.96, true, "#0.0", "1.0"},
        // "####": alignment volumes above 999.
        PatternCase{"Whole1607", 1607.66, true, "####", "1608"},
        PatternCase{"Whole1200", 1200.0, true, "####", "1200"},
        PatternCase{"WholeZeroIsEmpty", 0.0, true, "####", ""},
        PatternCase{"WholeRoundsToZeroIsEmpty", 0.4, true, "####", ""},
        PatternCase{"WholeHalfUp", 0.5, true, "####", "1"},
        PatternCase{"WholeHalfAwayFromZero", 2.5, true, "####", "3"},
        PatternCase{"WholeNegativeHalf", -2.5, true, "####", "-3"},
        PatternCase{"WholeNoSeparators", 1234567.0, true, "####", "1234567"},
        // "#": the port box in the speaker file.
        PatternCase{"HashZeroIsEmpty", 0.0, true, "#", ""},
        PatternCase{"HashOne", 1.0, true, "#", "1"}, PatternCase{"HashFour", 4.0, true, "#", "4"},
        PatternCase{"HashRounds", 3.5, true, "#", "4"},
        PatternCase{"HashBelowHalf", 0.49, true, "#", ""},
        PatternCase{"HashLarge", 32767.0, true, "#", "32767"},
        // "#.0": the f3 captions (f3 is a double).
        PatternCase{"F3Sealed", 42.4863, false, "#.0", "42.5"},
        PatternCase{"F3Vented", 28.4849, false, "#.0", "28.5"},
        PatternCase{"F3BelowOne", 0.5, false, "#.0", ".5"},
        PatternCase{"F3NegativeBelowOne", -0.5, false, "#.0", "-.5"},
        PatternCase{"F3Zero", 0.0, false, "#.0", ".0"},
        PatternCase{"F3RoundsToZero", 0.04, false, "#.0", ".0"},
        PatternCase{"F3RoundsUp", 0.05, false, "#.0", ".1"},
        PatternCase{"F3DecimalNotBinary", 9.95, false, "#.0", "10.0"},
        PatternCase{"F3Negative", -12.34, false, "#.0", "-12.3"},
        // "##0.#": the port length.
        PatternCase{"PortWholeKeepsPoint", 12.0008, false, "##0.#", "12."},
        PatternCase{"PortOneDecimal", 38.94, false, "##0.#", "38.9"},
        PatternCase{"PortNegative", -13.93, false, "##0.#", "-13.9"},
        PatternCase{"PortZero", 0.0, false, "##0.#", "0."},
        PatternCase{"PortSmall", 0.04, false, "##0.#", "0."},
        PatternCase{"PortBelowOne", 0.25, false, "##0.#", "0.3"},
        PatternCase{"PortLong", 1234.56, false, "##0.#", "1234.6"},
        // "#,###,##0": free memory in the About window.
        PatternCase{"GroupedMegabyte", 1048576.0, false, "#,###,##0", "1,048,576"},
        PatternCase{"GroupedZero", 0.0, false, "#,###,##0", "0"},
        PatternCase{"GroupedOneDigit", 7.0, false, "#,###,##0", "7"},
        PatternCase{"GroupedTwelve", 12.0, false, "#,###,##0", "12"},
        PatternCase{"Grouped999", 999.0, false, "#,###,##0", "999"},
        PatternCase{"Grouped1000", 1000.0, false, "#,###,##0", "1,000"},
        PatternCase{"GroupedRoundsTo1000", 999.5, false, "#,###,##0", "1,000"},
        PatternCase{"GroupedNine", 123456789.0, false, "#,###,##0", "123,456,789"},
        PatternCase{"GroupedNegative", -1234.0, false, "#,###,##0", "-1,234"},
        PatternCase{"GroupedFraction", 65535.4, false, "#,###,##0", "65,535"}),
    testing::CaseName());

TEST(Pattern, NonFiniteGivesEmptyText) {
    EXPECT_EQ(PatternDouble(HUGE_VAL, "#0.00"), "");
    EXPECT_EQ(PatternDouble(std::nan(""), "#.0"), "");
}

TEST(Pattern, ExtremeFloatsStayReadable) {
    EXPECT_EQ(PatternSingle(FLT_MAX, "####"), "340282300000000000000000000000000000000");
    EXPECT_EQ(PatternSingle(-FLT_MAX, "#0.00").substr(0, 9), "-34028230");
    EXPECT_EQ(PatternSingle(1e-45f, "#0.00"), "0.00");
}

}  // namespace
}  // namespace vantor::core
