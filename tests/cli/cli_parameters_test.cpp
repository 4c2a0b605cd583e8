// vantor-cli with the driver's whole parameter set: fs, Qts and Vas left out and derived
// from the details, analyse's "parameters" with their sources, the contradictions on
// standard error, and what a command says when the driver is still incomplete.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_run_fixture.h"

namespace vantor::cli {
namespace {

// The worked driver without its Qts: Qes 0.45 and Qms 4 give it.
const std::vector<std::string> Worked = {"--fs",  "30",   "--vas", "50",     "--re", "6.2",  "--bl",
                                         "9.5",   "--sd", "214",   "--xmax", "6",    "--pe", "100",
                                         "--qes", "0.45", "--qms", "4",      "--le", "0.5"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(CliTest, AnalyseGivesTheWholeParameterSetWithSources) {
    const CliRun run = Cli(With({"analyse"}, Worked));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const json out = json::parse(run.out);
    // Qts was derived into the design: the alignments are there.
    EXPECT_EQ(out["driver"]["qts_text"], "0.4045");
    EXPECT_EQ(out["check"]["usable"], true);
    const json& parameters = out["parameters"];
    // In the order the output writes them.
    std::vector<std::string> keys;
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(run.out);
    for (const auto& [key, value] : ordered["parameters"].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"fs", "qts", "vas", "qes", "qms", "re", "le", "bl", "sd",
                                        "mms", "cms", "rms", "xmax", "vd", "pe", "ebp"}));
    struct Expected {
        const char* key;
        double value;
        const char* source;
        double tolerance;
    };
    // Qts = Qes·Qms/(Qes + Qms); Cms = Vas/(ρc²Sd²); Mms = 1/((2π·fs)²·Cms);
    // Rms = 2π·fs·Mms/Qms; Vd = Sd·Xmax; EBP = fs/Qes (ρ 1.18 kg/m³, c 344 m/s).
    for (const Expected& e :
         {Expected{"fs", 30.0, "given", 0.0}, Expected{"qts", 0.40449438, "derived", 1e-7},
          Expected{"vas", 50.0, "given", 0.0}, Expected{"qes", 0.45, "given", 0.0},
          Expected{"qms", 4.0, "given", 0.0}, Expected{"re", 6.2, "given", 0.0},
          Expected{"le", 0.5, "given", 0.0}, Expected{"bl", 9.5, "given", 0.0},
          Expected{"sd", 214.0, "given", 0.0}, Expected{"mms", 35.995995, "derived", 1e-5},
          Expected{"cms", 0.78188623, "derived", 1e-7}, Expected{"rms", 1.6962713, "derived", 1e-6},
          Expected{"xmax", 6.0, "given", 0.0}, Expected{"vd", 128.4, "derived", 1e-9},
          Expected{"pe", 100.0, "given", 0.0}, Expected{"ebp", 66.666667, "derived", 1e-5}}) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(parameters[e.key]["source"], e.source);
        EXPECT_NEAR(parameters[e.key]["value"].get<double>(), e.value, e.tolerance);
    }
}

// Without the details nothing is derived: a value not known is null, source and all.
TEST_F(CliTest, AnalyseParametersOfADriverWithoutDetails) {
    const json out = Analyse({"--fs", "30", "--qts", "0.4"});
    const json& parameters = out["parameters"];
    EXPECT_EQ(parameters["fs"], json({{"value", 30}, {"source", "given"}}));
    EXPECT_EQ(parameters["vas"], json({{"value", nullptr}, {"source", nullptr}}));
    EXPECT_EQ(parameters["ebp"], json({{"value", nullptr}, {"source", nullptr}}));
    EXPECT_EQ(parameters.size(), 16u);
}

// fs and Vas follow from Mms, Cms and Sd; save writes the derived texts into the file's
// lines, so that the file read back gives them as typed.
TEST_F(CliTest, FsAndVasFromTheMechanicalFiguresThroughAFile) {
    const std::string file = File("mechanical.spk");
    const CliRun save =
        Cli({"save", file, "--qts", "0.4", "--mms", "40", "--cms", "0.8", "--sd", "220"});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const json out = Analyse({file});
    EXPECT_EQ(out["driver"]["fs_text"], "28.13");
    EXPECT_EQ(out["driver"]["vas_text"], "54.07");
    EXPECT_EQ(out["parameters"]["fs"]["source"], "given");
    EXPECT_EQ(out["parameters"]["cms"]["source"], "given");
    EXPECT_EQ(out["check"]["usable"], true);
}

// A contradiction is warned about on standard error, the given value kept; a driver the
// details cannot complete is named with what it lacks.
TEST_F(CliTest, ContradictionsAndMissingParametersOnStandardError) {
    const CliRun contradicting = Cli(With({"analyse"}, With(Worked, {"--qts", "0.35"})));
    ASSERT_EQ(contradicting.exitCode, 0) << contradicting.err;
    EXPECT_EQ(contradicting.err,
              "vantor-cli analyse: warning: Qts 0.35 given, 0.40 from Qes and Qms.\n");
    const json out = json::parse(contradicting.out);
    EXPECT_EQ(out["parameters"]["qts"]["source"], "given");
    EXPECT_FLOAT_EQ(out["parameters"]["qts"]["value"].get<float>(), 0.35f);

    const CliRun incomplete = Cli({"alignments", "--fs", "30", "--qes", "0.45", "--mms", "40"});
    EXPECT_EQ(incomplete.exitCode, 1);
    EXPECT_EQ(incomplete.out, "");
    EXPECT_EQ(incomplete.err,
              "vantor-cli alignments: Qts and Vas are missing: give them, or what they follow "
              "from (Qts from Qes and Qms; Vas from Cms and Sd).\n");
    const CliRun optimise = Cli({"optimise", "--fs", "30", "--qms", "4", "--max-vb", "100"});
    EXPECT_EQ(optimise.exitCode, 1);
    EXPECT_EQ(optimise.err,
              "vantor-cli optimise: Qts and Vas are missing: give them, or what they follow "
              "from (Qts from Qes and Qms; Vas from Cms and Sd).\n");
    const CliRun analyse = Cli({"analyse", "--fs", "30", "--qms", "4"});
    EXPECT_EQ(analyse.exitCode, 0);
    EXPECT_EQ(analyse.err,
              "vantor-cli analyse: Qts and Vas are missing: give them, or what they follow "
              "from (Qts from Qes and Qms; Vas from Cms and Sd).\n");
}

}  // namespace
}  // namespace vantor::cli
