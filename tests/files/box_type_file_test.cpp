// The enclosure types of the user boxes, after the details in the speaker file.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <limits>
#include <set>
#include <sstream>

#include "core/box_types.h"
#include "core/driver_details.h"
#include "file_test_support.h"
#include "files/design_file.h"
#include "files/speaker_file.h"
#include "support/example_design.h"
#include "support/sample_speaker_file.h"

namespace vantor::files {
namespace {

using core::BoxTypeSettings;
using core::EnclosureType;
using testing::Joined;

// The radiator of the worked radiator box (50 l tuned to 28 Hz).
core::PassiveRadiator ExampleRadiator() {
    return {350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1};
}

BoxTypeSettings RadiatorType(const core::PassiveRadiator& radiator) {
    BoxTypeSettings settings;
    settings.type = EnclosureType::PassiveRadiator;
    settings.radiator = radiator;
    return settings;
}

BoxTypeSettings Bandpass4Type(float front) {
    BoxTypeSettings settings;
    settings.type = EnclosureType::Bandpass4;
    settings.front = front;
    return settings;
}

BoxTypeSettings Bandpass6Type(float front, float rearFb, float rearPortDiameter) {
    BoxTypeSettings settings;
    settings.type = EnclosureType::Bandpass6;
    settings.front = front;
    settings.rearFb = rearFb;
    settings.rearPortDiameter = rearPortDiameter;
    return settings;
}

// The sample file's lines with the worked box of each type in its box lines: box 2 the
// radiator box (50 l tuned to 28 Hz), box 3 the fourth-order bandpass box (rear 30 l,
// front tuned to 55 Hz), box 4 the sixth-order one (rear 30 l, front tuned to 70 Hz).
testing::SampleSpeakerFile TypedSample() {
    testing::SampleSpeakerFile sample;
    sample.Box(2) = {"50.00", "28.00", true};
    sample.Box(3) = {"30.00", "55.00", false};
    sample.Box(4) = {"30.00", "70.00", true};
    return sample;
}

// The lines of a sample, then the details header and `keys`, joined with CR LF.
std::string WithKeys(const std::vector<std::string>& keys,
                     const testing::SampleSpeakerFile& sample = TypedSample()) {
    std::vector<std::string> lines = sample.Lines();
    lines.emplace_back(DetailsHeader);
    lines.insert(lines.end(), keys.begin(), keys.end());
    return Joined(lines);
}

// Box 2's radiator lines without its mass (lines 39 to 45).
std::vector<std::string> RadiatorKeys() {
    return {"Box2.Type=pr", "Box2.PrSd=350",  "Box2.PrVas=100", "Box2.PrFs=18",
            "Box2.PrQms=6", "Box2.PrXmax=15", "Box2.PrCount=1"};
}

// A mass written with more digits than it needs, as a hand or another program may.
std::string MassText(double grams) {
    std::ostringstream out;
    out << std::setprecision(12) << grams;
    return out.str();
}

SpeakerFile Loaded(const std::string& bytes) {
    const ReadResult read = Parse(bytes);
    EXPECT_EQ(read.status, ReadStatus::Loaded) << read.error.message;
    return read.file;
}

// A design of the worked driver with one box of each type, and settings of other types
// kept beside them, as the design keeps them when a box's type changes.
class BoxTypeDesign : public ::testing::Test {
protected:
    void SetUp() override {
        fields = {"SW-12", "Acme", "12 inch woofer", "A-001", "30", "0.4", "100"};
        state = vantor::testing::ExampleDriver();
        state.Vb(1) = 50.0f;
        state.BoxShown(1) = 1;
        state.Vb(2) = 50.0f;
        state.fb(2) = 28.0f;
        state.TypeOf(2) = RadiatorType(ExampleRadiator());
        state.TypeOf(2).front = 20.0f;  // kept from a bandpass box before
        state.TypeOf(2).rearFb = 35.0f;
        state.Vb(3) = 30.0f;
        state.fb(3) = 55.0f;
        state.BoxShown(3) = 1;
        state.TypeOf(3) = Bandpass4Type(20.0f);
        state.TypeOf(3).radiator = ExampleRadiator();  // kept from a radiator box before
        state.TypeOf(3).rearFb = 35.0f;
        state.Vb(4) = 30.0f;
        state.fb(4) = 70.0f;
        state.TypeOf(4) = Bandpass6Type(20.0f, 35.0f, 50.8f);
        state.PortBox = 3;
        state.PortDiameterText = "50.8 mm, 2'";
        details = vantor::testing::ExampleDetails();
        details.laterKeys = {{"Kms", "32.5 g"}};
    }

