// vantor-cli with radiator and bandpass boxes: the type options read and applied, the
// refusals that name what is wrong, and analyse, response, export and the drawing
// commands for each type against the core's figures.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli/cli_quantities.h"
#include "cli_run_fixture.h"
#include "core/box_types.h"
#include "core/design_state.h"
#include "core/highest_level.h"
#include "core/quantities.h"
#include "core/response.h"
#include "support/example_design.h"

namespace vantor::cli {
namespace {

using core::EnclosureType;
using core::PassiveRadiator;

const PassiveRadiator ExampleRadiator{350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1};

// ---- The options read and applied ----

// The worked driver; box 1 vented, 54.2 l at 29.2 Hz, as from a file.
Design WorkedDesign() {
    Design design = NewDesign();
    design.state = testing::ExampleDriver();
    design.state.Vb(1) = 54.2f;
    design.state.fb(1) = 29.2f;
    return design;
}

// Reads the arguments as a command does, notes included, and applies them.
void ApplyArguments(const std::vector<std::string>& list, Design& design, std::ostream& notes) {
    Arguments args(list);
    DesignOptions options;
    while (!args.Done()) {
        if (!options.Take(args)) {
            throw UsageError("not a design option: " + args.Peek());
        }
    }
    options.CheckNumbers(notes);
    options.ApplyTo(design.state, design.fields);
}

struct GoodOptions {
    const char* name;
    std::vector<std::string> args;
    int slot;
    EnclosureType type;
    float fb;  // within 0.005 Hz
    PassiveRadiator radiator{};
    float front = 0.0f;
    float rearFb = 0.0f;
    float rearPortDiameter = 0.0f;
    std::string note = {};  // what the notes say, if anything
};

void PrintTo(const GoodOptions& row, std::ostream* out) {
    *out << row.name;
}

class TypeOptions : public ::testing::TestWithParam<GoodOptions> {};

TEST_P(TypeOptions, SetTheBoxOfTheirType) {
    const GoodOptions& c = GetParam();
    Design design = WorkedDesign();
    std::ostringstream notes;
    ApplyArguments(c.args, design, notes);
    const core::BoxTypeSettings& settings = design.state.TypeOf(c.slot);
    EXPECT_EQ(settings.type, c.type);
    EXPECT_NEAR(design.state.fb(c.slot), c.fb, 0.005);
    if (c.type == EnclosureType::PassiveRadiator) {
        EXPECT_EQ(settings.radiator, c.radiator);
    }
    EXPECT_EQ(settings.front, c.front);
    EXPECT_EQ(settings.rearFb, c.rearFb);
    EXPECT_EQ(settings.rearPortDiameter, c.rearPortDiameter);
    EXPECT_EQ(notes.str(), c.note);
    // The box made is one the model evaluates.
    EXPECT_TRUE(core::IsEvaluable(design.state.DriverValues(), design.state.BoxIn(c.slot)));
}

const std::vector<std::string> RadiatorBox = {"--box", "2=50,28", "--box-type",
                                              "2=pr",  "--pr",    "2=350,100,18,6,15"};

std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypeOptions,
    ::testing::Values(
        GoodOptions{.name = "ClosedSetsTheTuningTo0",
                    .args = {"--box-type", "1=closed"},
                    .slot = 1,
                    .type = EnclosureType::Standard,
                    .fb = 0.0f},
        GoodOptions{.name = "VentedKeepsTheFilesTuning",
                    .args = {"--box-type=1=vented"},
                    .slot = 1,
                    .type = EnclosureType::Standard,
                    .fb = 29.2f},
        GoodOptions{.name = "Radiator",
                    .args = RadiatorBox,
                    .slot = 2,
                    .type = EnclosureType::PassiveRadiator,
                    .fb = 28.0f,
                    .radiator = ExampleRadiator},
        GoodOptions{
            .name = "RadiatorCount",
            .args = {"--box", "2=50,20", "--box-type", "2=pr", "--pr", "2=350,100,18,6,15,3"},
            .slot = 2,
            .type = EnclosureType::PassiveRadiator,
            .fb = 20.0f,
            .radiator = {350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 3}},
        // Typed in any order: the type, then the radiator, then the mass that sets fb.
        GoodOptions{.name = "MassSetsTheTuningWhateverTheOrder",
                    .args = {"--pr-mass", "2=32.068", "--pr", "2=350,100,18,6,15", "--box",
                             "2=50,0", "--box-type", "2=pr"},
                    .slot = 2,
                    .type = EnclosureType::PassiveRadiator,
                    .fb = 28.0f,
                    .radiator = ExampleRadiator},
        GoodOptions{.name = "MassReplacesTheBoxsTuning",
                    .args = Plus(RadiatorBox, {"--pr-mass", "2=0"}),
                    .slot = 2,
                    .type = EnclosureType::PassiveRadiator,
                    .fb = 31.17f,
                    .radiator = ExampleRadiator},
        GoodOptions{.name = "Bandpass4",
                    .args = {"--front", "3=20", "--box-type", "3=bp4", "--box", "3=30,55"},
                    .slot = 3,
                    .type = EnclosureType::Bandpass4,
                    .fb = 55.0f,
                    .front = 20.0f},
        GoodOptions{.name = "Bandpass6",
                    .args = {"--box", "4=30,70", "--box-type", "4=bp6", "--front", "4=20",
                             "--rear-fb", "4=35", "--rear-port-dia", "4=60"},
                    .slot = 4,
                    .type = EnclosureType::Bandpass6,
                    .fb = 70.0f,
                    .front = 20.0f,
                    .rearFb = 35.0f,
                    .rearPortDiameter = 60.0f},
        GoodOptions{
            .name = "ALaterSettingWins",
            .args = {"--box", "3=30,55", "--box-type", "3=bp4", "--front", "3=10", "--front=3=20"},
            .slot = 3,
            .type = EnclosureType::Bandpass4,
            .fb = 55.0f,
            .front = 20.0f},
        GoodOptions{
            .name = "LeadingNumberWithANote",
            .args = {"--box", "3=30,55", "--box-type", "3=bp4", "--front", "3=20 l"},
            .slot = 3,
            .type = EnclosureType::Bandpass4,
            .fb = 55.0f,
            .front = 20.0f,
            .note = "vantor-cli: --front '3=20 l': the front chamber volume '20 l' reads as 20\n"}),
    [](const auto& row) { return std::string(row.param.name); });

struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole of the refusal
};

