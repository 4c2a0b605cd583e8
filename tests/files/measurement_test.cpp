#include "files/measurement.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace vantor::files {

void PrintTo(const FrequencyPoint& p, std::ostream* out) {
    *out << "(" << p.frequency << " Hz, " << p.value << ", " << p.phase << " deg)";
}

namespace {

using testing::ScratchDirectory;
using testing::WriteBytes;

using Points = std::vector<FrequencyPoint>;

Measurement ResponseOf(const Points& points) {
    Measurement m;
    m.points = points;
    return m;
}

struct AcceptedFile {
    const char* name;
    std::string bytes;
    Points points;
    bool hasPhase;
    MeasurementKind kind = MeasurementKind::Response;
    std::string note = "";
};

void PrintTo(const AcceptedFile& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class MeasurementAccepted : public ::testing::TestWithParam<AcceptedFile> {};

TEST_P(MeasurementAccepted, ReadsEveryPoint) {
    const AcceptedFile& r = GetParam();
    const MeasurementResult read = ParseMeasurement(r.bytes, r.kind);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.measurement.points, r.points);
    EXPECT_EQ(read.measurement.hasPhase, r.hasPhase);
    EXPECT_EQ(read.measurement.kind, r.kind);
    EXPECT_TRUE(read.message.empty());
    EXPECT_EQ(read.note, r.note);
}

// Text as UTF-16 with its byte order mark first.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const Points TwoWithPhase = {{10, 80.5, -45}, {20, 82, 30}};
const Points TwoWithoutPhase = {{10, 80.5, 0}, {20, 82, 0}};

INSTANTIATE_TEST_SUITE_P(
    Table, MeasurementAccepted,
    ::testing::Values(
        AcceptedFile{"BlanksLf", "10 80.5 -45\n20 82 30\n", TwoWithPhase, true},
        AcceptedFile{"CrLf", "10 80.5 -45\r\n20 82 30\r\n", TwoWithPhase, true},
        AcceptedFile{"CrOnly", "10 80.5 -45\r20 82 30\r", TwoWithPhase, true},
        AcceptedFile{"NoFinalLineEnd", "10 80.5 -45\n20 82 30", TwoWithPhase, true},
        AcceptedFile{"TabsAndRunsOfBlanks", "\t10\t\t80.5   -45 \n  20 \t82\t30\t\n", TwoWithPhase,
                     true},
        AcceptedFile{"Commas", "10,80.5,-45\n20,82,30\n", TwoWithPhase, true},
        AcceptedFile{"CommasWithBlanks", "10 , 80.5,  -45\n20, 82 ,30\n", TwoWithPhase, true},
        AcceptedFile{"Semicolons", "10;80.5;-45\n20;82;30\n", TwoWithPhase, true},
        AcceptedFile{"TwoColumns", "10 80.5\n20 82\n", TwoWithoutPhase, false},
        AcceptedFile{"CommentsAndBlankLines",
                     "* Measured at 1 m\n# 2.83 V\n; gated\n   * indented\n\n  \t \n10 80.5 -45\n"
                     "\n* between\n20 82 30\n\n",
                     TwoWithPhase, true},
        AcceptedFile{"HeaderAfterComments",
                     "* tool\nFreq(Hz)  SPL(dB)  Phase(deg)\n10 80.5 -45\n"
                     "20 82 30\n",
                     TwoWithPhase, true},
        AcceptedFile{"QuotedCsvHeader", "\"Frequency\",\"Magnitude\"\n10,80.5\n20,82\n",
                     TwoWithoutPhase, false},
        AcceptedFile{"ByteOrderMark",
                     "\xEF\xBB\xBF"
                     "10 80.5 -45\n20 82 30\n",
                     TwoWithPhase, true},
        AcceptedFile{"NumberForms", "1e1 +80.5 -4.5E1\n20. 8.2e+1 .3e2\n", TwoWithPhase, true},
        AcceptedFile{"ExtremesWithinRange", "1e-3 -1e4 -1e7\n1e6 1e4 1e7\n",
                     Points{{1e-3, -1e4, -1e7}, {1e6, 1e4, 1e7}}, true},
        AcceptedFile{"SinglePoint", "100 90\n", Points{{100, 90, 0}}, false},
        AcceptedFile{"ImpedanceInOhms", "10 7.5 40\n20 0 -10\n20000 1e9 0\n",
                     Points{{10, 7.5, 40}, {20, 0, -10}, {20000, 1e9, 0}}, true,
                     MeasurementKind::Impedance},
        AcceptedFile{"NegativeLevelsAreFineForAResponse", "10 -3 0\n20 -120.25 0\n",
                     Points{{10, -3, 0}, {20, -120.25, 0}}, true}));

// Measurement files as other programs write them: text before the data, a first row at
// 0 Hz, decimal commas, UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeasurementAccepted,
    ::testing::Values(
        AcceptedFile{"SeveralTextLinesBeforeTheData",
                     "Woofer W300 in 50 l\nDate: 2024-03-01 14:22\nSample rate: 48000 Hz\n"
                     "Smoothing 1/12 octave\n\"Freq(Hz)\"\t\"SPL(dB)\"\t\"Phase\"\n"
                     "10 80.5 -45\n20 82 30\n",
                     TwoWithPhase, true},
        AcceptedFile{"FirstLineMixesWordsAndNumbers", "Freq 10\n10 80.5\n20 82\n", TwoWithoutPhase,
                     false},
        AcceptedFile{"FirstRowAtZeroHz", "0 -inf 0\n10 80.5 -45\n20 82 30\n", TwoWithPhase, true,
                     MeasurementKind::Response, "the row at 0 Hz on line 1 is skipped"},
        AcceptedFile{"ZeroHzAfterTheHeader", "* linear\nFreq;SPL\n0,000;-300\n10;80,5\n20;82\n",
                     TwoWithoutPhase, false, MeasurementKind::Response,
                     "the row at 0 Hz on line 3 is skipped"},
        AcceptedFile{"ZeroHzImpedanceRow", "0 6.1 0\n10 7.5 40\n", Points{{10, 7.5, 40}}, true,
                     MeasurementKind::Impedance, "the row at 0 Hz on line 1 is skipped"},
        AcceptedFile{"DecimalCommaWithSemicolons", "10;80,5;-45\n20,0 ; 82 ; 30,0\n", TwoWithPhase,
                     true},
        AcceptedFile{"DecimalCommaWithTabs", "10\t80,5\t-45\n20\t82,0\t30\n", TwoWithPhase, true},
        AcceptedFile{"DecimalPointWithSemicolons", "10;80.5;-45\n20;82;30\n", TwoWithPhase, true},
        AcceptedFile{"Utf16LittleEndian",
                     Utf16(u"* \u2126 meter\r\n10 80.5 -45\r\n20 82 30\r\n", false), TwoWithPhase,
                     true},
        AcceptedFile{"Utf16BigEndian", Utf16(u"Freq\tSPL\n10\t80,5\n20\t82\n", true),
                     TwoWithoutPhase, false}));

