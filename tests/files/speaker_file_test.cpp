#include "files/speaker_file.h"

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "files/windows_1252.h"
#include "support/sample_speaker_file.h"

namespace vantor::files {
namespace {

using testing::Joined;
using testing::ValidLines;

ReadResult ParseLines(const std::vector<std::string>& lines) {
    return Parse(Joined(lines));
}

TEST(SpeakerFileParse, ReadsEveryLineOfAValidFile) {
    const ReadResult read = ParseLines(ValidLines());
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    const SpeakerFile& f = read.file;
    EXPECT_EQ(f.model, "SW-12");
    EXPECT_EQ(f.manufacturer, "Acme");
    EXPECT_EQ(f.description, "12 inch woofer");
    EXPECT_EQ(f.serial, "A-001");
    EXPECT_EQ(f.fsText, "30");
    EXPECT_EQ(f.qtsText, ".4");  // as written; the commit belongs to the loader
    EXPECT_EQ(f.vasText, "100");
    EXPECT_EQ(f.Box(1).vbText, "50.00");
    EXPECT_EQ(f.Box(1).vb, 50.0f);
    EXPECT_EQ(f.Box(1).fb, 0.0f);
    EXPECT_TRUE(f.Box(1).shown);
    EXPECT_EQ(f.Box(2).vbText, "108.14");
    EXPECT_EQ(f.Box(2).vb, 108.14f);
    EXPECT_EQ(f.Box(2).fbText, "29.26");
    EXPECT_EQ(f.Box(2).fb, 29.26f);
    EXPECT_FALSE(f.Box(2).shown);
    EXPECT_TRUE(f.Box(3).shown);
    EXPECT_FALSE(f.Box(4).shown);
    EXPECT_EQ(f.PortBoxChoice(), 2);
    EXPECT_EQ(f.portDiameterText, "50.8 mm, 2'");
}

TEST(SpeakerFileSerialise, WritesThirtySevenCrLfLinesForAnyRecord) {
    SpeakerFile file;
    file.model = "Kappa \"8\", rev. B ";  // quotes, comma and blanks stay as they are
    file.Box(3).vbText = "12.00";
    file.Box(3).vb = 12.0f;
    file.Box(3).shown = true;
    file.portDiameterText = "50.8 mm, 2'";
    const SerialiseResult out = Serialise(file);
    ASSERT_TRUE(out.ok) << out.error.message;
    // Every line empty but the header, the placeholders and what the record holds.
    testing::SampleSpeakerFile expected;
    expected.model = file.model;
    expected.manufacturer = expected.description = expected.serial = "";
    expected.fs = expected.qts = expected.vas = "";
    expected.boxes = {};
    expected.Box(3) = {"12.00", "", true};
    expected.portBox = "";
    EXPECT_EQ(out.bytes, expected.Bytes());
    EXPECT_EQ(Parse(out.bytes).file, file);
}

TEST(SpeakerFileRoundTrip, EveryWindows1252CharacterSurvivesInATextLine) {
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    SpeakerFile file;
    file.model = DecodeWindows1252(bytes);
    file.manufacturer = "\u20AC \u2122 \u00E9";
    const SerialiseResult out = Serialise(file);
    ASSERT_TRUE(out.ok) << out.error.message;
    EXPECT_EQ(out.bytes.substr(12, bytes.size() + 2), bytes + "\r\n");  // line 2, raw
    const ReadResult back = Parse(out.bytes);
    ASSERT_EQ(back.status, ReadStatus::Loaded);
    EXPECT_EQ(back.file, file);
}

struct RefusedText {
    const char* name;
    std::string SpeakerFile::*field;
    std::string text;
    std::string message;
};

void PrintTo(const RefusedText& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileSerialiseRefusal : public ::testing::TestWithParam<RefusedText> {};

TEST_P(SpeakerFileSerialiseRefusal, RefusesWithAMessageAndNoBytes) {
    const RefusedText& r = GetParam();
    SpeakerFile file;
    file.*r.field = r.text;
    const SerialiseResult out = Serialise(file);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(out.error.number, Unnumbered);
    EXPECT_EQ(out.error.message, r.message);
    EXPECT_EQ(WriteErrorText(out.error), r.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileSerialiseRefusal,
    ::testing::Values(
        RefusedText{"CharacterOutside1252", &SpeakerFile::model, "Woofer \u2713",
                    "The model text holds the character \"\u2713\", which a speaker file "
                    "cannot store."},
        RefusedText{"LineFeed", &SpeakerFile::description, "one\ntwo",
                    "The description text holds a line break, which a speaker file cannot "
                    "store."},
        RefusedText{"CarriageReturn", &SpeakerFile::portDiameterText, "50 mm\r",
                    "The port diameter text holds a line break, which a speaker file cannot "
                    "store."},
        RefusedText{"InvalidUtf8", &SpeakerFile::serial, "\xFF",
                    "The serial number text is not valid UTF-8 text, which a speaker file "
                    "cannot store."}),
    [](const auto& row) { return std::string(row.param.name); });

struct HeaderCase {
    const char* name;
    std::string line1;
    bool accepted;
};

void PrintTo(const HeaderCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SpeakerFileHeader, TestsTheFirstSixCharactersOnly) {
    const HeaderCase& h = GetParam();
    std::vector<std::string> lines = ValidLines();
    lines[0] = h.line1;
    EXPECT_EQ(ParseLines(lines).status, h.accepted ? ReadStatus::Loaded : ReadStatus::Rejected);
    EXPECT_EQ(ParsePreview(Joined(lines)).status,
              h.accepted ? ReadStatus::Loaded : ReadStatus::Rejected);
    EXPECT_EQ(PassesHeaderTest(h.line1), h.accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeakerFileHeader,
                         ::testing::Values(HeaderCase{"Exact", "Vantor 2.0", true},
                                           HeaderCase{"NameAlone", "Vantor", true},
                                           HeaderCase{"OtherVersion", "Vantor 3.1 beta", true},
                                           HeaderCase{"AnyTail", "VantorX", true},
                                           HeaderCase{"LowerCase", "vantor 2.0", false},
                                           HeaderCase{"UpperCase", "VANTOR 2.0", false},
                                           HeaderCase{"FiveLetters", "Vanto", false},
                                           HeaderCase{"Empty", "", false},
                                           HeaderCase{"LeadingBlank", " Vantor 2.0", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SpeakerFileHeader, RejectionComesBeforeTheLengthCheck) {
    EXPECT_EQ(Parse("Speaker data\r\n").status, ReadStatus::Rejected);
}

class SpeakerFileShort : public ::testing::TestWithParam<int> {};

TEST_P(SpeakerFileShort, EndingBeforeLine37FailsWithInputPastEnd) {
    std::vector<std::string> lines = ValidLines();
    lines.resize(static_cast<std::size_t>(GetParam()));
    const ReadResult read = ParseLines(lines);
    EXPECT_EQ(read.status, ReadStatus::Failed);
    EXPECT_EQ(read.error, (FileError{InputPastEndOfFile, "Input past end of file"}));
    EXPECT_EQ(read.file, SpeakerFile{});  // nothing of the lines that were there
}

INSTANTIATE_TEST_SUITE_P(EveryMissingLineCount, SpeakerFileShort, ::testing::Range(0, 37));

TEST(SpeakerFileLines, LastLineNeedsNoLineEnd) {
    std::string bytes = Joined(ValidLines());
    bytes.resize(bytes.size() - 2);
    const ReadResult read = Parse(bytes);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file, ParseLines(ValidLines()).file);
}

TEST(SpeakerFileLines, EmptyLastLineMustBeEnded) {
    // 36 ended lines: line 37 (an empty port diameter) is missing, not empty.
    std::vector<std::string> lines = ValidLines();
    lines.back().clear();
    std::string bytes = Joined(lines);
    EXPECT_EQ(Parse(bytes).status, ReadStatus::Loaded);
    bytes.resize(bytes.size() - 2);
    EXPECT_EQ(Parse(bytes).error.number, InputPastEndOfFile);
}

TEST(SpeakerFileLines, LinesAfter37AreIgnored) {
    std::vector<std::string> lines = ValidLines();
    lines.insert(lines.end(), {"Extra", "", "\xFF\xFE garbage"});
    const ReadResult read = ParseLines(lines);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file, ParseLines(ValidLines()).file);
}

struct LineEndCase {
    const char* name;
    std::string lineEnd;
};

void PrintTo(const LineEndCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(SpeakerFileLineEnds, ReadLikeCrLf) {
    const ReadResult read = Parse(Joined(ValidLines(), GetParam().lineEnd));
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file, ParseLines(ValidLines()).file);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeakerFileLineEnds,
                         ::testing::Values(LineEndCase{"LfOnly", "\n"},
                                           LineEndCase{"CrOnly", "\r"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SpeakerFileLineEnds, MixedLineEndsCountOneLineEach) {
    std::string bytes;
    const std::vector<std::string> lines = ValidLines();
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        bytes += lines[k] + ends[k % 3];
    }
    EXPECT_EQ(Parse(bytes).file, ParseLines(lines).file);
    // LF CR is two line ends, so the file now has an empty line 2 and runs one line on.
    EXPECT_EQ(Parse("Vantor 2.0\n\r" + Joined({lines.begin() + 1, lines.end()})).file.model, "");
}

struct FlagCase {
    const char* name;
    std::string line;
    bool shown;
};

void PrintTo(const FlagCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SpeakerFileFlag, OnlyTheExactTextShowCharts) {
    std::vector<std::string> lines = ValidLines();
    lines[28] = GetParam().line;  // box 3's flag line
    const ReadResult read = ParseLines(lines);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file.Box(3).shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileFlag,
    ::testing::Values(FlagCase{"Show", "Show", true}, FlagCase{"LowerCase", "show", false},
                      FlagCase{"UpperCase", "SHOW", false},
                      FlagCase{"TrailingBlank", "Show ", false},
                      FlagCase{"LeadingBlank", " Show", false}, FlagCase{"NoShow", "NoShow", false},
                      FlagCase{"Empty", "", false}, FlagCase{"One", "1", false}),
    [](const auto& row) { return std::string(row.param.name); });

struct PortBoxCase {
    const char* name;
    std::string line;
    int choice;
};

void PrintTo(const PortBoxCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFilePortBox : public ::testing::TestWithParam<PortBoxCase> {};

TEST_P(SpeakerFilePortBox, NamesABoxOnlyForOneToFour) {
    std::vector<std::string> lines = ValidLines();
    lines[35] = GetParam().line;
    const ReadResult read = ParseLines(lines);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file.portBoxText, GetParam().line);
    EXPECT_EQ(read.file.PortBoxChoice(), GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFilePortBox,
    ::testing::Values(PortBoxCase{"Empty", "", 0}, PortBoxCase{"Zero", "0", 0},
                      PortBoxCase{"Two", "2", 2}, PortBoxCase{"Four", "4", 4},
                      PortBoxCase{"Seven", "7", 0}, PortBoxCase{"Fraction", "2.7", 0},
                      PortBoxCase{"Negative", "-1", 0}, PortBoxCase{"Blanks", " 3 ", 3},
                      PortBoxCase{"WithDecimals", "1.00", 1}, PortBoxCase{"Hexadecimal", "&H4", 4},
                      PortBoxCase{"Words", "box 2", 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct BoxValueCase {
    const char* name;
    std::string line;
    float value;
};

void PrintTo(const BoxValueCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileBoxValue : public ::testing::TestWithParam<BoxValueCase> {};

TEST_P(SpeakerFileBoxValue, LeadingNumberWithoutRangeCheck) {
    std::vector<std::string> lines = ValidLines();
    lines[29] = GetParam().line;  // box 4's volume
    lines[30] = GetParam().line;  // box 4's tuning
    const ReadResult read = ParseLines(lines);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file.Box(4).vbText, GetParam().line);
    EXPECT_EQ(read.file.Box(4).vb, GetParam().value);
    EXPECT_EQ(read.file.Box(4).fb, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileBoxValue,
    ::testing::Values(BoxValueCase{"Plain", "33.33", 33.33f}, BoxValueCase{"NoNumber", "abc", 0.0f},
                      BoxValueCase{"Empty", "", 0.0f}, BoxValueCase{"TwoPoints", "12.5.3", 12.5f},
                      BoxValueCase{"Blanks", " 1 2 ", 12.0f}, BoxValueCase{"Negative", "-5", -5.0f},
                      BoxValueCase{"AboveFieldLimit", "99999", 99999.0f},
                      BoxValueCase{"Unit", "40 Hz", 40.0f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SpeakerFilePreview, ReadsLinesTwoToFourOnly) {
    std::vector<std::string> lines = ValidLines();
    lines.resize(4);
    const PreviewResult preview = ParsePreview(Joined(lines));
    ASSERT_EQ(preview.status, ReadStatus::Loaded);
    EXPECT_EQ(preview.model, "SW-12");
    EXPECT_EQ(preview.manufacturer, "Acme");
    EXPECT_EQ(preview.description, "12 inch woofer");
    lines.resize(3);
    EXPECT_EQ(ParsePreview(Joined(lines)).error.number, InputPastEndOfFile);
}

// The numbers are part of the messages ("Error no  53 reading file"): each name keeps its
// number and its standard text.
TEST(SpeakerFileTexts, EveryErrorNumberWithItsText) {
    const struct {
        FileErrorNumber name;
        int number;
        const char* text;
    } rows[] = {
        {OutOfMemory, 7, "Out of memory"},
        {FileNotFound, 53, "File not found"},
        {DeviceIoError, 57, "Device I/O error"},
        {DiskFull, 61, "Disk full"},
        {InputPastEndOfFile, 62, "Input past end of file"},
        {PermissionDenied, 70, "Permission denied"},
        {PathFileAccessError, 75, "Path/File access error"},
        {PathNotFound, 76, "Path not found"},
    };
    EXPECT_EQ(Unnumbered, 0);
    for (const auto& row : rows) {
        EXPECT_EQ(static_cast<int>(row.name), row.number) << row.text;
        EXPECT_EQ(ErrorNumbered(row.name), (FileError{row.number, row.text}));
    }
    EXPECT_EQ(ErrorNumbered(5).message, "Application-defined or object-defined error");
}

TEST(SpeakerFileTexts, MessagesInTheProgramsWords) {
    EXPECT_EQ(ShowReadErrorText(FileNotFound), "Error no  53 reading file");
    EXPECT_EQ(ShowReadErrorText(InputPastEndOfFile), "Error no  62 reading file");
    EXPECT_EQ(WriteErrorText(ErrorNumbered(DiskFull)), "Error no  61 writing file: Disk full");
    EXPECT_EQ(RejectionText("/home/ann/woofer.spk   "),
              "/home/ann/woofer.spk is not a valid Vantor data file !!");
    EXPECT_EQ(RejectionTitle(), "Vantor- File Opener");
    EXPECT_EQ(PreviewRejectionText, "Not a valid Vantor data file !!!");
}

}  // namespace
}  // namespace vantor::files
