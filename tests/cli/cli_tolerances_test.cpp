// vantor-cli --tolerance: the response's min and max columns, analyse's f3 range, save.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_run_fixture.h"

namespace vantor::cli {
namespace {

// A driver plus two boxes, each a repeated --box with slot=volume,tuning, so that per-box output
// has two groups to check. The tests share it and add their own command and options through With.
const std::vector<std::string> Worked = {
    "--fs",  "30",   "--qts", "0.4", "--vas",  "50",          "--re",  "6.2",
    "--bl",  "9.5",  "--sd",  "214", "--xmax", "6",           "--pe",  "100",
    "--qes", "0.45", "--le",  "0.5", "--box",  "1=54.2,29.2", "--box", "2=50,0"};

// Takes head by value and appends to that copy, so Worked stays unchanged however calls are
// nested. Order is kept: the command comes first, then the driver, then the extra options.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Splits at every line end and comma, with no handling of quotes. A blank line gives a row without
// cells, and an empty cell at the end of a line is dropped: "a,b," gives two cells.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) {
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

class ToleranceCommands : public CliTest {};

TEST_F(ToleranceCommands, ResponseAddsMinAndMaxAfterEachBox) {
    struct Case {
        std::vector<std::string> quantity;
        std::string unit;
    };
    // An empty quantity leaves the option out, so the first case checks the default, which is in
    // dB.
    for (const Case& c : {Case{{}, "dB"}, Case{{"--quantity", "excursion"}, "mm"},
                          Case{{"--quantity", "impedance"}, "ohm"}}) {
        const CliRun plain = Cli(With(With({"response"}, Worked), c.quantity));
        // The same arguments plus the tolerances, so that any difference from the plain run comes
        // from --tolerance alone.
        const CliRun spread = Cli(With(With(With({"response"}, Worked), c.quantity),
                                       {"--tolerance", "fs=15,qts=10,vas=20"}));
        ASSERT_EQ(spread.exitCode, 0) << spread.err;
        const auto base = CsvRows(plain.out);
        const auto rows = CsvRows(spread.out);
        // One header row and 125 frequencies. The check is an ASSERT because the loop below
        // indexes these rows.
        ASSERT_EQ(rows.size(), 126u);
        const std::vector<std::string> header = {"f (Hz)",
                                                 "Box 1 (" + c.unit + ")",
                                                 "Box 1 min (" + c.unit + ")",
                                                 "Box 1 max (" + c.unit + ")",
                                                 "Box 2 (" + c.unit + ")",
                                                 "Box 2 min (" + c.unit + ")",
                                                 "Box 2 max (" + c.unit + ")"};
        EXPECT_EQ(rows[0], header);
        bool wider = false;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // The boxes' own columns are today's.
            EXPECT_EQ(rows[i][0], base[i][0]);
            EXPECT_EQ(rows[i][1], base[i][1]);
            // Box 2 moves from column 2 to column 4, since the min and max of box 1 are put in
            // before it. The cells are compared as text, so their number format must not change
            // either.
            EXPECT_EQ(rows[i][4], base[i][2]);
            // Columns 1 and 4 hold the nominal values; the next column is the min and the one
            // after it the max.
            for (std::size_t box : {1u, 4u}) {
                const double nominal = std::stod(rows[i][box]);
                EXPECT_LE(std::stod(rows[i][box + 1]), nominal) << i;
                EXPECT_GE(std::stod(rows[i][box + 2]), nominal) << i;
                // A min and max both equal to the nominal value would pass the two bounds above,
                // so some row must also show a spread of more than 0.1 in the unit.
                wider = wider || std::stod(rows[i][box + 2]) - std::stod(rows[i][box + 1]) > 0.1;
            }
        }
        EXPECT_TRUE(wider) << c.unit;
    }
    // Without tolerances the output stays as it was.
    EXPECT_EQ(CsvRows(Cli(With({"response"}, Worked)).out)[0],
              (std::vector<std::string>{"f (Hz)", "Box 1 (dB)", "Box 2 (dB)"}));
}

TEST_F(ToleranceCommands, AnalyseGivesTheF3RangeOnlyWithTolerances) {
    const CliRun plain = Cli(With({"analyse"}, Worked));
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const json base = json::parse(plain.out);
    EXPECT_FALSE(base.contains("tolerances"));
    // The range fields are left out altogether, not written as null, when no tolerance is given.
    EXPECT_FALSE(base["boxes"][0].contains("f3_min"));
    const CliRun spread =
        Cli(With({"analyse"}, With(Worked, {"--tolerance", "fs=15,qts=10,vas=20"})));
    ASSERT_EQ(spread.exitCode, 0) << spread.err;
    const json out = json::parse(spread.out);
    EXPECT_EQ(out["tolerances"], (json{{"fs", 15}, {"qts", 10}, {"vas", 20}}));
    const json& box = out["boxes"][0];
    const double f3 = box["f3"];
    // Strict on both sides: the nominal f3 has to lie inside the range, not on its edge.
    EXPECT_LT(box["f3_min"].get<double>(), f3);
    EXPECT_GT(box["f3_max"].get<double>(), f3);
    // Only fs: a narrower range.
    const json narrow =
        json::parse(Cli(With({"analyse"}, With(Worked, {"--tolerance", "fs=5"}))).out);
    // Once one tolerance is given the object holds all three fields, with null for those not
    // given.
    EXPECT_EQ(narrow["tolerances"], (json{{"fs", 5}, {"qts", nullptr}, {"vas", nullptr}}));
    // Both ends must move inwards: the lower limit rises and the upper one falls against the run
    // with 15, 10 and 20 %.
    EXPECT_GT(narrow["boxes"][0]["f3_min"].get<double>(), box["f3_min"].get<double>());
    EXPECT_LT(narrow["boxes"][0]["f3_max"].get<double>(), box["f3_max"].get<double>());
    // The text shows them.
    const CliRun text = Cli(With(
        {"analyse"}, With(Worked, {"--tolerance", "fs=15,qts=10,vas=20", "--format", "text"})));
    EXPECT_NE(text.out.find("Spread    fs +/-15 %  Qts +/-10 %  Vas +/-20 %"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("f3 over the spread "), std::string::npos) << text.out;
}

TEST_F(ToleranceCommands, BadTolerancesExitTwoNamingThem) {
    struct Case {
        std::string value;
        std::string message;
    };
    // Covers both sides of the 0 to 50 range, an unknown field, a value that is no number, a
    // repeated field and a part without "=". Each message quotes the whole argument first, then
    // names the part at fault. A repeat is refused; the last value does not win.
    const std::vector<Case> cases = {
        {"fs=60", "--tolerance 'fs=60': The fs tolerance must be from 0 to 50 %."},
        {"qts=-1", "--tolerance 'qts=-1': The Qts tolerance must be from 0 to 50 %."},
        {"fs=10,xmax=5", "--tolerance 'fs=10,xmax=5': 'xmax' is not fs, qts or vas"},
        {"vas=abc", "--tolerance 'vas=abc': the Vas tolerance 'abc' is not a number"},
        {"fs=1,fs=2", "--tolerance 'fs=1,fs=2': fs is given twice"},
        {"fs", "--tolerance 'fs': expected fs=PCT, qts=PCT or vas=PCT, not 'fs'"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(With({"analyse"}, With(Worked, {"--tolerance", c.value})));
        EXPECT_EQ(run.exitCode, 2) << c.value;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused argument must leave standard output empty, so that a script reading it never
        // gets a partial result.
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(ToleranceCommands, SaveKeepsThemAndAFilesOwnAreTaken) {
    const std::string path = File("spread.spk");
    const CliRun save = Cli(With({"save", path}, With(Worked, {"--tolerance", "fs=15,vas=20"})));
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const std::string bytes = ReadAll(path);
    // The two lines must follow each other directly with CR LF ends, so a Qts tolerance that was
    // not given writes no line between them.
    EXPECT_NE(bytes.find("TolFs=15\r\nTolVas=20\r\n"), std::string::npos);
    // Only the path is passed here, so the driver, the boxes and the tolerances all come from the
    // file.
    const json loaded = json::parse(Cli({"analyse", path}).out);
    EXPECT_EQ(loaded["tolerances"], (json{{"fs", 15}, {"qts", nullptr}, {"vas", 20}}));
    // A part given replaces the file's of its field; none removes it; the rest stay.
    const json changed = json::parse(Cli({"analyse", path, "--tolerance", "qts=10,vas=none"}).out);
    // The file holds 15, nothing and 20: fs is not mentioned and stays 15, qts gains 10, and
    // vas=none turns 20 into null.
    EXPECT_EQ(changed["tolerances"], (json{{"fs", 15}, {"qts", 10}, {"vas", nullptr}}));
}

}  // namespace
}  // namespace vantor::cli