struct RefusedFile {
    const char* name;
    std::string bytes;
    std::string message;
    MeasurementKind kind = MeasurementKind::Response;
};

void PrintTo(const RefusedFile& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class MeasurementRefused : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(MeasurementRefused, NamesTheProblemAndReturnsNoPoints) {
    const RefusedFile& r = GetParam();
    const MeasurementResult read = ParseMeasurement(r.bytes, r.kind);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, r.message);
    EXPECT_TRUE(read.measurement.points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeasurementRefused,
    ::testing::Values(
        RefusedFile{"Empty", "", "The file holds no measurement points."},
        RefusedFile{"OnlyCommentsAndBlanks", "* a\r\n\r\n# b\r\n",
                    "The file holds no measurement points."},
        RefusedFile{"HeaderOnly", "Freq dB\n", "The file holds no measurement points."},
        RefusedFile{"NanText", "10 80 0\n20 nan 0\n", "line 2: \"nan\" is not a finite number"},
        RefusedFile{"InfinityText", "10 -inf 0\n", "line 1: \"-inf\" is not a finite number"},
        RefusedFile{"HugeExponent", "10 1e999\n", "line 1: \"1e999\" is out of range"},
        RefusedFile{"UnitAfterNumber", "10Hz 80\n", "line 1: \"10Hz\" is not a number"},
        RefusedFile{"HexNumber", "0x10 80\n", "line 1: \"0x10\" is not a number"},
        RefusedFile{"DoubleSign", "10 +-80\n", "line 1: \"+-80\" is not a number"},
        RefusedFile{"TwoCommas", "10,,80\n", "line 1: a field between separators is empty"},
        RefusedFile{"TrailingComma", "10,80,\n", "line 1: a field between separators is empty"},
        RefusedFile{"LeadingSemicolonIsAComment", "10 80\n ;20 80\n30;;80\n",
                    "line 3: a field between separators is empty"},
        RefusedFile{"OneNumber", "10 80\n20\n", "line 2: expected 2 or 3 numbers, found 1"},
        RefusedFile{"FourNumbers", "10 80 0 1\n", "line 1: expected 2 or 3 numbers, found 4"},
        RefusedFile{"DecimalCommaBetweenCommas", "10,5,80,2\n",
                    "line 1: expected 2 or 3 numbers, found 4"},
        RefusedFile{"DecimalCommaTwice", "10;80,2,5\n", "line 1: \"80,2,5\" is not a number"},
        RefusedFile{"ColumnCountChanges", "10 80 0\n20 81 0\n30 82\n",
                    "line 3: 2 numbers where the lines before have 3"},
        RefusedFile{"Descending", "20 80\n10 81\n",
                    "line 2: the frequency 10 Hz is not above the one before (20 Hz)"},
        RefusedFile{"RepeatedFrequency", "10 80\n10 81\n",
                    "line 2: the frequency 10 Hz is not above the one before (10 Hz)"},
        RefusedFile{"OnlyARowAtZeroHz", "0 80\n", "The file holds no measurement points."},
        RefusedFile{"ZeroFrequencyAfterTheFirstRow", "10 80\n0 80\n",
                    "line 2: the frequency 0 Hz is not above 0 Hz"},
        RefusedFile{"SecondRowAtZeroHz", "0 80\n0 81\n",
                    "line 2: the frequency 0 Hz is not above 0 Hz"},
        RefusedFile{"NegativeFrequency", "-10 80\n",
                    "line 1: the frequency -10 Hz is not above 0 Hz"},
        RefusedFile{"FrequencyAboveOneMegahertz", "2e6 80\n",
                    "line 1: the frequency 2e+06 Hz is above 1e+06 Hz"},
        RefusedFile{"HugeLevel", "10 1e300\n",
                    "line 1: the level 1e+300 dB lies outside -10000 to 10000 dB"},
        RefusedFile{"HugePhase", "10 80 -2e7\n",
                    "line 1: the phase -2e+07 degrees lies outside -1e+07 to 1e+07 degrees"},
        RefusedFile{"NegativeOhms", "10 -1 0\n", "line 1: the impedance -1 ohms is negative",
                    MeasurementKind::Impedance},
        RefusedFile{"HugeOhms", "10 1e10 0\n",
                    "line 1: the impedance 1e+10 ohms is above 1e+09 ohms",
                    MeasurementKind::Impedance},
        RefusedFile{"WordsAfterData", "10 80\nfreq dB\n", "line 2: \"freq\" is not a number"},
        RefusedFile{"TextAfterData", "Freq dB\n10 80\nHz dB\n20 80\n",
                    "line 3: \"Hz\" is not a number"},
        RefusedFile{"NumberThenWordsBeforeTheData", "48000 Hz\n10 80\n",
                    "line 1: \"Hz\" is not a number"},
        RefusedFile{"Utf16WithoutByteOrderMark",
                    std::string("1\0"
                                "0\0 \0"
                                "8\0"
                                "0\0",
                                10),
                    "The file is UTF-16 text (little-endian) without a byte order mark, which is "
                    "not read: save it as UTF-8 text, or as UTF-16 with a byte order mark."},
        RefusedFile{"Utf16BigEndianWithoutByteOrderMark",
                    std::string("\0"
                                "1\0"
                                "0\0 \0"
                                "8",
                                8),
                    "The file is UTF-16 text (big-endian) without a byte order mark, which is "
                    "not read: save it as UTF-8 text, or as UTF-16 with a byte order mark."},
        RefusedFile{"Utf32",
                    std::string("\xFF\xFE\0\0"
                                "1\0\0\0",
                                8),
                    "The file is UTF-32 text, which is not read: save it as UTF-8 text."},
        RefusedFile{"Utf16CutInTheMiddleOfACharacter",
                    std::string("\xFF\xFE"
                                "1\0"
                                "0",
                                5),
                    "The file ends in the middle of a UTF-16 character."},
        RefusedFile{"Utf16LinesCounted", Utf16(u"10 80\r\n20 x\r\n", false),
                    "line 2: \"x\" is not a number"},
        RefusedFile{"LinesCountedAcrossLineEnds", "* a\r\n\r\n10 80\r\r\n20 x\n",
                    "line 5: \"x\" is not a number"},
        RefusedFile{"ControlBytesShownAsQuestionMarks", std::string("10 8\0\x01\xFF\n", 7),
                    "line 1: \"8???\" is not a number"},
        RefusedFile{"LongFieldShortened", "10 abcdefghijklmnopqrstuvwxyz\n",
                    "line 1: \"abcdefghijklmnopqrst...\" is not a number"}));

TEST(MeasurementLimits, RefusesMoreThanTheMostPoints) {
    std::string bytes;
    for (std::size_t k = 1; k <= MaxMeasurementPoints + 1; ++k) {
        bytes += std::to_string(k) + " 80\n";
    }
    const MeasurementResult read = ParseMeasurement(bytes, MeasurementKind::Response);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, "line 200001: more than 200000 points");
    EXPECT_TRUE(read.measurement.points.empty());

    bytes.resize(bytes.size() - std::string("200001 80\n").size());
    EXPECT_TRUE(ParseMeasurement(bytes, MeasurementKind::Response).ok);
}

