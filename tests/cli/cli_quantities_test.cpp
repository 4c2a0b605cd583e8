// vantor-cli with the driver's details: the detail options, the quantities of response,
// the FRD and ZMA exports and the batch analysis, checked against the core's figures.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_run_fixture.h"
#include "core/alignment.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "core/response.h"
#include "files/design_file.h"
#include "files/export_formats.h"
#include "files/file_io.h"
#include "files/measurement.h"
#include "support/sample_speaker_file.h"

namespace vantor::cli {
namespace {

// The worked design: fs 30 Hz, Qts 0.4, Vas 50 l; box 1 54.2 l at 29.2 Hz, box 2 50 l
// sealed, both charted; a 50.8 mm port on box 1.
testing::SampleSpeakerFile WorkedSample() {
    testing::SampleSpeakerFile sample;
    sample.qts = "0.4";
    sample.vas = "50";
    sample.boxes = {{{"54.20", "29.20", true},
                     {"50.00", "0.00", true},
                     {"0.00", "0.00", false},
                     {"0.00", "0.00", false}}};
    sample.portBox = "1";
    return sample;
}

const std::string WorkedDetails =
    "Vantor details 1\r\nRe=6.2\r\nLe=0.5\r\nBl=9.5\r\nSd=214\r\nXmax=6\r\nPe=100\r\nQes=0.45\r\n";

const std::vector<std::string> WorkedDetailOptions = {"--re", "6.2",  "--le",  "0.5",    "--bl",
                                                      "9.5",  "--sd", "214",   "--xmax", "6",
                                                      "--pe", "100",  "--qes", "0.45"};

// The design the program has after opening the file, details included.
struct Loaded {
    core::DesignState state;
    files::FieldTexts fields;
    core::DriverDetails details;
};

Loaded Load(const std::string& path) {
    const files::ReadResult read = files::ReadSpeakerFile(path);
    EXPECT_EQ(read.status, files::ReadStatus::Loaded) << path;
    Loaded loaded;
    files::ApplySpeakerFile(read.file, loaded.state, loaded.fields, loaded.details);
    return loaded;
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

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return cells;
        }
        start = comma + 1;
    }
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class CliQuantities : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        worked = File("worked.spk");
        WriteAll(worked, WorkedSample().Bytes() + WorkedDetails);
        bare = File("bare.spk");
        WriteAll(bare, WorkedSample().Bytes());
    }
    std::string worked;  // with the details
    std::string bare;    // the same design without them
};

// ---- The detail options ----

struct DetailOption {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // empty: accepted; otherwise what the refusal says
};

void PrintTo(const DetailOption& row, std::ostream* out) {
    *out << row.name;
}

class CliDetailOption : public CliQuantities, public ::testing::WithParamInterface<DetailOption> {};

