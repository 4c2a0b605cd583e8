// The drivers, the amplifier and the filter chain, after the details and the box types in
// the speaker file.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <set>
#include <sstream>

#include "core/driver_details.h"
#include "core/filters.h"
#include "file_test_support.h"
#include "files/design_file.h"
#include "files/speaker_file.h"
#include "support/example_design.h"
#include "support/sample_speaker_file.h"

namespace vantor::files {
namespace {

using core::Filter;
using core::FilterType;
using core::SystemSettings;
using core::Wiring;
using testing::Joined;

// The sample file's lines, then the details header and `keys`, joined with CR LF.
std::string WithKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> lines = testing::SampleSpeakerFile{}.Lines();
    lines.emplace_back(DetailsHeader);
    lines.insert(lines.end(), keys.begin(), keys.end());
    return Joined(lines);
}

SpeakerFile Loaded(const std::string& bytes) {
    const ReadResult read = Parse(bytes);
    // A failed expectation does not end the function, so the caller still gets a record and its
    // own checks run too; the message streamed here tells why the read failed.
    EXPECT_EQ(read.status, ReadStatus::Loaded) << read.error.message;
    return read.file;
}

// A filter read from its text form, so that the figures its type does not use keep the
// values a read gives them.
Filter FilterOf(const std::string& text) {
    const core::FilterParse parsed = core::ParseFilter(text);
    EXPECT_TRUE(parsed.filter.has_value()) << text << ": " << parsed.message;
    // Falls back to a default filter after a failed parse, because taking the value of an empty
    // optional would throw and hide the message above.
    return parsed.filter.value_or(Filter{});
}

core::FilterChain ChainOf(const std::vector<std::string>& texts, bool on = true) {
    core::FilterChain chain;
    for (const std::string& text : texts) {
        chain.filters.push_back(FilterOf(text));
    }
    // Set even for an empty chain, where the switch has no effect and is not written.
    chain.on = on;
    return chain;
}

// The worked design with a full system in front of it: two drivers in series driven at
// 100 W into their load, an amplifier of 40 V, a high-pass, a Linkwitz transform and a
// peaking filter, a radiator box and a later version's key around them.
class SystemDesign : public ::testing::Test {
protected:
    // Also called by hand from within a test to restore the design, so it has to assign everything
    // the tests change instead of adding to what is there.
    void SetUp() override {
        fields = {"SW-12", "Acme", "12 inch woofer", "A-001", "30", "0.4", "50"};
        state = vantor::testing::ExampleDesign();
        state.system.drivers = 2;
        state.system.wiring = Wiring::Series;
        state.system.watts = 100.0;
        state.system.ampVolts = 40.0;
        // Order counts: the first text becomes Filter1, the second Filter2, and so on in the saved
        // file.
        state.system.filters = ChainOf({"hp:4:20", "lt:30:0.7:20:0.5", "peq:40:2:-3"});
        details = vantor::testing::ExampleDetails();
        // Stands for a key written by a later version. It must be kept as text and written after
        // the system's keys, unit and all.
        details.laterKeys = {{"Kms", "32.5 g"}};
    }

    // Builds the file from the members as they stand at the call, so a test changes state, fields
    // or details first and calls this afterwards.
    std::string Bytes() const {
        const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields, details));
        EXPECT_TRUE(out.ok) << out.error.message;
        return out.bytes;
    }

    core::DesignState state;
    FieldTexts fields;
    core::DriverDetails details;
};