TEST(MeasurementLimits, RefusesFilesLargerThanTheLimit) {
    const std::string blanks(MaxMeasurementBytes + 1, '\n');
    const MeasurementResult read = ParseMeasurement(blanks, MeasurementKind::Response);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message, "The file is larger than 32 MB.");
}

TEST(MeasurementFile, ReadsAFileAndReportsFileErrors) {
    ScratchDirectory dir;
    const std::string path = dir.File("woofer.frd");
    WriteBytes(path, "* Measured\r\n10 80.5 -45\r\n20 82 30\r\n");
    const MeasurementResult read = ReadMeasurementFile(path, MeasurementKind::Response);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.measurement.points, TwoWithPhase);

    WriteBytes(path, "10 80\n10 80\n");
    EXPECT_EQ(ReadMeasurementFile(path, MeasurementKind::Response).message,
              "line 2: the frequency 10 Hz is not above the one before (10 Hz)");

    const MeasurementResult missing =
        ReadMeasurementFile(dir.File("missing.frd"), MeasurementKind::Response);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "File not found");
    EXPECT_EQ(ReadMeasurementFile(dir.Path().string(), MeasurementKind::Impedance).message,
              "Path/File access error");
    EXPECT_EQ(ReadMeasurementFile("/dev/null", MeasurementKind::Response).message,
              "Path/File access error");
}

