// vantor-cli's driver library commands run as a user runs them: drivers, driver-import
// and optimise --library, their output, exit codes and the files they leave.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_library.h"
#include "cli_run_fixture.h"

namespace vantor::cli {
namespace {

using files::TypedValueText;

// Fixture for the tests that need a driver library on disk. It adds a "drivers" folder to the
// scratch directory of CliTest and fills it through the program's own save command, so the listing
// and ranking tests read files in the form the program itself writes.
class CliLibrary : public CliTest {
protected:
    void SetUp() override {
        // This override replaces the base version, so the base has to be called by hand, and
        // first: the library path is built from the base's dir.
        CliTest::SetUp();
        library = dir / "drivers";
        // create_directory makes one level only, so dir has to exist by now. The folder starts
        // empty, and tests that need drivers add them.
        fs::create_directory(library);
    }

    // Saves a driver into the library folder with save's options.
    void SaveDriver(const std::string& name, const std::vector<std::string>& options) const {
        std::vector<std::string> args = {"save", (library / name).string()};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun run = Cli(args);
        // A fatal assertion leaves only the function it stands in. When a save fails the test is
        // marked as failed, but the calling test runs on with that driver absent from the folder.
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // Two drivers, one with its details, and three files that are no drivers.
    void FillLibrary() const {
        // The comma in the description makes the CSV writer quote that field. Qes is no column of
        // the listing; it is given so that the ebp column has a value: fs / Qes = 30 / 0.5 = 60.
        SaveDriver("woofer.spk", {"--model",        "W12",
                                  "--manufacturer", "Acme Audio",
                                  "--description",  "12 inch, paper cone",
                                  "--fs",           "30",
                                  "--qts",          "0.4",
                                  "--vas",          "50",
                                  "--re",           "6.4",
                                  "--sd",           "506.7",
                                  "--xmax",         "8.5",
                                  "--pe",           "250",
                                  "--qes",          "0.5"});
        // Only fs, Qts and Vas are given, so this driver stands for missing values: null in JSON,
        // an empty field in CSV, and last when sorting by such a column.
        SaveDriver("mid.spk", {"--model", "M6", "--manufacturer", "Zed", "--fs", "45", "--qts",
                               "0.35", "--vas", "12"});
        // A listing must report notes.txt and empty.spk as unreadable, so the file extension does
        // not decide what is looked at. The name with a leading dot must show up in neither list.
        WriteAll((library / "notes.txt").string(), "fs 30 Hz\n");
        WriteAll((library / "empty.spk").string(), "");
        WriteAll((library / ".hidden.spk").string(), "not listed");
    }

    // The vector is taken by value, so the words put in front here leave the caller's list as it
    // was. Tests that must run without --library call Cli directly instead.
    CliRun Drivers(std::vector<std::string> args) const {
        args.insert(args.begin(), {"drivers", "--library", library.string()});
        return Cli(args);
    }

    fs::path library;
};

// The values are compared as parsed JSON, where spacing and key order do not count. The order of
// the keys is therefore checked on its own further down.
TEST_F(CliLibrary, DriversGivesEveryDriverAndEveryUnreadableFileAsJson) {
    FillLibrary();
    const CliRun run = Drivers({"--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The unreadable files are part of the JSON, so nothing about them goes to stderr and the exit
    // code stays 0. The CSV form differs here.
    EXPECT_EQ(run.err, "");
    const json out = json::parse(run.out);
    // JSON arrays compare element by element, so this also fixes the order of the rows: mid.spk
    // before woofer.spk and empty.spk before notes.txt, although they were saved in another order.
    const json expected = json::parse(R"({
        "drivers": [
          {"file": "mid.spk", "model": "M6", "manufacturer": "Zed", "description": "",
           "fs": 45, "qts": 0.35, "vas": 12, "re": null, "sd": null, "xmax": null,
           "pe": null, "ebp": null},
          {"file": "woofer.spk", "model": "W12", "manufacturer": "Acme Audio",
           "description": "12 inch, paper cone", "fs": 30, "qts": 0.4, "vas": 50,
           "re": 6.4, "sd": 506.7, "xmax": 8.5, "pe": 250, "ebp": 60}
        ],
        "unreadable": [
          {"file": "empty.spk", "reason": "REASON"},
          {"file": "notes.txt", "reason": "REASON"}
        ]})");
    // The wording of the reasons is left open: each one must hold some text and is then replaced
    // by a fixed word. This is done on a copy, since the real reasons are still needed for the
    // last check.
    json withoutReasons = out;
    for (json& file : withoutReasons["unreadable"]) {
        EXPECT_FALSE(file["reason"].get<std::string>().empty());
        file["reason"] = "REASON";
    }
    EXPECT_EQ(withoutReasons, expected) << out.dump(2);
    // The keys in their order.
    std::vector<std::string> keys;
    // The plain json type keeps object keys sorted by name and so loses the order in which they
    // were written. ordered_json keeps that order, which is why the output is parsed a second
    // time.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(run.out);
    for (const auto& item : ordered["drivers"][0].items()) {
        keys.push_back(item.key());
    }
    // The keys come from mid.spk, which lacks five of the values. A missing value thus keeps its
    // key and its place instead of being dropped.
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "model", "manufacturer", "description", "fs",
                                              "qts", "vas", "re", "sd", "xmax", "pe", "ebp"}));
    // Index 1 is notes.txt, which has content but is no speaker file. Its reason has to name the
    // program whose files are expected.
    EXPECT_NE(out["unreadable"][1]["reason"].get<std::string>().find("Vantor"), std::string::npos);
}

TEST_F(CliLibrary, DriversFiltersAndSortsAsTheLibraryWindowDoes) {
    FillLibrary();
    // The third driver spells its manufacturer in capitals, to tell a search that ignores case
    // from one that does not. Its fs of 22 and Vas of 150 lie outside the range of the other two,
    // so each numeric sort has a clear order.
    SaveDriver("sub.spk", {"--model", "S15", "--manufacturer", "ACME", "--fs", "22", "--qts",
                           "0.45", "--vas", "150"});
    // Runs drivers with the given options and returns just the file names, in the order listed. It
    // uses EXPECT because a fatal assertion returns without a value, which does not compile in a
    // function that returns a vector.
    const auto files = [this](const std::vector<std::string>& args) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--format", "json"});
        const CliRun run = Drivers(all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> names;
        const json out = json::parse(run.out);
        for (const json& driver : out["drivers"]) {
            names.push_back(driver["file"]);
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(files({}), (Names{"mid.spk", "sub.spk", "woofer.spk"}));
    // The search ignores case and takes part of a field: "acme" finds both "ACME" and "Acme
    // Audio". The next line shows that the description is searched too, where "PAPER" finds "paper
    // cone".
    EXPECT_EQ(files({"--search", "acme"}), (Names{"sub.spk", "woofer.spk"}));
    EXPECT_EQ(files({"--search", "PAPER"}), (Names{"woofer.spk"}));
    // Both limits are inclusive: 22 and 30 are exactly the fs of sub.spk and woofer.spk, and both
    // stay. Only mid.spk with 45 drops out.
    EXPECT_EQ(files({"--fs-min", "22", "--fs-max", "30"}), (Names{"sub.spk", "woofer.spk"}));
    // Several limits must hold together. The Qts limit drops sub.spk with 0.45 and keeps
    // woofer.spk at exactly 0.4; mid.spk sits exactly on the Vas limit of 12 and stays.
    EXPECT_EQ(files({"--qts-max", "0.4", "--vas-min", "12"}), (Names{"mid.spk", "woofer.spk"}));
    EXPECT_EQ(files({"--sort", "vas"}), (Names{"mid.spk", "woofer.spk", "sub.spk"}));
    // The fs values fall from 45 over 30 to 22.
    EXPECT_EQ(files({"--sort", "fs", "--descending"}), (Names{"mid.spk", "woofer.spk", "sub.spk"}));
    // A missing value last either way.
    EXPECT_EQ(files({"--sort", "re", "--descending"}), (Names{"woofer.spk", "mid.spk", "sub.spk"}));
    // ACME comes before Acme Audio and that before Zed, which is not the order of the file names
    // or models, so the chosen column has to decide.
    EXPECT_EQ(files({"--sort", "manufacturer"}), (Names{"sub.spk", "woofer.spk", "mid.spk"}));
}

TEST_F(CliLibrary, DriversAsCsvAndAsText) {
    FillLibrary();
    CliRun run = Drivers({"--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Rows end in CRLF, the field with a comma stands in quotes, and a missing value leaves its
    // field empty. The mid.spk row ends in five commas for re, sd, xmax, pe and ebp, so each row
    // keeps twelve fields.
    EXPECT_EQ(
        run.out,
        "file,model,manufacturer,description,fs,qts,vas,re,sd,xmax,pe,ebp\r\n"
        "mid.spk,M6,Zed,,45,0.35,12,,,,,\r\n"
        "woofer.spk,W12,Acme Audio,\"12 inch, paper cone\",30,0.4,50,6.4,506.7,8.5,250,60\r\n");
    // The CSV table has no place for unreadable files, so they go to stderr, here with the full
    // path, and stdout stays a table another program can read. The run still counts as a success.
    EXPECT_NE(run.err.find((library / "empty.spk").string() + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((library / "notes.txt").string() + ": "), std::string::npos) << run.err;

    // Without --format the listing is plain text.
    run = Drivers({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the text starts with "Model ". The other tests use the same form for prefixes.
    EXPECT_EQ(run.out.rfind("Model ", 0), 0u) << run.out;
    // The model column takes seven characters here, so "W12" is followed by four spaces.
    EXPECT_NE(run.out.find("W12    Acme Audio"), std::string::npos) << run.out;
    // The count covers the drivers that could be read; the two unreadable files are not in it.
    // They follow under their own heading, by file name and on stdout, unlike in the CSV form.
    EXPECT_NE(run.out.find("2 of 2 drivers in " + library.string() + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("Unreadable files:\n  empty.spk: "), std::string::npos) << run.out;
}

TEST_F(CliLibrary, AMissingFolderIsAnEmptyLibraryAndAFileInItsPlaceIsAnError) {
    // A folder that does not exist yet counts as a library without drivers: both lists are present
    // but empty, and the exit code is 0.
    CliRun run = Cli({"drivers", "--library", File("none"), "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out), json::parse(R"({"drivers": [], "unreadable": []})"));

    // A regular file where the folder should be gives exit code 1, nothing on stdout, and the path
    // in the message.
    WriteAll(File("plain"), "x");
    run = Cli({"drivers", "--library", File("plain")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(File("plain")), std::string::npos) << run.err;
}

TEST_F(CliLibrary, WithoutLibraryTheFolderComesFromTheEnvironment) {
    FillLibrary();
    ::setenv("VANTOR_DRIVERS", library.c_str(), 1);
    // The variable is set for this one run and removed before the first assertion. A failed ASSERT
    // returns at once, and the variable would then stay set for later tests in the same process.
    const CliRun run = Cli({"drivers", "--format", "json"});
    ::unsetenv("VANTOR_DRIVERS");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the two readable drivers count, which shows that the folder from the environment was
    // read.
    EXPECT_EQ(json::parse(run.out)["drivers"].size(), 2u);
}

// One row of the table below: a command line that has to be refused, and what the message has to
// say about it.
struct BadLibraryArguments {
    // Also becomes part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores only.
    const char* name;
    std::vector<std::string> args;
    std::string named;  // what the first line must mention
    // The program and command as the message gives them: the first line must start with this text,
    // and the hint about --help must repeat it.
    std::string help;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as the struct. Without it, a failing row would be shown as raw bytes instead of
// its name.
void PrintTo(const BadLibraryArguments& row, std::ostream* out) {
    *out << row.name;
}

// Built on CliTest and not on CliLibrary, as a command line refused for its arguments needs no
// library folder.
class CliLibraryBadArguments : public CliTest,
                               public ::testing::WithParamInterface<BadLibraryArguments> {};

TEST_P(CliLibraryBadArguments, ExitWithTwoNamingTheOption) {
    const CliRun run = Cli(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // Only the first line must name the option; the rest of stderr may hold more, such as the
    // hint. If there is no line break, find gives npos and substr takes the whole text.
    const std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(firstLine.rfind(GetParam().help + ": ", 0), 0u) << run.err;
    EXPECT_NE(firstLine.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try '" + GetParam().help + " --help'"), std::string::npos);
}

// Inside the CliLibrary tests the name Drivers means the member function, which hides this string.
const std::string Drivers = "vantor-cli drivers";
const std::string Import = "vantor-cli driver-import";
const std::string Optimise = "vantor-cli optimise";

// The rows cover both ways of giving a value ("--vas-max=40l" and "--fs-min abc"), values outside
// the permitted range, and options that are fine alone but not together, such as a lowest fs of 40
// above a highest of 30. With --library, optimise refuses design options and a file operand and
// still needs --max-vb, while --top needs --library. The folder "d" and the files named here are
// not created by the tests, so exit code 2 has to come from the arguments alone. The last argument
// names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, CliLibraryBadArguments,
    ::testing::Values(
        BadLibraryArguments{
            "LimitNotANumber", {"drivers", "--fs-min", "abc"}, "--fs-min 'abc'", Drivers},
        BadLibraryArguments{
            "LimitWithAUnit", {"drivers", "--vas-max=40l"}, "--vas-max '40l'", Drivers},
        BadLibraryArguments{
            "LimitNegative", {"drivers", "--qts-max", "-1"}, "--qts-max '-1'", Drivers},
        BadLibraryArguments{"LimitMissing", {"drivers", "--qts-min"}, "--qts-min", Drivers},
        BadLibraryArguments{"LowestAboveHighest",
                            {"drivers", "--fs-min", "40", "--fs-max", "30"},
                            "--fs-min 40 is above --fs-max 30",
                            Drivers},
        BadLibraryArguments{
            "SortColumn", {"drivers", "--sort", "price"}, "--sort 'price'", Drivers},
        BadLibraryArguments{"Format", {"drivers", "--format", "xml"}, "--format 'xml'", Drivers},
        BadLibraryArguments{"Operand", {"drivers", "extra"}, "'extra'", Drivers},
        BadLibraryArguments{
            "ImportWithoutListing", {"driver-import", "-o", "x.spk"}, "LISTING.txt", Import},
        BadLibraryArguments{
            "ImportForceWithoutOutput", {"driver-import", "l.txt", "--force"}, "--force", Import},
        BadLibraryArguments{"ImportTwoDestinations",
                            {"driver-import", "l.txt", "-o", "x.spk", "--library", "d"},
                            "-o and --library",
                            Import},
        BadLibraryArguments{"TopWithoutLibrary",
                            {"optimise", "--fs", "30", "--max-vb", "60", "--top", "3"},
                            "--library",
                            Optimise},
        BadLibraryArguments{"TopZero",
                            {"optimise", "--library", "d", "--max-vb", "60", "--top", "0"},
                            "--top '0'",
                            Optimise},
        BadLibraryArguments{"TopNotWhole",
                            {"optimise", "--library", "d", "--max-vb", "60", "--top", "1.5"},
                            "--top '1.5'",
                            Optimise},
        BadLibraryArguments{"LibraryWithDesignOptions",
                            {"optimise", "--library", "d", "--max-vb", "60", "--fs=30"},
                            "--fs",
                            Optimise},
        BadLibraryArguments{"LibraryWithAFile",
                            {"optimise", "--library", "d", "--max-vb", "60", "w.spk"},
                            "'w.spk'",
                            Optimise},
        BadLibraryArguments{
            "LibraryWithoutMaxVb", {"optimise", "--library", "d"}, "--max-vb", Optimise}),
    [](const auto& row) { return std::string(row.param.name); });

// The texts a stored driver's values get: as typed when the listing gives at most six
// digits, else four significant ones, never with an exponent.
TEST(TypedValueText, KeepsTheDigitsGivenAndRoundsTheRestToFour) {
    // 32.655 has five digits and is kept, while 214.1931 has seven and becomes 214.2. Digits
    // before the decimal point are not rounded away: 12345.67891 gives 12346, where four
    // significant digits would give 12350. Small values are written out, as in 0.0001235.
    const std::vector<std::pair<double, std::string>> cases = {
        {30.0, "30"},        {0.38, "0.38"},         {32.655, "32.655"},
        {214.1931, "214.2"}, {45.0233475, "45.02"},  {28.316846592, "28.32"},
        {1200.0, "1200"},    {12345.67891, "12346"}, {0.000123456789, "0.0001235"},
        {0.0, "0"},          {0.5, "0.5"},           {7.45999999, "7.46"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(TypedValueText(value), text) << value;
    }
}

// A data sheet that gives fs, Qts and Vas through the mechanical parameters only.
const std::string MechanicalListing =
    "Acme W8 woofer, data sheet\n"
    "Qes ........ 0.45\n"
    "Qms:\t3.2\n"
    "Mms = 20 g\n"
    "Cms 1.0 mm/N\n"
    "Sd 214 cm²\n"
    "Re 5.6 ohm\n"
    "Le 0.5 mH\n"
    "Xmax 5 mm\n"
    "Pmax 80 W\n"
    "Znom 8 ohm\n";

TEST_F(CliLibrary, ImportDerivesTheDriverPrintsTheReportAndWritesAFileThatReadsBack) {
    WriteAll(File("w8.txt"), MechanicalListing);
    const CliRun run = Cli({"driver-import", File("w8.txt"), "-o", File("w8.spk"), "--model", "W8",
                            "--manufacturer", "Acme", "--description", "8 inch woofer"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> parts = {"Read:\n",
                                            "  line 2: Qes 0.45 (Qes)\n",
                                            "Ignored:\n",
                                            "  line 11: Znom 8 ohm: ",
                                            "Derived:\n",
                                            "  fs 35.6 Hz from Cms and Mms\n",
                                            "  Vas ",
                                            "  Bl ",
                                            "Written to " + File("w8.spk") + "\n"};
    for (const std::string& part : parts) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in:\n" << run.out;
    }
    EXPECT_LT(run.out.find("Derived:"), run.out.find("Written to"));

    // The relations of the lumped model, worked here from the listing's values.
    const double mms = 0.020;
    const double cms = 1.0e-3;
    const double sd = 214e-4;
    // The resonance of moving mass and compliance: sqrt(0.020 * 0.001) is about 0.004472, which
    // gives 35.59 Hz.
    const double fs = 1.0 / (2.0 * std::numbers::pi * std::sqrt(mms * cms));
    // The electrical and mechanical Q combine like parallel resistors: 1 / (2.2222 + 0.3125) =
    // 0.3945.
    const double qts = 1.0 / (1.0 / 0.45 + 1.0 / 3.2);
    // Air density times the speed of sound squared, times Sd squared and Cms, gives cubic metres;
    // the factor 1000 turns them into litres, here 63.95.
    const double vas = 1.18 * 344.0 * 344.0 * sd * sd * cms * 1000.0;
    // Follows from Qes = 2 pi fs Mms Re / Bl², solved for Bl with Re 5.6 and Qes 0.45: about 7.46
    // T*m.
    const double bl = std::sqrt(2.0 * std::numbers::pi * fs * mms * 5.6 / 0.45);

    // The file is read back through the program, so these checks cover both the derivation and
    // what was written.
    const json out = Analyse({File("w8.spk")});
    EXPECT_EQ(out["file"]["model"], "W8");
    EXPECT_EQ(out["file"]["manufacturer"], "Acme");
    EXPECT_EQ(out["file"]["description"], "8 inch woofer");
    EXPECT_EQ(out["driver"]["fs_text"], TypedValueText(fs));
    EXPECT_EQ(out["driver"]["qts_text"], TypedValueText(qts));
    EXPECT_EQ(out["driver"]["vas_text"], TypedValueText(vas));
    // The same three values again as literal text. The checks above use TypedValueText on the
    // expected side, so a change in its rounding alone would go unnoticed there.
    EXPECT_EQ(out["driver"]["fs_text"], "35.59");
    EXPECT_EQ(out["driver"]["qts_text"], "0.3945");
    EXPECT_EQ(out["driver"]["vas_text"], "63.95");
    const json& details = out["details"];
    // Values the listing gives directly come back exactly, in the listing's own units. Pmax has
    // become pe.
    EXPECT_EQ(details["re"], 5.6);
    EXPECT_EQ(details["le"], 0.5);
    EXPECT_EQ(details["sd"], 214);
    EXPECT_EQ(details["xmax"], 5);
    EXPECT_EQ(details["pe"], 80);
    EXPECT_EQ(details["qes"], 0.45);
    EXPECT_EQ(details["qms"], 3.2);
    EXPECT_EQ(details["mms"], 20);
    EXPECT_EQ(details["cms"], 1);
    // Bl is derived and stored rounded. Half a unit in the fourth significant digit is at most
    // about 5e-4 of the value, which is the tolerance here.
    EXPECT_NEAR(details["bl"].get<double>(), bl, bl * 5e-4);
    EXPECT_NEAR(details["rms"].get<double>(), 2.0 * std::numbers::pi * fs * mms / 3.2, 1e-3);
    EXPECT_EQ(details["volts"], nullptr);

    // The same listing into the library, under the driver's name, never over a file.
    for (const char* name : {"Acme W8.spk", "Acme W8 (2).spk"}) {
        const CliRun added = Cli({"driver-import", File("w8.txt"), "--library", library.string(),
                                  "--model", "W8", "--manufacturer", "Acme"});
        ASSERT_EQ(added.exitCode, 0) << added.err;
        EXPECT_NE(added.out.find("Added to the library: " + (library / name).string() + "\n"),
                  std::string::npos)
            << added.out;
    }
    const json listed = json::parse(Drivers({"--format", "json"}).out);
    ASSERT_EQ(listed["drivers"].size(), 2u);
    // The two drivers differ only in their file names. A space sorts before a dot, so "Acme W8
    // (2).spk" is at index 0 and "Acme W8.spk" at index 1.
    EXPECT_EQ(listed["drivers"][1]["file"], "Acme W8.spk");
    EXPECT_EQ(listed["drivers"][1]["fs"], 35.59);
    EXPECT_EQ(listed["drivers"][1]["sd"], 214);
}

TEST_F(CliLibrary, ImportKeepsAnExistingFileUnlessForcedAndWritesToStandardOutput) {
    WriteAll(File("w8.txt"), "Fs 35 Hz\nQts 0.38\nVas 1 cu ft\n");
    WriteAll(File("old.spk"), "old");
    CliRun run = Cli({"driver-import", File("w8.txt"), "-o", File("old.spk")});
    // An output file that exists has its own exit code, apart from 1 for unreadable input and 2
    // for bad arguments. The message names the file and the option that permits replacing it, and
    // the old content stays.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(File("old.spk")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(File("old.spk")), "old");

    run = Cli({"driver-import", File("w8.txt"), "-o", File("old.spk"), "--force"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One cubic foot is 28.3168 litres, stored as 28.32. This also shows that --force replaced the
    // old content with a readable driver.
    EXPECT_EQ(Analyse({File("old.spk")})["driver"]["vas_text"], "28.32");

    run = Cli({"driver-import", File("w8.txt"), "-o", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // With "-" the driver itself goes to stdout, byte for byte as in the file. The report
    // therefore moves to stderr, or it would end up inside the speaker file.
    EXPECT_EQ(run.out, ReadAll(File("old.spk")));
    EXPECT_NE(run.err.find("Read:\n"), std::string::npos) << run.err;
}

struct RefusedListing {
    const char* name;
    // A std::string and not a C string, because the binary row holds zero bytes.
    std::string bytes;
    // May be empty; then only the exit code and the beginning with the listing's path are checked.
    std::vector<std::string> named;  // what the first line of the message must hold
};

void PrintTo(const RefusedListing& row, std::ostream* out) {
    *out << row.name;
}

// CliLibrary would not do here: its SetUp creates the "drivers" folder, and this test checks that
// a refused import does not create it.
class CliRefusedListing : public CliTest, public ::testing::WithParamInterface<RefusedListing> {};

TEST_P(CliRefusedListing, ExitsWithTwoNamingTheFileAndStoresNothing) {
    const std::string listing = File("listing.txt");
    WriteAll(listing, GetParam().bytes);
    // Each listing is tried with both destinations, as neither a named file nor the library may
    // receive anything from a refused listing.
    for (const std::vector<std::string>& where :
         {std::vector<std::string>{"-o", File("out.spk")},
          std::vector<std::string>{"--library", File("drivers")}}) {
        std::vector<std::string> args = {"driver-import", listing};
        args.insert(args.end(), where.begin(), where.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(first.rfind("vantor-cli driver-import: " + listing + ": ", 0), 0u) << run.err;
        for (const std::string& part : GetParam().named) {
            EXPECT_NE(first.find(part), std::string::npos) << part << " in: " << run.err;
        }
    }
    // Checked after both runs: the output file is absent, and so is the library folder, which
    // means the refusal comes before any folder is made.
    EXPECT_FALSE(fs::exists(File("out.spk")));
    EXPECT_FALSE(fs::exists(File("drivers")));
}

// A missing Vas is reported together with the values it could be derived from. "Fs" and "fs" are
// the same parameter, so giving both is refused with both line numbers. The binary row passes its
// length of 15, since a plain C string would end at the first zero byte, and its literal is split
// after "\x7f" because the E that follows would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, CliRefusedListing,
    ::testing::Values(
        RefusedListing{"MissingVas", "Fs 35 Hz\nQts 0.38\n", {"Vas", "Cms and Sd"}},
        RefusedListing{"TwoValues",
                       "Fs 35 Hz\nQts 0.38\nVas 25 l\nfs: 40\n",
                       {"fs is given twice", "line 1", "line 4"}},
        RefusedListing{"AbsurdValue", "Fs 35 Hz\nQts 0.38\nVas 25 l\nRe 50000 ohm\n", {"line 4"}},
        RefusedListing{"Binary",
                       std::string("\x7f"
                                   "ELF\x02\x01\x01\0\0\0Fs 35",
                                   15),
                       {}},
        RefusedListing{"Empty", "", {"empty"}},
        RefusedListing{"NoParameter", "Acme W8\nA fine woofer\n", {"no driver parameter"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliLibrary, ImportOfAListingThatCannotBeReadExitsWithOne) {
    const CliRun run = Cli({"driver-import", File("none.txt"), "-o", File("out.spk")});
    EXPECT_EQ(run.exitCode, 1);
    // A listing that cannot be opened is a file error and no usage error: exit code 1, the
    // system's reason, and a prefix without the command's name. The whole of stderr is compared,
    // so no hint about --help may follow.
    EXPECT_EQ(run.err, "vantor-cli: " + File("none.txt") + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(File("out.spk")));
}

TEST_F(CliLibrary, OptimiseRanksEveryDriverAsTheSingleOptimiseFindsItsBox) {
    SaveDriver("a.spk", {"--model", "A", "--manufacturer", "Acme", "--fs", "30", "--qts", "0.4",
                         "--vas", "50"});
    SaveDriver("b.spk", {"--model", "B", "--fs", "22", "--qts", "0.35", "--vas", "120"});
    SaveDriver("c.spk", {"--model", "C", "--fs", "45", "--qts", "0.3", "--vas", "20"});
    // Without Vas no box can be computed, so this driver can be read but not ranked. It has to be
    // counted in left_out, while notes.txt belongs in the unreadable list.
    SaveDriver("novas.spk", {"--model", "N", "--fs", "30", "--qts", "0.4"});
    WriteAll((library / "notes.txt").string(), "no driver");

    // Both box types go through the same checks; the trace tells which of them failed.
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed" : "vented");
        std::vector<std::string> args = {"optimise", "--library", library.string(),
                                         "--max-vb", "60",        "--peak",
                                         "1.5",      "--format",  "json"};
        if (sealed) {
            args.push_back("--sealed");
        }
        const CliRun run = Cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json out = json::parse(run.out);
        EXPECT_EQ(out["left_out"], 1);
        ASSERT_EQ(out["unreadable"].size(), 1u);
        EXPECT_EQ(out["unreadable"][0]["file"], "notes.txt");
        const json& ranking = out["ranking"];
        ASSERT_EQ(ranking.size(), 3u);
        const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(run.out);
        // Any positive f3 passes the first comparison. From then on each f3 may not be below the
        // one before, so the driver that reaches lowest comes first and ties are permitted.
        double previous = 0.0;
        for (std::size_t i = 0; i < ranking.size(); ++i) {
            const json& entry = ranking[i];
            std::vector<std::string> keys;
            for (const auto& item : ordered["ranking"][i].items()) {
                keys.push_back(item.key());
            }
            EXPECT_EQ(keys, (std::vector<std::string>{"file", "model", "manufacturer", "vb", "fb",
                                                      "f3", "peak_db"}));
            // The same box as optimise finds for that file alone.
            std::vector<std::string> one = {"optimise", (library / entry["file"]).string(),
                                            "--max-vb", "60",
                                            "--peak",   "1.5",
                                            "--format", "json"};
            if (sealed) {
                one.push_back("--sealed");
            }
            const CliRun single = Cli(one);
            ASSERT_EQ(single.exitCode, 0) << single.err;
            const json alone = json::parse(single.out);
            for (const char* key : {"vb", "fb", "f3", "peak_db"}) {
                EXPECT_EQ(entry[key], alone[key]) << entry["file"] << " " << key;
            }
            EXPECT_GE(entry["f3"].get<double>(), previous);
            previous = entry["f3"].get<double>();
        }
        // Looked up by file name, because the test does not fix which driver takes which rank.
        const std::map<std::string, std::string> models = {
            {"a.spk", "A"}, {"b.spk", "B"}, {"c.spk", "C"}};
        for (const json& entry : ranking) {
            EXPECT_EQ(entry["model"], models.at(entry["file"])) << entry.dump();
            // A driver saved without a manufacturer gives an empty string here, not null.
            EXPECT_EQ(entry["manufacturer"], entry["file"] == "a.spk" ? "Acme" : "");
        }
    }

    // --top shortens the ranking from three entries to one but leaves left_out at 1: that figure
    // counts drivers that could not be ranked, not those cut off by the limit.
    CliRun run = Cli({"optimise", "--library", library.string(), "--max-vb", "60", "--top", "1",
                      "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["ranking"].size(), 1u);
    EXPECT_EQ(json::parse(run.out)["left_out"], 1);

    run = Cli({"optimise", "--library", library.string(), "--max-vb", "60"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The leading line break ties the match to the start of a row: rank 1, then the model in its
    // padded column, then the manufacturer. With these limits a.spk has to come first.
    EXPECT_NE(run.out.find("\n1  A      Acme  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Left out: 1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unreadable files:\n  notes.txt: "), std::string::npos) << run.out;
}

// A file whose fs and Vas lines are empty but whose details give them is ranked with the
// values optimise finds for it alone.
TEST_F(CliLibrary, OptimiseTakesAFilesDriverAsOptimiseOfThatFileDoes) {
    // No fs, Qts or Vas is given, only the details from which they can be derived.
    SaveDriver("whole.spk", {"--model", "W", "--qes", "0.45", "--qms", "3.2", "--mms", "20",
                             "--cms", "1", "--sd", "214", "--re", "5.6"});
    std::string bytes = ReadAll((library / "whole.spk").string());
    std::vector<std::string> lines;
    // Cuts the file into lines without their CRLF. The loop counts on the last line ending in CRLF
    // too, so that the position lands exactly on the end of the text.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    // The indices count from 0, so this is the sixth line and Vas the eighth. The lines are
    // emptied, not removed, because the lines after them must keep their places.
    lines[5].clear();  // fs
    lines[7].clear();  // Vas
    bytes.clear();
    for (const std::string& line : lines) {
        bytes += line + "\r\n";
    }
    WriteAll((library / "whole.spk").string(), bytes);

    const CliRun alone =
        Cli({"optimise", (library / "whole.spk").string(), "--max-vb", "60", "--format", "json"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const CliRun ranked =
        Cli({"optimise", "--library", library.string(), "--max-vb", "60", "--format", "json"});
    ASSERT_EQ(ranked.exitCode, 0) << ranked.err;
    // The library holds this one file, so the first entry is the one to compare.
    const json entry = json::parse(ranked.out)["ranking"][0];
    for (const char* key : {"vb", "fb", "f3", "peak_db"}) {
        EXPECT_EQ(entry[key], json::parse(alone.out)[key]) << key;
    }
}

TEST_F(CliLibrary, OptimiseWithoutADriverThatMeetsTheLimitsExitsWithOne) {
    // An empty library is an error for optimise, as there is nothing to rank, while drivers lists
    // it with exit code 0.
    CliRun run = Cli({"optimise", "--library", library.string(), "--max-vb", "60"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no driver"), std::string::npos) << run.err;

    // A driver without Vas changes nothing: it can be read but not ranked. Even with JSON asked
    // for, stdout stays empty instead of giving an empty ranking.
    SaveDriver("novas.spk", {"--model", "N", "--fs", "30", "--qts", "0.4"});
    run = Cli({"optimise", "--library", library.string(), "--max-vb", "60", "--format", "json"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
}

// The manual page as text: its escaped hyphens and font changes taken out.
std::string ManualText() {
    const std::string manual = ReadAll(VANTOR_CLI_MANUAL);
    std::string text;
    for (std::size_t i = 0; i < manual.size(); ++i) {
        // Drops only the backslash; the hyphen after it is copied on the next round, so "\-\-top"
        // becomes "--top".
        if (manual.compare(i, 2, "\\-") == 0) {
            continue;
        }
        // Skips the backslash, the f and the one-letter font name, the last two here and the next
        // character by the loop's own step. "\fB\-o\fR" becomes "-o".
        if (manual.compare(i, 2, "\\f") == 0 && i + 2 < manual.size()) {
            i += 2;
            continue;
        }
        text.push_back(manual[i]);
    }
    return text;
}

// Every option the help of a library command lists is described in its manual entry.
TEST_F(CliLibrary, TheManualPageDescribesEveryOptionOfTheLibraryCommands) {
    const std::string manual = ManualText();
    for (const std::string command : {"drivers", "driver-import", "optimise"}) {
        SCOPED_TRACE(command);
        const std::size_t entry = manual.find(".TP\n.B " + command + "\n");
        ASSERT_NE(entry, std::string::npos);
        // The entry runs up to the next .TP. For the last entry find gives npos, the length comes
        // out larger than what is left, and substr stops at the end of the text.
        const std::string text = manual.substr(entry, manual.find("\n.TP\n", entry + 1) - entry);
        const std::string help = Cli({command, "--help"}).out;
        int options = 0;
        std::istringstream lines(help);
        std::string line;
        while (std::getline(lines, line)) {
            // Only lines that begin with two spaces and a hyphen introduce options; usage lines
            // and continued descriptions are passed over.
            if (line.rfind("  -", 0) != 0) {
                continue;
            }
            // One line can name several options. In "  -o, --library DIR" the first hyphen gives
            // "-o", and the search goes on behind it and finds "--library".
            for (std::size_t at = line.find('-'); at != std::string::npos;
                 at = line.find('-', at + 1)) {
                std::size_t end = at + 1;
                // isalnum is undefined for negative values, which a plain char can have for bytes
                // beyond ASCII, hence the cast.
                while (end < line.size() &&
                       (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-')) {
                    ++end;
                }
                const std::string option = line.substr(at, end - at);
                // A hyphen counts as the start of an option only after a space or comma, so the
                // one in a word like "closed-box" is ignored. The length check drops a hyphen
                // standing alone.
                if (option.size() > 1 && (at == 0 || line[at - 1] == ' ' || line[at - 1] == ',')) {
                    ++options;
                    // The design options of optimise have their own section.
                    if (command != "optimise" || option == "--library" || option == "--top") {
                        EXPECT_NE(text.find(option), std::string::npos) << option;
                    }
                }
                // Moves to the last character of the word, so that the hyphens inside it are not
                // looked at again.
                at = end - 1;
            }
        }
        // Without a lower bound the test would also pass if the help's layout changed and the loop
        // found no options at all.
        EXPECT_GE(options, 4);
    }
}

TEST_F(CliLibrary, HelpOfTheLibraryCommands) {
    // Help that was asked for is a normal result: it goes to stdout with exit code 0.
    for (const char* command : {"drivers", "driver-import"}) {
        const CliRun run = Cli({command, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind(std::string("usage: vantor-cli ") + command, 0), 0u) << run.out;
    }
    const CliRun run = Cli({"optimise", "--help"});
    // The library form is looked for anywhere in the help, so it need not be the first usage line.
    EXPECT_NE(run.out.find("usage: vantor-cli optimise --library DIR"), std::string::npos);
}

}  // namespace
}  // namespace vantor::cli
