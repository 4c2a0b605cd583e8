// The tolerances of fs, Qts and Vas in the speaker file: after the details, before the
// box types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_test_support.h"
#include "files/design_file.h"
#include "files/speaker_file.h"
#include "support/example_design.h"
#include "support/sample_speaker_file.h"

namespace vantor::files {
namespace {

using testing::Joined;

std::string WithKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> lines = testing::SampleSpeakerFile{}.Lines();
    lines.emplace_back(DetailsHeader);
    lines.insert(lines.end(), keys.begin(), keys.end());
    return Joined(lines);
}

const FieldTexts Fields{"SW-12", "Acme", "12 inch woofer", "A-001", "30", "0.4", "50"};

std::string Written(const core::DesignState& state, const core::DriverDetails& details) {
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, Fields, details));
    // A refused record fails the test here but does not stop it, so the caller goes on with
    // whatever bytes came back.
    EXPECT_TRUE(out.ok) << out.error.message;
    return out.bytes;
}

// The lines after line 37, without their line ends.
std::vector<std::string> KeyLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each step skips the two characters of the line end. Text after the last CR LF is not
    // collected, so a missing final line end would show up as a missing line.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    // The clamp keeps the start iterator in range: a file of fewer than 37 lines gives an empty
    // list.
    return std::vector<std::string>(lines.begin() + std::min<std::size_t>(lines.size(), 37),
                                    lines.end());
}

TEST(ToleranceFile, WritesTheGivenOnesAfterTheDetailsBeforeTheBoxTypes) {
    core::DesignState state = vantor::testing::ExampleDesign();
    state.TypeOf(1).type = core::EnclosureType::Bandpass4;
    state.TypeOf(1).front = 20.0f;
    state.system.drivers = 2;
    // The Qts tolerance is left out, so no TolQts line may appear between the other two, not even
    // an empty or zero one. 15.0 is written without decimals, as 15.
    state.tolerances = {15.0, std::nullopt, 12.5};
    core::DriverDetails details;
    details.Re = 6.2;
    const std::vector<std::string> lines = KeyLines(Written(state, details));
    const std::vector<std::string> expected = {
        "Vantor details 1", "Re=6.2",        "TolFs=15",  "TolVas=12.5",
        "Box1.Type=bp4",    "Box1.Front=20", "Drivers=2", "Wiring=parallel"};
    EXPECT_EQ(lines, expected);
}

TEST(ToleranceFile, RoundTripAndTheLoaderResetsThem) {
    // The rows cover all three values set, fs alone at zero, and Qts alone at the upper limit of
    // 50. The zero row matters because 0 is a given tolerance and must not come back as an absent
    // one.
    for (const core::DriverTolerances& tolerances :
         {core::DriverTolerances{15.0, 10.0, 20.0}, core::DriverTolerances{0.0, {}, {}},
          core::DriverTolerances{{}, 50.0, {}}}) {
        core::DesignState state = vantor::testing::ExampleDesign();
        state.tolerances = tolerances;
        const std::string bytes = Written(state, {});
        const ReadResult read = Parse(bytes);
        ASSERT_EQ(read.status, ReadStatus::Loaded) << read.error.message;
        EXPECT_EQ(read.file.tolerances, tolerances);
        // A load replaces the design's tolerances with the file's, none when it has none.
        core::DesignState loaded = vantor::testing::ExampleDesign();
        // These differ from the values in every row, so a tolerance left over from before the load
        // would make the comparison fail.
        loaded.tolerances = {1.0, 2.0, 3.0};
        FieldTexts fields;
        core::DriverDetails details;
        ApplySpeakerFile(read.file, loaded, fields, details);
        EXPECT_EQ(loaded.tolerances, tolerances);
        EXPECT_EQ(Written(loaded, details), bytes);
    }
    core::DesignState loaded = vantor::testing::ExampleDesign();
    loaded.tolerances = {1.0, 2.0, 3.0};
    FieldTexts fields;
    core::DriverDetails details;
    // The file has a details section but no tolerance keys, so the section alone must not keep the
    // old values 1, 2 and 3.
    ApplySpeakerFile(Parse(WithKeys({"Re=6.2"})).file, loaded, fields, details);
    EXPECT_EQ(loaded.tolerances, core::DriverTolerances{});
}

TEST(ToleranceFile, WithoutTolerancesTheBytesAreTodays) {
    const core::DesignState state = vantor::testing::ExampleDesign();
    const std::string bytes = Written(state, {});
    EXPECT_EQ(bytes.find("Vantor details"), std::string::npos);
    EXPECT_EQ(bytes, Written(state, {}));
    // The header counts as one of the eight lines. A tolerance line written for an absent value
    // would raise the number.
    EXPECT_EQ(KeyLines(Written(state, vantor::testing::ExampleDetails())).size(), 8u);
}

TEST(ToleranceFile, RefusalsNameTheLine) {
    struct Case {
        std::vector<std::string> keys;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"TolFs=abc"}, "Line 39: the value of TolFs is not a number."},
        {{"TolQts="}, "Line 39: the value of TolQts is not a number."},
        {{"Re=6.2", "TolVas=51"}, "Line 40: The Vas tolerance must be from 0 to 50 %."},
        {{"TolFs=-1"}, "Line 39: The fs tolerance must be from 0 to 50 %."},
        {{"TolFs=10", "TolQts=5", "TolFs=10"}, "Line 41: TolFs is given a second time."},
    };
    for (const Case& c : cases) {
        const ReadResult read = Parse(WithKeys(c.keys));
        EXPECT_EQ(read.status, ReadStatus::Failed) << c.keys.back();
        EXPECT_EQ(read.error.message, c.message);
    }
    // A record the file could not read back is not written.
    SpeakerFile file = MakeSpeakerFile(vantor::testing::ExampleDesign(), Fields);
    // 80 lies above the limit of 50. Writing applies the same range as reading and puts its own
    // words before the same sentence.
    file.tolerances.qts = 80.0;
    const SerialiseResult out = Serialise(file);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error.message,
              "The tolerances cannot be saved: The Qts tolerance must be from 0 to 50 %.");
    // Clears the bad Qts value first, so that the next refusal can only come from the later key.
    file.tolerances = {};
    file.details.laterKeys = {{"TolFs", "3"}};
    EXPECT_FALSE(Serialise(file).ok) << "a later key cannot take a tolerance's name";
}

}  // namespace
}  // namespace vantor::files
