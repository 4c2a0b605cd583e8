// The driver details after line 37 of the speaker file.
#include <gtest/gtest.h>

#include "file_test_support.h"
#include "files/design_file.h"
#include "files/speaker_file.h"

namespace vantor::files {
namespace {

using testing::Joined;
using testing::ValidLines;

// ValidLines() has Qts ".4".
std::vector<std::string> WithDetails(std::initializer_list<std::string> details) {
    std::vector<std::string> lines = ValidLines();
    lines.emplace_back(DetailsHeader);
    lines.insert(lines.end(), details);
    return lines;
}

SpeakerFile ValidFile() {
    const ReadResult read = Parse(Joined(ValidLines()));
    EXPECT_EQ(read.status, ReadStatus::Loaded);
    return read.file;
}

TEST(DetailsWrite, NoDetailsWritesTheThirtySevenLinesByteForByte) {
    const SpeakerFile file = ValidFile();
    const std::string bytes = Joined(ValidLines());
    EXPECT_EQ(Serialise(file).bytes, bytes);
    core::DesignState state;
    FieldTexts fields;
    ApplySpeakerFile(file, state, fields);
    EXPECT_EQ(Serialise(MakeSpeakerFile(state, fields, core::DriverDetails{})).bytes,
              Serialise(MakeSpeakerFile(state, fields)).bytes);
}

TEST(DetailsWrite, KnownKeysInTheirOrderShortestDecimalsThenLaterKeys) {
    SpeakerFile file = ValidFile();
    core::DriverDetails& d = file.details;
    d.Volts = 2.83;
    d.Qes = 0.45;
    d.Re = 6.4;
    d.Le = 0.0;
    d.Sd = 1.0 / 3.0;
    d.Xmax = 32767.0;
    d.Bl = 1e-7;
    d.laterKeys = {{"Kms", "32.5 g"}, {"Fc", ""}};
    const SerialiseResult written = Serialise(file);
    ASSERT_TRUE(written.ok) << written.error.message;
    EXPECT_EQ(written.bytes,
              Joined(WithDetails({"Re=6.4", "Le=0", "Bl=0.0000001", "Sd=0.3333333333333333",
                                  "Xmax=32767", "Qes=0.45", "Volts=2.83", "Kms=32.5 g", "Fc="})));
    const ReadResult read = Parse(written.bytes);
    ASSERT_EQ(read.status, ReadStatus::Loaded) << read.error.message;
    EXPECT_EQ(read.file, file);
    EXPECT_EQ(*read.file.details.Sd, 1.0 / 3.0);
}

TEST(DetailsRead, AcceptsExponentsAndKeepsUnknownKeysInOrder) {
    const ReadResult read =
        Parse(Joined(WithDetails({"Zeta=\xE9t\xE9", "Bl=1.5e1", "Alpha=1", "Re=6"}), "\n"));
    ASSERT_EQ(read.status, ReadStatus::Loaded) << read.error.message;
    EXPECT_EQ(read.file.details.Bl, 15.0);
    EXPECT_EQ(read.file.details.Re, 6.0);
    EXPECT_FALSE(read.file.details.Qes);
    EXPECT_EQ(read.file.details.laterKeys, (std::vector<std::pair<std::string, std::string>>{
                                               {"Zeta", "\u00E9t\u00E9"}, {"Alpha", "1"}}));
    // Written back: the known ones first, the later keys after them in their order.
    EXPECT_EQ(Serialise(read.file).bytes,
              Joined(WithDetails({"Re=6", "Bl=15", "Zeta=\xE9t\xE9", "Alpha=1"})));
}

TEST(DetailsRead, AnyOtherLine38LoadsLikeTheFirst37Lines) {
    const SpeakerFile plain = ValidFile();
    for (const std::string line38 :
         {"Vantor details 2", "Vantor details 1 ", "vantor details 1", "", "Re=6"}) {
        std::vector<std::string> lines = ValidLines();
        lines.insert(lines.end(), {line38, "Re=oops", "no equals"});
        const ReadResult read = Parse(Joined(lines));
        ASSERT_EQ(read.status, ReadStatus::Loaded) << line38;
        EXPECT_EQ(read.file, plain) << line38;
    }
}

TEST(DetailsRead, AHeaderAloneGivesNoDetails) {
    const ReadResult read = Parse(Joined(WithDetails({})));
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_TRUE(read.file.details.Empty());
    EXPECT_EQ(Serialise(read.file).bytes, Joined(ValidLines()));
}

struct MalformedCase {
    const char* name;
    std::vector<std::string> details;
    const char* message;
};
void PrintTo(const MalformedCase& row, std::ostream* out) {
    *out << row.name;
}

class DetailsMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(DetailsMalformed, RefusesTheWholeLoadNamingTheLine) {
    const MalformedCase& c = GetParam();
    std::vector<std::string> lines = ValidLines();
    lines.emplace_back(DetailsHeader);
    lines.insert(lines.end(), c.details.begin(), c.details.end());
    const ReadResult read = Parse(Joined(lines));
    EXPECT_EQ(read.status, ReadStatus::Failed);
    EXPECT_EQ(read.error.number, Unnumbered);
    EXPECT_EQ(read.error.message, c.message);
    EXPECT_EQ(ReadErrorText(read.error), c.message);
    EXPECT_EQ(read.file, SpeakerFile{});  // nothing to apply
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetailsMalformed,
    ::testing::Values(
        MalformedCase{
            "no equals", {"Re=6", "Bl 7"}, "Line 40 is not a driver detail: it has no \"=\"."},
        MalformedCase{
            "empty line", {"Re=6", ""}, "Line 40 is not a driver detail: it has no \"=\"."},
        MalformedCase{
            "no key", {"=6"}, "Line 39 is not a driver detail: it has no name before \"=\"."},
        MalformedCase{"not a number", {"Re=6 ohm"}, "Line 39: the value of Re is not a number."},
        MalformedCase{"comma decimal", {"Bl=7,5"}, "Line 39: the value of Bl is not a number."},
        MalformedCase{"empty value", {"Sd="}, "Line 39: the value of Sd is not a number."},
        MalformedCase{
            "blank before the value", {"Sd= 200"}, "Line 39: the value of Sd is not a number."},
        MalformedCase{"infinity", {"Pe=inf"}, "Line 39: the value of Pe is not a number."},
        MalformedCase{"beyond a double", {"Pe=1e400"}, "Line 39: the value of Pe is not a number."},
        MalformedCase{"zero", {"Re=0"}, "Line 39: Re must be greater than 0."},
        MalformedCase{"negative Le", {"Le=-0.1"}, "Line 39: Le must not be negative."},
        MalformedCase{"absurd area", {"Sd=1e30"}, "Line 39: Sd must not be greater than 32767."},
        MalformedCase{
            "Qes not above Qts", {"Re=6", "Qes=0.4"}, "Line 40: Qes must be greater than Qts."},
        MalformedCase{"key twice", {"Re=6", "Bl=7", "Re=6"}, "Line 41: Re is given a second time."},
        MalformedCase{
            "later key twice", {"Kms=3", "Kms=3"}, "Line 40: Kms is given a second time."},
        MalformedCase{
            "drive level zero", {"Volts=0"}, "Line 39: Drive level must be greater than 0."}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) {
        std::string name;
        for (char ch : std::string(row.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                name.push_back(ch);
            }
        }
        return name;
    });

TEST(DetailsRead, QesIsCheckedAgainstTheCommittedQtsOfLine7) {
    std::vector<std::string> lines = WithDetails({"Qes=0.5"});
    lines[6] = "0.6 (typed)";  // commits as 0.6
    EXPECT_EQ(Parse(Joined(lines)).error.message, "Line 39: Qes must be greater than Qts.");
    lines[6] = "abc";  // commits as 0: Qts unknown
    EXPECT_EQ(Parse(Joined(lines)).status, ReadStatus::Loaded);
}

TEST(DetailsRead, ThePreviewIsUnaffected) {
    const std::string bytes = Joined(WithDetails({"Re=oops"}));
    EXPECT_EQ(Parse(bytes).status, ReadStatus::Failed);
    const PreviewResult preview = ParsePreview(bytes);
    EXPECT_EQ(preview.status, ReadStatus::Loaded);
    EXPECT_EQ(preview.model, "SW-12");
}

TEST(DetailsWrite, RefusesWhatCouldNotBeReadBack) {
    SpeakerFile file = ValidFile();
    file.details.Qes = 0.3;  // Qts is .4
    SerialiseResult written = Serialise(file);
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(written.bytes.empty());
    EXPECT_EQ(written.error.number, Unnumbered);
    EXPECT_EQ(written.error.message,
              "The driver details cannot be saved: Qes must be greater than Qts.");
    EXPECT_EQ(WriteErrorText(written.error), written.error.message);
    for (const std::string key : {"", "A=B", "Re", "Twice"}) {
        file.details = {};
        file.details.laterKeys = {{key, "1"}};
        if (key == "Twice") {
            file.details.laterKeys.emplace_back(key, "2");
        }
        written = Serialise(file);
        EXPECT_FALSE(written.ok) << key;
        EXPECT_EQ(written.error.message,
                  "The driver detail \"" + key + "\" cannot be stored in a speaker file.");
    }
    file.details = {};
    file.details.laterKeys = {{"Note", "\u4E2D"}};
    EXPECT_FALSE(Serialise(file).ok);
    file.details.laterKeys = {{"Note", "two\r\nlines"}};
    EXPECT_FALSE(Serialise(file).ok);
}

TEST(DetailsDesign, ApplyAndMakeCarryTheDetails) {
    const ReadResult read = Parse(Joined(WithDetails({"Re=6.4", "Volts=4", "Later=x"})));
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    core::DesignState state;
    FieldTexts fields;
    core::DriverDetails details;
    details.Pe = 100.0;  // replaced by the file's
    ApplySpeakerFile(read.file, state, fields, details);
    EXPECT_EQ(details, read.file.details);
    EXPECT_FALSE(details.Pe);
    EXPECT_EQ(state.Qts, 0.4f);
    const SpeakerFile again = MakeSpeakerFile(state, fields, details);
    EXPECT_EQ(again.details, details);
    EXPECT_EQ(Serialise(again).bytes, Serialise(MakeSpeakerFile(state, fields)).bytes +
                                          "Vantor details 1\r\nRe=6.4\r\nVolts=4\r\nLater=x\r\n");
    // A file without details leaves the design without them.
    ApplySpeakerFile(ValidFile(), state, fields, details);
    EXPECT_TRUE(details.Empty());
}

}  // namespace
}  // namespace vantor::files
