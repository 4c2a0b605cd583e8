// vantor-cli optimise: the box with the lowest f3 within a largest volume and a highest
// level of the response.
#include <iostream>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "core/alignment.h"
#include "core/optimiser.h"

namespace vantor::cli {

std::string OptimiseUsage() {
    return std::string(
               "usage: vantor-cli optimise [FILE.spk] [design options] --max-vb LITRES\n"
               "                           [--peak DB] [--sealed] [--format text|json]\n"
               "\n"
               "Finds the box with the lowest f3 for the driver (fs, Qts and Vas of FILE.spk\n"
               "and the design options) that is no larger than --max-vb and whose response\n"
               "rises no more than --peak above 0 dB at any frequency (also between and above\n"
               "the box designer's samples), with f3 as the designer finds it. A vented box\n"
               "unless --sealed; fb is 0 for a closed box. When no box meets the limits, says\n"
               "why and exits with 1.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) +
           "Limits:\n"
           "  --max-vb LITRES   the largest box (above 0.002 litre)\n"
           "  --peak DB         the highest level accepted, in dB (1 is the default)\n"
           "  --sealed          a closed box instead of a vented one\n"
           "Output:\n" +
           std::string(FormatUsage);
}

namespace {

struct OptimiseOptions {
    std::optional<std::string> file;
    DesignOptions design;
    std::optional<std::string> maxVb;
    std::optional<std::string> peak;
    bool sealed = false;
    OutputFormat format = OutputFormat::Text;
};

OptimiseOptions ReadOptions(Arguments& args) {
    OptimiseOptions options;
    while (!args.Done()) {
        if (options.design.Take(args) || TakeFormat(args, options.format)) {
            continue;
        }
        if (auto maxVb = args.Value("--max-vb")) {
            options.maxVb = *maxVb;
        } else if (auto peak = args.Value("--peak")) {
            options.peak = *peak;
        } else if (args.Flag("--sealed")) {
            options.sealed = true;
        } else {
            args.TakeFile(options.file);
        }
    }
    return options;
}

}  // namespace

int RunOptimise(Arguments& args) {
    const OptimiseOptions options = ReadOptions(args);
    options.design.CheckNumbers(std::cerr);
    if (!options.maxVb) {
        throw UsageError("--max-vb is required: the largest box in litres");
    }
    const bool strict = options.design.strict;
    core::OptimiserRequest request;
    request.maxVb = OptionNumber(std::cerr, strict, "--max-vb ", *options.maxVb);
    if (!(request.maxVb > 0.002)) {
        throw UsageError("--max-vb '" + *options.maxVb + "': must be above 0.002 litre");
    }
    if (options.peak) {
        request.maxPeakDb = OptionNumber(std::cerr, strict, "--peak ", *options.peak);
    }
    request.kind = options.sealed ? core::BoxKind::Sealed : core::BoxKind::Vented;

    Design design = NewDesign();
    if (const int status = LoadExportDesign(options.file, options.design, design);
        status != ExitSuccess) {
        return status;
    }
    const core::OptimiserResult result = core::OptimiseBox(design.state.DriverValues(), request);
    if (!result.found) {
        std::cerr << "vantor-cli optimise: "
                  << (core::CheckParameters(design.state).AllUsable()
                          ? result.reason
                          : MissingDriverText(design).value_or(result.reason))
                  << '\n';
        return ExitNoBox;
    }
    const core::BoxMeasures& m = result.measures;
    if (options.format == OutputFormat::JsonObject) {
        Json out;
        out["vb"] = FloatNumber(result.vb);
        out["fb"] = FloatNumber(result.fb);
        PutF3(out, m.f3Kind, m.f3);
        out["peak_db"] = FloatNumber(m.highestDb);
        PrintJson(out);
    } else {
        std::cout << "Driver    fs " << design.fields.fs_text << " Hz   Qts "
                  << design.fields.Qts_text << "   Vas " << design.fields.Vas_text << " l\n"
                  << "Limits    " << (options.sealed ? "closed" : "vented") << " box up to "
                  << Fixed(request.maxVb, 1) << " l, peak up to " << Fixed(request.maxPeakDb, 2)
                  << " dB\n"
                  << "Best box  Vb " << Fixed(result.vb, 1) << " l   fb "
                  << (options.sealed ? std::string("0 (closed)") : Fixed(result.fb, 1) + " Hz")
                  << "   f3 " << F3Text(m.f3Kind, m.f3) << "   peak " << Fixed(m.highestDb, 2)
                  << " dB\n";
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
