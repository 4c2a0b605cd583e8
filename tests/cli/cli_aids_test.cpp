// vantor-cli's design aids (alignments, optimise, enclosure, port) against the core's
// own answers, their bad arguments and their text output.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/cli_aids.h"
#include "cli_run_fixture.h"
#include "core/alignments.h"
#include "core/enclosure.h"
#include "core/number_text.h"
#include "core/optimiser.h"
#include "core/port.h"
#include "core/port_options.h"
#include "support/example_design.h"

namespace vantor::cli {
namespace {

using vantor::testing::Driver;

float AsFloat(const json& value) {
    return static_cast<float>(value.get<double>());
}

const std::vector<std::string> DriverOptions = {"--fs", "30", "--qts", "0.4", "--vas", "50"};

class CliAids : public CliTest {
protected:
    // A speaker file of the same driver, with box 2 of 50 l at 40 Hz as the port
    // calculator's box and a 50.8 mm port.
    std::string DriverFile() const {
        const std::string path = File("driver.spk");
        const CliRun run = Cli({"save", path, "--fs", "30", "--qts", "0.4", "--vas", "50", "--box",
                                "2=50,40", "--port-box", "2", "--port-dia", "50.8 mm, 2'"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return path;
    }

    // The worked driver's file with its details appended after line 37: fs 30 Hz, Qts
    // 0.4, Vas 50 l and the details lines given; box 1 is 54.2 l at 29.2 Hz and the port
    // calculator's box, with a 100 mm port.
    std::string DetailsFile(const std::string& name, const std::string& detailLines) const {
        const std::string path = File(name);
        const CliRun run = Cli({"save", path, "--fs", "30", "--qts", "0.4", "--vas", "50", "--box",
                                "1=54.2,29.2", "--port-box", "1", "--port-dia", "100"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::ofstream(path, std::ios::binary | std::ios::app) << "Vantor details 1\r\n"
                                                              << detailLines;
        return path;
    }

    json RunJson(const std::string& command, const std::vector<std::string>& args) const {
        std::vector<std::string> all = {command};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--format", "json"});
        const CliRun run = Cli(all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return json::parse(run.out);
    }

    // The same command once with the driver options and once with the driver's file.
    std::vector<json> BothInputs(const std::string& command,
                                 const std::vector<std::string>& extra) const {
        std::vector<std::string> withOptions = DriverOptions;
        withOptions.insert(withOptions.end(), extra.begin(), extra.end());
        std::vector<std::string> withFile = {DriverFile()};
        withFile.insert(withFile.end(), extra.begin(), extra.end());
        return {RunJson(command, withOptions), RunJson(command, withFile)};
    }
};

void ExpectF3(const json& item, core::F3Kind kind, double f3) {
    switch (kind) {
        case core::F3Kind::Crossing:
            EXPECT_EQ(item["f3"].get<double>(), f3);
            EXPECT_FALSE(item.contains("f3_note"));
            return;
        case core::F3Kind::Below10Hz:
            EXPECT_TRUE(item["f3"].is_null());
            EXPECT_EQ(item["f3_note"], "below 10 Hz");
            return;
        case core::F3Kind::Above800Hz:
            EXPECT_TRUE(item["f3"].is_null());
            EXPECT_EQ(item["f3_note"], "above 800 Hz");
            return;
    }
}

void ExpectAlignments(const json& out, const core::DesignState& driver) {
    const std::vector<core::AlignmentRow> rows = core::ClassicAlignments(driver.DriverValues());
    ASSERT_EQ(out["alignments"].size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const core::AlignmentRow& row = rows[i];
        const json& item = out["alignments"][i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(item["name"], row.name);
        EXPECT_EQ(item["kind"], row.kind == core::BoxKind::Sealed ? "sealed" : "vented");
        EXPECT_EQ(item["note"], row.note);
        EXPECT_EQ(item.contains("qtc"), row.kind == core::BoxKind::Sealed);
        if (row.kind == core::BoxKind::Sealed) {
            EXPECT_EQ(item["qtc"].get<double>(), row.qtc);
        }
        EXPECT_EQ(item.contains("vb"), row.exists);
        if (row.exists) {
            EXPECT_EQ(AsFloat(item["vb"]), row.vb);
            EXPECT_EQ(AsFloat(item["fb"]), row.fb);
            EXPECT_EQ(AsFloat(item["peak_db"]), row.peakDb);
            ExpectF3(item, row.f3Kind, row.f3);
        } else {
            EXPECT_FALSE(item.contains("f3"));
        }
    }
}

TEST_F(CliAids, AlignmentsAreTheCoresRowsFromOptionsOrFile) {
    const core::DesignState driver = Driver(30.0f, 0.4f, 50.0f);
    for (const json& out : BothInputs("alignments", {})) {
        ExpectAlignments(out, driver);
    }
    // Some exist and some do not for this driver, so both shapes of a row are seen.
    const json out = RunJson("alignments", DriverOptions);
    EXPECT_EQ(out["alignments"][0]["name"], "QB3");
    EXPECT_TRUE(out["alignments"][0].contains("vb"));
    EXPECT_EQ(out["alignments"][1]["name"], "SQB3");
    EXPECT_FALSE(out["alignments"][1].contains("vb"));
}

TEST_F(CliAids, AlignmentsWithoutACrossingSayWhichSide) {
    const std::pair<const char*, core::F3Kind> cases[] = {{"3", core::F3Kind::Below10Hz},
                                                          {"2000", core::F3Kind::Above800Hz}};
    for (const auto& [fs, kind] : cases) {
        SCOPED_TRACE(fs);
        const json out = RunJson("alignments", {"--fs", fs, "--qts", "0.4", "--vas", "50"});
        ExpectAlignments(out, Driver(std::stof(fs), 0.4f, 50.0f));
        for (const json& item : out["alignments"]) {
            if (item.contains("vb")) {
                ExpectF3(item, kind, 0.0);
            }
        }
    }
    // An unusable driver: no alignments, said once, and the exit code 1 of optimise.
    for (const char* format : {"text", "json"}) {
        const CliRun none = Cli({"alignments", "--fs", "30", "--format", format});
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.err, "vantor-cli alignments: fs, Qts and Vas must be above 0\n");
    }
}

TEST_F(CliAids, OptimiseIsTheCoresOptimum) {
    const core::DesignState driver = Driver(30.0f, 0.4f, 50.0f);
    struct Case {
        std::vector<std::string> args;
        core::OptimiserRequest request;
    };
    const Case cases[] = {
        {{"--max-vb", "60"}, {60.0, 1.0, core::BoxKind::Vented}},
        {{"--max-vb", "40", "--peak", "0.5"}, {40.0, 0.5, core::BoxKind::Vented}},
        {{"--max-vb", "60", "--sealed"}, {60.0, 1.0, core::BoxKind::Sealed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const core::OptimiserResult best = core::OptimiseBox(driver.DriverValues(), c.request);
        ASSERT_TRUE(best.found) << best.reason;
        for (const json& out : BothInputs("optimise", c.args)) {
            EXPECT_EQ(AsFloat(out["vb"]), best.vb);
            EXPECT_EQ(AsFloat(out["fb"]), best.fb);
            EXPECT_EQ(AsFloat(out["peak_db"]), best.measures.highestDb);
            ExpectF3(out, best.measures.f3Kind, best.measures.f3);
        }
    }
}

TEST_F(CliAids, OptimiseWithoutABoxSaysWhyAndExitsWithOne) {
    struct Case {
        std::vector<std::string> args;
        core::DesignState driver;
        core::OptimiserRequest request;
    };
    const Case cases[] = {
        // No box keeps its response 5 dB below 0 dB.
        {{"--fs", "30", "--qts", "0.4", "--vas", "50", "--max-vb", "60", "--peak", "-5"},
         Driver(30.0f, 0.4f, 50.0f),
         {60.0, -5.0, core::BoxKind::Vented}},
        // Every box within the volume peaks above 0 dB, the smallest ones above the sweep.
        {{"--fs", "30", "--qts", "0.55", "--vas", "50", "--max-vb", "10", "--peak", "0",
          "--sealed"},
         Driver(30.0f, 0.55f, 50.0f),
         {10.0, 0.0, core::BoxKind::Sealed}},
        {{"--fs", "30", "--qts", "0.4", "--vas", "50", "--max-vb", "5", "--peak", "0"},
         Driver(30.0f, 0.4f, 50.0f),
         {5.0, 0.0, core::BoxKind::Vented}},
        {{"--fs", "30", "--qts", "0.4", "--max-vb", "60"},
         Driver(30.0f, 0.4f, 0.0f),
         {60.0, 1.0, core::BoxKind::Vented}},
    };
    for (const Case& c : cases) {
        const core::OptimiserResult best = core::OptimiseBox(c.driver.DriverValues(), c.request);
        ASSERT_FALSE(best.found);
        std::vector<std::string> args = {"optimise"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantor-cli optimise: " + best.reason + "\n");
    }
}

TEST_F(CliAids, EnclosureIsTheCoresBox) {
    struct Case {
        std::vector<std::string> args;
        core::EnclosureRequest request;
    };
    const Case cases[] = {
        {{"--net", "50", "--wall", "18"}, {50.0, 18.0, core::StandardRatio, 0.0}},
        {{"--net", "50", "--wall", "18", "--ratio", "golden", "--extra", "2.5"},
         {50.0, 18.0, core::GoldenRatio, 2.5}},
        {{"--net=20", "--wall=0.5", "--ratio=1:1:1"}, {20.0, 0.5, {1.0, 1.0, 1.0}, 0.0}},
        {{"--net", "50", "--wall", "18", "--ratio", "1:1.26:1.59"},
         {50.0, 18.0, core::StandardRatio, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const core::Enclosure box = core::DesignEnclosure(c.request);
        ASSERT_EQ(box.error, "");
        const json out = RunJson("enclosure", c.args);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out["inner_mm"][i].get<double>(), box.innerMm[i]);
            EXPECT_EQ(out["outer_mm"][i].get<double>(), box.outerMm[i]);
        }
        ASSERT_EQ(out["panels"].size(), box.panels.size());
        for (std::size_t i = 0; i < box.panels.size(); ++i) {
            EXPECT_EQ(out["panels"][i]["name"], box.panels[i].name);
            EXPECT_EQ(out["panels"][i]["count"], box.panels[i].count);
            EXPECT_EQ(out["panels"][i]["w"].get<double>(), box.panels[i].w);
            EXPECT_EQ(out["panels"][i]["h"].get<double>(), box.panels[i].h);
        }
    }
}

core::PortRequest Port(double vb, double fb, double diameter, int count, bool outerFlanged,
                       bool innerFlanged) {
    core::PortRequest request;
    request.boxLitres = vb;
    request.fbHz = fb;
    request.diameterMm = diameter;
    request.count = count;
    request.ends = {outerFlanged, innerFlanged};
    return request;
}

void ExpectPort(const json& out, const core::PortRequest& request) {
    const core::PortDesign port = core::DesignPort(request);
    ASSERT_EQ(port.error, "");
    EXPECT_EQ(out["vb"].get<double>(), request.boxLitres);
    EXPECT_EQ(out["fb"].get<double>(), request.fbHz);
    EXPECT_EQ(out["count"], request.count);
    EXPECT_EQ(out["area_mm2"].get<double>(), port.areaMm2);
    EXPECT_EQ(out["end_correction_mm"].get<double>(), port.endCorrectionMm);
    EXPECT_EQ(out["effective_length_mm"].get<double>(), port.effectiveLengthMm);
    EXPECT_EQ(out["length_mm"].get<double>(), port.lengthMm);
    EXPECT_EQ(out["pipe_resonance_hz"].get<double>(), port.pipeResonanceHz);
    EXPECT_EQ(out["too_narrow"], port.tooNarrow);
    EXPECT_EQ(out["too_wide"], port.tooNarrow);  // the earlier name, kept for scripts
    EXPECT_EQ(out["warnings"], json(port.notes));
}

TEST_F(CliAids, PortIsTheCoresPortForEachWayOfNamingTheBox) {
    const core::PortRequest mixed = Port(50.0, 40.0, 50.8, 1, true, false);
    // The file's port calculator box and diameter; box 2 named; the box given.
    const std::string file = DriverFile();
    const std::vector<std::vector<std::string>> ways = {
        {file}, {file, "--box", "2"}, {"--vb", "50", "--fb", "40", "--round", "50.8"}};
    for (const std::vector<std::string>& args : ways) {
        SCOPED_TRACE(args.back());
        const json out = RunJson("port", args);
        ExpectPort(out, mixed);
        EXPECT_EQ(out["shape"], "round");
        EXPECT_EQ(out["diameter_mm"].get<double>(), 50.8);
        EXPECT_EQ(out["ends"], "mixed");
    }
    EXPECT_EQ(RunJson("port", {file})["box"], 2);
    EXPECT_TRUE(RunJson("port", ways[2])["box"].is_null());
    // The mixed ends are the port calculator's: the same length as its "Pl = " text.
    core::DesignState state;
    state.Vb(2) = 50.0f;
    state.fb(2) = 40.0f;
    EXPECT_EQ(
        core::PortCalculation(state, "50.8", 2).portLengthText,
        "Pl = " + core::PatternDouble(RunJson("port", {file})["length_mm"].get<double>(), "##0.#") +
            " mm");
}

TEST_F(CliAids, PortOfSlotsAndSeveralPortsWithEachEndCorrection) {
    const std::vector<std::string> box = {"--fs", "30", "--box", "1=50,40", "--box", "1"};
    const std::pair<std::string, std::pair<bool, bool>> ends[] = {
        {"flanged", {true, true}}, {"free", {false, false}}, {"mixed", {true, false}}};
    for (const auto& [name, flags] : ends) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = box;
        args.insert(args.end(), {"--round", "75", "--count", "3", "--ends", name});
        ExpectPort(RunJson("port", args), Port(50.0, 40.0, 75.0, 3, flags.first, flags.second));

        args = box;
        args.insert(args.end(), {"--slot", "100x30", "--count", "2", "--ends", name});
        const json out = RunJson("port", args);
        core::PortRequest slot = Port(50.0, 40.0, 0.0, 2, flags.first, flags.second);
        slot.shape = core::PortShape::Slot;
        slot.slotWidthMm = 100.0;
        slot.slotHeightMm = 30.0;
        ExpectPort(out, slot);
        EXPECT_EQ(out["shape"], "slot");
        EXPECT_EQ(out["slot_mm"], json({100.0, 30.0}));
    }
    // A 150 mm port in 200 l at 80 Hz: too narrow, and its warnings listed.
    const json narrow = RunJson("port", {"--vb", "200", "--fb", "80", "--round", "150"});
    ExpectPort(narrow, Port(200.0, 80.0, 150.0, 1, true, false));
    EXPECT_EQ(narrow["too_narrow"], true);
    EXPECT_EQ(narrow["warnings"][0],
              "The port is too narrow for this box and tuning: choose a wider port");
}

core::DriverDetails WorkedDetails(double volts) {
    core::DriverDetails details;
    details.Re = 6.2;
    details.Bl = 9.5;
    details.Sd = 214.0;
    details.Qes = 0.45;
    details.Volts = volts;
    return details;
}

TEST_F(CliAids, PortDiameterForTheAirSpeedLimitFromTheFilesDetails) {
    core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    const std::string details = "Re=6.2\r\nBl=9.5\r\nSd=214\r\nQes=0.45\r\n";
    // The box of the file, as the design holds it (32-bit floats).
    const double vb = 54.2f;
    const double fb = 29.2f;
    struct Row {
        const char* name;
        std::string volts;  // the Volts line, or none
        double drive;
        std::vector<std::string> extra;
        core::PortRequest request;
        std::optional<double> pe = std::nullopt;
    };
    for (const Row& row : {
             Row{"default", "", 2.83, {}, Port(vb, fb, 100.0, 1, true, false)},
             Row{"at Pe", "Pe=100\r\n", 2.83, {}, Port(vb, fb, 100.0, 1, true, false), 100.0},
             Row{"at Pe given as an option, 8 V",
                 "Volts=8\r\n",
                 8.0,
                 {"--pe", "50", "--count", "2"},
                 Port(vb, fb, 100.0, 2, true, false),
                 50.0},
             Row{"8 V, two ports",
                 "Volts=8\r\n",
                 8.0,
                 {"--count", "2", "--ends", "flanged"},
                 Port(vb, fb, 100.0, 2, true, true)},
             Row{"own box",
                 "",
                 2.83,
                 {"--vb", "120", "--fb", "22", "--max-speed"},
                 Port(120.0, 22.0, 100.0, 1, true, false)},
             Row{"drive level given as an option",
                 "",
                 8.0,
                 {"--volts", "8", "--count", "2", "--ends", "flanged"},
                 Port(vb, fb, 100.0, 2, true, true)},
         }) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {DetailsFile("worked.spk", details + row.volts)};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const json out = RunJson("port", args);
        core::DriverDetails expected = WorkedDetails(row.drive);
        expected.Pe = row.pe;
        const core::AirSpeedDiameter found =
            core::DiameterForAirSpeed(state, expected, row.request);
        ASSERT_TRUE(found.Found());
        ASSERT_EQ(found.atPe, row.pe.has_value());
        ExpectPort(out, row.request);  // the port asked for is unchanged
        EXPECT_EQ(out["diameter_for_17_ms_mm"].get<double>(), found.diameterMm);
        EXPECT_EQ(out["length_for_17_ms_mm"].get<double>(), found.port.lengthMm);
        EXPECT_EQ(out["warnings_for_17_ms"], json(found.port.notes));
        EXPECT_EQ(out["buildable_for_17_ms"], true);
        EXPECT_EQ(out["drive_for_17_ms"], row.pe ? "pe" : "drive level");
        EXPECT_EQ(out["drive_for_17_ms_volts"].get<double>(), found.driveVolts);
        EXPECT_EQ(out["drive_level_volts"].get<double>(), row.drive);
        EXPECT_EQ(out["diameter_for_17_ms_at_drive_level_mm"].get<double>(),
                  found.driveLevelDiameterMm);
        EXPECT_EQ(out["length_for_17_ms_at_drive_level_mm"].get<double>(),
                  found.driveLevelPort.lengthMm);
        EXPECT_FALSE(out.contains("diameter_for_17_ms_note"));
    }
    // The text output: the diameter, its length, the drive used and its warnings.
    const std::string file = DetailsFile("worked.spk", details);
    const core::AirSpeedDiameter found = core::DiameterForAirSpeed(state, WorkedDetails(2.83), 1);
    const CliRun text = Cli({"port", file});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("17 m/s diameter  " + Fixed(found.diameterMm, 1) + " mm each (length " +
                            Fixed(found.port.lengthMm, 1) +
                            " mm) at the drive level, 2.83 V (no Pe given)\n"),
              std::string::npos)
        << text.out;
    for (const std::string& note : found.port.notes) {
        EXPECT_NE(text.out.find("17 m/s warning   " + note + "\n"), std::string::npos) << note;
    }
    core::DriverDetails withPe = WorkedDetails(2.83);
    withPe.Pe = 100.0;
    const core::AirSpeedDiameter full = core::DiameterForAirSpeed(state, withPe, 1);
    const CliRun atPe = Cli({"port", DetailsFile("pe.spk", details + "Pe=100\r\n")});
    EXPECT_EQ(atPe.exitCode, 0) << atPe.err;
    EXPECT_NE(atPe.out.find("17 m/s diameter  " + Fixed(full.diameterMm, 1) + " mm each (length " +
                            Fixed(full.port.lengthMm, 1) + " mm) at Pe, 24.9 V\n" +
                            "  drive level    " + Fixed(found.diameterMm, 1) + " mm each (length " +
                            Fixed(found.port.lengthMm, 1) + " mm) at 2.83 V\n"),
              std::string::npos)
        << atPe.out;
    // A 17 m/s port that cannot be built says so.
    const CliRun narrow =
        Cli({"port", DetailsFile("pe.spk", details + "Pe=100\r\n"), "--vb", "200", "--fb", "80"});
    EXPECT_EQ(narrow.exitCode, 0) << narrow.err;
    EXPECT_NE(
        narrow.out.find(std::string("17 m/s warning   ") + core::AirSpeedPortNotBuildable + "\n"),
        std::string::npos)
        << narrow.out;
    EXPECT_EQ(RunJson("port", {DetailsFile("pe.spk", details + "Pe=100\r\n"), "--vb", "200", "--fb",
                               "80"})["buildable_for_17_ms"],
              false);
}

TEST_F(CliAids, PortDiameterForTheAirSpeedLimitNamesMissingDetails) {
    // Some details but not all: a note, not an error.
    const std::string partial = DetailsFile("partial.spk", "Re=6.2\r\nQes=0.45\r\n");
    const json out = RunJson("port", {partial});
    EXPECT_TRUE(out["diameter_for_17_ms_mm"].is_null());
    EXPECT_EQ(out["diameter_for_17_ms_note"], "needs Bl and Sd");
    const CliRun text = Cli({"port", partial});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("17 m/s diameter  needs Bl and Sd\n"), std::string::npos);
    // No details at all: the output is the port alone.
    const json plain = RunJson("port", {DriverFile()});
    EXPECT_FALSE(plain.contains("diameter_for_17_ms_mm"));
    EXPECT_FALSE(plain.contains("diameter_for_17_ms_note"));
    // Asked for with --max-speed, a missing detail is a bad argument naming them.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"port", partial, "--max-speed"},
          std::vector<std::string>{"port", "--fs", "30", "--qts", "0.4", "--vas", "50", "--vb",
                                   "50", "--fb", "40", "--round", "50", "--max-speed"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--max-speed: the diameter for 17 m/s needs "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(args.size() == 3 ? "needs Bl and Sd" : "needs Re, Bl and Sd"),
                  std::string::npos)
            << run.err;
    }
}

// A number option of the design aids reads as the design options read: its leading
// number with a note, or refused with --strict.
TEST_F(CliAids, NumberOptionsNoteWhatTheyReadAs) {
    struct Case {
        std::vector<std::string> args;
        std::string note;
    };
    const Case cases[] = {
        {{"enclosure", "--net", "50l", "--wall", "18"}, "vantor-cli: --net '50l' reads as 50\n"},
        {{"enclosure", "--net", "50", "--wall", "18", "--ratio", "1:1.26:1.59x"},
         "vantor-cli: --ratio '1:1.26:1.59x': the height '1.59x' reads as 1.59\n"},
        {{"port", "--vb", "50", "--fb", "40Hz", "--slot", "100x30mm"},
         "vantor-cli: --fb '40Hz' reads as 40\n"
         "vantor-cli: --slot '100x30mm': the height '30mm' reads as 30\n"},
        {{"optimise", "--fs", "30", "--qts", "0.4", "--vas", "50", "--max-vb", "60 l"},
         "vantor-cli: --max-vb '60 l' reads as 60\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.note);
        std::vector<std::string> strict = c.args;
        strict.push_back("--strict");
        run = Cli(strict);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("is not a number"), std::string::npos) << run.err;
    }
    // The number read is the one a whole number gives.
    const CliRun noted = Cli({"enclosure", "--net", "50l", "--wall", "18", "--format", "json"});
    EXPECT_EQ(json::parse(noted.out), RunJson("enclosure", {"--net", "50", "--wall", "18"}));
}

struct BadAid {
    const char* name;
    std::vector<std::string> args;
    std::string named;  // what the one-line message must mention
};

void PrintTo(const BadAid& row, std::ostream* out) {
    *out << row.name;
}

class CliBadAid : public CliAids, public ::testing::WithParamInterface<BadAid> {};

TEST_P(CliBadAid, ExitWithTwoNameTheArgumentAndWriteNothing) {
    const BadAid& b = GetParam();
    const CliRun run = Cli(b.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const std::string who = "vantor-cli " + b.args.front();
    const std::size_t end = run.err.find('\n');
    ASSERT_NE(end, std::string::npos) << run.err;
    const std::string firstLine = run.err.substr(0, end);
    EXPECT_EQ(firstLine.rfind(who + ": ", 0), 0u) << run.err;
    EXPECT_NE(firstLine.find(b.named), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(end + 1), "Try '" + who + " --help' for more information.\n");
}

const std::vector<std::string> Fs = {"--fs", "30", "--qts", "0.4", "--vas", "50"};

std::vector<std::string> With(std::string command, std::vector<std::string> first,
                              std::vector<std::string> rest) {
    std::vector<std::string> args = {std::move(command)};
    args.insert(args.end(), first.begin(), first.end());
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadAid,
    ::testing::Values(
        BadAid{"AlignmentsOption", {"alignments", "--max-vb", "60"}, "--max-vb"},
        BadAid{"AlignmentsFormat", {"alignments", "--format", "xml"}, "--format 'xml'"},
        BadAid{"AlignmentsTwoFiles", {"alignments", "a.spk", "b.spk"}, "b.spk"},
        BadAid{"AlignmentsStrict", {"alignments", "--fs", "30Hz", "--strict"}, "--fs '30Hz'"},
        BadAid{"OptimiseNoMaxVb", With("optimise", Fs, {}), "--max-vb"},
        BadAid{"OptimiseMaxVbZero", With("optimise", Fs, {"--max-vb", "0"}), "--max-vb '0'"},
        BadAid{"OptimiseMaxVbSmall", With("optimise", Fs, {"--max-vb", "0.002"}),
               "--max-vb '0.002'"},
        BadAid{"OptimiseMaxVbMissingValue", With("optimise", Fs, {"--max-vb"}), "--max-vb"},
        BadAid{"OptimisePeakStrict",
               With("optimise", Fs, {"--max-vb", "60", "--peak", "1dB", "--strict"}),
               "--peak '1dB'"},
        BadAid{"OptimiseSealedValue", With("optimise", Fs, {"--max-vb", "60", "--sealed=yes"}),
               "--sealed=yes"},
        BadAid{"EnclosureNoNet", {"enclosure", "--wall", "18"}, "--net"},
        BadAid{"EnclosureNoWall", {"enclosure", "--net", "50"}, "--wall"},
        BadAid{"EnclosureNetZero", {"enclosure", "--net", "0", "--wall", "18"}, "--net '0'"},
        BadAid{
            "EnclosureWallNegative", {"enclosure", "--net", "50", "--wall", "-1"}, "--wall '-1'"},
        BadAid{"EnclosureWallZero", {"enclosure", "--net", "50", "--wall", "0"}, "--wall '0'"},
        BadAid{"EnclosureExtraNegative",
               {"enclosure", "--net", "50", "--wall", "18", "--extra", "-2"},
               "--extra '-2'"},
        BadAid{"EnclosureRatioTwoParts",
               {"enclosure", "--net", "50", "--wall", "18", "--ratio", "1:2"},
               "--ratio '1:2'"},
        BadAid{"EnclosureRatioFourParts",
               {"enclosure", "--net", "50", "--wall", "18", "--ratio", "1:2:3:4"},
               "--ratio '1:2:3:4'"},
        BadAid{"EnclosureRatioZero",
               {"enclosure", "--net", "50", "--wall", "18", "--ratio", "1:0:2"},
               "--ratio '1:0:2'"},
        BadAid{"EnclosureFile", {"enclosure", "box.spk", "--net", "50", "--wall", "18"}, "box.spk"},
        BadAid{"EnclosureDesignOption",
               {"enclosure", "--net", "50", "--wall", "18", "--fs", "30"},
               "--fs"},
        BadAid{"PortBoxNumber", {"port", "--box", "5", "--round", "50"}, "--box '5'"},
        BadAid{"PortRoundAndSlot",
               {"port", "--vb", "50", "--fb", "40", "--round", "50", "--slot", "10x10"},
               "give one of --round and --slot"},
        BadAid{"PortSlotAndRound",
               {"port", "--vb", "50", "--fb", "40", "--slot", "10x10", "--round", "50"},
               "give one of --round and --slot"},
        BadAid{"PortBoxSealed",
               {"port", "--box", "1=50,0", "--box", "1", "--round", "50"},
               "--box '1'"},
        BadAid{"PortBoxEmpty", {"port", "--box", "3", "--round", "50"}, "--box '3'"},
        BadAid{"PortBoxAndVolume",
               {"port", "--box", "1=50,40", "--box", "1", "--vb", "50", "--fb", "40"},
               "--box '1'"},
        BadAid{"PortVbWithoutFb", {"port", "--vb", "50", "--round", "50"}, "--vb"},
        BadAid{"PortFbWithoutVb", {"port", "--fb", "40", "--round", "50"}, "--fb"},
        BadAid{"PortVbZero", {"port", "--vb", "0", "--fb", "40", "--round", "50"}, "--vb '0'"},
        BadAid{"PortFbZero", {"port", "--vb", "50", "--fb", "0", "--round", "50"}, "--fb '0'"},
        BadAid{
            "PortRoundZero", {"port", "--vb", "50", "--fb", "40", "--round", "0"}, "--round '0'"},
        BadAid{"PortSlotOnePart",
               {"port", "--vb", "50", "--fb", "40", "--slot", "100"},
               "--slot '100'"},
        BadAid{"PortSlotZero",
               {"port", "--vb", "50", "--fb", "40", "--slot", "0x30"},
               "--slot '0x30'"},
        BadAid{"PortCountZero",
               {"port", "--vb", "50", "--fb", "40", "--round", "50", "--count", "0"},
               "--count '0'"},
        BadAid{"PortCountFraction",
               {"port", "--vb", "50", "--fb", "40", "--round", "50", "--count", "1.5"},
               "--count '1.5'"},
        BadAid{"PortEnds",
               {"port", "--vb", "50", "--fb", "40", "--round", "50", "--ends", "glued"},
               "--ends 'glued'"},
        BadAid{"PortNoBox", {"port", "--round", "50"}, "--box N or --vb and --fb"},
        BadAid{"PortNoDiameter", {"port", "--vb", "50", "--fb", "40"}, "--round"},
        BadAid{"PortStrict",
               {"port", "--vb", "50", "--fb", "40", "--round", "2in", "--strict"},
               "--round '2in'"}),
    [](const auto& row) { return std::string(row.param.name); });

// The readable output: each command's lines, and a refused file named as by the others.
TEST_F(CliAids, TextOutputIsTheDefault) {
    const std::string file = DriverFile();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // text each holds
    };
    const Case cases[] = {
        {{"alignments", file},
         {"Driver    fs 30 Hz   Qts 0.4   Vas 50 l\n", "\nQB3  ", "Quasi-Butterworth 3rd order\n",
          "\nKeele's Alignment  vented  54.1 ", "\nClosed Qtc 0.707   sealed  23.5      -  ",
          "Only for Qts above 0.405 (B4)\n"}},
        {{"optimise", file, "--max-vb", "60"},
         {"Limits    vented box up to 60.0 l, peak up to 1.00 dB\n", "Best box  Vb 60.0 l   fb "}},
        {{"optimise", file, "--max-vb", "60", "--sealed"}, {"fb 0 (closed)   f3 53.1 Hz"}},
        {{"enclosure", "--net", "50", "--wall", "18"},
         {"Inner     368.2 x 464.7 x 292.2 mm", "Outer     404.2 x 500.7 x 328.2 mm\n",
          "  2 x Front/back  404.2 x 500.7 mm\n", "  2 x Sides       292.2 x 500.7 mm\n",
          "  2 x Top/bottom  368.2 x 292.2 mm\n"}},
        {{"port", file},
         {"Box              box 2, 50 l, 40 Hz\n",
          "Port             1 x round, 50.8 mm, ends mixed\n", "Length           38.9 mm\n"}},
        {{"port", "--vb", "200", "--fb", "80", "--round", "150"},
         {"Warning          The port is too narrow for this box and tuning: choose a wider "
          "port\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (const std::string& line : c.lines) {
            EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        }
    }
    // A file that cannot be used: named as the other commands name it, exit 1.
    const std::string missing = File("none.spk");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"alignments", missing},
                                               {"optimise", missing, "--max-vb", "60"},
                                               {"port", missing, "--round", "50"}}) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vantor-cli: " + missing + ": No such file or directory\n");
    }
}

TEST_F(CliAids, EachCommandHasItsHelp) {
    for (const char* command : {"alignments", "optimise", "enclosure", "port"}) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"help", command}, {command, "--help"}}) {
            const CliRun run = Cli(args);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out.rfind(std::string("usage: vantor-cli ") + command + " ", 0), 0u)
                << run.out;
            EXPECT_EQ(run.err, "");
        }
    }
}

}  // namespace
}  // namespace vantor::cli