    core::DesignState state;
    FieldTexts fields;
    core::DriverDetails details;
};

TEST_F(BoxTypeDesign, GoldenTypedFileByteForByte) {
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields, details));
    ASSERT_TRUE(out.ok) << out.error.message;
    const std::string golden =
        "Vantor 2.0\r\n"
        "SW-12\r\n"
        "Acme\r\n"
        "12 inch woofer\r\n"
        "A-001\r\n"
        "30\r\n"
        "0.4\r\n"
        "100\r\n"
        "Dummy Line  9\r\n"
        "Dummy Line 10\r\n"
        "Dummy Line 11\r\n"
        "Dummy Line 12\r\n"
        "Dummy Line 13\r\n"
        "Dummy Line 14\r\n"
        "Dummy Line 15\r\n"
        "Dummy Line 16\r\n"
        "Dummy Line 17\r\n"
        "Dummy Line 18\r\n"
        "Dummy Line 19\r\n"
        "Dummy Line 20\r\n"
        "50.00\r\n"
        "0.00\r\n"
        "Show\r\n"
        "50.00\r\n"
        "28.00\r\n"
        "NoShow\r\n"
        "30.00\r\n"
        "55.00\r\n"
        "Show\r\n"
        "30.00\r\n"
        "70.00\r\n"
        "NoShow\r\n"
        "Dummy Line 33\r\n"
        "Dummy Line 34\r\n"
        "Dummy Line 35\r\n"
        "3\r\n"
        "50.8 mm, 2'\r\n"
        "Vantor details 1\r\n"
        "Re=6.2\r\n"
        "Le=0.5\r\n"
        "Bl=9.5\r\n"
        "Sd=214\r\n"
        "Xmax=6\r\n"
        "Pe=100\r\n"
        "Qes=0.45\r\n"
        "Box2.Type=pr\r\n"
        "Box2.PrSd=350\r\n"
        "Box2.PrVas=100\r\n"
        "Box2.PrFs=18\r\n"
        "Box2.PrQms=6\r\n"
        "Box2.PrXmax=15\r\n"
        "Box2.PrCount=1\r\n"
        "Box2.PrMass=32.068012\r\n"
        "Box3.Type=bp4\r\n"
        "Box3.Front=20\r\n"
        "Box4.Type=bp6\r\n"
        "Box4.Front=20\r\n"
        "Box4.RearFb=35\r\n"
        "Box4.RearPortDia=50.8\r\n"
        "Kms=32.5 g\r\n";
    EXPECT_EQ(out.bytes, golden);
    // The mass is the design's own, to the float it keeps.
    EXPECT_EQ(32.068012f, static_cast<float>(*core::RadiatorMassOf(state, 2)));
}

TEST_F(BoxTypeDesign, OnlyTheSettingsOfEachBoxsOwnTypeAreWrittenAndLoaded) {
    const std::string bytes = Serialise(MakeSpeakerFile(state, fields, details)).bytes;
    core::DesignState loaded;
    FieldTexts loadedFields;
    core::DriverDetails loadedDetails;
    ApplySpeakerFile(Loaded(bytes), loaded, loadedFields, loadedDetails);
    EXPECT_EQ(loaded.TypeOf(1), BoxTypeSettings{});
    EXPECT_EQ(loaded.TypeOf(2), RadiatorType(ExampleRadiator()));  // no front, no rear fb
    EXPECT_EQ(loaded.TypeOf(3), Bandpass4Type(20.0f));             // no radiator, no rear fb
    EXPECT_EQ(loaded.TypeOf(4), Bandpass6Type(20.0f, 35.0f, 50.8f));
    EXPECT_EQ(loadedDetails, details);
    // A second save writes the same bytes.
    EXPECT_EQ(Serialise(MakeSpeakerFile(loaded, loadedFields, loadedDetails)).bytes, bytes);
}