void PrintTo(const BadOptions& row, std::ostream* out) {
    *out << row.name;
}

class TypeOptionRefusal : public ::testing::TestWithParam<BadOptions> {};

TEST_P(TypeOptionRefusal, NamesTheOptionOrTheMissingFigure) {
    Design design = WorkedDesign();
    std::ostringstream notes;
    try {
        ApplyArguments(GetParam().args, design, notes);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, TypeOptionRefusal,
    ::testing::Values(
        BadOptions{"TypeWithoutBox",
                   {"--box-type", "pr"},
                   "--box-type 'pr': expected N=closed|vented|pr|bp4|bp6"},
        BadOptions{"TypeUnknown",
                   {"--box-type", "1=horn"},
                   "--box-type '1=horn': the type must be closed, vented, pr, bp4 or bp6"},
        BadOptions{"TypeUpperCase",
                   {"--box-type", "1=PR"},
                   "--box-type '1=PR': the type must be closed, vented, pr, bp4 or bp6"},
        BadOptions{"Box0",
                   {"--box-type", "0=pr"},
                   "--box-type '0=pr': the box number must be 1, 2, 3 or 4"},
        BadOptions{
            "Box5", {"--front", "5=20"}, "--front '5=20': the box number must be 1, 2, 3 or 4"},
        BadOptions{"BoxWord",
                   {"--rear-fb", "x=20"},
                   "--rear-fb 'x=20': the box number must be 1, 2, 3 or 4"},
        BadOptions{"BoxTwoDigits",
                   {"--pr-mass", "12=5"},
                   "--pr-mass '12=5': the box number must be 1, 2, 3 or 4"},
        BadOptions{"NoEquals", {"--rear-port-dia", "60"}, "--rear-port-dia '60': expected N=MM"},
        BadOptions{"RadiatorTooFewFigures",
                   {"--pr", "1=350,100,18,6"},
                   "--pr '1=350,100,18,6': expected N=SD,VAS,FS,QMS,XMAX[,COUNT]"},
        BadOptions{"RadiatorTooManyFigures",
                   {"--pr", "1=350,100,18,6,15,1,2"},
                   "--pr '1=350,100,18,6,15,1,2': expected N=SD,VAS,FS,QMS,XMAX[,COUNT]"},
        BadOptions{"CountZero",
                   {"--pr", "1=350,100,18,6,15,0"},
                   "--pr '1=350,100,18,6,15,0': the number of radiators must be 1, 2, 3 or 4"},
        BadOptions{"CountFive",
                   {"--pr", "1=350,100,18,6,15,5"},
                   "--pr '1=350,100,18,6,15,5': the number of radiators must be 1, 2, 3 or 4"},
        BadOptions{"CountNotWhole",
                   {"--pr", "1=350,100,18,6,15,1.5"},
                   "--pr '1=350,100,18,6,15,1.5': the number of radiators must be 1, 2, 3 or 4"},
        BadOptions{"SdZero",
                   {"--pr", "1=0,100,18,6,15"},
                   "--pr '1=0,100,18,6,15': the radiator Sd must be above 0"},
        BadOptions{"VasNegative",
                   {"--pr", "1=350,-100,18,6,15"},
                   "--pr '1=350,-100,18,6,15': the radiator Vas must be above 0"},
        BadOptions{"FsWord",
                   {"--pr", "1=350,100,abc,6,15"},
                   "--pr '1=350,100,abc,6,15': the radiator fs 'abc' is not a number"},
        BadOptions{"QmsZero",
                   {"--pr", "1=350,100,18,0,15"},
                   "--pr '1=350,100,18,0,15': the radiator Qms must be above 0"},
        BadOptions{"XmaxEmpty",
                   {"--pr", "1=350,100,18,6,"},
                   "--pr '1=350,100,18,6,': the radiator Xmax '' is not a number"},
        BadOptions{"SdBeyondAnyFigure",
                   {"--pr", "1=1e999,100,18,6,15"},
                   "--pr '1=1e999,100,18,6,15': the radiator Sd '1e999' is too large"},
        BadOptions{"MassNegative",
                   {"--pr-mass", "1=-3"},
                   "--pr-mass '1=-3': the added mass must be 0 or above"},
        BadOptions{"MassNaN",
                   {"--pr-mass", "1=nan"},
                   "--pr-mass '1=nan': the added mass 'nan' is not a number"},
        BadOptions{"FrontZero",
                   {"--front", "1=0"},
                   "--front '1=0': the front chamber volume must be above 0"},
        BadOptions{"RearFbNegative",
                   {"--rear-fb", "1=-35"},
                   "--rear-fb '1=-35': the rear chamber tuning must be above 0"},
        BadOptions{"RearPortZero",
                   {"--rear-port-dia", "1=0"},
                   "--rear-port-dia '1=0': the rear port diameter must be above 0"},
        BadOptions{"StrictRefusesAPartNumber",
                   {"--box", "3=30,55", "--box-type", "3=bp4", "--front", "3=20l", "--strict"},
                   "--front '3=20l': the front chamber volume '20l' is not a number"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Incomplete, TypeOptionRefusal,
    ::testing::Values(
        BadOptions{"RadiatorWithoutRadiator",
                   {"--box", "2=50,28", "--box-type", "2=pr"},
                   "box 2 is a passive radiator box without its radiator (--pr "
                   "2=SD,VAS,FS,QMS,XMAX[,COUNT])"},
        BadOptions{"RadiatorWithoutVolume",
                   {"--box-type", "2=pr", "--pr", "2=350,100,18,6,15"},
                   "box 2, a passive radiator box, needs its net volume above 0 l (--box 2=VB,FB)"},
        BadOptions{"RadiatorWithoutTuning",
                   {"--box", "2=50,0", "--box-type", "2=pr", "--pr", "2=350,100,18,6,15"},
                   "box 2, a passive radiator box, needs a tuning above 0 Hz (--box 2=VB,FB or "
                   "--pr-mass 2=G)"},
        BadOptions{"UnreachableTuning",
                   {"--box", "2=50,40", "--box-type", "2=pr", "--pr", "2=350,100,18,6,15"},
                   "box 2: fb 40.0 Hz is above the highest tuning of the radiators, 31.2 Hz"},
        // A file's radiator box given a tuning out of its reach (box 1 stays vented).
        BadOptions{"UnreachableTuningOfTwoRadiators",
                   {"--box", "2=20,62", "--box-type", "2=pr", "--pr", "2=350,100,18,6,15,2"},
                   "box 2: fb 62.0 Hz is above the highest tuning of the radiators, 59.7 Hz"},
        BadOptions{"Bandpass4WithoutFront",
                   {"--box", "3=30,55", "--box-type", "3=bp4"},
                   "box 3 is a 4th-order bandpass box without its front chamber volume (--front "
                   "3=L)"},
        BadOptions{"Bandpass6WithoutFront",
                   {"--box", "3=30,55", "--box-type", "3=bp6", "--rear-fb", "3=35"},
                   "box 3 is a 6th-order bandpass box without its front chamber volume (--front "
                   "3=L)"},
        BadOptions{"Bandpass6WithoutRearTuning",
                   {"--box", "3=30,55", "--box-type", "3=bp6", "--front", "3=20"},
                   "box 3 is a 6th-order bandpass box without its rear chamber's tuning "
                   "(--rear-fb 3=HZ)"},
        BadOptions{"BandpassWithoutRearChamber",
                   {"--box-type", "3=bp4", "--front", "3=20"},
                   "box 3, a 4th-order bandpass box, needs its rear chamber volume above 0 l "
                   "(--box 3=VB,FB)"},
        BadOptions{"BandpassWithoutTuning",
                   {"--box", "3=30,0", "--box-type", "3=bp4", "--front", "3=20"},
                   "box 3, a 4th-order bandpass box, needs the front chamber's tuning above 0 Hz "
                   "(--box 3=VB,FB)"},
        BadOptions{"VentedWithoutTuning",
                   {"--box", "1=50,0", "--box-type", "1=vented"},
                   "--box-type '1=vented': box 1 needs a tuning above 0 Hz (--box 1=VB,FB)"},
        BadOptions{"ClosedGivenATuning",
                   {"--box", "1=50,30", "--box-type", "1=closed"},
                   "--box-type '1=closed': box 1 is given the tuning 30 Hz; a closed box has fb 0"},
        BadOptions{"FrontOfAVentedBox",
                   {"--front", "1=20"},
                   "--front '1=20': box 1 is a vented box (give --box-type 1=bp4 or bp6)"},
        BadOptions{
            "RearTuningOfABandpass4",
            {"--box", "3=30,55", "--box-type", "3=bp4", "--front", "3=20", "--rear-fb", "3=35"},
            "--rear-fb '3=35': box 3 is a 4th-order bandpass box (give --box-type 3=bp6)"},
        BadOptions{"RadiatorOfABandpassBox",
                   {"--box", "3=30,55", "--box-type", "3=bp4", "--front", "3=20", "--pr",
                    "3=350,100,18,6,15"},
                   "--pr '3=350,100,18,6,15': box 3 is a 4th-order bandpass box (give --box-type "
                   "3=pr)"},
        BadOptions{"MassOfAClosedBox",
                   {"--pr-mass", "4=10"},
                   "--pr-mass '4=10': box 4 is a closed box (give --box-type 4=pr)"},
        BadOptions{"MassWithoutVolume",
                   {"--box-type", "2=pr", "--pr", "2=350,100,18,6,15", "--pr-mass", "2=10"},
                   "--pr-mass '2=10': box 2 needs its net volume above 0 l (--box 2=VB,FB)"},
        BadOptions{"MassWithoutRadiator",
                   {"--box", "2=50,0", "--box-type", "2=pr", "--pr-mass", "2=10"},
                   "box 2 is a passive radiator box without its radiator (--pr "
                   "2=SD,VAS,FS,QMS,XMAX[,COUNT])"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- The commands ----

const std::vector<std::string> WorkedDriver = {
    "--fs", "30",  "--qts", "0.4", "--vas",  "50", "--re", "6.2", "--le",  "0.5",
    "--bl", "9.5", "--sd",  "214", "--xmax", "6",  "--pe", "100", "--qes", "0.45"};

// The three example boxes: box 1 a radiator box (50 l at 28 Hz, one radiator of Sd
// 350 cm², Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 mm), box 2 a 4th-order bandpass box (rear
// 30 l, front 20 l at 55 Hz), box 3 a 6th-order one (rear 30 l at 35 Hz with a 60 mm
// port, front 20 l at 70 Hz); box 4 a sealed 50 l box.
const std::vector<std::string> ExampleBoxes = {
    "--box",     "1=50,28", "--box-type",      "1=pr",  "--pr",    "1=350,100,18,6,15",
    "--box",     "2=30,55", "--box-type",      "2=bp4", "--front", "2=20",
    "--box",     "3=30,70", "--box-type",      "3=bp6", "--front", "3=20",
    "--rear-fb", "3=35",    "--rear-port-dia", "3=60",  "--box",   "4=50,0"};

// The same design in the core.
core::DesignState ExampleState() {
    core::DesignState state = testing::ExampleDriver();
    const float boxes[4][2] = {{50.0f, 28.0f}, {30.0f, 55.0f}, {30.0f, 70.0f}, {50.0f, 0.0f}};
    for (int slot = 1; slot <= 4; ++slot) {
        state.Vb(slot) = boxes[slot - 1][0];
        state.fb(slot) = boxes[slot - 1][1];
        state.BoxShown(slot) = 1;
    }
    state.TypeOf(1).type = EnclosureType::PassiveRadiator;
    state.TypeOf(1).radiator = ExampleRadiator;
    state.TypeOf(2).type = EnclosureType::Bandpass4;
    state.TypeOf(2).front = 20.0f;
    state.TypeOf(3).type = EnclosureType::Bandpass6;
    state.TypeOf(3).front = 20.0f;
    state.TypeOf(3).rearFb = 35.0f;
    state.TypeOf(3).rearPortDiameter = 60.0f;
    return state;
}

std::vector<std::string> Command(std::vector<std::string> head) {
    head = Plus(head, WorkedDriver);
    return Plus(head, ExampleBoxes);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// No NaN or infinity in any output, whatever case it is written in.
void ExpectOnlyFiniteNumbers(const std::string& text, const std::string& what) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(lower.find("nan"), std::string::npos) << what;
    EXPECT_EQ(lower.find("inf"), std::string::npos) << what;
}

TEST_F(CliTest, AnalyseGivesEachTypeAndItsFiguresFromTheCore) {
    const json out = Analyse(Command({}));
    const core::DesignState state = ExampleState();
    const json& boxes = out["boxes"];
    ASSERT_EQ(boxes.size(), 6u);
    const char* types[] = {"pr", "bp4", "bp6", "closed", "vented", "vented"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(boxes[i]["type"], types[i]) << i + 1;
        EXPECT_EQ(boxes[i]["evaluated"], true) << i + 1;
    }
    // The figures are the core's, and near those of the worked examples.
    const struct {
        int slot;
        double f3;
    } stated[] = {{1, 34.9}, {2, 35.0}, {3, 35.9}};
    for (const auto& box : stated) {
        const json& got = boxes[box.slot - 1];
        const std::optional<core::BoxResponse> response = core::EvaluateBox(state, box.slot, true);
        ASSERT_TRUE(response);
        EXPECT_EQ(got["f3"].get<double>(), response->f3) << box.slot;
        EXPECT_NEAR(got["f3"].get<double>(), box.f3, 0.05) << box.slot;
    }
    const json& radiator = boxes[0];
    EXPECT_EQ(radiator["pr_mass_g"].get<double>(), *core::RadiatorMassOf(state, 1));
    EXPECT_NEAR(radiator["pr_mass_g"].get<double>(), 32.1, 0.05);
    EXPECT_NEAR(radiator["pr_highest_fb"].get<double>(), 31.2, 0.05);
    EXPECT_EQ(
        radiator["radiator"],
        json({{"sd", 350}, {"vas", 100}, {"fs", 18}, {"qms", 6}, {"xmax", 15}, {"count", 1}}));
    EXPECT_FALSE(radiator.contains("f3_high"));
    const struct {
        int slot;
        double f3High;
        double peakDb;
    } bandpass[] = {{2, 86.0, 0.71}, {3, 106.9, 4.21}};
    for (const auto& box : bandpass) {
        const json& got = boxes[box.slot - 1];
        const std::optional<core::BoxResponse> response = core::EvaluateBox(state, box.slot, true);
        EXPECT_EQ(got["f3_high"].get<double>(), *core::UpperF3(*response)) << box.slot;
        EXPECT_NEAR(got["f3_high"].get<double>(), box.f3High, 0.05) << box.slot;
        EXPECT_EQ(got["peak_db"].get<double>(),
                  core::HighestLevelDb(state.DriverValues(), state.BoxIn(box.slot)))
            << box.slot;
        EXPECT_NEAR(got["peak_db"].get<double>(), box.peakDb, 0.005) << box.slot;
        EXPECT_EQ(got["front"], 20);
        EXPECT_FALSE(got.contains("pr_mass_g"));
        // The lowest maximum SPL lies in the band, between f3 and f3 high.
        EXPECT_GE(got["min_max_spl_hz"].get<double>(), got["f3"].get<double>());
        EXPECT_LE(got["min_max_spl_hz"].get<double>(), got["f3_high"].get<double>() + 1e-9);
    }
    EXPECT_EQ(boxes[2]["rear_fb"], 35);
    EXPECT_EQ(boxes[2]["rear_port_dia"], 60);
    // Today's boxes gain their type and nothing else.
    for (const std::size_t i : {3u, 4u, 5u}) {
        for (const char* key : {"radiator", "pr_mass_g", "front", "f3_high", "peak_db"}) {
            EXPECT_FALSE(boxes[i].contains(key)) << i + 1 << " " << key;
        }
    }
    ExpectOnlyFiniteNumbers(out.dump(), "analyse");
    // Keele's and Dovan's boxes are vented alignments even before they are computed; an
    // empty user box reads as closed, as a tuning of 0 does.
    const json unusable = Analyse({"--qts", "0.4"});
    EXPECT_EQ(unusable["boxes"][0]["type"], "closed");
    EXPECT_EQ(unusable["boxes"][4]["type"], "vented");
    EXPECT_EQ(unusable["boxes"][5]["type"], "vented");
}

TEST_F(CliTest, AnalyseShowsTheTypesAsTextAndCsv) {
    CliRun run = Cli(Plus(Command({"analyse"}), {"--format", "text"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* text :
         {"Type      box 1 pr: 1 x radiator Sd 350 cm2 Vas 100 l fs 18 Hz Qms 6 Xmax 15 mm   "
          "added mass 32.07 g   highest tuning 31.18 Hz\n",
          "Type      box 2 bp4: front 20 l   f3 high 86.02 Hz   peak 0.71 dB\n",
          "Type      box 3 bp6: front 20 l   rear fb 35 Hz   rear port 60 mm   f3 high 106.86 Hz"
          "   peak 4.21 dB\n"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("Type      box 4"), std::string::npos) << run.out;

    run = Cli(Plus(Command({"analyse"}), {"--format", "csv"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0],
              "file,slot,vb,fb,f3,peak_excursion_mm,min_max_spl_db,type,f3_high,pr_mass_g");
    const json boxes = Analyse(Command({}))["boxes"];
    const auto ending = [&boxes](std::size_t i, const std::string& cells) {
        return "," + boxes[i]["type"].get<std::string>() + "," + cells;
    };
    EXPECT_TRUE(
        lines[1].ends_with(ending(0, "," + ShortestDecimal(boxes[0]["pr_mass_g"].get<double>()))))
        << lines[1];
    EXPECT_TRUE(
        lines[2].ends_with(ending(1, ShortestDecimal(boxes[1]["f3_high"].get<double>()) + ",")))
        << lines[2];
    EXPECT_TRUE(lines[4].ends_with(",closed,,")) << lines[4];

    // Without a box of the new types the columns are today's.
    run = Cli({"analyse", "--fs", "30", "--qts", "0.4", "--vas", "50", "--box", "1=50,30",
               "--format", "csv"});
    EXPECT_EQ(Lines(run.out).at(0), "file,slot,vb,fb,f3");
}

TEST_F(CliTest, ResponseGivesTheRadiatorExcursionAndTheRearPortSpeedOfTheBoxesThatHaveThem) {
    const core::DesignState state = ExampleState();
    const core::DriverDetails details = testing::ExampleDetails();
    const struct {
        const char* option;
        core::Quantity quantity;
        int slot;
        const char* header;
    } cases[] = {{"pr-excursion", core::Quantity::RadiatorExcursion, 1, "f (Hz),Box 1 (mm)"},
                 {"rear-port-speed", core::Quantity::RearPortAirSpeed, 3, "f (Hz),Box 3 (m/s)"}};
    for (const auto& c : cases) {
        const CliRun run = Cli(Plus(Command({"response"}), {"--quantity", c.option}));
        ASSERT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 126u) << c.option;
        EXPECT_EQ(lines[0], c.header);
        const core::BoxQuantities box =
            core::SweepQuantities(state, details, c.slot, true, core::QuantitiesOf({c.quantity}));
        ASSERT_EQ(box.Curve(c.quantity).values.size(), 125u) << c.option;
        for (std::size_t i = 0; i < 125; ++i) {
            const std::string& line = lines[i + 1];
            EXPECT_EQ(std::stod(line.substr(line.find(',') + 1)), box.Curve(c.quantity).values[i])
                << c.option << " row " << i;
        }
    }
    // Every quantity of every type, with nothing that is not a number.
    for (const char* quantity :
         {"level", "phase", "group-delay", "excursion", "impedance", "impedance-phase", "spl",
          "max-spl", "pr-excursion", "rear-port-speed"}) {
        const CliRun run = Cli(Plus(Command({"response"}), {"--quantity", quantity}));
        EXPECT_EQ(run.exitCode, 0) << quantity << ": " << run.err;
        ExpectOnlyFiniteNumbers(run.out, quantity);
    }
    // A box without a rear port diameter is named.
    const CliRun run = Cli({"response",
                            "--fs",
                            "30",
                            "--qts",
                            "0.4",
                            "--vas",
                            "50",
                            "--re",
                            "6.2",
                            "--bl",
                            "9.5",
                            "--sd",
                            "214",
                            "--box",
                            "2=30,70",
                            "--box-type",
                            "2=bp6",
                            "--front",
                            "2=20",
                            "--rear-fb",
                            "2=35",
                            "--quantity",
                            "rear-port-speed"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "vantor-cli response: --quantity rear-port-speed needs the rear port diameter of "
              "box 2 (--rear-port-dia 2=MM), which it lacks");
    // A design without radiators has no column, as a sealed box has no port speed.
    const CliRun none =
        Cli({"response", "--fs", "30", "--qts", "0.4", "--vas", "50", "--re", "6.2", "--bl", "9.5",
             "--sd", "214", "--box", "1=50,30", "--quantity", "pr-excursion"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(Lines(none.out).at(0), "f (Hz)");
    // The help names both.
    const std::string help = Cli({"response", "--help"}).out;
    EXPECT_NE(help.find("  pr-excursion "), std::string::npos);
    EXPECT_NE(help.find("  rear-port-speed "), std::string::npos);
}

TEST_F(CliTest, ExportAndPortTakeEachTypesBox) {
    const struct {
        const char* box;
        const char* header;
    } cases[] = {{"1", "* box 1: passive radiator box, 50 l, 28 Hz"},
                 {"2", "* box 2: 4th-order bandpass box, rear 30 l, front 20 l at 55 Hz"},
                 {"3", "* box 3: 6th-order bandpass box, rear 30 l at 35 Hz, front 20 l at 70 Hz"},
                 {"4", "* box 4: 50 l, sealed"}};
    for (const auto& c : cases) {
        const CliRun run = Cli(Plus(Command({"export", "--box", c.box, "--frd", "-"}), {}));
        ASSERT_EQ(run.exitCode, 0) << c.box << ": " << run.err;
        EXPECT_EQ(Lines(run.out).at(1), c.header);
        ExpectOnlyFiniteNumbers(run.out, c.box);
        const CliRun zma = Cli(Command({"export", "--box", c.box, "--zma", "-"}));
        EXPECT_EQ(zma.exitCode, 0) << c.box << ": " << zma.err;
        ExpectOnlyFiniteNumbers(zma.out, c.box);
    }
    // The port of a bandpass box tunes its front chamber; a radiator box has none.
    const CliRun port = Cli(Plus(Command({"port", "--box", "2", "--round", "50"}), {}));
    EXPECT_EQ(port.exitCode, 0) << port.err;
    const CliRun front = Cli({"port", "--vb", "20", "--fb", "55", "--round", "50"});
    EXPECT_EQ(Lines(port.out).at(3), Lines(front.out).at(3));  // the effective length
    const CliRun radiator = Cli(Command({"port", "--box", "1", "--round", "50"}));
    EXPECT_EQ(radiator.exitCode, 2);
    EXPECT_NE(radiator.err.find("box 1 is a passive radiator box and has no port"),
              std::string::npos)
        << radiator.err;
}

TEST_F(CliTest, GraphAndReportDrawEveryTypeInTheNewViews) {
    if (Cli({"--help"}).out.find("  graph ") == std::string::npos) {
        GTEST_SKIP() << "built without the drawing commands";
    }
    for (const char* quantity : {"level", "excursion", "pr-excursion", "rear-port-speed"}) {
        const CliRun graph =
            Cli(Plus(Command({"graph", "-o", "-", "--format", "svg"}), {"--quantity", quantity}));
        EXPECT_EQ(graph.exitCode, 0) << quantity << ": " << graph.err;
        EXPECT_NE(graph.out.find("<svg"), std::string::npos) << quantity;
        const std::string pdf = File(std::string(quantity) + ".pdf");
        const CliRun report = Cli(Plus(Command({"report", "-o", pdf}), {"--quantity", quantity}));
        EXPECT_EQ(report.exitCode, 0) << quantity << ": " << report.err;
        EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-") << quantity;
    }
}

TEST_F(CliTest, SaveWritesTheTypesAndAFileLoadsWithThem) {
    const std::string typed = File("typed.spk");
    const CliRun saved = Cli(Command({"save", typed}));
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string bytes = ReadAll(typed);
    for (const char* key :
         {"\r\nBox1.Type=pr\r\n", "\r\nBox1.PrSd=350\r\n", "\r\nBox2.Type=bp4\r\n",
          "\r\nBox2.Front=20\r\n", "\r\nBox3.Type=bp6\r\n", "\r\nBox3.RearFb=35\r\n",
          "\r\nBox3.RearPortDia=60\r\n"}) {
        EXPECT_NE(bytes.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(bytes.find("Box4."), std::string::npos);
    // The file analyses as the options did, and saves again byte for byte.
    json fromFile = Analyse({typed});
    json fromOptions = Analyse(Command({}));
    EXPECT_EQ(fromFile["boxes"], fromOptions["boxes"]);
    EXPECT_EQ(Cli({"save", "-", typed}).out, bytes);
    // Options on top of a typed file: a tuning out of the radiator's reach is refused, a
    // box made closed again loses its type in the file.
    const CliRun unreachable = Cli({"analyse", typed, "--box", "1=50,35"});
    EXPECT_EQ(unreachable.exitCode, 2);
    EXPECT_EQ(unreachable.err.substr(0, unreachable.err.find('\n')),
              "vantor-cli analyse: box 1: fb 35.0 Hz is above the highest tuning of the "
              "radiators, 31.2 Hz");
    const CliRun closed = Cli({"save", "-", typed, "--box-type", "1=closed"});
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    EXPECT_EQ(closed.out.find("Box1."), std::string::npos);
    EXPECT_NE(closed.out.find("\r\nBox2.Type=bp4\r\n"), std::string::npos);
    // A new mass retunes the file's radiator box, to 0.01 Hz as the file keeps the
    // tuning: the mass 0 gives the highest tuning, 31.177 Hz, rounded down.
    const json retuned = Analyse({typed, "--pr-mass", "1=0"});
    EXPECT_NEAR(retuned["boxes"][0]["fb"].get<double>(), 31.17, 1e-4);
    EXPECT_NEAR(retuned["boxes"][0]["pr_mass_g"].get<double>(), 0.06, 0.01);
}

// Every command that takes the design options refuses a bad type option alike: exit
// code 2, the one line naming it, nothing written.
TEST_F(CliTest, EveryCommandRefusesABadTypeOptionAndWritesNothing) {
    const std::string out = File("out.spk");
    const std::vector<std::vector<std::string>> commands = {
        {"analyse"},
        {"save", out},
        {"response"},
        {"export", "--box", "1", "--frd", File("out.frd")},
        {"alignments"},
        {"optimise", "--max-vb", "60"},
        {"port", "--box", "2", "--round", "50"}};
    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"--box", "1=50,40"},
         "box 1: fb 40.0 Hz is above the highest tuning of the radiators, 31.2 Hz"},
        {{"--front", "2=abc"}, "--front '2=abc': the front chamber volume 'abc' is not a number"},
        {{"--box-type", "3=bp6", "--rear-fb", "3=0"},
         "--rear-fb '3=0': the rear chamber tuning must be above 0"}};
    for (const std::vector<std::string>& command : commands) {
        for (const auto& [args, message] : refusals) {
            const CliRun run = Cli(Plus(Command(command), args));
            EXPECT_EQ(run.exitCode, 2) << command[0] << " " << message;
            EXPECT_EQ(run.out, "") << command[0];
            EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                      "vantor-cli " + command[0] + ": " + message)
                << run.err;
        }
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(File("out.frd")));
        // Without the bad option the command runs.
        const CliRun good = Cli(Command(command));
        EXPECT_EQ(good.exitCode, 0) << command[0] << ": " << good.err;
        fs::remove(out);
        fs::remove(File("out.frd"));
    }
}

}  // namespace
}  // namespace vantor::cli