TEST_F(SystemDesign, GoldenSystemFileByteForByte) {
    // Box 3 is given a type while its volume and tuning stay 0.00 and its flag NoShow: the type
    // keys are written for a box that is not shown.
    state.TypeOf(3).type = core::EnclosureType::Bandpass4;
    state.TypeOf(3).front = 20.0f;
    details.Volts = 4.0;  // kept beside the power, which gives the drive
    const std::string golden =
        "Vantor 2.0\r\n"
        "SW-12\r\n"
        "Acme\r\n"
        "12 inch woofer\r\n"
        "A-001\r\n"
        "30\r\n"
        "0.4\r\n"
        "50\r\n"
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
        "54.20\r\n"
        "29.20\r\n"
        "Show\r\n"
        "50.00\r\n"
        "0.00\r\n"
        "Show\r\n"
        "0.00\r\n"
        "0.00\r\n"
        "NoShow\r\n"
        "0.00\r\n"
        "0.00\r\n"
        "NoShow\r\n"
        "Dummy Line 33\r\n"
        "Dummy Line 34\r\n"
        "Dummy Line 35\r\n"
        "\r\n"
        "50.8 mm, 2'\r\n"
        "Vantor details 1\r\n"
        "Re=6.2\r\n"
        "Le=0.5\r\n"
        "Bl=9.5\r\n"
        "Sd=214\r\n"
        "Xmax=6\r\n"
        "Pe=100\r\n"
        "Qes=0.45\r\n"
        "Volts=4\r\n"
        "Box3.Type=bp4\r\n"
        "Box3.Front=20\r\n"
        "Drivers=2\r\n"
        "Wiring=series\r\n"
        "Watts=100\r\n"
        "AmpVolts=40\r\n"
        "FiltersOn=1\r\n"
        "Filter1=hp:4:20\r\n"
        "Filter2=lt:30:0.7:20:0.5\r\n"
        "Filter3=peq:40:2:-3\r\n"
        "Kms=32.5 g\r\n";
    // Fixes the order of the details block: driver details, box types, system keys, then later
    // keys. Numbers come in their short form, so 20.0f is written as 20 and 100.0 as 100.
    EXPECT_EQ(Bytes(), golden);
    // Read back into a design that had other settings, and saved again: the same bytes.
    core::DesignState loaded = vantor::testing::ExampleDesign();
    // Neither this power limit nor the shelf filter below is in the file; if the load merged
    // instead of replacing, both would survive and the comparison of systems would fail.
    loaded.system.ampWatts = 250.0;
    loaded.system.filters = ChainOf({"ls:100:6:0.7"}, false);
    FieldTexts loadedFields;
    core::DriverDetails loadedDetails;
    ApplySpeakerFile(Loaded(golden), loaded, loadedFields, loadedDetails);
    EXPECT_EQ(loaded.system, state.system);
    EXPECT_EQ(loadedDetails, details);
    EXPECT_EQ(Serialise(MakeSpeakerFile(loaded, loadedFields, loadedDetails)).bytes, golden);
}

// A design whose system is the default one, or differs from it only in what has no
// effect (the wiring of one driver, the switch of an empty chain), writes the bytes of a
// design without a system: the 37 lines alone, or with the details and types as before.
TEST_F(SystemDesign, TheDefaultSystemWritesTodaysBytes) {
    const testing::SampleSpeakerFile sample;
    const std::string today = Joined(sample.Lines());
    // Differs from the default in two fields but in no effect: one driver has no wiring to choose,
    // and an empty chain has nothing to switch off.
    SystemSettings lonely;
    lonely.wiring = Wiring::Series;
    lonely.filters.on = false;
    for (const SystemSettings& system : {SystemSettings{}, lonely}) {
        SpeakerFile file = Loaded(today);
        EXPECT_EQ(file.system, SystemSettings{});
        file.system = system;
        EXPECT_EQ(Serialise(file).bytes, today);
        // Details, a later key and a box type now bring in the header and the block. A system
        // without effect must still add nothing between Box4.Front and Kms.
        file.details.Re = 6.4;
        file.details.laterKeys = {{"Kms", "32.5 g"}};
        file.TypeOfBox(4).type = core::EnclosureType::Bandpass4;
        file.TypeOfBox(4).front = 12.5f;
        EXPECT_EQ(Serialise(file).bytes,
                  today +
                      "Vantor details 1\r\nRe=6.4\r\nBox4.Type=bp4\r\nBox4.Front=12.5\r\n"
                      "Kms=32.5 g\r\n");
    }
    // A design's own record, through the fields a load commits.
    core::DesignState design = state;
    FieldTexts texts;
    ApplySpeakerFile(Loaded(today), design, texts);
    EXPECT_EQ(design.system, SystemSettings{});
    design.system = lonely;
    // The call without details has to give the same bytes as the call with empty ones, here with
    // the ineffective settings in the design.
    EXPECT_EQ(Serialise(MakeSpeakerFile(design, texts)).bytes,
              Serialise(MakeSpeakerFile(design, texts, core::DriverDetails{})).bytes);
}