// A file's kind: its name's extension, else the column names before the data.
TEST(MeasurementKindOf, NameFirstThenTheColumnNames) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        MeasurementKind kind;
    };
    const std::string impedanceColumns = "Freq(Hz)\tImpedance(Ohm)\tPhase(deg)\n10\t7.5\t40\n";
    const Case cases[] = {
        {"FrdExtension", "w.frd", "10 7.5 40\n", MeasurementKind::Response},
        {"ZmaExtension", "w.zma", "10 7.5 40\n", MeasurementKind::Impedance},
        {"ZmaInCapitals", "W.ZMA", "10 7.5 40\n", MeasurementKind::Impedance},
        {"FrdNamedOhmsStaysAResponse", "w.frd", impedanceColumns, MeasurementKind::Response},
        {"TextFileWithoutColumnNames", "w.txt", "10 7.5 40\n", MeasurementKind::Response},
        {"TextFileNamingImpedance", "w.txt", impedanceColumns, MeasurementKind::Impedance},
        {"CsvNamingOhms", "w.csv", "Hz;Ohm;Deg\n10;7,5;40\n", MeasurementKind::Impedance},
        {"OhmSign", "w.txt", "Hz \xE2\x84\xA6 deg\n10 7.5 40\n", MeasurementKind::Impedance},
        {"ColumnsInDecibels", "w.txt", "Freq SPL(dB) Phase\n10 7.5 40\n",
         MeasurementKind::Response},
        {"OhmsInACommentOnly", "w.txt", "* 2.83 V into 8 ohms\n10 7.5 40\n",
         MeasurementKind::Response},
        {"NoExtension", "measured", impedanceColumns, MeasurementKind::Impedance},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.file);
        WriteBytes(path, c.bytes);
        const MeasurementResult read = ReadMeasurementFile(path);
        ASSERT_TRUE(read.ok) << read.message;
        EXPECT_EQ(read.measurement.kind, c.kind);
        EXPECT_EQ(read.measurement.points, (Points{{10, 7.5, 40}}));
        std::remove(path.c_str());
    }
    EXPECT_EQ(MeasurementKindOfName("/a.b/c"), std::nullopt);
    EXPECT_EQ(MeasurementKindOfName("/a.zma/c.Frd"), MeasurementKind::Response);
    // An impedance's own limits hold once its kind is known: no negative ohms.
    const std::string path = dir.File("negative.txt");
    WriteBytes(path, "Hz Ohm\n10 -1\n");
    EXPECT_EQ(ReadMeasurementFile(path).message, "line 2: the impedance -1 ohms is negative");
}