TEST_P(CliDetailOption, IsAcceptedOrRefusedByEveryCommandWithNothingWritten) {
    const DetailOption& d = GetParam();
    const std::string out = File("out.spk");
    const std::string frd = File("out.frd");
    const std::vector<std::vector<std::string>> commands = {
        {"save", out, bare},
        {"analyse", bare},
        {"response", bare},
        {"export", bare, "--box", "1", "--frd", frd}};
    for (const std::vector<std::string>& command : commands) {
        const CliRun run = Cli(With(command, d.args));
        if (d.message.empty()) {
            EXPECT_EQ(run.exitCode, 0) << command[0] << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.exitCode, 2) << command[0];
        EXPECT_EQ(run.out, "") << command[0];
        EXPECT_NE(run.err.find("vantor-cli " + command[0] + ": " + d.message + "\n"),
                  std::string::npos)
            << command[0] << ": " << run.err;
        EXPECT_FALSE(fs::exists(out)) << command[0];
        EXPECT_FALSE(fs::exists(frd)) << command[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliDetailOption,
    ::testing::Values(
        DetailOption{"AllOfThem", WorkedDetailOptions, ""},
        DetailOption{"LeMayBeZero", {"--le", "0"}, ""}, DetailOption{"Volts", {"--volts=10"}, ""},
        DetailOption{"ReZero", {"--re", "0"}, "--re '0': Re must be greater than 0."},
        DetailOption{"LeNegative", {"--le", "-1"}, "--le '-1': Le must not be negative."},
        DetailOption{"BlZero", {"--bl=0"}, "--bl '0': Bl must be greater than 0."},
        DetailOption{"SdWord", {"--sd", "abc"}, "--sd 'abc': Sd must be greater than 0."},
        DetailOption{"XmaxZero", {"--xmax", "0"}, "--xmax '0': Xmax must be greater than 0."},
        DetailOption{"PeZero", {"--pe", "0"}, "--pe '0': Pe must be greater than 0."},
        DetailOption{
            "QesNotAboveQts", {"--qes", "0.4"}, "--qes '0.4': Qes must be greater than Qts."},
        DetailOption{
            "VoltsZero", {"--volts", "0"}, "--volts '0': Drive level must be greater than 0."},
        DetailOption{"Strict", {"--xmax", "6mm", "--strict"}, "--xmax '6mm' is not a number"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliQuantities, ADetailOptionThatIsNotWhollyANumberIsNotedLikeTheOthers) {
    const CliRun run = Cli({"save", File("out.spk"), bare, "--xmax", "6mm"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "vantor-cli: --xmax '6mm' reads as 6\n");
    EXPECT_EQ(Load(File("out.spk")).details.Xmax, 6.0);
}

TEST_F(CliQuantities, AFilesQesThatANewQtsDoesNotFitIsRefused) {
    const CliRun run = Cli({"save", File("out.spk"), worked, "--qts", "0.5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("vantor-cli save: Qes must be greater than Qts.\n", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(File("out.spk")));
}

TEST_F(CliQuantities, SaveWritesTheDetailsAndKeepsAFilesDetailsAndLaterKeys) {
    const std::string fromOptions = File("options.spk");
    CliRun run = Cli(With({"save", fromOptions, bare}, WorkedDetailOptions));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(fromOptions), ReadAll(worked));

    // A file's details stay unless an option replaces them; a later version's keys stay.
    const std::string later = File("later.spk");
    WriteAll(later, WorkedSample().Bytes() + "Vantor details 1\r\nRe=6.2\r\nBl=9\r\nHorn=2\r\n");
    const std::string again = File("again.spk");
    run = Cli({"save", again, later, "--bl", "9.5", "--volts", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(again), WorkedSample().Bytes() +
                                  "Vantor details 1\r\nRe=6.2\r\nBl=9.5\r\nVolts=4\r\nHorn=2\r\n");
    // Saving without options keeps every byte.
    EXPECT_EQ(Cli({"save", File("same.spk"), again}).exitCode, 0);
    EXPECT_EQ(ReadAll(File("same.spk")), ReadAll(again));
}

TEST_F(CliQuantities, AMalformedDetailsLineFailsEveryCommandWithTheReadersMessage) {
    const std::string bad = File("bad.spk");
    const std::string bytes = WorkedSample().Bytes() + "Vantor details 1\r\nRe=abc\r\n";
    WriteAll(bad, bytes);
    const files::ReadResult parsed = files::Parse(bytes);
    ASSERT_EQ(parsed.status, files::ReadStatus::Failed);
    const std::string message =
        "vantor-cli: " + bad + ": " + files::ReadErrorText(parsed.error) + "\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"analyse", bad},
                                               {"save", File("out.spk"), bad},
                                               {"response", bad},
                                               {"export", bad, "--box", "1", "--frd", "-"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.err, message) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
    }
    EXPECT_FALSE(fs::exists(File("out.spk")));
}

// ---- response --quantity ----

// The level response as the command wrote it before it had quantities.
std::string LevelCsv(const core::DesignState& state) {
    std::vector<int> slots;
    std::vector<core::BoxResponse> responses;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        if (auto response = core::EvaluateBox(state, slot, state.BoxShown(slot) != 0)) {
            slots.push_back(slot);
            responses.push_back(*response);
        }
    }
    std::string out = "f (Hz)";
    for (const int slot : slots) {
        out += ",Box " + std::to_string(slot) + " (dB)";
    }
    out += '\n';
    const std::vector<float>& frequencies = core::SweepFrequencies();
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        out += core::PlainSingle(frequencies[i], false);
        for (const core::BoxResponse& response : responses) {
            out += ',' + core::PlainSingle(response.samples.at(i).L, false);
        }
        out += '\n';
    }
    return out;
}

TEST_F(CliQuantities, TheLevelIsTheDefaultAndUnchanged) {
    const std::string expected = LevelCsv(Load(worked).state);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"response", bare},
                                               {"response", worked},
                                               {"response", worked, "--quantity", "level"},
                                               {"response", "--quantity=level", bare, "--csv"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }
}

struct QuantityColumns {
    const char* option;
    core::Quantity quantity;
    std::string header;
    std::vector<int> slots;
};

void PrintTo(const QuantityColumns& row, std::ostream* out) {
    *out << row.option;
}

class CliQuantity : public CliQuantities, public ::testing::WithParamInterface<QuantityColumns> {};

TEST_P(CliQuantity, GivesTheCoresSweepValuesUnderAHeaderWithTheUnit) {
    const QuantityColumns& q = GetParam();
    const CliRun run = Cli({"response", worked, "--quantity", q.option});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 126u);
    EXPECT_EQ(lines[0], q.header);
    const Loaded design = Load(worked);
    const double diameter = core::PortDiameterMillimetres(design.state.PortDiameterText);
    for (std::size_t column = 0; column < q.slots.size(); ++column) {
        const core::BoxQuantities box =
            core::SweepQuantities(design.state, design.details, q.slots[column], true,
                                  core::QuantitiesOf({q.quantity}), diameter);
        const core::QuantityCurve& curve = box.Curve(q.quantity);
        ASSERT_EQ(curve.values.size(), 125u);
        for (std::size_t i = 0; i < 125; ++i) {
            const std::vector<std::string> cells = Cells(lines[i + 1]);
            ASSERT_EQ(cells.size(), q.slots.size() + 1) << lines[i + 1];
            EXPECT_EQ(cells[0], core::PlainSingle(core::SweepFrequencies()[i], false));
            EXPECT_EQ(std::stod(cells[column + 1]), curve.values[i]) << q.option << " row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliQuantity,
    ::testing::Values(
        QuantityColumns{"phase", core::Quantity::Phase, "f (Hz),Box 1 (deg),Box 2 (deg)", {1, 2}},
        QuantityColumns{
            "group-delay", core::Quantity::GroupDelay, "f (Hz),Box 1 (ms),Box 2 (ms)", {1, 2}},
        QuantityColumns{
            "excursion", core::Quantity::Excursion, "f (Hz),Box 1 (mm),Box 2 (mm)", {1, 2}},
        // The sealed box has no port.
        QuantityColumns{"port-speed", core::Quantity::PortAirSpeed, "f (Hz),Box 1 (m/s)", {1}},
        QuantityColumns{"impedance",
                        core::Quantity::ImpedanceMagnitude,
                        "f (Hz),Box 1 (ohm),Box 2 (ohm)",
                        {1, 2}},
        QuantityColumns{"impedance-phase",
                        core::Quantity::ImpedancePhase,
                        "f (Hz),Box 1 (deg),Box 2 (deg)",
                        {1, 2}},
        QuantityColumns{"spl", core::Quantity::Spl, "f (Hz),Box 1 (dB SPL),Box 2 (dB SPL)", {1, 2}},
        QuantityColumns{
            "max-spl", core::Quantity::MaxSpl, "f (Hz),Box 1 (dB SPL),Box 2 (dB SPL)", {1, 2}}),
    [](const auto& row) {
        std::string name = row.param.option;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

TEST_F(CliQuantities, APortDiameterOptionChangesThePortSpeed) {
    const CliRun given = Cli({"response", worked, "--quantity", "port-speed"});
    const CliRun wider =
        Cli({"response", worked, "--quantity", "port-speed", "--port-dia", "101.6"});
    ASSERT_EQ(wider.exitCode, 0) << wider.err;
    const double before = std::stod(Cells(Lines(given.out)[20])[1]);
    const double after = std::stod(Cells(Lines(wider.out)[20])[1]);
    EXPECT_NEAR(after, before / 4.0, before * 1e-9);  // twice the diameter, a quarter the speed
    const CliRun none = Cli({"response", worked, "--quantity", "port-speed", "--port-dia", ""});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("port diameter"), std::string::npos) << none.err;
}

TEST_F(CliQuantities, AQuantityWithoutItsDetailsIsRefusedNamingThem) {
    const std::pair<std::string, std::string> cases[] = {
        {"excursion", "needs Re, Bl and Sd"},  {"port-speed", "needs Re, Bl and Sd"},
        {"impedance", "needs Re, Le and Qes"}, {"impedance-phase", "needs Re, Le and Qes"},
        {"spl", "needs Re and Qes"},           {"max-spl", "needs Re, Bl, Sd, Xmax, Pe and Qes"}};
    for (const auto& [quantity, message] : cases) {
        const CliRun run = Cli({"response", bare, "--quantity", quantity});
        EXPECT_EQ(run.exitCode, 2) << quantity;
        EXPECT_EQ(run.out, "") << quantity;
        EXPECT_NE(run.err.find("--quantity " + quantity + " " + message), std::string::npos)
            << run.err;
    }
    // Only the missing ones are named.
    const CliRun some =
        Cli({"response", bare, "--quantity", "max-spl", "--re", "6", "--sd", "200"});
    EXPECT_NE(some.err.find("needs Bl, Xmax, Pe and Qes"), std::string::npos) << some.err;
    const CliRun unknown = Cli({"response", bare, "--quantity", "loudness"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("--quantity 'loudness'"), std::string::npos) << unknown.err;
}

// ---- export ----

std::size_t HeaderLines(const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : Lines(text)) {
        if (!line.empty() && line[0] == '*') {
            ++count;
        } else {
            break;
        }
    }
    return count;
}

// The figures of a written file lie within its 6 digits of the core's.
void ExpectNear6(double written, double exact, const std::string& what) {
    EXPECT_NEAR(written, exact, 6e-6 * std::max(1.0, std::abs(exact))) << what;
}

TEST_F(CliQuantities, ExportWritesTheSplAndPhaseAsFrdThatReadsBack) {
    const std::string frd = File("box1.frd");
    const CliRun run = Cli({"export", worked, "--box", "1", "--frd", frd});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadAll(frd);
    EXPECT_GE(HeaderLines(text), 1u);
    EXPECT_NE(text.find("SPL at 2.83 V"), std::string::npos);
    const files::MeasurementResult read =
        files::ParseMeasurement(text, files::MeasurementKind::Response);
    ASSERT_TRUE(read.ok) << read.message;
    const std::vector<double> frequencies = files::ExportFrequencies().frequencies;
    // 10 Hz to 20 kHz at 48 to the octave: log2(2000) = 10.97 octaves, 527 points.
    ASSERT_EQ(frequencies.size(), 527u);
    ASSERT_EQ(read.measurement.points.size(), frequencies.size());
    EXPECT_TRUE(read.measurement.hasPhase);
    const Loaded design = Load(worked);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const files::FrequencyPoint& point = read.measurement.points[i];
        const double f = frequencies[i];
        ExpectNear6(point.frequency, f, "f");
        ExpectNear6(point.value, *core::SplDb(design.state, design.details, 1, f), "SPL");
        const double phase = *core::PhaseDegrees(design.state, design.details, 1, f);
        EXPECT_GT(phase, -180.0);
        EXPECT_LE(phase, 180.0);
        ExpectNear6(point.phase, phase, "phase");
    }
    // "-" writes the same bytes to standard output.
    const CliRun out = Cli({"export", worked, "--box", "1", "--frd", "-"});
    EXPECT_EQ(out.out, text);
}

TEST_F(CliQuantities, ExportWithoutReAndQesWritesTheNormalisedLevel) {
    const CliRun run = Cli({"export", bare, "--box", "2", "--frd", "-", "--from", "20", "--to",
                            "640", "--points-per-octave", "2", "--volts", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const files::MeasurementResult read =
        files::ParseMeasurement(run.out, files::MeasurementKind::Response);
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(read.measurement.points.size(), 11u);  // 20, 28.3, ..., 640
    const Loaded design = Load(bare);
    for (const files::FrequencyPoint& point : read.measurement.points) {
        ExpectNear6(point.value, *core::LevelDb(design.state, 2, point.frequency), "level");
    }
    EXPECT_NEAR(read.measurement.points.back().value, 0.0, 0.05);  // the pass band is 0 dB
    EXPECT_EQ(read.measurement.points.back().frequency, 640.0);
}

TEST_F(CliQuantities, ExportsKeelesAndDovansBoxesOfTheDriver) {
    const Loaded design = Load(bare);
    core::DesignState reference = design.state;
    core::ComputeAlignments(reference);
    for (const int slot : {core::KeeleBox, core::DovanBox}) {
        const CliRun run = Cli({"export", bare, "--box", std::to_string(slot), "--frd", "-",
                                "--from", "20", "--to", "640", "--points-per-octave", "1"});
        ASSERT_EQ(run.exitCode, 0) << slot << " " << run.err;
        const files::MeasurementResult read =
            files::ParseMeasurement(run.out, files::MeasurementKind::Response);
        ASSERT_TRUE(read.ok) << read.message;
        ASSERT_EQ(read.measurement.points.size(), 6u);
        for (const files::FrequencyPoint& point : read.measurement.points) {
            ExpectNear6(point.value, *core::LevelDb(reference, slot, point.frequency), "level");
        }
    }
    // Without a usable driver there is no such box.
    const CliRun refused = Cli({"export", bare, "--qts", "0", "--box", "5", "--frd", "-"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("Keele"), std::string::npos) << refused.err;
}

TEST_F(CliQuantities, ExportRangeOptionsReadTheLeadingNumberAsEveryNumberOptionDoes) {
    const std::vector<std::string> plain = {"export",
                                            bare,
                                            "--box",
                                            "2",
                                            "--frd",
                                            "-",
                                            "--from",
                                            "30",
                                            "--to",
                                            "640",
                                            "--points-per-octave",
                                            "2"};
    const CliRun expected = Cli(plain);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    const CliRun noted = Cli({"export", bare, "--box", "2", "--frd", "-", "--from", "30Hz", "--to",
                              "640 Hz", "--points-per-octave", "2x"});
    EXPECT_EQ(noted.exitCode, 0) << noted.err;
    EXPECT_EQ(noted.out, expected.out);
    EXPECT_EQ(noted.err,
              "vantor-cli: --from '30Hz' reads as 30\n"
              "vantor-cli: --to '640 Hz' reads as 640\n"
              "vantor-cli: --points-per-octave '2x' reads as 2\n");
    // --strict refuses it, wherever it stands.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", bare, "--box", "2", "--frd", "-", "--from", "30Hz",
                                   "--strict"},
          std::vector<std::string>{"export", "--strict", bare, "--box", "2", "--frd", "-", "--from",
                                   "30Hz"}}) {
        const CliRun strict = Cli(args);
        EXPECT_EQ(strict.exitCode, 2);
        EXPECT_EQ(strict.out, "");
        EXPECT_EQ(strict.err.rfind("vantor-cli export: --from '30Hz' is not a number\n", 0), 0u)
            << strict.err;
    }
}

TEST_F(CliQuantities, ExportWritesTheImpedanceAsZmaThatReadsBack) {
    const std::string zma = File("box2.zma");
    const CliRun run =
        Cli({"export", worked, "--box", "2", "--zma", zma, "--points-per-octave", "12"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadAll(zma);
    EXPECT_GE(HeaderLines(text), 1u);
    const files::MeasurementResult read =
        files::ParseMeasurement(text, files::MeasurementKind::Impedance);
    ASSERT_TRUE(read.ok) << read.message;
    const std::vector<double> frequencies =
        files::ExportFrequencies({10.0, 20000.0, 12}).frequencies;
    ASSERT_EQ(read.measurement.points.size(), frequencies.size());
    const Loaded design = Load(worked);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        const files::FrequencyPoint& point = read.measurement.points[i];
        ExpectNear6(point.value, *core::ImpedanceOhms(design.state, design.details, 2, f), "ohms");
        ExpectNear6(point.phase, *core::ImpedancePhaseDegrees(design.state, design.details, 2, f),
                    "phase");
    }
}

struct ExportRefusal {
    const char* name;
    std::vector<std::string> args;  // after "export"; "%" is the output file
    std::string named;
};

void PrintTo(const ExportRefusal& row, std::ostream* out) {
    *out << row.name;
}

class CliExportRefusal : public CliQuantities,
                         public ::testing::WithParamInterface<ExportRefusal> {};

TEST_P(CliExportRefusal, ExitsWithTwoAndWritesNothing) {
    const std::string target = File("out.txt");
    std::vector<std::string> args = {"export"};
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "%" ? target : arg == "BARE" ? bare : arg == "WORKED" ? worked : arg);
    }
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliExportRefusal,
    ::testing::Values(
        ExportRefusal{"ZmaWithoutDetails", {"BARE", "--box", "1", "--zma", "%"}, "Re, Le and Qes"},
        ExportRefusal{"ZmaWithoutLe",
                      {"BARE", "--box", "1", "--zma", "%", "--re", "6", "--qes", "0.5"},
                      "needs Le"},
        ExportRefusal{"EmptyBox", {"WORKED", "--box", "3", "--frd", "%"}, "box 3 is not evaluated"},
        ExportRefusal{"NoBox", {"WORKED", "--frd", "%"}, "--box N"},
        ExportRefusal{"BoxSeven", {"WORKED", "--box", "7", "--frd", "%"}, "--box '7'"},
        ExportRefusal{"NoOutput", {"WORKED", "--box", "1"}, "--frd OUT.frd"},
        ExportRefusal{"Both", {"WORKED", "--box", "1", "--frd", "%", "--zma", "%"}, "one of"},
        ExportRefusal{"NoPoints",
                      {"WORKED", "--box", "1", "--frd", "%", "--points-per-octave", "0"},
                      "points"},
        ExportRefusal{"Backwards",
                      {"WORKED", "--box", "1", "--frd", "%", "--from", "200", "--to", "100"},
                      ""},
        ExportRefusal{
            "FromWord", {"WORKED", "--box", "1", "--frd", "%", "--from", "low"}, "--from 'low'"},
        ExportRefusal{"FromStrict",
                      {"WORKED", "--box", "1", "--frd", "%", "--from", "30Hz", "--strict"},
                      "--from '30Hz' is not a number"},
        ExportRefusal{"PointsNotWhole",
                      {"WORKED", "--box", "1", "--frd", "%", "--points-per-octave", "2.5"},
                      "--points-per-octave '2.5': must be a whole number"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliQuantities, AnExportThatCannotBeWrittenExitsWithThreeAndKeepsTheOldFile) {
    const std::string gone = File("gone/box.frd");
    CliRun run = Cli({"export", worked, "--box", "1", "--frd", gone});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "vantor-cli: " + gone + ": No such file or directory\n");
    const std::string old = File("old.zma");
    WriteAll(old, "old");
    fs::permissions(old, fs::perms::owner_read);
    run = Cli({"export", worked, "--box", "1", "--zma", old});
    if (::geteuid() != 0) {
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(ReadAll(old), "old");
    }
}

TEST_F(CliQuantities, ExportSetsABoxWithTheUsualOptionAndExportsIt) {
    const CliRun run = Cli({"export", bare, "--box", "3=80,25", "--box", "3", "--frd", "-",
                            "--from", "25", "--to", "25"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const files::MeasurementResult read =
        files::ParseMeasurement(run.out, files::MeasurementKind::Response);
    ASSERT_TRUE(read.ok) << read.message;
    core::DesignState state = Load(bare).state;
    state.Vb(3) = 80.0f;
    state.fb(3) = 25.0f;
    ExpectNear6(read.measurement.points.at(0).value, *core::LevelDb(state, 3, 25.0), "level");
}

// ---- analyse with details, and several files ----

TEST_F(CliQuantities, AnalyseAddsTheDetailsAndEachBoxsLimits) {
    const json out = Analyse({worked});
    ASSERT_TRUE(out.contains("details"));
    EXPECT_EQ(out["details"]["re"], 6.2);
    EXPECT_EQ(out["details"]["qes"], 0.45);
    EXPECT_TRUE(out["details"]["volts"].is_null());
    EXPECT_EQ(out["details"]["drive_volts"], 2.83);
    const Loaded design = Load(worked);
    for (const int slot : {1, 2}) {
        const json& box = out["boxes"][slot - 1];
        const double f3 = box["f3"].get<double>();
        const double peakHz = box["peak_excursion_hz"].get<double>();
        const double peak = box["peak_excursion_mm"].get<double>();
        EXPECT_EQ(peak, *core::ExcursionMm(design.state, design.details, slot, peakHz));
        for (const float f : core::SweepFrequencies()) {
            EXPECT_LE(*core::ExcursionMm(design.state, design.details, slot, f), peak * 1.001);
        }
        const double lowHz = box["min_max_spl_hz"].get<double>();
        const double low = box["min_max_spl_db"].get<double>();
        EXPECT_GE(lowHz, f3);
        EXPECT_LE(lowHz, 800.0);
        EXPECT_EQ(low, *core::MaxSplDb(design.state, design.details, slot, lowHz));
        for (const double f : {f3, 100.0, 400.0, 800.0}) {
            EXPECT_LE(low, *core::MaxSplDb(design.state, design.details, slot, f) + 1e-9) << f;
        }
    }
    EXPECT_TRUE(out["boxes"][2]["peak_excursion_mm"].is_null());  // box 3 is not evaluated
    // Without details nothing is added.
    const json plain = Analyse({bare});
    EXPECT_FALSE(plain.contains("details"));
    EXPECT_FALSE(plain["boxes"][0].contains("peak_excursion_mm"));
    const CliRun text = Cli({"analyse", worked, "--format", "text"});
    EXPECT_NE(text.out.find("Details   Re 6.2 ohm"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Peak excursion"), std::string::npos) << text.out;
    EXPECT_EQ(Cli({"analyse", bare, "--format", "text"}).out.find("Details"), std::string::npos);
}

TEST_F(CliQuantities, BatchCsvRowsEveryEvaluatedBoxAndNamesTheUnreadableFile) {
    const std::string missing = File("missing.spk");
    const CliRun run = Cli({"analyse", worked, missing, bare, "--format", "csv"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vantor-cli: " + missing + ": No such file or directory\n");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 9u) << run.out;  // the header, four boxes of each file
    EXPECT_EQ(lines[0], "file,slot,vb,fb,f3,peak_excursion_mm,min_max_spl_db");
    EXPECT_NE(run.out.find("\r\n"), std::string::npos);
    const std::pair<std::string, const char*> rowsOf[] = {
        {worked, "1"}, {worked, "2"}, {worked, "5"}, {worked, "6"},
        {bare, "1"},   {bare, "2"},   {bare, "5"},   {bare, "6"}};
    const json workedJson = Analyse({worked});
    for (std::size_t i = 0; i < 8; ++i) {
        const std::vector<std::string> cells = Cells(lines[i + 1]);
        ASSERT_EQ(cells.size(), 7u) << lines[i + 1];
        EXPECT_EQ(cells[0], rowsOf[i].first);
        EXPECT_EQ(cells[1], rowsOf[i].second);
        const int slot = std::stoi(cells[1]);
        const json file = Analyse({rowsOf[i].first});
        const json& box = file["boxes"][slot - 1];
        EXPECT_EQ(std::stof(cells[2]), box["vb"].get<float>());
        EXPECT_EQ(std::stod(cells[4]), box["f3"].get<double>());
        if (rowsOf[i].first == worked) {
            EXPECT_EQ(std::stod(cells[5]),
                      workedJson["boxes"][slot - 1]["peak_excursion_mm"].get<double>());
            EXPECT_EQ(std::stod(cells[6]),
                      workedJson["boxes"][slot - 1]["min_max_spl_db"].get<double>());
        } else {
            EXPECT_EQ(cells[5], "");
            EXPECT_EQ(cells[6], "");
        }
    }
    // Without any details the header is the plain one.
    const CliRun plain = Cli({"analyse", bare, "--format", "csv"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(Lines(plain.out)[0], std::string(files::BatchCsvHeader));
}

TEST_F(CliQuantities, SeveralFilesAsJsonGiveAnArrayOfTheOneFileObjects) {
    const std::string missing = File("missing.spk");
    const CliRun run = Cli({"analyse", bare, missing, worked, "--format", "json", "--vas", "40"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vantor-cli: " + missing + ": No such file or directory\n");
    const json all = json::parse(run.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], Analyse({bare, "--vas", "40"}));
    EXPECT_EQ(all[1], Analyse({worked, "--vas", "40"}));
    EXPECT_EQ(all[1]["driver"]["vas_text"], "40");
    // Text: the files one after the other.
    const CliRun text = Cli({"analyse", bare, worked, "--format", "text"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, Cli({"analyse", bare, "--format", "text"}).out + "\n" +
                            Cli({"analyse", worked, "--format", "text"}).out);
}

}  // namespace
}  // namespace vantor::cli