TEST_F(SystemDesign, ASystemWithoutDetailsWritesTheHeaderAndItsKeysOnly) {
    // Clears the later key as well, so nothing but the system is left to bring in the details
    // header.
    details = {};
    state.system.watts.reset();
    state.system.ampVolts.reset();
    // The drive and the voltage limit are unset above, leaving the power as the one amplifier
    // limit, so AmpWatts is the key expected.
    state.system.ampWatts = 300.0;
    state.system.filters = ChainOf({"hs:2000:-2.5:0.707"}, false);
    core::DesignState bare = state;
    bare.system = {};
    EXPECT_EQ(Bytes(), Serialise(MakeSpeakerFile(bare, fields)).bytes +
                           "Vantor details 1\r\nDrivers=2\r\nWiring=series\r\nAmpWatts=300\r\n"
                           "FiltersOn=0\r\nFilter1=hs:2000:-2.5:0.707\r\n");
    // Both limits held: the voltage, which is the one that acts, is written.
    state.system.ampVolts = 28.3;
    // A file with both AmpVolts and AmpWatts is refused on reading, so a save that wrote both
    // would make a file that cannot be opened again.
    const std::string bytes = Bytes();
    EXPECT_NE(bytes.find("AmpVolts=28.3\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("AmpWatts"), std::string::npos);
}

TEST_F(SystemDesign, LoadingResetsTheSystemOfTheDesignBefore) {
    FieldTexts texts;
    // A file of 37 lines says nothing about the system, and that has to mean the default system,
    // not "leave the design as it is".
    ApplySpeakerFile(Loaded(Joined(testing::SampleSpeakerFile{}.Lines())), state, texts);
    EXPECT_EQ(state.system, SystemSettings{});
    // The load above has emptied the system; this fills it again so that the second load has
    // something to reset.
    SetUp();
    ApplySpeakerFile(Loaded(WithKeys({"Re=6.2", "Drivers=3"})), state, texts);
    // The file names the drivers alone, so wiring, power, amplifier limit and filters of the
    // fixture must all be back at their defaults.
    SystemSettings three;
    three.drivers = 3;
    EXPECT_EQ(state.system, three);
}

// A version that knows no system reads a details line it does not know as a later key
// and writes it back after its own details and box types; it reads the boxes and the
// details as before. Reading a file with a system by those rules and writing it back
// gives the same bytes, and what it would write is read here as the same design.
TEST_F(SystemDesign, AVersionWithoutTheSystemKeepsItsKeys) {
    state.TypeOf(3).type = core::EnclosureType::Bandpass4;
    state.TypeOf(3).front = 20.0f;
    // Eight filters, the most a chain holds, covering the ten type names but plain lp and hp-lr,
    // so the claim is tried on nearly every text form a file can carry.
    state.system.filters =
        ChainOf({"hp:8:15", "lp-lr:4:80", "hp2:25:0.5", "lp2:100:0.7", "lt:30:0.7:20:0.5",
                 "peq:40:2:-3", "ls:30:6:0.7", "hs:1000:-30:0.01"});
    for (const bool withDetails : {true, false}) {
        if (!withDetails) {
            // In the second pass the later key goes too, so the block holds box types and system
            // keys alone.
            details = {};
        }
        const std::string bytes = Bytes();
        std::vector<std::string> keyLines;
        // 18 is the length of the header line: 16 characters and its CR LF. The stream therefore
        // starts at the first key.
        std::istringstream in(bytes.substr(bytes.find("Vantor details 1\r\n") + 18));
        for (std::string line; std::getline(in, line);) {
            ASSERT_FALSE(line.empty());
            ASSERT_EQ(line.back(), '\r');
            // getline splits at LF and leaves the CR at the end, which is cut here once it has
            // been checked.
            keyLines.push_back(line.substr(0, line.size() - 1));
        }
        // That version's reading: a line with a key before "=", each key once; its own
        // details and box types, and every other key kept as a later one.
        std::vector<std::string> own;
        std::vector<std::string> later;
        std::set<std::string> keys;
        for (const std::string& line : keyLines) {
            // The first "=" splits the line; a later one would belong to the value. Position 0
            // would mean an empty key and is refused below.
            const std::size_t equals = line.find('=');
            ASSERT_NE(equals, std::string::npos) << line;
            ASSERT_GT(equals, 0u) << line;
            const std::string key = line.substr(0, equals);
            // insert reports false for a key already present, so a repeated key fails here.
            ASSERT_TRUE(keys.insert(key).second) << line;
            // rfind with start 0 can match at the beginning alone, which makes this a test for the
            // prefix "Box".
            const bool boxKey = key.rfind("Box", 0) == 0;
            (core::DetailFieldOfKey(key) || boxKey ? own : later).push_back(line);
        }
        // Puts the older reader's own keys first and the kept ones after them, in file order. The
        // result equals the input only if the system's keys stand behind the details and the box
        // types and ahead of nothing that reader would move.
        std::vector<std::string> rewritten = own;
        rewritten.insert(rewritten.end(), later.begin(), later.end());
        EXPECT_EQ(rewritten, keyLines) << withDetails;
        EXPECT_EQ(later.front(), "Drivers=2");
        // Thirteen system lines: Drivers, Wiring, Watts, AmpVolts and FiltersOn make five, the
        // filters eight. Kms is the fourteenth and is there only in the pass with details.
        EXPECT_EQ(later.size(), 13u + (withDetails ? 1u : 0u));
        // The details and the boxes it reads are the design's own.
        const SpeakerFile read = Loaded(bytes);
        EXPECT_EQ(read.details, details);
        EXPECT_EQ(read.Box(1).fb, 29.2f);
        EXPECT_EQ(read.TypeOfBox(3), state.TypeOf(3));
    }
}

TEST(SystemRead, KeysInAnyOrderAreWrittenBackInTheirOrder) {
    // The system's keys are mixed with details and a later key. "1e2" and "250.0" try number forms
    // a save does not use, and the blanks round the Filter2 text have to be dropped.
    const SpeakerFile read = Loaded(
        WithKeys({"Filter1=hp:4:20", "Watts=1e2", "Later=x", "Volts=4", "Filter2= peq:40:2:-3 ",
                  "AmpWatts=250.0", "Wiring=parallel", "FiltersOn=0", "Drivers=4", "Re=6.4"}));
    SystemSettings expected;
    expected.drivers = 4;
    expected.watts = 100.0;
    expected.ampWatts = 250.0;
    expected.filters = ChainOf({"hp:4:20", "peq:40:2:-3"}, false);
    EXPECT_EQ(read.system, expected);
    // Volts stands among the system's keys here but belongs to the driver details, so it must not
    // end up as an amplifier or drive setting.
    EXPECT_EQ(read.details.Volts, 4.0);
    const std::string written = Serialise(read).bytes;
    // Order and number forms are now those of a save, whatever the input had: Watts=1e2 comes out
    // as Watts=100, Re moves to the front and Later to the end.
    EXPECT_EQ(written.substr(written.find("Vantor details 1")),
              "Vantor details 1\r\nRe=6.4\r\nVolts=4\r\nDrivers=4\r\nWiring=parallel\r\n"
              "Watts=100\r\nAmpWatts=250\r\nFiltersOn=0\r\nFilter1=hp:4:20\r\n"
              "Filter2=peq:40:2:-3\r\nLater=x\r\n");
}

// What has no effect reads, but is neither kept nor written back: the wiring of one
// driver, the switch of a chain without filters. The record read is the one its bytes
// give again.
TEST(SystemRead, TheWiringOfOneDriverAndTheSwitchOfNoFiltersReadAsNothing) {
    // The first two sets hold the same keys in opposite order, so the outcome cannot depend on
    // whether Drivers has been seen when Wiring is read. The third leaves Drivers out, which means
    // one driver.
    for (const std::vector<std::string>& keys :
         {std::vector<std::string>{"Wiring=series", "Drivers=1", "FiltersOn=0"},
          std::vector<std::string>{"FiltersOn=0", "Drivers=1", "Wiring=series"},
          std::vector<std::string>{"Wiring=series"}}) {
        const SpeakerFile read = Loaded(WithKeys(keys));
        EXPECT_EQ(read.system, SystemSettings{}) << keys.front();
        const std::string written = Serialise(read).bytes;
        // Nothing is left to write, so the details header disappears as well and the file is back
        // to its 37 lines.
        EXPECT_EQ(written, Joined(testing::SampleSpeakerFile{}.Lines()));
        EXPECT_EQ(Loaded(written), read);
    }
    // Wiring comes before Drivers, so it cannot be dropped at the moment it is read; whether it
    // counts is known once the whole block has been seen.
    const SpeakerFile two = Loaded(WithKeys({"Wiring=series", "Drivers=2"}));
    EXPECT_EQ(two.system.wiring, Wiring::Series);
}

// Keys near the system's that are none of them are a later version's.
TEST(SystemRead, KeysOfALaterVersionAreKeptAfterTheSystem) {
    // Key names are compared with their case, so "drivers" is not Drivers, and "Filter1.Name" and
    // "FilterRate" are not filter numbers although they begin with Filter.
    const SpeakerFile read = Loaded(WithKeys({"FilterRate=48000", "Filter1=hp:2:30", "drivers=3",
                                              "Filter1.Name=sub", "FiltersOff=1", "Filters=1"}));
    EXPECT_EQ(read.system.filters, ChainOf({"hp:2:30"}));
    EXPECT_EQ(read.details.laterKeys,
              (std::vector<std::pair<std::string, std::string>>{{"FilterRate", "48000"},
                                                                {"drivers", "3"},
                                                                {"Filter1.Name", "sub"},
                                                                {"FiltersOff", "1"},
                                                                {"Filters", "1"}}));
    const std::string written = Serialise(read).bytes;
    // FiltersOn=1 was not in the input: a chain with filters is on unless the file says otherwise,
    // and a save then states the switch.
    EXPECT_EQ(written.substr(written.find("Vantor details 1")),
              "Vantor details 1\r\nFiltersOn=1\r\nFilter1=hp:2:30\r\nFilterRate=48000\r\n"
              "drivers=3\r\nFilter1.Name=sub\r\nFiltersOff=1\r\nFilters=1\r\n");
}

struct RoundTripCase {
    // A std::string here, unlike the other tables, because some of the names are put together at
    // run time.
    std::string name;
    SystemSettings system;
};

void PrintTo(const RoundTripCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

// A system whose chain alone differs from the default; further settings can be added to the
// returned value.
SystemSettings WithChain(const std::vector<std::string>& texts, bool on = true) {
    SystemSettings system;
    system.filters = ChainOf(texts, on);
    return system;
}

std::vector<RoundTripCase> RoundTripCases() {
    std::vector<RoundTripCase> rows;
    for (int drivers = 1; drivers <= core::MaxDrivers; ++drivers) {
        // With one driver both wirings appear as rows, though Series is not kept there; the test
        // body adjusts its expectation for that case.
        for (const Wiring wiring : {Wiring::Parallel, Wiring::Series}) {
            SystemSettings system;
            system.drivers = drivers;
            system.wiring = wiring;
            rows.push_back(
                {std::to_string(drivers) + (wiring == Wiring::Series ? "InSeries" : "InParallel"),
                 system});
        }
    }
    SystemSettings watts;
    // A third has no finite decimal form, so the text must carry enough digits to give the same
    // double back.
    watts.watts = 1.0 / 3.0;
    rows.push_back({"WattsOfAThird", watts});
    watts.watts = 100000.0;
    // Added to the same struct, so this row keeps the 100000 W above. The drive power and the
    // amplifier's power are separate limits, and a file may hold both.
    watts.ampWatts = 5e-324;  // the least double above 0
    rows.push_back({"LargestWattsTinyAmplifier", watts});
    SystemSettings ampVolts;
    // The sum is 0.30000000000000004 in doubles, not 0.3; a save rounded to fewer digits would
    // read back as a different number.
    ampVolts.ampVolts = 0.1 + 0.2;
    ampVolts.drivers = 8;
    ampVolts.wiring = Wiring::Series;
    rows.push_back({"AmpVoltsWithEightInSeries", ampVolts});
    ampVolts.ampVolts = 10000.0;
    // The double just below 30 region checks that a save does not round to 30. The eight drivers
    // in series from the row before are still set.
    ampVolts.watts = 29.999999999999996;
    rows.push_back({"LargestAmpVolts", ampVolts});
    SystemSettings ampWatts;
    ampWatts.ampWatts = 123.456789;
    rows.push_back({"AmpWatts", ampWatts});
    // Each type of filter, at its extremes and at figures that need every digit.
    rows.push_back({"Butterworth", WithChain({"hp:1:20", "lp:8:1000000", "hp:3:0.001",
                                              "lp:5:33.333333333333336"})});
    rows.push_back({"LinkwitzRiley",
                    WithChain({"hp-lr:2:80", "lp-lr:4:2500.5", "hp-lr:8:0.30000000000000004"})});
    // Q runs from 0.01, the least value accepted, to 100, and 0.7071067811865476 needs its sixteen
    // digits to come back unchanged.
    rows.push_back(
        {"SecondOrder", WithChain({"hp2:25:0.01", "lp2:100:100", "hp2:18:0.7071067811865476"})});
    // 1.0000000000000002 is the next double above 1, so losing a single digit would turn it into
    // 1.
    rows.push_back({"LinkwitzTransform",
                    WithChain({"lt:30:0.7:20:0.5", "lt:41.57:1.0000000000000002:15:0.01"})});
    // Gains of 30 and -30 dB are the limits themselves and have to be accepted; -31 is refused in
    // the table further down.
    rows.push_back(
        {"Peaking", WithChain({"peq:40:2:-3", "peq:1000000:100:30", "peq:0.001:0.01:-30"})});
    rows.push_back({"Shelves", WithChain({"ls:100:6:0.7", "hs:2000:-2.5:0.707", "ls:20:0.1:1e-2",
                                          "hs:15000:30:100"})});
    // The switch is off, so the filters have to be saved and read although none of them acts.
    rows.push_back(
        {"EightFiltersSwitchedOff",
         WithChain({"hp:8:15", "lp-lr:4:80", "hp2:25:0.5", "lp2:100:0.7", "lt:30:0.7:20:0.5",
                    "peq:40:2:-3", "ls:30:6:0.7", "hs:1000:-30:0.01"},
                   false)});
    SystemSettings everything = WithChain({"hp:4:20", "peq:40:2:-3"});
    everything.drivers = 4;
    everything.wiring = Wiring::Series;
    everything.watts = 250.0;
    everything.ampWatts = 400.0;
    rows.push_back({"Everything", everything});
    return rows;
}

class SystemRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SystemRoundTrip, DesignToBytesToDesignGivesTheSameSystem) {
    core::DesignState state = vantor::testing::ExampleDesign();
    state.system = GetParam().system;
    // Texts for the eight opening lines without the header: model, manufacturer, description,
    // serial number, then the three driver figures, with empty texts allowed.
    const FieldTexts fields{"W", "", "", "", "30", "0.4", "50"};
    core::DriverDetails details = vantor::testing::ExampleDetails();
    // A driver voltage beside rows that also set Watts: both must survive, since the voltage is
    // part of the details and the power part of the system.
    details.Volts = 2.83;
    const SerialiseResult out = Serialise(MakeSpeakerFile(state, fields, details));
    ASSERT_TRUE(out.ok) << out.error.message;
    core::DesignState loaded = vantor::testing::ExampleDesign();
    // Two settings that differ from the rows' own, the second one in the line below, so a row with
    // a default system passes only if the load really replaces the old one.
    loaded.system = WithChain({"lp:2:100"}, false);  // left from a design before
    loaded.system.drivers = 5;
    FieldTexts loadedFields;
    core::DriverDetails loadedDetails;
    ApplySpeakerFile(Loaded(out.bytes), loaded, loadedFields, loadedDetails);
    // Double for double: operator== compares every figure exactly. One driver's wiring
    // is not kept.
    SystemSettings expected = GetParam().system;
    // The rows "1InSeries" and "1InParallel" therefore share one expected result.
    if (expected.drivers == 1) {
        expected.wiring = Wiring::Parallel;
    }
    EXPECT_EQ(loaded.system, expected);
    EXPECT_EQ(loadedDetails, details);
    // Compares the bytes as well, because the first save has already dropped what has no effect
    // and a second one must change nothing more.
    EXPECT_EQ(Serialise(MakeSpeakerFile(loaded, loadedFields, loadedDetails)).bytes, out.bytes);
}

// Names go to GoogleTest unchanged, so a new row needs a unique name made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SystemRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& row) { return row.param.name; });

struct RefusalCase {
    const char* name;
    std::vector<std::string> keys;
    std::string message;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SystemRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SystemRefused, RefusesTheWholeLoadNamingTheLine) {
    const RefusalCase& c = GetParam();
    // Parses directly instead of through Loaded, which would report the expected refusal as a
    // failure.
    const ReadResult read = Parse(WithKeys(c.keys));
    EXPECT_EQ(read.status, ReadStatus::Failed);
    // These errors have no number, so ReadErrorText must show the message itself and not the
    // "Error no" form.
    EXPECT_EQ(read.error.number, Unnumbered);
    EXPECT_EQ(read.error.message, c.message);
    EXPECT_EQ(ReadErrorText(read.error), c.message);
    // Valid lines before the faulty one are given up too: the 37 lines of the sample are sound in
    // each row, yet the record is a default one.
    EXPECT_EQ(read.file, SpeakerFile{});  // nothing to apply
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemRefused,
    ::testing::Values(
        // The drivers and their wiring.
        RefusalCase{
            "drivers in words", {"Drivers=two"}, "Line 39: the value of Drivers is not a number."},
        RefusalCase{"drivers empty",
                    {"Re=6.2", "Drivers="},
                    "Line 40: the value of Drivers is not a number."},
        RefusalCase{"no driver", {"Drivers=0"}, "Line 39: the number of drivers must be 1 to 8."},
        RefusalCase{
            "nine drivers", {"Drivers=9"}, "Line 39: the number of drivers must be 1 to 8."},
        RefusalCase{
            "half a driver", {"Drivers=1.5"}, "Line 39: the number of drivers must be 1 to 8."},
        RefusalCase{
            "negative drivers", {"Drivers=-2"}, "Line 39: the number of drivers must be 1 to 8."},
        RefusalCase{"drivers beyond an int",
                    {"Drivers=1e300"},
                    "Line 39: the number of drivers must be 1 to 8."},
        RefusalCase{"wiring unknown",
                    {"Drivers=2", "Wiring=bridged"},
                    "Line 40: the value of Wiring is not a wiring: parallel or series."},
        RefusalCase{"wiring in capitals",
                    {"Wiring=Series"},
                    "Line 39: the value of Wiring is not a wiring: parallel or series."},
        // The drive and the amplifier.
        RefusalCase{
            "watts with a unit", {"Watts=100 W"}, "Line 39: the value of Watts is not a number."},
        RefusalCase{
            "watts infinite", {"Watts=inf"}, "Line 39: the value of Watts is not a number."},
        RefusalCase{"watts zero",
                    {"Watts=0"},
                    "Line 39: the drive power must be above 0 and at most 100000 W."},
        RefusalCase{"watts too many",
                    {"Watts=100001"},
                    "Line 39: the drive power must be above 0 and at most 100000 W."},
        RefusalCase{"amplifier volts negative",
                    {"AmpVolts=-40"},
                    "Line 39: the amplifier voltage must be above 0 and at most 10000 V."},
        RefusalCase{"amplifier volts too high",
                    {"AmpVolts=1e5"},
                    "Line 39: the amplifier voltage must be above 0 and at most 10000 V."},
        RefusalCase{"amplifier watts zero",
                    {"AmpWatts=-0"},
                    "Line 39: the amplifier power must be above 0 and at most 100000 W."},
        RefusalCase{"amplifier watts not a number",
                    {"AmpWatts=nan"},
                    "Line 39: the value of AmpWatts is not a number."},
        RefusalCase{"both limits",
                    {"AmpVolts=40", "Watts=100", "AmpWatts=200"},
                    "Line 41: AmpWatts is given beside AmpVolts (line 39): the amplifier's "
                    "limit is a voltage or a power, not both."},
        RefusalCase{"both limits the other way",
                    {"AmpWatts=200", "AmpVolts=40"},
                    "Line 40: AmpVolts is given beside AmpWatts (line 39): the amplifier's "
                    "limit is a voltage or a power, not both."},
        RefusalCase{
            "watts twice", {"Watts=100", "Watts=100"}, "Line 40: Watts is given a second time."},
        // The chain's switch.
        RefusalCase{
            "switch in words", {"FiltersOn=yes"}, "Line 39: the value of FiltersOn is not 1 or 0."},
        RefusalCase{"switch as a decimal",
                    {"FiltersOn=1.0"},
                    "Line 39: the value of FiltersOn is not 1 or 0."},
        RefusalCase{"switch twice",
                    {"FiltersOn=1", "Filter1=hp:4:20", "FiltersOn=0"},
                    "Line 41: FiltersOn is given a second time."},
        // The filters' numbering.
        RefusalCase{"filter 0",
                    {"Filter0=hp:4:20"},
                    "Line 39: Filter0 does not name one of the filters 1 to 8."},
        RefusalCase{"filter 01",
                    {"Filter01=hp:4:20"},
                    "Line 39: Filter01 does not name one of the filters 1 to 8."},
        RefusalCase{"no filter number",
                    {"Filter=hp:4:20"},
                    "Line 39: Filter does not name one of the filters 1 to 8."},
        RefusalCase{"a ninth filter",
                    {"Filter1=hp:8:15", "Filter2=lp-lr:4:80", "Filter3=hp2:25:0.5",
                     "Filter4=lp2:100:0.7", "Filter5=lt:30:0.7:20:0.5", "Filter6=peq:40:2:-3",
                     "Filter7=ls:30:6:0.7", "Filter8=hs:1000:-3:0.7", "Filter9=peq:50:1:2"},
                    "Line 47: Filter9 does not name one of the filters 1 to 8."},
        RefusalCase{"filter 10",
                    {"Filter10=hp:4:20"},
                    "Line 39: Filter10 does not name one of the filters 1 to 8."},
        RefusalCase{"a gap",
                    {"Filter1=hp:4:20", "Filter3=peq:40:2:-3"},
                    "Line 40: Filter3 is given before Filter2."},
        RefusalCase{"not from 1",
                    {"Re=6.2", "Filter2=hp:4:20"},
                    "Line 40: Filter2 is given before Filter1."},
        RefusalCase{"out of order",
                    {"Filter2=hp:4:20", "Filter1=peq:40:2:-3"},
                    "Line 39: Filter2 is given before Filter1."},
        RefusalCase{"a repeat",
                    {"Filter1=hp:4:20", "Filter2=lp:2:80", "Filter1=hp:4:20"},
                    "Line 41: Filter1 is given a second time."},
        // The filters' texts, with core::ParseFilter's messages.
        RefusalCase{"empty filter", {"Filter1="}, "Line 39: Filter1 (): the filter is empty."},
        RefusalCase{"unknown type",
                    {"Filter1=bp:2:50"},
                    "Line 39: Filter1 (bp:2:50): the type \"bp\" is not a filter type (hp, lp, "
                    "hp-lr, lp-lr, hp2, lp2, lt, peq, ls or hs)."},
        RefusalCase{"too few values",
                    {"Filter1=lt:30:0.7:20"},
                    "Line 39: Filter1 (lt:30:0.7:20): lt takes 4 values (lt:F0:Q0:FP:QP), not 3."},
        RefusalCase{"order 0",
                    {"Filter1=hp:0:20"},
                    "Line 39: Filter1 (hp:0:20): the order must be 1 to 8."},
        RefusalCase{"order 9",
                    {"Filter1=lp:9:20"},
                    "Line 39: Filter1 (lp:9:20): the order must be 1 to 8."},
        RefusalCase{"Linkwitz-Riley order 3",
                    {"Filter1=hp-lr:3:80"},
                    "Line 39: Filter1 (hp-lr:3:80): the order must be 2, 4 or 8."},
        RefusalCase{"corner 0",
                    {"Filter1=hp:4:0"},
                    "Line 39: Filter1 (hp:4:0): the corner frequency must be above 0 Hz."},
        RefusalCase{
            "Q 0", {"Filter1=hp2:25:0"}, "Line 39: Filter1 (hp2:25:0): the Q must be above 0."},
        RefusalCase{"Q below its range",
                    {"Filter1=hp2:25:0.005"},
                    "Line 39: Filter1 (hp2:25:0.005): the Q must be at least 0.01."},
        RefusalCase{"transform Qp negative",
                    {"Filter1=lt:30:0.7:20:-0.5"},
                    "Line 39: Filter1 (lt:30:0.7:20:-0.5): Qp must be above 0."},
        RefusalCase{"gain beyond 30 dB",
                    {"Filter1=hp:4:20", "Filter2=peq:40:2:-31"},
                    "Line 40: Filter2 (peq:40:2:-31): the gain must be from -30 to 30 dB."},
        RefusalCase{"shelf gain in words",
                    {"Filter1=ls:100:loud:0.7"},
                    "Line 39: Filter1 (ls:100:loud:0.7): the gain \"loud\" is not a number."}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) {
        // The row names hold blanks and hyphens, which GoogleTest does not accept in a test name,
        // so letters and digits alone are kept: "half a driver" becomes "halfadriver". Names must
        // stay distinct after this.
        std::string name;
        for (char ch : std::string(row.param.name)) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                name.push_back(ch);
            }
        }
        return name;
    });