TEST_F(BoxTypeDesign, TypesWithoutDetailsWriteTheHeaderAndTheTypesOnly) {
    details = {};
    const std::string bytes = Serialise(MakeSpeakerFile(state, fields, details)).bytes;
    core::DesignState standard = state;
    for (int box = 1; box <= UserBoxes; ++box) {
        standard.TypeOf(box).type = EnclosureType::Standard;
    }
    EXPECT_EQ(bytes, Serialise(MakeSpeakerFile(standard, fields)).bytes +
                         "Vantor details 1\r\n"
                         "Box2.Type=pr\r\nBox2.PrSd=350\r\nBox2.PrVas=100\r\nBox2.PrFs=18\r\n"
                         "Box2.PrQms=6\r\nBox2.PrXmax=15\r\nBox2.PrCount=1\r\n"
                         "Box2.PrMass=32.068012\r\n"
                         "Box3.Type=bp4\r\nBox3.Front=20\r\n"
                         "Box4.Type=bp6\r\nBox4.Front=20\r\nBox4.RearFb=35\r\n"
                         "Box4.RearPortDia=50.8\r\n");
    const SpeakerFile read = Loaded(bytes);
    EXPECT_TRUE(read.details.Empty());
    EXPECT_EQ(read.TypeOfBox(4), Bandpass6Type(20.0f, 35.0f, 50.8f));
}

// A version that knows no types reads a details line it does not know as a later key and
// writes it back after its own details; it reads the box lines as closed and vented
// boxes. Reading a typed file by those rules and writing it back gives the same bytes.
TEST_F(BoxTypeDesign, AVersionWithoutTypesKeepsThemAndReadsVentedBoxes) {
    for (const bool withDetails : {true, false}) {
        if (!withDetails) {
            details = {};
        }
        const std::string bytes = Serialise(MakeSpeakerFile(state, fields, details)).bytes;
        const SpeakerFile read = Loaded(bytes);
        // The lines after the header, as that version reads them.
        std::vector<std::string> keyLines;
        std::istringstream in(bytes.substr(bytes.find("Vantor details 1\r\n") + 18));
        for (std::string line; std::getline(in, line);) {
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r');
            keyLines.push_back(line.substr(0, line.size() - 1));
        }
        std::vector<std::string> known;
        std::vector<std::string> later;
        std::set<std::string> keys;
        for (const std::string& line : keyLines) {
            const std::size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << line;
            ASSERT_GT(equals, 0u) << line;
            const std::string key = line.substr(0, equals);
            ASSERT_TRUE(keys.insert(key).second) << line;
            (core::DetailFieldOfKey(key) ? known : later).push_back(line);
        }
        // Its details first, then the later keys in their order: the file as it stands.
        std::vector<std::string> rewritten = known;
        rewritten.insert(rewritten.end(), later.begin(), later.end());
        EXPECT_EQ(rewritten, keyLines) << withDetails;
        EXPECT_EQ(later.front(), "Box2.Type=pr");
        EXPECT_EQ(known.empty(), !withDetails);
        // Its boxes: the panel's volume and tuning of every type, a vented box each.
        EXPECT_EQ(read.Box(2).vb, 50.0f);
        EXPECT_EQ(read.Box(2).fb, 28.0f);
        EXPECT_EQ(read.Box(4).fb, 70.0f);
    }
}

TEST_F(BoxTypeDesign, StandardBoxesWriteTodaysBytes) {
    // The sample file as today's version writes it, and its design with settings of
    // other types kept in every box, all of them Standard. Its Qts text is the one a
    // load commits.
    testing::SampleSpeakerFile sample;
    sample.qts = "0.4";
    const std::string today = Joined(sample.Lines());
    core::DesignState design = state;
    FieldTexts texts;
    ApplySpeakerFile(Loaded(today), design, texts);
    for (int box = 1; box <= UserBoxes; ++box) {
        design.TypeOf(box) = Bandpass6Type(20.0f, 35.0f, 50.8f);
        design.TypeOf(box).radiator = ExampleRadiator();
        design.TypeOf(box).type = EnclosureType::Standard;
    }
    const SerialiseResult plain = Serialise(MakeSpeakerFile(design, texts));
    ASSERT_TRUE(plain.ok) << plain.error.message;
    EXPECT_EQ(plain.bytes, today);
    core::DriverDetails withDetails;
    withDetails.Re = 6.4;
    withDetails.laterKeys = {{"Kms", "32.5 g"}};
    EXPECT_EQ(Serialise(MakeSpeakerFile(design, texts, withDetails)).bytes,
              today + "Vantor details 1\r\nRe=6.4\r\nKms=32.5 g\r\n");
}