// Linear in log frequency, computed here with base-10 logarithms.
double Between(double f, const FrequencyPoint& a, const FrequencyPoint& b) {
    return a.value + (b.value - a.value) * std::log10(f / a.frequency) /
                         std::log10(b.frequency / a.frequency);
}

TEST(MeasurementInterpolation, IsLinearInLogFrequencyInsideTheRange) {
    const Points p = {{100, 80, 0}, {200, 86, 0}, {400, 80, 0}, {1000, 70, 0}};
    const Measurement m = ResponseOf(p);
    struct Case {
        double f;
        std::optional<double> level;
    };
    const Case cases[] = {
        {100, 80.0},
        {200, 86.0},
        {1000, 70.0},
        {100 * std::sqrt(2.0), 83.0},  // half way between 100 and 200 Hz on a log axis
        {150, Between(150, p[0], p[1])},
        {300, Between(300, p[1], p[2])},
        {999.9, Between(999.9, p[2], p[3])},
        {100 * (1 - 1e-10), 80.0},  // misses the end point by rounding only
        {1000 * (1 + 1e-10), 70.0},
        {99.9, std::nullopt},
        {1001, std::nullopt},
        {0, std::nullopt},
        {-200, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const std::optional<double> level = InterpolateMeasurement(m, c.f);
        ASSERT_EQ(level.has_value(), c.level.has_value());
        if (level) {
            EXPECT_NEAR(*level, *c.level, 1e-12);
        }
    }
    EXPECT_NEAR(*InterpolateMeasurement(m, 150), 83.509775004326937, 1e-12);
}

TEST(MeasurementMatch, DefaultFrequencyIs200HzOr800HzWhenCovered) {
    struct Case {
        const char* name;
        double lowest;
        double highest;
        std::optional<double> f;
    };
    const Case cases[] = {
        {"CoversBoth", 10, 20000, 200.0},          {"EndsAt200Hz", 10, 200, 200.0},
        {"StartsAt200Hz", 200, 20000, 200.0},      {"StartsAbove200Hz", 300, 20000, 800.0},
        {"EndsAt800Hz", 300, 800, 800.0},          {"EndsBelow200Hz", 10, 150, std::nullopt},
        {"BetweenTheTwo", 300, 700, std::nullopt}, {"StartsAbove800Hz", 1000, 20000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultMatchFrequency(ResponseOf({{c.lowest, 80, 0}, {c.highest, 80, 0}})), c.f);
    }
}

TEST(MeasurementMatch, OffsetIsTheModelLevelMinusTheMeasuredOne) {
    const Measurement m = ResponseOf({{100, 80, 0}, {200, 86, 0}, {400, 80, 0}});
    const OffsetResult at200 = MatchOffset(m, 200, -0.5);
    ASSERT_TRUE(at200.ok) << at200.message;
    EXPECT_DOUBLE_EQ(at200.measured, 86.0);
    EXPECT_DOUBLE_EQ(at200.offset, -86.5);

    const OffsetResult between = MatchOffset(m, 300, 1.0);
    ASSERT_TRUE(between.ok);
    EXPECT_NEAR(between.offset, 1.0 - Between(300, m.points[1], m.points[2]), 1e-12);
    EXPECT_NEAR(between.measured + between.offset, 1.0, 1e-12);
}

TEST(MeasurementMatch, RefusesWhatCannotBeMatched) {
    const Measurement m = ResponseOf({{100, 80, 0}, {400, 80, 0}});
    Measurement impedance = m;
    impedance.kind = MeasurementKind::Impedance;
    struct Case {
        const char* name;
        const Measurement& measurement;
        double f;
        double model;
        std::string message;
    };
    const Measurement none;
    const Case cases[] = {
        {"BelowTheRange", m, 50, 0, "The measurement covers 100 Hz to 400 Hz, not 50 Hz."},
        {"AboveTheRange", m, 800, 0, "The measurement covers 100 Hz to 400 Hz, not 800 Hz."},
        {"NoFrequency", m, 0, 0, "The frequency to match at must be above 0 Hz."},
        {"ModelWithoutLevel", m, 200, NAN, "The model has no level at 200 Hz."},
        {"Impedance", impedance, 200, 0, "An impedance measurement has no level to match."},
        {"NoPoints", none, 200, 0, "The measurement has no points."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OffsetResult out = MatchOffset(c.measurement, c.f, c.model);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.offset, 0.0);
    }
}

}  // namespace
}  // namespace vantor::files