// A save applies the same limits as a read, so a design set up in memory with values out of range
// gives an error instead of a file that could not be opened again.
TEST(SystemWrite, RefusesWhatCouldNotBeReadBack) {
    const SpeakerFile plain = Loaded(Joined(testing::SampleSpeakerFile{}.Lines()));
    const struct {
        const char* name;
        SystemSettings system;
        std::string message;
    } rows[] = {
        {"nine drivers",
         [] {
             SystemSettings s;
             s.drivers = 9;
             return s;
         }(),
         "The system settings cannot be saved: the number of drivers must be 1 to 8."},
        {"watts not a number",
         [] {
             SystemSettings s;
             // Comparisons with NaN are false, so a check written as "below or above the limits"
             // would let it pass; it has to get the same message as a power out of range.
             s.watts = std::numeric_limits<double>::quiet_NaN();
             return s;
         }(),
         "The system settings cannot be saved: the drive power must be above 0 and at most "
         "100000 W."},
        {"a ninth filter",
         WithChain({"hp:4:20", "hp:4:20", "hp:4:20", "hp:4:20", "hp:4:20", "hp:4:20", "hp:4:20",
                    "hp:4:20", "hp:4:20"}),
         "The filters cannot be saved: a chain holds at most 8 filters, not 9."},
        {"a filter without a Q",
         [] {
             // Set after parsing, because the text "peq:40:0:-3" would already be refused by
             // ParseFilter. The message shows the filter in text form with this changed value.
             SystemSettings s = WithChain({"hp:4:20", "peq:40:2:-3"});
             s.filters.filters[1].q = 0.0;
             return s;
         }(),
         "The filters cannot be saved: filter 2 (peq:40:0:-3): the Q must be above 0."},
    };
    for (const auto& row : rows) {
        // A fresh copy for each row, so the faulty system of one row cannot decide the result of
        // the next.
        SpeakerFile file = plain;
        file.system = row.system;
        const SerialiseResult written = Serialise(file);
        EXPECT_FALSE(written.ok) << row.name;
        EXPECT_TRUE(written.bytes.empty()) << row.name;
        EXPECT_EQ(written.error.number, Unnumbered) << row.name;
        EXPECT_EQ(written.error.message, row.message) << row.name;
    }
    // A later version's key that would read back as one of the system's.
    for (const std::string key : {"Drivers", "Wiring", "Watts", "AmpVolts", "AmpWatts", "FiltersOn",
                                  "Filter1", "Filter9", "Filter"}) {
        SpeakerFile file = plain;
        // The value does not matter here: "1" would even be valid for Drivers. Stored this way,
        // the key would read back as a setting and not as a kept text.
        file.details.laterKeys = {{key, "1"}};
        EXPECT_EQ(Serialise(file).error.message,
                  "The driver detail \"" + key + "\" cannot be stored in a speaker file.");
    }
}

}  // namespace
}  // namespace vantor::files
