// vantor-cli with the drivers, the amplifier and the filter chain: the system options
// read and refused, the filters command's three formats and its refusals, and analyse's
// system settings.
#include <cmath>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli_run_fixture.h"
#include "core/filters.h"
#include "files/dsp_export.h"

namespace vantor::cli {
namespace {

// The worked driver with its details as options.
const std::vector<std::string> WorkedDriver = {
    "--fs", "30",  "--qts",  "0.4", "--vas", "50",  "--re",  "6.2",  "--bl", "9.5",
    "--sd", "214", "--xmax", "6",   "--pe",  "100", "--qes", "0.45", "--le", "0.5"};

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The system the options give on top of `start`.
core::SystemSettings Applied(const std::vector<std::string>& list,
                             const core::SystemSettings& start = {}) {
    Arguments args(list);
    DesignOptions options;
    while (!args.Done()) {
        if (!options.Take(args)) {
            throw UsageError("not a design option: " + args.Peek());
        }
    }
    Design design = NewDesign();
    design.state.system = start;
    options.ApplyTo(design.state, design.fields);
    return design.state.system;
}

core::FilterChain Chain(const std::vector<std::string>& texts, bool on = true) {
    core::FilterChain chain = *core::ParseFilterChain(texts).chain;
    chain.on = on;
    return chain;
}

// ---- The options read ----

struct GoodSystem {
    const char* name;
    std::vector<std::string> args;
    core::SystemSettings start;  // as a file left it
    core::SystemSettings expected;
};

void PrintTo(const GoodSystem& row, std::ostream* out) {
    *out << row.name;
}

core::SystemSettings With(int drivers, core::Wiring wiring, std::optional<double> watts = {},
                          std::optional<double> ampVolts = {}, std::optional<double> ampWatts = {},
                          core::FilterChain filters = {}) {
    return {drivers, wiring, watts, ampVolts, ampWatts, std::move(filters)};
}

class SystemOptionsRead : public ::testing::TestWithParam<GoodSystem> {};

TEST_P(SystemOptionsRead, GiveTheSettings) {
    const GoodSystem& row = GetParam();
    EXPECT_EQ(Applied(row.args, row.start), row.expected);
}

const core::Wiring Parallel = core::Wiring::Parallel;
const core::Wiring Series = core::Wiring::Series;

INSTANTIATE_TEST_SUITE_P(
    Table, SystemOptionsRead,
    ::testing::Values(
        GoodSystem{"NoneKeepOneDriver", {}, {}, {}},
        GoodSystem{"DriversAndWiring", {"--drivers", "4", "--wiring=series"}, {}, With(4, Series)},
        GoodSystem{"EqualsForm", {"--drivers=8", "--wiring", "parallel"}, {}, With(8, Parallel)},
        GoodSystem{"Watts", {"--watts", "100"}, {}, With(1, Parallel, 100.0)},
        GoodSystem{"VoltsMakesTheDriveAVoltageAgain",
                   {"--volts", "4"},
                   With(1, Parallel, 100.0),
                   With(1, Parallel)},
        GoodSystem{"AmpVoltsReplacesAFilesAmpWatts",
                   {"--amp-volts", "40"},
                   With(1, Parallel, {}, {}, 400.0),
                   With(1, Parallel, {}, 40.0)},
        GoodSystem{"AmpWattsReplacesAFilesAmpVolts",
                   {"--amp-watts", "1e3"},
                   With(1, Parallel, {}, 40.0),
                   With(1, Parallel, {}, {}, 1000.0)},
        GoodSystem{
            "FiltersInChainOrder",
            {"--filter", "hp:4:20", "--filter", "peq:40:2:-3", "--filter", "lt:30:0.7:20:0.5"},
            {},
            With(1, Parallel, {}, {}, {}, Chain({"hp:4:20", "peq:40:2:-3", "lt:30:0.7:20:0.5"}))},
        GoodSystem{"FilterReplacesAFilesChainAndSwitchesItOn",
                   {"--filter", "lp-lr:4:80"},
                   With(1, Parallel, {}, {}, {}, Chain({"hp:2:15", "ls:50:6:0.7"}, false)),
                   With(1, Parallel, {}, {}, {}, Chain({"lp-lr:4:80"}))},
        GoodSystem{"NoFiltersSwitchesAFilesChainOff",
                   {"--no-filters"},
                   With(2, Series, {}, {}, {}, Chain({"hp:2:15"})),
                   With(2, Series, {}, {}, {}, Chain({"hp:2:15"}, false))},
        GoodSystem{"NoFiltersWithFilters",
                   {"--no-filters", "--filter", "hs:2000:-3:0.707"},
                   {},
                   With(1, Parallel, {}, {}, {}, Chain({"hs:2000:-3:0.707"}, false))},
        GoodSystem{"EightFilters",
                   {"--filter", "hp:1:10", "--filter", "hp:2:10", "--filter", "hp:3:10", "--filter",
                    "hp:4:10", "--filter", "hp:5:10", "--filter", "hp:6:10", "--filter", "hp:7:10",
                    "--filter", "hp:8:10"},
                   {},
                   With(1, Parallel, {}, {}, {},
                        Chain({"hp:1:10", "hp:2:10", "hp:3:10", "hp:4:10", "hp:5:10", "hp:6:10",
                               "hp:7:10", "hp:8:10"}))}),
    [](const auto& row) { return std::string(row.param.name); });

struct BadSystem {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole message
};

void PrintTo(const BadSystem& row, std::ostream* out) {
    *out << row.name;
}

class SystemOptionsRefused : public ::testing::TestWithParam<BadSystem> {};

TEST_P(SystemOptionsRefused, NameTheOptionAndTheValue) {
    const BadSystem& row = GetParam();
    try {
        Applied(row.args);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_EQ(std::string(error.what()), row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemOptionsRefused,
    ::testing::Values(
        BadSystem{
            "NoDrivers", {"--drivers", "0"}, "--drivers '0': the number of drivers must be 1 to 8"},
        BadSystem{"NineDrivers",
                  {"--drivers", "9"},
                  "--drivers '9': the number of drivers must be 1 to 8"},
        BadSystem{
            "HalfADriver", {"--drivers", "1.5"}, "--drivers '1.5': must be a whole number, 1 to 8"},
        BadSystem{"DriversNotANumber", {"--drivers", "2x"}, "--drivers '2x': not a number"},
        BadSystem{"Wiring", {"--wiring", "star"}, "--wiring 'star': must be parallel or series"},
        BadSystem{"NoWatts",
                  {"--watts", "0"},
                  "--watts '0': the drive power must be above 0 and at most 100000 W"},
        BadSystem{"WattsNotANumber", {"--watts", "100W"}, "--watts '100W': not a number"},
        BadSystem{"WattsAndVolts",
                  {"--watts", "100", "--volts", "2.83"},
                  "--watts '100': the drive is a voltage (--volts) or a power (--watts), not both"},
        BadSystem{"AmpVoltsTooHigh",
                  {"--amp-volts", "20000"},
                  "--amp-volts '20000': the amplifier voltage must be above 0 and at most 10000 V"},
        BadSystem{"AmpWattsNegative",
                  {"--amp-watts", "-5"},
                  "--amp-watts '-5': the amplifier power must be above 0 and at most 100000 W"},
        BadSystem{"BothLimits",
                  {"--amp-volts", "40", "--amp-watts", "200"},
                  "--amp-volts '40': the amplifier's limit is a voltage (--amp-volts) or a power "
                  "(--amp-watts), not both"},
        BadSystem{"FilterOrder",
                  {"--filter", "hp:4:20", "--filter", "hp:0:20"},
                  "--filter: filter 2 (hp:0:20): the order must be 1 to 8"},
        BadSystem{"LinkwitzRileyOrder",
                  {"--filter", "lp-lr:3:80"},
                  "--filter: filter 1 (lp-lr:3:80): the order must be 2, 4 or 8"},
        BadSystem{"NineFilters",
                  {"--filter", "hp:1:10", "--filter", "hp:1:10", "--filter", "hp:1:10", "--filter",
                   "hp:1:10", "--filter", "hp:1:10", "--filter", "hp:1:10", "--filter", "hp:1:10",
                   "--filter", "hp:1:10", "--filter", "hp:1:10"},
                  "--filter: a chain holds at most 8 filters, not 9"}),
    [](const auto& row) { return std::string(row.param.name); });

// The refusals of the core that these tests quote in full, read from the core itself
// for the filters whose wording the core owns.
TEST(SystemOptionsRefused, QuoteTheCoresFilterMessages) {
    for (const std::string text : {"lt:30:0:20:0.5", "peq:40:2:31", "hp:4:0", "ls:50:6:0"}) {
        SCOPED_TRACE(text);
        try {
            Applied({"--filter", text});
            FAIL() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "--filter: " + core::ParseFilterChain({text}).message);
        }
    }
}

// ---- The filters command ----

class FiltersCommand : public CliTest {};

TEST_F(FiltersCommand, WritesEachFormatOfTheChain) {
    const core::FilterChain chain = Chain({"hp:3:20", "peq:40:2:-3", "lt:30:0.7:20:0.5"});
    const std::vector<std::string> filters = {"--filter",    "hp:3:20",  "--filter",
                                              "peq:40:2:-3", "--filter", "lt:30:0.7:20:0.5"};
    for (const files::DspFormat format :
         {files::DspFormat::CamillaDsp, files::DspFormat::EqualizerApo,
          files::DspFormat::Biquads}) {
        const std::string name(files::DspFormatName(format));
        SCOPED_TRACE(name);
        for (const double rate : {48000.0, 96000.0}) {
            std::vector<std::string> args = Join({"filters", "--format", name}, filters);
            if (rate != 48000.0) {
                args.insert(args.end(), {"--rate", "96000"});
            }
            const CliRun run = Cli(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, files::FormatDspExport(format, chain, rate).text);
            EXPECT_EQ(run.err, "");
        }
    }
    // The biquads: two for the third-order high-pass, one each for the others.
    const json biquads = json::parse(Cli(Join({"filters", "--format", "biquads"}, filters)).out);
    EXPECT_EQ(biquads["rate"], 48000);
    ASSERT_EQ(biquads["biquads"].size(), 4u);
    EXPECT_EQ(biquads["biquads"][1]["b2"], 0);
}

TEST_F(FiltersCommand, TakesAFilesChainWritesAFileAndKeepsItOnRefusal) {
    const std::string out = File("chain.yml");
    const CliRun run = Cli({"filters", "--filter", "hp:4:20", "--format", "camilladsp", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string written = ReadAll(out);
    EXPECT_EQ(written, files::FormatCamillaDsp(Chain({"hp:4:20"})).text);
    // A refused chain leaves the old file as it was.
    const CliRun refused =
        Cli({"filters", "--filter", "hp:4:20", "--no-filters", "--format", "apo", "-o", out});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(ReadAll(out), written);
    // A folder that does not exist.
    EXPECT_EQ(Cli({"filters", "--filter", "hp:4:20", "--format", "apo", "-o",
                   File("no/such/folder/chain.txt")})
                  .exitCode,
              3);
}

struct FiltersRefusal {
    const char* name;
    std::vector<std::string> args;
    std::string firstLine;
};

void PrintTo(const FiltersRefusal& row, std::ostream* out) {
    *out << row.name;
}

class FiltersRefused : public CliTest, public ::testing::WithParamInterface<FiltersRefusal> {};

TEST_P(FiltersRefused, ExitTwoWithTheMessageAndNothingOnStandardOutput) {
    const FiltersRefusal& row = GetParam();
    const CliRun run = Cli(Join({"filters"}, row.args));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "vantor-cli filters: " + row.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FiltersRefused,
    ::testing::Values(
        FiltersRefusal{"NoChain", {"--format", "apo"}, "There are no filters to export."},
        FiltersRefusal{"SwitchedOff",
                       {"--filter", "hp:4:20", "--no-filters", "--format", "camilladsp"},
                       "The filter chain is switched off."},
        FiltersRefusal{
            "NoFormat", {"--filter", "hp:4:20"}, "--format is needed: camilladsp, apo or biquads"},
        FiltersRefusal{"UnknownFormat",
                       {"--filter", "hp:4:20", "--format", "yaml"},
                       "--format 'yaml': must be camilladsp, apo or biquads"},
        FiltersRefusal{"RateZero",
                       {"--filter", "hp:4:20", "--format", "apo", "--rate", "0"},
                       "--rate '0': the sample rate must be above 0 Hz and at most 10000000 Hz"},
        FiltersRefusal{"CornerAtHalfTheRate",
                       {"--filter", "hp:4:20", "--filter", "lp:2:22050", "--format", "biquads",
                        "--rate", "44100"},
                       "filter 2 (lp:2:22050): the corner frequency 22050 Hz must be below half "
                       "the sample rate (22050 Hz)"},
        FiltersRefusal{"BadFilter",
                       {"--filter", "peq:40:2:40", "--format", "apo"},
                       "--filter: " + core::ParseFilterChain({"peq:40:2:40"}).message},
        FiltersRefusal{"UnknownOption",
                       {"--filter", "hp:4:20", "--format", "apo", "--out", "x"},
                       "unknown option '--out'"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- analyse ----

class AnalyseSystem : public CliTest {};

TEST_F(AnalyseSystem, GivesTheDefaultSystemOfADesign) {
    const json out = Analyse(Join(WorkedDriver, {"--box", "1=54.2,29.2"}));
    const json expected = {{"drivers", 1},
                           {"wiring", "parallel"},
                           {"drive_volts", 2.83},
                           {"drive_watts", nullptr},
                           {"driver_volts", 2.83},
                           {"load_re", 6.2},
                           {"amp_volts", nullptr},
                           {"amp_watts", nullptr},
                           {"amp_limit_volts", nullptr},
                           {"filters", json::array()},
                           {"filters_on", true},
                           {"filters_act", false}};
    EXPECT_EQ(out["system"], expected);
    // Without details there is no load, and a drive in watts has no voltage.
    const json bare = Analyse({"--fs", "30", "--qts", "0.4", "--vas", "50", "--watts", "100"});
    EXPECT_EQ(bare["system"]["load_re"], nullptr);
    EXPECT_EQ(bare["system"]["drive_volts"], nullptr);
    EXPECT_EQ(bare["system"]["drive_watts"], 100);
}

TEST_F(AnalyseSystem, GivesTheSettingsAndTheirFigures) {
    const json out =
        Analyse(Join(WorkedDriver, {"--box", "1=54.2,29.2", "--drivers", "2", "--wiring", "series",
                                    "--watts", "100", "--amp-watts", "400", "--filter", "hp:4:20",
                                    "--filter", "peq:40:2:-3", "--no-filters"}));
    const json& system = out["system"];
    EXPECT_EQ(system["drivers"], 2);
    EXPECT_EQ(system["wiring"], "series");
    EXPECT_NEAR(system["load_re"].get<double>(), 12.4, 1e-12);
    EXPECT_NEAR(system["drive_volts"].get<double>(), std::sqrt(100.0 * 12.4), 1e-9);
    EXPECT_NEAR(system["driver_volts"].get<double>(), std::sqrt(100.0 * 12.4) / 2.0, 1e-9);
    EXPECT_EQ(system["drive_watts"], 100);
    EXPECT_NEAR(system["amp_limit_volts"].get<double>(), std::sqrt(400.0 * 12.4), 1e-9);
    EXPECT_EQ(system["filters"], json::array({"hp:4:20", "peq:40:2:-3"}));
    EXPECT_EQ(system["filters_on"], false);
    EXPECT_EQ(system["filters_act"], false);
    // A drive in watts replaces the details' drive level wherever the drive is given.
    EXPECT_NEAR(out["details"]["drive_volts"].get<double>(), std::sqrt(100.0 * 12.4), 1e-9);
    const CliRun text = Cli(
        Join({"analyse"}, Join(WorkedDriver, {"--box", "1=54.2,29.2", "--drivers", "2", "--wiring",
                                              "series", "--watts", "100", "--format", "text"})));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("   drive 100 W (35.21 V)\n"), std::string::npos) << text.out;
}

// The chain and the drive reach the figures: at 100 W the worked box's cone leaves its
// Xmax at 10 Hz, and a 4th-order high-pass at 20 Hz brings the peak up to near 20 Hz and
// well down; a switched-off chain changes nothing.
TEST_F(AnalyseSystem, TheChainAndTheDriveReachTheFigures) {
    const std::vector<std::string> base =
        Join(WorkedDriver, {"--box", "1=54.2,29.2", "--watts", "100"});
    const json plain = Analyse(base)["boxes"][0];
    const json filtered = Analyse(Join(base, {"--filter", "hp:4:20"}))["boxes"][0];
    const json off = Analyse(Join(base, {"--filter", "hp:4:20", "--no-filters"}))["boxes"][0];
    EXPECT_EQ(plain["peak_excursion_hz"], 10);
    EXPECT_GT(plain["peak_excursion_mm"].get<double>(), 30.0);
    EXPECT_LT(filtered["peak_excursion_mm"].get<double>(),
              0.5 * plain["peak_excursion_mm"].get<double>());
    EXPECT_GT(filtered["peak_excursion_hz"].get<double>(), 15.0);
    EXPECT_LT(filtered["peak_excursion_hz"].get<double>(), 30.0);
    EXPECT_EQ(off, plain);
}

// The text output names a system beyond one driver at the details' drive; the default
// adds no line.
TEST_F(AnalyseSystem, TextNamesASystemBeyondTheDefault) {
    const std::vector<std::string> base = Join({"analyse", "--format", "text"}, WorkedDriver);
    EXPECT_EQ(Cli(base).out.find("System"), std::string::npos);
    const CliRun run =
        Cli(Join(base, {"--drivers", "2", "--wiring", "series", "--watts", "100", "--amp-volts",
                        "40", "--filter", "hp:4:20", "--no-filters"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("System    2 drivers in series   drive 100 W (35.21 V)   amplifier 40 V"
                           "   filters hp:4:20 (off)\n"),
              std::string::npos)
        << run.out;
}

// ---- Every command that computes ----

TEST_F(AnalyseSystem, EveryComputingCommandTakesAndRefusesTheOptions) {
    // "nan" as a word of its own, not in "resonance".
    const std::regex NotANumber("(^|[^A-Za-z])nan($|[^A-Za-z])", std::regex::icase);
    const std::vector<std::vector<std::string>> commands = {{"analyse"},
                                                            {"response", "--quantity", "excursion"},
                                                            {"export", "--box", "1", "--frd", "-"},
                                                            {"port", "--box", "1", "--round", "50"},
                                                            {"optimise", "--max-vb", "100"},
                                                            {"save", File("out.spk")},
                                                            {"filters", "--format", "apo"}};
    const std::vector<std::string> design = Join(WorkedDriver, {"--box", "1=54.2,29.2"});
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        const CliRun good =
            Cli(Join(Join(command, design), {"--drivers", "2", "--wiring", "series", "--watts",
                                             "50", "--amp-volts", "30", "--filter", "hp:4:20"}));
        EXPECT_EQ(good.exitCode, 0) << good.err;
        EXPECT_FALSE(std::regex_search(good.out, NotANumber)) << good.out;
        const CliRun bad = Cli(Join(Join(command, design), {"--filter", "hp:9:20"}));
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.err.find("--filter: filter 1 (hp:9:20): the order must be 1 to 8"),
                  std::string::npos)
            << bad.err;
        EXPECT_EQ(Cli(Join(Join(command, design), {"--wiring", "delta"})).exitCode, 2);
    }
}

// Two drivers in parallel: the SPL at the same voltage is 6 dB up on one driver's in
// its own half of the box, the load half; in series the SPL is that of one driver at
// half the voltage, and the load twice.
TEST_F(AnalyseSystem, TwoDriversInParallelAndInSeries) {
    const auto column = [this](const std::vector<std::string>& more, const std::string& quantity) {
        const CliRun run =
            Cli(Join(Join({"response", "--quantity", quantity}, WorkedDriver), more));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<double> values;
        std::istringstream lines(run.out);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            values.push_back(std::stod(line.substr(line.find(',') + 1)));
        }
        return values;
    };
    const std::vector<double> oneHalfBox = column({"--box", "1=27.1,29.2,show"}, "spl");
    const std::vector<double> parallel =
        column({"--box", "1=54.2,29.2,show", "--drivers", "2"}, "spl");
    const std::vector<double> series =
        column({"--box", "1=54.2,29.2,show", "--drivers", "2", "--wiring", "series"}, "spl");
    const std::vector<double> oneZ = column({"--box", "1=27.1,29.2,show"}, "impedance");
    const std::vector<double> seriesZ =
        column({"--box", "1=54.2,29.2,show", "--drivers", "2", "--wiring", "series"}, "impedance");
    ASSERT_EQ(parallel.size(), 125u);
    ASSERT_EQ(oneZ.size(), 125u);
    for (std::size_t i = 0; i < parallel.size(); ++i) {
        EXPECT_NEAR(parallel[i], oneHalfBox[i] + 20.0 * std::log10(2.0), 0.01) << i;
        EXPECT_NEAR(series[i], oneHalfBox[i], 0.01) << i;
        EXPECT_NEAR(seriesZ[i], 2.0 * oneZ[i], 0.01 * oneZ[i]) << i;
    }
}

}  // namespace
}  // namespace vantor::cli

namespace vantor::cli {
namespace {

// save writes the system; a file's chain loads, --filter replaces it and --no-filters
// switches it off; --volts makes a file's drive in watts a voltage again.
TEST_F(AnalyseSystem, SaveWritesTheSystemAndTheOptionsActOnAFilesOwn) {
    const std::string path = File("system.spk");
    const CliRun save =
        Cli(Join(Join({"save", path}, WorkedDriver),
                 {"--box", "1=54.2,29.2", "--drivers", "2", "--wiring", "series", "--watts", "100",
                  "--amp-volts", "40", "--filter", "hp:4:20", "--filter", "peq:40:2:-3"}));
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const json loaded = Analyse({path})["system"];
    EXPECT_EQ(loaded["drivers"], 2);
    EXPECT_EQ(loaded["wiring"], "series");
    EXPECT_EQ(loaded["drive_watts"], 100);
    EXPECT_EQ(loaded["amp_volts"], 40);
    EXPECT_EQ(loaded["filters"], json::array({"hp:4:20", "peq:40:2:-3"}));
    EXPECT_EQ(loaded["filters_act"], true);
    EXPECT_EQ(Analyse({path, "--filter", "lp:2:80"})["system"]["filters"],
              json::array({"lp:2:80"}));
    const json off = Analyse({path, "--no-filters"})["system"];
    EXPECT_EQ(off["filters"], loaded["filters"]);
    EXPECT_EQ(off["filters_on"], false);
    const json volts = Analyse({path, "--volts", "4"})["system"];
    EXPECT_EQ(volts["drive_volts"], 4);
    EXPECT_EQ(volts["drive_watts"], nullptr);
    const CliRun exported = Cli({"filters", path, "--format", "biquads"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, files::FormatBiquadsJson(Chain({"hp:4:20", "peq:40:2:-3"})).text);
}

}  // namespace
}  // namespace vantor::cli