TEST_F(BoxTypeDesign, LoadingResetsTheTypesOfTheDesignBefore) {
    // A file without types: every box Standard, nothing kept of the radiator or chambers.
    FieldTexts texts;
    ApplySpeakerFile(Loaded(Joined(testing::SampleSpeakerFile{}.Lines())), state, texts);
    for (int box = 1; box <= UserBoxes; ++box) {
        EXPECT_EQ(state.TypeOf(box), BoxTypeSettings{}) << box;
    }
    // A file with a type for box 3 only.
    SetUp();
    ApplySpeakerFile(Loaded(WithKeys({"Box3.Type=bp4", "Box3.Front=12.5"})), state, texts);
    EXPECT_EQ(state.TypeOf(2), BoxTypeSettings{});
    EXPECT_EQ(state.TypeOf(3), Bandpass4Type(12.5f));
    EXPECT_EQ(state.TypeOf(4), BoxTypeSettings{});
}

// One design's boxes: volume and tuning (values the "#0.00" lines hold) and type.
struct TypedBox {
    float vb = 0.0f;
    float fb = 0.0f;
    BoxTypeSettings settings;
};

struct RoundTripCase {
    const char* name;
    std::array<TypedBox, UserBoxes> boxes;
};

void PrintTo(const RoundTripCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class BoxTypesRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(BoxTypesRoundTrip, DesignToBytesToDesignGivesTheSameSettings) {
    core::DesignState state = vantor::testing::ExampleDriver();
    const FieldTexts fields{"W", "", "", "", "30", "0.4", "50"};
    for (int box = 1; box <= UserBoxes; ++box) {
        const TypedBox& typed = GetParam().boxes.at(static_cast<std::size_t>(box - 1));
        state.Vb(box) = typed.vb;
        state.fb(box) = typed.fb;
        state.TypeOf(box) = typed.settings;
    }
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields));
    ASSERT_TRUE(out.ok) << out.error.message;
    core::DesignState loaded;
    loaded.TypeOf(1) = RadiatorType(ExampleRadiator());  // left from a design before
    FieldTexts loadedFields;
    ApplySpeakerFile(Loaded(out.bytes), loaded, loadedFields);
    for (int box = 1; box <= UserBoxes; ++box) {
        // Float for float: operator== compares every setting exactly.
        EXPECT_EQ(loaded.TypeOf(box), state.TypeOf(box)) << "box " << box;
        EXPECT_EQ(loaded.Vb(box), state.Vb(box)) << "box " << box;
        EXPECT_EQ(loaded.fb(box), state.fb(box)) << "box " << box;
        // The mass line is there exactly when the tuning can be reached.
        const std::string massKey = "Box" + std::to_string(box) + ".PrMass=";
        EXPECT_EQ(out.bytes.find(massKey) != std::string::npos,
                  core::RadiatorMassOf(loaded, box).has_value())
            << "box " << box;
    }
    EXPECT_EQ(Serialise(MakeSpeakerFile(loaded, loadedFields)).bytes, out.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxTypesRoundTrip,
    ::testing::Values(
        RoundTripCase{"Radiator", {{{}, {50.0f, 28.0f, RadiatorType(ExampleRadiator())}, {}, {}}}},
        RoundTripCase{
            "FourRadiatorsOfAwkwardFigures",
            {{{0.5f, 61.37f, RadiatorType({1.0f / 3.0f, 1e-7f, 0.1f, 12345.678f, 7.25f, 4})},
              {},
              {},
              {}}}},
        RoundTripCase{"RadiatorAboveItsHighestTuning",
                      {{{}, {}, {}, {50.0f, 40.0f, RadiatorType(ExampleRadiator())}}}},
        RoundTripCase{"RadiatorOfAClosedPanel",
                      {{{}, {}, {50.0f, 0.0f, RadiatorType(ExampleRadiator())}, {}}}},
        RoundTripCase{"RadiatorAtItsHighestTuning",
                      {{{}, {50.0f, 31.17f, RadiatorType(ExampleRadiator())}, {}, {}}}},
        RoundTripCase{"Bandpass4", {{{30.0f, 55.0f, Bandpass4Type(20.0f)}, {}, {}, {}}}},
        RoundTripCase{"Bandpass6WithRearPort",
                      {{{}, {30.0f, 70.0f, Bandpass6Type(19.99f, 35.01f, 50.8f)}, {}, {}}}},
        RoundTripCase{"Bandpass6WithoutRearPort",
                      {{{}, {}, {30.0f, 70.0f, Bandpass6Type(2e-6f, 3e4f, 0.0f)}, {}}}},
        RoundTripCase{"MixedWithStandardBoxes",
                      {{{54.2f, 29.2f, {}},
                        {30.0f, 70.0f, Bandpass6Type(20.0f, 35.0f, 0.0f)},
                        {50.0f, 28.0f, RadiatorType({350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 2})},
                        {30.0f, 55.0f, Bandpass4Type(20.0f)}}}},
        RoundTripCase{"EveryBoxTyped",
                      {{{50.0f, 28.0f, RadiatorType(ExampleRadiator())},
                        {50.0f, 25.0f, RadiatorType(ExampleRadiator())},
                        {30.0f, 55.0f, Bandpass4Type(20.0f)},
                        {30.0f, 70.0f, Bandpass6Type(20.0f, 35.0f, 25.4f)}}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BoxTypesRead, KeysInAnyOrderAfterTheirTypeAreWrittenBackInTheirOrder) {
    const std::string bytes =
        WithKeys({"Box4.Type=bp6", "Box4.RearFb=3.5e1", "Box3.Type=bp4", "Box4.Front=20", "Re=6.4",
                  "Box3.Front=20.000", "Box2.Type=pr", "Box2.PrCount=2.0", "Box2.PrXmax=15",
                  "Box2.PrQms=6", "Box2.PrFs=18", "Box2.PrVas=100", "Box2.PrSd=350"});
    const SpeakerFile read = Loaded(bytes);
    EXPECT_EQ(read.TypeOfBox(4), Bandpass6Type(20.0f, 35.0f, 0.0f));
    EXPECT_EQ(read.TypeOfBox(2).radiator.count, 2);
    EXPECT_EQ(*read.details.Re, 6.4);
    const std::string written = Serialise(read).bytes;
    EXPECT_EQ(written.substr(written.find("Vantor details 1")),
              "Vantor details 1\r\nRe=6.4\r\n"
              "Box2.Type=pr\r\nBox2.PrSd=350\r\nBox2.PrVas=100\r\nBox2.PrFs=18\r\n"
              "Box2.PrQms=6\r\nBox2.PrXmax=15\r\nBox2.PrCount=2\r\n"
              "Box2.PrMass=142.6003\r\n"
              "Box3.Type=bp4\r\nBox3.Front=20\r\n"
              "Box4.Type=bp6\r\nBox4.Front=20\r\nBox4.RearFb=35\r\n");
}

TEST(BoxTypesRead, PrMassAndRearPortDiameterMayBeLeftOut) {
    std::vector<std::string> keys = RadiatorKeys();
    keys.insert(keys.end(), {"Box4.Type=bp6", "Box4.Front=20", "Box4.RearFb=35"});
    const SpeakerFile read = Loaded(WithKeys(keys));
    EXPECT_EQ(read.TypeOfBox(2), RadiatorType(ExampleRadiator()));
    EXPECT_EQ(read.TypeOfBox(4).rearPortDiameter, 0.0f);
    // A tuning the radiator cannot reach loads without a mass, and saves without one.
    testing::SampleSpeakerFile sample = TypedSample();
    sample.Box(2).fb = "40.00";
    const SpeakerFile high = Loaded(WithKeys(RadiatorKeys(), sample));
    EXPECT_EQ(high.TypeOfBox(2), RadiatorType(ExampleRadiator()));
    EXPECT_EQ(Serialise(high).bytes.find("PrMass"), std::string::npos);
}

TEST(BoxTypesRead, KeysOfALaterVersionAreKeptAfterTheTypes) {
    const SpeakerFile read =
        Loaded(WithKeys({"Box3.Type=bp4", "Box3.PortLength=12 cm", "Box3.Front=20", "box3.front=x",
                         "Box9.Colour=red", "Boxes=4", "Box3.Front.Unit=l"}));
    EXPECT_EQ(read.TypeOfBox(3), Bandpass4Type(20.0f));
    EXPECT_EQ(read.details.laterKeys,
              (std::vector<std::pair<std::string, std::string>>{{"Box3.PortLength", "12 cm"},
                                                                {"box3.front", "x"},
                                                                {"Box9.Colour", "red"},
                                                                {"Boxes", "4"},
                                                                {"Box3.Front.Unit", "l"}}));
    const std::string written = Serialise(read).bytes;
    EXPECT_EQ(written.substr(written.find("Vantor details 1")),
              "Vantor details 1\r\nBox3.Type=bp4\r\nBox3.Front=20\r\nBox3.PortLength=12 cm\r\n"
              "box3.front=x\r\nBox9.Colour=red\r\nBoxes=4\r\nBox3.Front.Unit=l\r\n");
}

// The mass of a radiator box is worked out from its volume and tuning before they are
// rounded for their lines; the file's Vb 50.00 and fb 28.00 accept every mass of a
// volume and a tuning that round to them, and refuse one a little further.
TEST(BoxTypesRead, PrMassSurvivesTheRoundingOfTheBoxLines) {
    const core::PassiveRadiator radiator = ExampleRadiator();
    const auto loads = [&radiator](double vb, double fb) {
        std::vector<std::string> keys = RadiatorKeys();
        keys.push_back("Box2.PrMass=" +
                       MassText(*core::RadiatorAddedMassFor(radiator, vb, fb).grams));
        return Parse(WithKeys(keys)).status == ReadStatus::Loaded;
    };
    for (const double vb : {49.9951, 50.0, 50.0049}) {
        for (const double fb : {27.9951, 28.0, 28.0049}) {
            EXPECT_TRUE(loads(vb, fb)) << vb << " l, " << fb << " Hz";
        }
    }
    EXPECT_FALSE(loads(50.0, 28.007));
    EXPECT_FALSE(loads(50.0, 27.993));
    EXPECT_FALSE(loads(50.1, 28.0));
    EXPECT_FALSE(loads(49.9, 28.0));
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> keys;
    std::string message;
    testing::SampleBox box2 = {"50.00", "28.00", true};
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class BoxTypesRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BoxTypesRefused, RefusesTheWholeLoadNamingTheLine) {
    const RefusalCase& c = GetParam();
    testing::SampleSpeakerFile sample = TypedSample();
    sample.Box(2) = c.box2;
    const ReadResult read = Parse(WithKeys(c.keys, sample));
    EXPECT_EQ(read.status, ReadStatus::Failed);
    EXPECT_EQ(read.error.number, Unnumbered);
    EXPECT_EQ(read.error.message, c.message);
    EXPECT_EQ(ReadErrorText(read.error), c.message);
    EXPECT_EQ(read.file, SpeakerFile{});  // nothing to apply
}

// Box 2's radiator lines (39 to 45) with line `n` replaced or, for an empty text, left out.
std::vector<std::string> RadiatorWith(int n, const std::string& text) {
    std::vector<std::string> keys = RadiatorKeys();
    const auto index = static_cast<std::size_t>(n - 39);
    if (text.empty()) {
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        keys.at(index) = text;
    }
    return keys;
}

// Box 2's radiator lines, then more.
std::vector<std::string> RadiatorAnd(const std::vector<std::string>& more) {
    std::vector<std::string> keys = RadiatorKeys();
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxTypesRefused,
    ::testing::Values(
        // Values that are not numbers.
        RefusalCase{"letter in a number", RadiatorWith(40, "Box2.PrSd=35O"),
                    "Line 40: the value of Box2.PrSd is not a number."},
        RefusalCase{"unit after a number", RadiatorWith(41, "Box2.PrVas=100 l"),
                    "Line 41: the value of Box2.PrVas is not a number."},
        RefusalCase{"comma decimal",
                    {"Box3.Type=bp4", "Box3.Front=20,5"},
                    "Line 40: the value of Box3.Front is not a number."},
        RefusalCase{"empty value", RadiatorWith(42, "Box2.PrFs="),
                    "Line 42: the value of Box2.PrFs is not a number."},
        RefusalCase{"not a number", RadiatorWith(43, "Box2.PrQms=nan"),
                    "Line 43: the value of Box2.PrQms is not a number."},
        RefusalCase{"beyond the floats", RadiatorWith(44, "Box2.PrXmax=1e39"),
                    "Line 44: the value of Box2.PrXmax is not a number."},
        RefusalCase{"count in words", RadiatorWith(45, "Box2.PrCount=two"),
                    "Line 45: the value of Box2.PrCount is not a number."},
        RefusalCase{"mass in words", RadiatorAnd({"Box2.PrMass=heavy"}),
                    "Line 46: the value of Box2.PrMass is not a number."},
        // Values out of their range.
        RefusalCase{"zero Sd", RadiatorWith(40, "Box2.PrSd=0"),
                    "Line 40: Box2.PrSd must be greater than 0."},
        RefusalCase{"negative Vas", RadiatorWith(41, "Box2.PrVas=-100"),
                    "Line 41: Box2.PrVas must be greater than 0."},
        RefusalCase{"negative zero fs", RadiatorWith(42, "Box2.PrFs=-0"),
                    "Line 42: Box2.PrFs must be greater than 0."},
        RefusalCase{"zero Qms", RadiatorWith(43, "Box2.PrQms=0.0"),
                    "Line 43: Box2.PrQms must be greater than 0."},
        RefusalCase{"below the floats", RadiatorWith(44, "Box2.PrXmax=1e-50"),
                    "Line 44: Box2.PrXmax must be greater than 0."},
        RefusalCase{"zero front",
                    {"Box3.Type=bp4", "Box3.Front=0"},
                    "Line 40: Box3.Front must be greater than 0."},
        RefusalCase{"negative rear fb",
                    {"Box4.Type=bp6", "Box4.Front=20", "Box4.RearFb=-35"},
                    "Line 41: Box4.RearFb must be greater than 0."},
        RefusalCase{"zero rear port",
                    {"Box4.Type=bp6", "Box4.Front=20", "Box4.RearFb=35", "Box4.RearPortDia=0"},
                    "Line 42: Box4.RearPortDia must be greater than 0."},
        RefusalCase{"no radiator", RadiatorWith(45, "Box2.PrCount=0"),
                    "Line 45: Box2.PrCount must be a whole number from 1 to 4."},
        RefusalCase{"five radiators", RadiatorWith(45, "Box2.PrCount=5"),
                    "Line 45: Box2.PrCount must be a whole number from 1 to 4."},
        RefusalCase{"half a radiator", RadiatorWith(45, "Box2.PrCount=1.5"),
                    "Line 45: Box2.PrCount must be a whole number from 1 to 4."},
        RefusalCase{"negative mass", RadiatorAnd({"Box2.PrMass=-1"}),
                    "Line 46: Box2.PrMass must not be negative."},
        // Keys of no box, no type, or another type.
        RefusalCase{
            "box 0", {"Box0.Type=pr"}, "Line 39: Box0.Type does not name one of the boxes 1 to 4."},
        RefusalCase{"box 5",
                    {"Box5.Front=20"},
                    "Line 39: Box5.Front does not name one of the boxes 1 to 4."},
        RefusalCase{"box 02",
                    {"Box02.Type=bp4"},
                    "Line 39: Box02.Type does not name one of the boxes 1 to 4."},
        RefusalCase{"no box number",
                    {"Box.RearFb=35"},
                    "Line 39: Box.RearFb does not name one of the boxes 1 to 4."},
        RefusalCase{"unknown type",
                    {"Box2.Type=horn"},
                    "Line 39: the value of Box2.Type is not a box type: pr, bp4 or bp6."},
        RefusalCase{"type in capitals",
                    {"Box2.Type=PR"},
                    "Line 39: the value of Box2.Type is not a box type: pr, bp4 or bp6."},
        RefusalCase{"standard box named",
                    {"Box2.Type=vented"},
                    "Line 39: the value of Box2.Type is not a box type: pr, bp4 or bp6."},
        RefusalCase{"front of a radiator box", RadiatorAnd({"Box2.Front=20"}),
                    "Line 46: Box2.Front needs Box2.Type=bp4 or bp6 before it."},
        RefusalCase{"rear fb of a fourth order",
                    {"Box3.Type=bp4", "Box3.RearFb=35"},
                    "Line 40: Box3.RearFb needs Box3.Type=bp6 before it."},
        RefusalCase{"radiator of a bandpass box",
                    {"Box3.Type=bp4", "Box3.PrSd=350"},
                    "Line 40: Box3.PrSd needs Box3.Type=pr before it."},
        RefusalCase{"radiator without a type",
                    {"Box2.PrSd=350"},
                    "Line 39: Box2.PrSd needs Box2.Type=pr before it."},
        RefusalCase{"type after its key",
                    {"Box3.Front=20", "Box3.Type=bp4"},
                    "Line 39: Box3.Front needs Box3.Type=bp4 or bp6 before it."},
        RefusalCase{"another box's type",
                    {"Box3.Type=bp4", "Box4.Front=20"},
                    "Line 40: Box4.Front needs Box4.Type=bp4 or bp6 before it."},
        // Keys given twice, a mass without the radiator it needs.
        RefusalCase{"mass of a radiator without Qms", RadiatorWith(43, "Box2.PrMass=32"),
                    "Line 43: Box2.PrMass is given, but not every figure of the radiator is."},
        RefusalCase{"figure twice", RadiatorAnd({"Box2.PrSd=350"}),
                    "Line 46: Box2.PrSd is given a second time."},
        RefusalCase{"type twice",
                    {"Box3.Type=bp4", "Box3.Front=20", "Box3.Type=bp6"},
                    "Line 41: Box3.Type is given a second time."},
        // A mass against the box lines.
        RefusalCase{"mass of another tuning", RadiatorAnd({"Box2.PrMass=40"}),
                    "Line 46: Box2.PrMass 40 g tunes the 50.00 l of line 24 to 27.35 Hz, not "
                    "to the 28.00 Hz of line 25."},
        RefusalCase{"mass of a tuning out of reach",
                    RadiatorAnd({"Box2.PrMass=0"}),
                    "Line 46: Box2.PrMass is given, but the radiators cannot reach the box's "
                    "tuning (line 25): fb 40.0 Hz is above the highest tuning of the radiators, "
                    "31.2 Hz.",
                    {"50.00", "40.00", true}},
        RefusalCase{"mass of a closed panel",
                    RadiatorAnd({"Box2.PrMass=32"}),
                    "Line 46: Box2.PrMass is given, but the radiators cannot reach the box's "
                    "tuning (line 25): fb must be above 0.",
                    {"50.00", "0.00", true}},
        RefusalCase{"mass without a volume",
                    RadiatorAnd({"Box2.PrMass=32"}),
                    "Line 46: Box2.PrMass is given, but the box's Vb (line 24) is not above 0.",
                    {"0.00", "28.00", true}}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) {
        std::string name;
        for (char ch : std::string(row.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                name.push_back(ch);
            }
        }
        return name;
    });

// A box whose type is chosen but not yet filled in saves as it stands: the figures it
// has, none for the others (nor the mass, which needs them), and reads back the same,
// uncharted until the rest are given. No work is lost to a refused save.
TEST(BoxTypesWrite, AnUnfinishedTypeSavesWhatItHas) {
    const struct {
        const char* name;
        BoxTypeSettings settings;
        BoxTypeSettings readBack;
        std::vector<std::string> absent;
    } rows[] = {
        {"no radiator yet", RadiatorType({}), RadiatorType({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1}),
         {"Box3.PrSd", "Box3.PrQms", "Box3.PrMass"}},
        {"five radiators", RadiatorType({350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 5}),
         RadiatorType({350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1}),
         {"Box3.PrCount", "Box3.PrMass"}},
        {"radiator Qms not a number",
         RadiatorType({350.0f, 100.0f, 18.0f, std::numeric_limits<float>::quiet_NaN(), 15.0f, 1}),
         RadiatorType({350.0f, 100.0f, 18.0f, 0.0f, 15.0f, 1}),
         {"Box3.PrQms", "Box3.PrMass"}},
        {"no front chamber", Bandpass4Type(0.0f), Bandpass4Type(0.0f), {"Box3.Front"}},
        {"infinite rear tuning", Bandpass6Type(20.0f, std::numeric_limits<float>::infinity(), 0.0f),
         Bandpass6Type(20.0f, 0.0f, 0.0f),
         {"Box3.RearFb", "Box3.RearPortDia"}},
    };
    for (const auto& row : rows) {
        SpeakerFile file = Loaded(Joined(TypedSample().Lines()));
        file.TypeOfBox(3) = row.settings;
        const SerialiseResult written = Serialise(file);
        ASSERT_TRUE(written.ok) << row.name << ": " << written.error.message;
        EXPECT_NE(written.bytes.find("Box3.Type="), std::string::npos) << row.name;
        for (const std::string& key : row.absent) {
            EXPECT_EQ(written.bytes.find(key), std::string::npos) << row.name << " " << key;
        }
        const SpeakerFile back = Loaded(written.bytes);
        EXPECT_EQ(back.TypeOfBox(3), row.readBack) << row.name;
    }
    // A rear port diameter not above 0 is none: it is left out, not refused.
    SpeakerFile file = Loaded(Joined(TypedSample().Lines()));
    file.TypeOfBox(4) = Bandpass6Type(20.0f, 35.0f, -5.0f);
    EXPECT_EQ(Serialise(file).bytes.find("RearPortDia"), std::string::npos);
    // A later version's key that would read back as a box type's key.
    for (const std::string key : {"Box2.Type", "Box7.Front", "BoxA.PrSd"}) {
        file = Loaded(Joined(TypedSample().Lines()));
        file.details.laterKeys = {{key, "1"}};
        EXPECT_EQ(Serialise(file).error.message,
                  "The driver detail \"" + key + "\" cannot be stored in a speaker file.");
    }
}

}  // namespace
}  // namespace vantor::files
