// vantor-cli measure end to end: the worked driver's impedance files measured back,
// the JSON's shape, the text listing, the speaker file written, and the refusals with
// their exit codes.
#include <cmath>
#include <random>
#include <sstream>

#include "cli/cli_run_fixture.h"

namespace vantor::cli {
namespace {

// The folder comes from the build as a string macro; wrapping it in std::string makes the joining
// with + possible.
std::string DataFile(const std::string& name) {
    return std::string(VANTOR_TEST_DATA) + "/measure/" + name;
}

// The worked driver: fs 30 Hz, Qts 0.4 (Qes 0.45, Qms 3.6), Vas 50 l, Re 6.2, Le 0.5 mH,
// Sd 214 cm²; Mms 36.0 g, Cms 0.782 mm/N and Bl 9.67 follow from them.
struct Truth {
    const char* key;
    // In the unit the JSON uses: Mms in g, Cms in mm/N, Vas in litres. It must not be 0, since
    // ExpectNear divides by it.
    double value;
};
// What the free-air curve alone determines. Qts follows from the other two: 0.45 * 3.6 / (0.45 +
// 3.6) = 0.4.
constexpr Truth FreeAirTruth[] = {{"fs", 30.0}, {"qms", 3.6}, {"qes", 0.45},
                                  {"qts", 0.4}, {"re", 6.2},  {"le", 0.5}};
// These need a second curve. Cms is Vas / (1.18 * 344² * Sd²) = 0.7819 mm/N, Mms is the mass that
// resonates with it at 30 Hz, and Bl is sqrt(2 pi * 30 * 0.035996 * 6.2 / 0.45) = 9.669.
constexpr Truth SecondTruth[] = {
    {"vas", 50.0}, {"mms", 35.996}, {"cms", 0.781885}, {"bl", 9.66868}};

// The order in which the keys have to appear in the JSON. Values that could not be measured keep
// their place as null.
const std::vector<std::string> FieldOrder = {"fs",  "qms", "qes", "qts", "re",          "le",
                                             "vas", "mms", "cms", "bl",  "residual_ohm"};

using OrderedJson = nlohmann::ordered_json;

// True when the text holds "nan" as a word of its own (not in "resonance").
bool HoldsNan(const std::string& text) {
    for (std::size_t at = text.find("nan"); at != std::string::npos;
         at = text.find("nan", at + 1)) {
        // Only letters on either side make the match part of a longer word, so "nan," and "=nan"
        // are found. The position checks keep the lookups inside the text.
        const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const bool after =
            at + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 3]));
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

// Gives the order as written only because OrderedJson keeps it; the plain json type would return
// the keys sorted by name.
std::vector<std::string> Keys(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// The permitted error is a share of the true value: 0.002 at 30 Hz means 0.06 Hz.
void ExpectNear(const OrderedJson& out, const Truth& truth, double share, const std::string& what) {
    // Checked first because reading a null as double throws, which would end the test without
    // saying which key was null. The ASSERT leaves only this helper, so the caller goes on with
    // the next key.
    ASSERT_TRUE(out.at(truth.key).is_number()) << what << " " << truth.key << ": " << out;
    const double value = out.at(truth.key).get<double>();
    EXPECT_LT(std::fabs(value - truth.value) / truth.value, share)
        << what << " " << truth.key << " " << value;
}

// Free air alone gives the electrical side and null for the rest; each second curve
// gives Vas, Mms, Cms and Bl as well, in the same order of keys.
TEST_F(CliTest, MeasureGivesTheWorkedDriverAsJson) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // True when the case gives a second curve as well, so that Vas, Mms, Cms and Bl have to be
        // numbers and not null.
        bool second;
    };
    // Sd alone adds nothing to the result: the second case still expects null for Vas. The added
    // mass and the test box are two ways to the same four values and are held to the same truth.
    const Case cases[] = {
        {"free air", {DataFile("worked_free.zma")}, false},
        {"free air with Sd", {DataFile("worked_free.zma"), "--sd", "214"}, false},
        {"added mass",
         {DataFile("worked_free.zma"), "--sd", "214", "--added-mass", "20", "--with-mass",
          DataFile("worked_20g.zma")},
         true},
        {"test box",
         {DataFile("worked_free.zma"), "--sd", "214", "--test-box", "20", "--in-box",
          DataFile("worked_box20.zma")},
         true},
        {"given Re and top", {DataFile("worked_free.zma"), "--re", "6.2", "--top", "1000"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"measure", "--format", "json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.what;
        const OrderedJson out = OrderedJson::parse(run.out);
        EXPECT_EQ(Keys(out), FieldOrder) << c.what;
        for (const Truth& truth : FreeAirTruth) {
            ExpectNear(out, truth, 0.002, c.what);
        }
        for (const Truth& truth : SecondTruth) {
            if (c.second) {
                ExpectNear(out, truth, 0.003, c.what);
            } else {
                EXPECT_TRUE(out.at(truth.key).is_null()) << c.what << " " << truth.key;
            }
        }
        // The curve carries no added noise, so the fitted model has to follow it to within a
        // thousandth of an ohm.
        EXPECT_LT(out.at("residual_ohm").get<double>(), 1e-3) << c.what;
    }
}

// A driver's curve with 3 % of noise on every point is still measured, close to the
// driver; noise alone is refused above (its fit's peak is not the curve's).
TEST_F(CliTest, MeasureFitsANoisyDriversCurve) {
    std::istringstream lines(ReadAll(DataFile("worked_free.zma")));
    std::ostringstream noisy;
    // The fixed seed repeats the same noise on every run. The standard leaves the algorithm of
    // normal_distribution open, though, so another standard library may draw other values from it.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.03);
    std::string line;
    while (std::getline(lines, line)) {
        // Empty lines and comment lines starting with an asterisk are not carried over.
        if (line.empty() || line[0] == '*') {
            continue;
        }
        // Only frequency and magnitude are copied; anything after them on the line is dropped, so
        // the fit has to manage with two columns.
        std::istringstream numbers(line);
        double f = 0.0;
        double ohms = 0.0;
        numbers >> f >> ohms;
        noisy << f << ' ' << ohms * (1.0 + noise(random)) << '\n';
    }
    WriteAll(File("noisy.zma"), noisy.str());
    const CliRun run = Cli({"measure", File("noisy.zma"), "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const OrderedJson out = OrderedJson::parse(run.out);
    // The margin is 5 %, against 0.2 % for the clean curve: fs may be off by up to 1.5 Hz.
    for (const Truth& truth : {Truth{"fs", 30.0}, Truth{"qts", 0.4}, Truth{"re", 6.2}}) {
        ExpectNear(out, truth, 0.05, "noisy");
    }
}

// The test box's file is the program's own closed-box impedance as export writes it.
TEST_F(CliTest, TheTestBoxFileIsWhatExportWrites) {
    const CliRun run = Cli({"export", "--fs",
                            "30",     "--qts",
                            "0.4",    "--vas",
                            "50",     "--re",
                            "6.2",    "--le",
                            "0.5",    "--qes",
                            "0.45",   "--bl",
                            "9.5",    "--sd",
                            "214",    "--box",
                            "1=20,0", "--box",
                            "1",      "--from",
                            "10",     "--to",
                            "20000",  "--points-per-octave",
                            "24",     "--zma",
                            "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compared byte for byte, so a change to export's number format or to its impedance model
    // shows up here, and the stored file then has to be written anew.
    EXPECT_EQ(run.out, ReadAll(DataFile("worked_box20.zma")));
}

TEST_F(CliTest, MeasureListsTheFitBesideTheThreePointStart) {
    const CliRun run = Cli({"measure", DataFile("worked_free.zma"), "--added-mass", "20",
                            "--with-mass", DataFile("worked_20g.zma")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No Sd is given, so Vas stays "-" while Mms and Bl, which need only the added mass, have
    // values. The second fit can be checked by hand: 30 Hz * sqrt(36 / (36 + 20)) is about 24.05
    // Hz.
    for (const char* text :
         {"Free air     ", "Added mass   20 g, ", "Fitted up to ", "(10 x the three-point fs)",
          "fit", "three-point start", "fs        30 Hz", "Re        6.2 ohms", "Le        0.5 mH",
          "Vas       -", "Mms       36 g", "Bl        9.669 T*m", "Residual  ",
          "Second fit  fs 24.05 Hz"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << " in:\n" << run.out;
    }
}

// -o writes the measured driver as a speaker file that the program reads back.
TEST_F(CliTest, MeasureWritesTheMeasuredDriverAsASpeakerFile) {
    const std::string out = File("measured.spk");
    const CliRun run = Cli({"measure", DataFile("worked_free.zma"), "--sd", "214", "--added-mass",
                            "20", "--with-mass", DataFile("worked_20g.zma"), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json analysis = Analyse({out, "--format", "json"});
    const std::string file = ReadAll(out);
    // fs, Qts and Vas stand on lines of their own without a label, so the CRLF on both sides makes
    // sure that the whole line matches and not part of a longer number. The details are written as
    // name=value, with Bl rounded to four digits.
    for (const char* line : {"\r\n30\r\n", "\r\n0.4\r\n", "\r\n50\r\n", "Re=6.2\r\n",
                             "Qes=0.45\r\n", "Sd=214\r\n", "Qms=3.6\r\n", "Bl=9.669\r\n"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << " in:\n" << file;
    }
    EXPECT_TRUE(analysis.is_object());
}

// Option pairs and figures are the command line's (exit 2, naming the option); files
// that give no measurement are named with the reason (exit 1), nothing on stdout.
TEST_F(CliTest, MeasureRefusesBadArgumentsAndBadFiles) {
    const std::string good = DataFile("worked_free.zma");
    const std::string with = DataFile("worked_20g.zma");
    WriteAll(File("empty.zma"), "");
    // The length of 14 is passed because the bytes include zeros, at which a plain C string would
    // end. The literal is split because the E would otherwise be read as part of the hex escape.
    WriteAll(File("binary.zma"), std::string("\x7f"
                                             "ELF\x02\x01\x01\0\0\0\x03\0>\0",
                                             14));
    WriteAll(File("one.zma"), "30 50 0\n");
    std::ostringstream flat;
    std::ostringstream noise;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> ohms(1.0, 100.0);
    // 200 points at 20 per octave, from 10 Hz to about 9.9 kHz. One file has the same 6.2 ohms
    // throughout and so no peak; the other has random values that form no resonance curve. The
    // fixed seed keeps them the same from run to run.
    for (int k = 0; k < 200; ++k) {
        const double f = 10.0 * std::pow(2.0, k / 20.0);
        flat << f << " 6.2\n";
        noise << f << ' ' << ohms(random) << '\n';
    }
    WriteAll(File("flat.zma"), flat.str());
    WriteAll(File("noise.zma"), noise.str());

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        // Only the beginning of the message is compared. Usage errors start with the command's
        // name, file errors with the program's name and the path of the file concerned.
        std::string errStart;
    };
    const std::string named = "vantor-cli: ";
    // When the second file is the bad one, the message has to name that file and not the first. In
    // the last case the two curves are swapped: added mass lowers the resonance, here from 30 to
    // about 24 Hz, so a curve "with mass" that lies above the free-air one is refused.
    const Case cases[] = {
        {"no file", {}, 2, "vantor-cli measure: the free-air impedance file"},
        {"mass without file",
         {good, "--added-mass", "20"},
         2,
         "vantor-cli measure: --added-mass needs --with-mass"},
        {"file without mass",
         {good, "--with-mass", with},
         2,
         "vantor-cli measure: --with-mass needs --added-mass"},
        {"box without file",
         {good, "--test-box", "20"},
         2,
         "vantor-cli measure: --test-box needs --in-box"},
        {"file without box",
         {good, "--in-box", with},
         2,
         "vantor-cli measure: --in-box needs --test-box"},
        {"both second curves",
         {good, "--added-mass", "20", "--with-mass", with, "--test-box", "20", "--in-box", with},
         2,
         "vantor-cli measure: give one second measurement"},
        {"Re not above 0", {good, "--re", "0"}, 2, "vantor-cli measure: --re '0'"},
        {"Sd not a number", {good, "--sd", "big", "--strict"}, 2, "vantor-cli measure: --sd"},
        {"mass too large",
         {good, "--added-mass", "40000", "--with-mass", with},
         2,
         "vantor-cli measure: "},
        {"unknown option", {good, "--fs", "30"}, 2, "vantor-cli measure: "},
        {"bad format", {good, "--format", "xml"}, 2, "vantor-cli measure: "},
        {"missing file", {File("gone.zma")}, 1, named + File("gone.zma") + ": "},
        {"empty file", {File("empty.zma")}, 1, named + File("empty.zma") + ": "},
        {"binary file", {File("binary.zma")}, 1, named + File("binary.zma") + ": "},
        {"one point", {File("one.zma")}, 1, named + File("one.zma") + ": "},
        {"no resonance",
         {File("flat.zma")},
         1,
         named + File("flat.zma") + ": The curve holds no resonance in its range"},
        {"noise", {File("noise.zma")}, 1, named + File("noise.zma") + ": "},
        {"bad second file",
         {good, "--added-mass", "20", "--with-mass", File("flat.zma")},
         1,
         named + File("flat.zma") + ": The curve holds no resonance"},
        {"mass curve above free air",
         {with, "--added-mass", "20", "--with-mass", good},
         1,
         named + good + ": "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"measure"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << c.what << ": " << run.err;
        // A failed fit can produce values that are not numbers; none of them may reach the user in
        // the message.
        EXPECT_FALSE(HoldsNan(run.err)) << c.what << ": " << run.err;
    }
}

}  // namespace
}  // namespace vantor::cli
