// vantor-cli run as a user runs it: arguments in, JSON or text and an exit code out.
#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_run_fixture.h"
#include "core/alignment.h"
#include "core/design_state.h"
#include "support/sample_speaker_file.h"

namespace vantor::cli {
namespace {

float AsFloat(const json& value) {
    return static_cast<float>(value.get<double>());
}

// SW-12 with box 1 charted and box 2 33.33 l at 42.5 Hz; port box 2.
std::string GoldenFileBytes() {
    testing::SampleSpeakerFile sample;
    sample.manufacturer = "Acme, Inc.";
    sample.description = "12\" woofer";
    sample.qts = "0.4";
    sample.boxes = {{{"50.00", "0.00", true},
                     {"33.33", "42.50", false},
                     {"0.00", "0.00", false},
                     {"0.00", "0.00", false}}};
    return sample.Bytes();
}

const std::string GoldenFile = GoldenFileBytes();

TEST_F(CliTest, AnalyseGivesTheAlignmentsOfAFs30Qts04Vas100Driver) {
    const json out = Analyse({"--fs", "30", "--qts", ".4", "--vas", "100"});
    EXPECT_EQ(out["driver"]["qts_text"], "0.4");
    EXPECT_EQ(AsFloat(out["driver"]["qts"]), 0.4f);
    EXPECT_EQ(out["check"]["usable"], true);
    EXPECT_EQ(out["keele"]["vb_text"], "Vb :   108.1");
    EXPECT_EQ(out["keele"]["fb_text"], "fb :   29.26");
    EXPECT_EQ(out["dovan"]["vb_text"], "Vb :   280.6");
    EXPECT_EQ(out["dovan"]["fb_text"], "fb :   23.00");
    // The numbers are the stored floats exactly.
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 100.0f;
    core::ComputeAlignments(state);
    EXPECT_EQ(AsFloat(out["keele"]["vb"]), state.Vb(core::KeeleBox));
    EXPECT_EQ(AsFloat(out["keele"]["fb"]), state.fb(core::KeeleBox));
    EXPECT_EQ(AsFloat(out["dovan"]["vb"]), state.Vb(core::DovanBox));
    EXPECT_EQ(AsFloat(out["dovan"]["fb"]), state.fb(core::DovanBox));
    EXPECT_TRUE(out["file"].is_null());
    ASSERT_EQ(out["boxes"].size(), 6u);
    EXPECT_EQ(out["boxes"][4]["evaluated"], true);  // slot 5 is evaluated, though not charted
    EXPECT_EQ(out["boxes"][4]["shown"], false);
}

TEST_F(CliTest, AnalyseEvaluatesTheSealedExample) {
    const json out =
        Analyse({"--fs", "30", "--qts", "0.5", "--vas", "50", "--box", "1=50,0,show", "--samples"});
    const json& box1 = out["boxes"][0];
    EXPECT_EQ(box1["slot"], 1);
    EXPECT_EQ(box1["shown"], true);
    EXPECT_EQ(box1["evaluated"], true);
    EXPECT_EQ(box1["f3_text"], "f3 :    42.5 Hz");
    EXPECT_NEAR(box1["f3"].get<double>(), 42.49, 0.01);
    ASSERT_EQ(box1["samples"].size(), 125u);
    EXPECT_EQ(AsFloat(box1["samples"][0][0]), 10.0f);
    const json& box2 = out["boxes"][1];
    EXPECT_EQ(box2["evaluated"], false);
    EXPECT_TRUE(box2["f3"].is_null());
    EXPECT_EQ(box2["f3_text"], "f3 : ");
    EXPECT_TRUE(box2["samples"].empty());
}

TEST_F(CliTest, AnalyseEvaluatesHiddenBoxesAndSizesThePort) {
    const json out = Analyse({"--fs", "30", "--qts", "0.4", "--vas", "100", "--box", "2=50,40,hide",
                              "--port-box", "2", "--port-dia", "50.8 mm, 2'"});
    EXPECT_EQ(out["boxes"][1]["shown"], false);
    EXPECT_EQ(out["boxes"][1]["evaluated"], true);
    EXPECT_EQ(out["port"]["box"], 2);
    EXPECT_EQ(out["port"]["diameter_text"], "50.8 mm, 2'");
    EXPECT_EQ(out["port"]["repeat_data"], " 50 Ltrs, 40 Hz");
    EXPECT_EQ(out["port"]["port_length_text"].get<std::string>().rfind("Pl = ", 0), 0u);
}

TEST_F(CliTest, AnalyseNamesTheUnusableParameters) {
    const json out = Analyse({"--qts", "0.4"});
    EXPECT_EQ(out["check"]["usable"], false);
    EXPECT_EQ(out["check"]["failing"], json({"Vas", "fs"}));
    EXPECT_TRUE(out["keele"]["vb_text"].is_null());
    EXPECT_EQ(out["boxes"][0]["evaluated"], false);
}

TEST_F(CliTest, AnalyseAsTextShowsTheSameTexts) {
    const CliRun run = Cli({"analyse", "--fs", "30", "--qts", "0.4", "--vas", "100", "--box",
                            "1=50,0", "--format", "text"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"Vb :   108.1", "fb :   29.26", "Vb :   280.6", "fb :   23.00"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
    }
}

TEST_F(CliTest, AnalyseLoadsAFileLikeTheProgramAndAppliesOptionsOnTop) {
    const std::string path = File("woofer.spk");
    std::string bytes = GoldenFile;
    bytes.replace(bytes.find("\r\n0.4\r\n"), 7, "\r\n.4\r\n");  // as typed, not committed
    WriteAll(path, bytes);
    const json out = Analyse({path, "--vas", "50"});
    EXPECT_EQ(out["file"]["path"], path);
    EXPECT_EQ(out["file"]["model"], "SW-12");
    EXPECT_EQ(out["file"]["manufacturer"], "Acme, Inc.");
    EXPECT_EQ(out["file"]["description"], "12\" woofer");
    EXPECT_EQ(out["file"]["serial"], "A-001");
    EXPECT_EQ(out["driver"]["qts_text"], "0.4");
    EXPECT_EQ(out["driver"]["vas_text"], "50");
    EXPECT_EQ(AsFloat(out["boxes"][1]["vb"]), 33.33f);
    EXPECT_EQ(out["boxes"][0]["shown"], true);
    EXPECT_EQ(out["port"]["box"], 2);
    EXPECT_EQ(out["port"]["diameter_text"], "50.8 mm, 2'");
}

struct BadFile {
    const char* name;
    std::string bytes;      // written to the file unless the case is about its absence
    std::string pathInDir;  // where the command looks
    std::string message;    // expected stderr; "%" stands for the path
};

void PrintTo(const BadFile& row, std::ostream* out) {
    *out << row.name;
}

class CliBadFile : public CliTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(CliBadFile, RefusesWithOneLineThatNamesTheFileAndNoOutput) {
    const BadFile& b = GetParam();
    if (!b.bytes.empty()) {
        WriteAll(File("bad.spk"), b.bytes);
    }
    if (b.pathInDir == "dir.spk") {
        fs::create_directory(File("dir.spk"));
    }
    const std::string path = File(b.pathInDir);
    std::string message = b.message;
    if (const auto at = message.find('%'); at != std::string::npos) {
        message.replace(at, 1, path);
    }
    for (const char* command : {"analyse", "save", "response"}) {
        const std::vector<std::string> args =
            std::string(command) == "save"
                ? std::vector<std::string>{"save", File("out.spk"), path, "--fs", "30"}
                : std::vector<std::string>{command, path, "--fs", "30"};
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_EQ(run.err, message + "\n") << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_FALSE(fs::exists(File("out.spk"))) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadFile,
    ::testing::Values(
        BadFile{"Missing", "", "none.spk", "vantor-cli: %: No such file or directory"},
        BadFile{"MissingDirectory", "", "gone/none.spk",
                "vantor-cli: %: No such file or directory"},
        BadFile{"Directory", "", "dir.spk", "vantor-cli: %: Is a directory"},
        BadFile{"LowerCaseHeader", "vantor 2.0\r\n", "bad.spk",
                "vantor-cli: %: not a Vantor speaker file"},
        BadFile{"ShortHeader", "Vant\r\n", "bad.spk", "vantor-cli: %: not a Vantor speaker file"},
        BadFile{"Short", GoldenFile.substr(0, GoldenFile.find("Dummy Line 33")), "bad.spk",
                "vantor-cli: %: not a Vantor speaker file (it ends too early)"},
        BadFile{"HeaderOnly", "Vantor 2.0\r\n", "bad.spk",
                "vantor-cli: %: not a Vantor speaker file (it ends too early)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliTest, SaveWritesTheFormatByteForByte) {
    const std::string path = File("woofer.spk");
    const CliRun run = Cli({"save",           path,         "--model",       "SW-12",
                            "--manufacturer", "Acme, Inc.", "--description", "12\" woofer",
                            "--serial",       "A-001",      "--fs",          "30",
                            "--qts",          ".4",         "--vas",         "100",
                            "--box",          "1=50,0",     "--box",         "2=33.3333,42.5,hide",
                            "--port-box",     "2",          "--port-dia",    "50.8 mm, 2'"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadAll(path), GoldenFile);
    // Saving the loaded file again gives the same bytes.
    const std::string again = File("again.spk");
    EXPECT_EQ(Cli({"save", again, path}).exitCode, 0);
    EXPECT_EQ(ReadAll(again), GoldenFile);
    // "-" writes the same bytes to standard output.
    const CliRun out = Cli({"save", "-", path});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, GoldenFile);
}

TEST_F(CliTest, SaveKeepsALoadedFilesPortBoxWhenTheLineIsEmpty) {
    const std::string in = File("in.spk");
    WriteAll(in, GoldenFile);
    const std::string out = File("out.spk");
    EXPECT_EQ(Cli({"save", out, in, "--port-box", "0", "--serial", "B-2"}).exitCode, 0);
    const json loaded = Analyse({out});
    EXPECT_EQ(loaded["port"]["box"], 0);
    EXPECT_EQ(loaded["file"]["serial"], "B-2");
}

struct WriteFailure {
    const char* name;
    std::vector<std::string> extra;
    std::string target;  // in the scratch directory
    std::string message;
};

void PrintTo(const WriteFailure& row, std::ostream* out) {
    *out << row.name;
}

class CliWriteFailure : public CliTest, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(CliWriteFailure, ExitsWithThreeAndKeepsTheOldFile) {
    const WriteFailure& w = GetParam();
    const std::string target = File(w.target);
    if (w.target == "old.spk") {
        WriteAll(target, GoldenFile);
    }
    std::vector<std::string> args = {"save", target};
    args.insert(args.end(), w.extra.begin(), w.extra.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 3);
    std::string message = w.message;
    message.replace(message.find('%'), 1, target);
    EXPECT_EQ(run.err, message + "\n");
    if (w.target == "old.spk") {
        EXPECT_EQ(ReadAll(target), GoldenFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliWriteFailure,
    ::testing::Values(
        WriteFailure{
            "MissingDirectory", {}, "gone/new.spk", "vantor-cli: %: No such file or directory"},
        WriteFailure{"TargetIsDirectory", {}, ".", "vantor-cli: %: Is a directory"},
        WriteFailure{
            "NameTooLong", {}, std::string(252, 'w') + ".spk", "vantor-cli: %: File name too long"},
        WriteFailure{"UnstorableCharacter",
                     {"--model", "Woofer \u2713"},
                     "old.spk",
                     "vantor-cli: %: The model text holds the character \"\u2713\", which a "
                     "speaker file cannot store."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliTest, SaveTakesEveryNameTheFileSystemTakes) {
    for (const std::size_t length : {240u, 250u, 255u}) {
        const std::string target = File(std::string(length - 4, 'w') + ".spk");
        const CliRun run = Cli({"save", target, "--fs", "30", "--qts", "0.4", "--vas", "50"});
        EXPECT_EQ(run.exitCode, 0) << length << ": " << run.err;
        EXPECT_EQ(ReadAll(target).substr(0, 12), "Vantor 2.0\r\n") << length;
    }
}

TEST_F(CliTest, PreviewShowsThreeLinesOrTheRejection) {
    const std::string good = File("good.spk");
    WriteAll(good, GoldenFile.substr(0, GoldenFile.find("A-001")));  // four lines are enough
    CliRun run = Cli({"preview", good});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "SW-12\nAcme, Inc.\n12\" woofer\n");
    WriteAll(File("bad.spk"), "VANTOR 2.0\r\nx\r\ny\r\nz\r\n");
    WriteAll(File("short.spk"), "Vantor 2.0\r\nx\r\n");
    fs::create_directory(File("dir.spk"));
    const std::pair<std::string, std::string> refusals[] = {
        {"bad.spk", "not a Vantor speaker file"},
        {"short.spk", "not a Vantor speaker file (it ends too early)"},
        {"none.spk", "No such file or directory"},
        {"dir.spk", "Is a directory"}};
    for (const auto& [name, reason] : refusals) {
        run = Cli({"preview", File(name)});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err, "vantor-cli: " + File(name) + ": " + reason + "\n");
    }
}

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    std::string named;  // what the one-line message must mention
    std::string help;   // the command whose --help the second line points to
};

void PrintTo(const BadArguments& row, std::ostream* out) {
    *out << row.name;
}

class CliBadArguments : public CliTest, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(CliBadArguments, ExitWithTwoNameTheArgumentAndPointToTheHelp) {
    const CliRun run = Cli(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    const std::size_t end = run.err.find('\n');
    ASSERT_NE(end, std::string::npos) << run.err;
    const std::string firstLine = run.err.substr(0, end);
    EXPECT_EQ(firstLine.rfind(GetParam().help + ": ", 0), 0u) << run.err;
    EXPECT_NE(firstLine.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(end + 1),
              "Try '" + GetParam().help + " --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliBadArguments,
    ::testing::Values(
        BadArguments{"NoCommand", {}, "no command", "vantor-cli"},
        BadArguments{"UnknownCommand", {"frobnicate"}, "frobnicate", "vantor-cli"},
        BadArguments{"UnknownHelpTopic", {"help", "frobnicate"}, "frobnicate", "vantor-cli"},
        BadArguments{"UnknownOption", {"analyse", "--bogus"}, "--bogus", "vantor-cli analyse"},
        BadArguments{"MissingValue", {"analyse", "--fs"}, "--fs", "vantor-cli analyse"},
        BadArguments{
            "BoxSlot", {"analyse", "--box", "5=1,2"}, "--box '5=1,2'", "vantor-cli analyse"},
        BadArguments{"BoxFlag",
                     {"analyse", "--box=1=1,2,maybe"},
                     "--box '1=1,2,maybe'",
                     "vantor-cli analyse"},
        BadArguments{
            "PortBox", {"analyse", "--port-box", "7"}, "--port-box '7'", "vantor-cli analyse"},
        BadArguments{
            "Format", {"analyse", "--format", "xml"}, "--format 'xml'", "vantor-cli analyse"},
        BadArguments{"TwoFiles", {"analyse", "a.spk", "b.spk"}, "b.spk", "vantor-cli analyse"},
        BadArguments{"SaveWithoutTarget", {"save", "--fs", "30"}, "OUT.spk", "vantor-cli save"},
        BadArguments{"PreviewWithoutFile", {"preview"}, "FILE.spk", "vantor-cli preview"},
        BadArguments{"StrictParameter",
                     {"analyse", "--fs", "abc", "--strict"},
                     "--fs 'abc' is not a number",
                     "vantor-cli analyse"},
        BadArguments{"StrictBoxVolume",
                     {"save", "out.spk", "--strict", "--box", "1=abc,2"},
                     "--box '1=abc,2': the volume 'abc' is not a number",
                     "vantor-cli save"},
        BadArguments{"StrictResponse",
                     {"response", "--strict", "--qts", "0.4x"},
                     "--qts '0.4x' is not a number",
                     "vantor-cli response"}),
    [](const auto& row) { return std::string(row.param.name); });

struct NumberNote {
    const char* name;
    std::vector<std::string> args;
    std::string note;  // stderr without --strict; empty: the text is wholly a number
    std::string driverField;
    std::string driverText;  // what the field holds afterwards
};

void PrintTo(const NumberNote& row, std::ostream* out) {
    *out << row.name;
}

class CliNumberNote : public CliTest, public ::testing::WithParamInterface<NumberNote> {};

// A number option is committed as the main window commits its field; a text that is
// not wholly a number says what it reads as, and --strict refuses it.
TEST_P(CliNumberNote, CommitsLikeTheFieldAndSaysSoOrRefusesWhenStrict) {
    const NumberNote& n = GetParam();
    std::vector<std::string> args = {"analyse"};
    args.insert(args.end(), n.args.begin(), n.args.end());
    CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, n.note);
    const json out = json::parse(run.out);
    if (!n.driverField.empty()) {
        EXPECT_EQ(out["driver"][n.driverField], n.driverText);
    }
    args.push_back("--strict");
    run = Cli(args);
    if (n.note.empty()) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("is not a number"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliNumberNote,
    ::testing::Values(
        NumberNote{"Word", {"--fs", "abc"}, "vantor-cli: --fs 'abc' reads as 0\n", "fs_text", "0"},
        NumberNote{"Empty", {"--vas", ""}, "vantor-cli: --vas '' reads as 0\n", "vas_text", "0"},
        NumberNote{
            "Unit", {"--qts", ".4x"}, "vantor-cli: --qts '.4x' reads as 0.4\n", "qts_text", "0.4"},
        NumberNote{"LoneExponentLetter",
                   {"--fs=30E"},
                   "vantor-cli: --fs '30E' reads as 30\n",
                   "fs_text",
                   "30"},
        NumberNote{"BoxVolume",
                   {"--box", "1=abc,2"},
                   "vantor-cli: --box '1=abc,2': the volume 'abc' reads as 0\n",
                   "",
                   ""},
        NumberNote{"BoxTuning",
                   {"--box", "2=30,35Hz,hide"},
                   "vantor-cli: --box '2=30,35Hz,hide': the tuning '35Hz' reads as 35\n",
                   "",
                   ""},
        NumberNote{"TwoNotes",
                   {"--fs", "x", "--vas", "50l"},
                   "vantor-cli: --fs 'x' reads as 0\nvantor-cli: --vas '50l' reads as 50\n",
                   "vas_text",
                   "50"},
        NumberNote{"Blanks", {"--fs", " 3 0 "}, "", "fs_text", "30"},
        NumberNote{"Exponent", {"--vas", "1e2"}, "", "vas_text", "100"},
        NumberNote{"Hexadecimal", {"--fs", "&H1F"}, "", "fs_text", "31"},
        NumberNote{"AboveTheFieldMaximum", {"--fs", "40000"}, "", "fs_text", "32767"},
        NumberNote{"LaterOptionWins", {"--fs", "abc", "--fs", "30"}, "", "fs_text", "30"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliTest, VersionGoesToStdout) {
    const CliRun run = Cli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string("vantor-cli ") + VANTOR_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

// The manual page describes every command that the overview lists.
TEST_F(CliTest, ManualPageListsEveryCommand) {
    const CliRun run = Cli({"--help"});
    ASSERT_EQ(run.exitCode, 0);
    const std::string manual = ReadAll(VANTOR_CLI_MANUAL);
    const std::size_t commands = manual.find(".SH COMMANDS\n");
    ASSERT_NE(commands, std::string::npos);
    const std::string section =
        manual.substr(commands, manual.find(".SH ", commands + 1) - commands);
    std::istringstream overview(run.out.substr(run.out.find("Commands:\n")));
    std::string line;
    std::getline(overview, line);
    int listed = 0;
    while (std::getline(overview, line) && line.rfind("  ", 0) == 0) {
        if (line.rfind("   ", 0) == 0) {
            continue;  // the summary of a long name, on the line under it
        }
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(section.find(".TP\n.B " + name + "\n"), std::string::npos) << name;
        ++listed;
    }
    EXPECT_GE(listed, 4);
    EXPECT_NE(manual.find("\\-\\-version"), std::string::npos);
    EXPECT_NE(manual.find("\\-\\-strict"), std::string::npos);
}

// The manual page as text: the escapes of its hyphens and fonts taken out.
std::string ManualText(const std::string& manual) {
    std::string text;
    for (std::size_t i = 0; i < manual.size(); ++i) {
        if (manual[i] == '\\' && i + 1 < manual.size() && manual[i + 1] == '-') {
            continue;
        }
        if (manual.compare(i, 2, "\\f") == 0 && i + 2 < manual.size()) {
            i += 2;
            continue;
        }
        text.push_back(manual[i]);
    }
    return text;
}

// The long options a command's help lists on its option lines ("  --fs TEXT, ...").
std::vector<std::string> HelpOptions(const std::string& help) {
    std::vector<std::string> options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  -", 0) != 0) {
            continue;
        }
        for (std::size_t at = line.find("--"); at != std::string::npos;
             at = line.find("--", at + 2)) {
            std::size_t end = at + 2;
            while (end < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-')) {
                ++end;
            }
            options.push_back(line.substr(at, end - at));
            at = end - 2;
        }
    }
    return options;
}

// The drawing commands: their help offers the measurement, and the manual page
// describes every option their help lists, in the commands from their entry on or among
// the design options.
TEST_F(CliTest, ManualPageDescribesTheOptionsOfTheDrawingCommands) {
    if (Cli({"--help"}).out.find("  graph ") == std::string::npos) {
        GTEST_SKIP() << "built without the drawing commands";
    }
    const std::string manual = ManualText(ReadAll(VANTOR_CLI_MANUAL));
    const std::size_t commands = manual.find(".SH COMMANDS\n");
    const std::size_t designOptions = manual.find(".SH DESIGN OPTIONS\n");
    ASSERT_NE(commands, std::string::npos);
    ASSERT_NE(designOptions, std::string::npos);
    const std::string designSection =
        manual.substr(designOptions, manual.find(".SH ", designOptions + 1) - designOptions);
    for (const std::string command : {"graph", "report"}) {
        SCOPED_TRACE(command);
        const CliRun help = Cli({command, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("[--measurement FILE [--match-hz F] [--match-box N]]"),
                  std::string::npos)
            << help.out;
        const std::vector<std::string> options = HelpOptions(help.out);
        for (const char* measurement : {"--measurement", "--match-hz", "--match-box"}) {
            EXPECT_NE(std::find(options.begin(), options.end(), measurement), options.end())
                << measurement;
        }
        const std::size_t entry = manual.find(".TP\n.B " + command + "\n", commands);
        ASSERT_NE(entry, std::string::npos);
        const std::string commandText = manual.substr(entry, designOptions - entry);
        EXPECT_GE(options.size(), 20u);
        for (const std::string& option : options) {
            EXPECT_TRUE(commandText.find(option) != std::string::npos ||
                        designSection.find(option) != std::string::npos)
                << option;
        }
    }
}

// Every command reads "--" as the end of its options: a file may be named "--odd.spk".
struct EndOfOptions {
    const char* name;
    std::vector<std::string> args;
    bool draws = false;  // carried out by the drawing helper
};

void PrintTo(const EndOfOptions& row, std::ostream* out) {
    *out << row.name;
}

class CliEndOfOptions : public CliTest, public ::testing::WithParamInterface<EndOfOptions> {};

TEST_P(CliEndOfOptions, NamesAFileThatLooksLikeAnOption) {
    if (GetParam().draws && Cli({"--help"}).out.find("  graph ") == std::string::npos) {
        GTEST_SKIP() << "built without the drawing commands";
    }
    const CliRun saved =
        Cli({"save", File("--odd.spk"), "--fs", "30", "--qts", "0.4", "--vas", "50", "--box",
             "1=54.2,29.2", "--port-box", "1", "--port-dia", "100"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    workingDirectory = dir;
    const CliRun run = Cli(GetParam().args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    if (GetParam().args.front() == "save") {
        EXPECT_EQ(ReadAll(File("--copy.spk")), ReadAll(File("--odd.spk")));
    } else if (GetParam().args.front() != "report") {
        EXPECT_FALSE(run.out.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliEndOfOptions,
    ::testing::Values(
        EndOfOptions{"Analyse", {"analyse", "--", "--odd.spk"}},
        EndOfOptions{"AnalyseSeveral",
                     {"analyse", "--format", "csv", "--", "--odd.spk", "--odd.spk"}},
        EndOfOptions{"Save", {"save", "--", "--copy.spk", "--odd.spk"}},
        EndOfOptions{"Preview", {"preview", "--", "--odd.spk"}},
        EndOfOptions{"Response", {"response", "--", "--odd.spk"}},
        EndOfOptions{"Alignments", {"alignments", "--", "--odd.spk"}},
        EndOfOptions{"Optimise", {"optimise", "--max-vb", "60", "--", "--odd.spk"}},
        EndOfOptions{"Port", {"port", "--box", "1", "--", "--odd.spk"}},
        EndOfOptions{"Export", {"export", "--box", "1", "--frd", "-", "--", "--odd.spk"}},
        EndOfOptions{"EnclosureNothingAfter", {"enclosure", "--net", "50", "--wall", "18", "--"}},
        EndOfOptions{"Graph", {"graph", "-o", "-", "--format", "svg", "--", "--odd.spk"}, true},
        EndOfOptions{"Report", {"report", "-o", "out.pdf", "--", "--odd.spk"}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliTest, AfterTheEndOfOptionsEvenHelpIsAFileName) {
    CliRun run = Cli({"analyse", "--", "--help"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vantor-cli: --help: No such file or directory\n");
    run = Cli({"enclosure", "--net", "50", "--", "--wall", "18"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unexpected argument '--wall'"), std::string::npos) << run.err;
}

TEST_F(CliTest, ExitCodesAreDocumentedInTheHelpTheManualAndTheReadme) {
    const std::string help = Cli({"--help"}).out;
    const std::string manual = ReadAll(VANTOR_CLI_MANUAL);
    const std::size_t status = manual.find(".SH EXIT STATUS\n");
    ASSERT_NE(status, std::string::npos);
    const std::string section = manual.substr(status, manual.find(".SH ", status + 1) - status);
    for (const char* code : {"0", "1", "2", "3", "4"}) {
        EXPECT_NE(section.find(std::string(".TP\n") + code + "\n"), std::string::npos) << code;
        EXPECT_NE(help.find(std::string(" ") + code + " "), std::string::npos) << code;
    }
    EXPECT_NE(help.find("4 a fault of vantor-cli itself"), std::string::npos) << help;

    // The README's sentence, its line breaks read as blanks.
    std::string readme = ReadAll(VANTOR_README);
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    const std::size_t codes = readme.find("Exit codes: ");
    ASSERT_NE(codes, std::string::npos);
    const std::string sentence = readme.substr(codes, readme.find(". ", codes) - codes);
    for (const char* meaning :
         {"0 success", "1 rejected or unreadable file", "2 bad arguments",
          "3 the file could not be written", "4 a fault of vantor-cli itself"}) {
        EXPECT_NE(sentence.find(meaning), std::string::npos) << meaning << " in: " << sentence;
    }
}

TEST_F(CliTest, HelpGoesToStdoutWithExitZero) {
    std::vector<std::vector<std::string>> calls = {
        {"--help"}, {"help", "save"}, {"analyse", "--help"}};
    // The drawing commands' help comes from the helper that carries them out.
    if (Cli({"--help"}).out.find("  graph ") != std::string::npos) {
        calls.push_back({"help", "graph"});
        calls.push_back({"report", "--help"});
    }
    for (const std::vector<std::string>& args : calls) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 0);
        const std::string topic = args.size() == 1    ? "COMMAND"
                                  : args[0] == "help" ? args[1]
                                                      : args[0];
        EXPECT_EQ(run.out.rfind("usage: vantor-cli " + topic, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// The calculations and the files need no toolkit: the program loads none of its
// libraries, whatever it links against indirectly.
TEST_F(CliTest, LoadsNoToolkitLibrary) {
    FILE* pipe = ::popen(("ldd '" + std::string(VANTOR_CLI_PATH) + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        libraries += buffer.data();
    }
    ASSERT_EQ(::pclose(pipe), 0) << libraries;
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
}

// A copy of the program without its helper still calculates, and says what is missing
// when asked to draw.
TEST_F(CliTest, WithoutTheDrawingHelperTheOtherCommandsWork) {
    if (Cli({"--help"}).out.find("  graph ") == std::string::npos) {
        GTEST_SKIP() << "built without the drawing commands";
    }
    fs::create_directories(dir / "bin");
    const fs::path copy = dir / "bin" / "vantor-cli";
    fs::copy_file(VANTOR_CLI_PATH, copy);
    CliRun run = CliAt(copy.string(), {"analyse", "--fs", "30", "--format", "text"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run = CliAt(copy.string(), {"graph", "-o", "-", "--format", "svg"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("the drawing helper is missing"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vantor::cli
