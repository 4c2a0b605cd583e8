// vantor-cli optimise: the box with the lowest f3 within a largest volume and a highest
// level of the response.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "cli/cli_library.h"
#include "core/alignment.h"
#include "core/driver_ranking.h"
#include "core/number_text.h"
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
           std::string(FormatUsage) +
           "\n"
           "usage: vantor-cli optimise --library DIR --max-vb LITRES [--peak DB]\n"
           "                           [--sealed] [--top N] [--format text|json]\n"
           "\n"
           "Finds the best box within the same limits for every driver of the library\n"
           "folder DIR (its speaker files; see vantor-cli drivers) on every core, and\n"
           "ranks the drivers by the f3 of their best box, the lowest first. Drivers\n"
           "without a usable fs, Qts and Vas, and those no box within the limits suits,\n"
           "are left out and counted. json gives {\"ranking\":[{\"file\",\"model\",\n"
           "\"manufacturer\",\"vb\",\"fb\",\"f3\",\"peak_db\"}],\"left_out\":K,\n"
           "\"unreadable\":[{\"file\",\"reason\"}]}. When no driver has a box within the\n"
           "limits, says so and exits with 1. A FILE.spk and the design options are not\n"
           "taken with --library.\n"
           "  --library DIR     the library folder to rank\n"
           "  --top N           only the N best drivers (all when not given)\n";
}

namespace {

struct OptimiseOptions {
    std::optional<std::string> file;
    DesignOptions design;
    std::optional<std::string> maxVb;
    std::optional<std::string> peak;
    bool sealed = false;
    OutputFormat format = OutputFormat::Text;
    // The library ranking: its folder and how many of the best to give.
    std::optional<std::string> library;
    std::optional<std::string> top;
    // The first design option given other than --strict, which --library does not take.
    std::optional<std::string> designOption;
};

OptimiseOptions ReadOptions(Arguments& args) {
    OptimiseOptions options;
    while (!args.Done()) {
        const std::string current = args.AtOption() ? args.Peek() : std::string();
        if (options.design.Take(args)) {
            if (!options.designOption && current != "--strict") {
                options.designOption = current.substr(0, current.find('='));
            }
            continue;
        }
        if (TakeFormat(args, options.format)) {
            continue;
        }
        if (auto library = args.Value("--library")) {
            options.library = *library;
        } else if (auto top = args.Value("--top")) {
            options.top = *top;
        } else if (auto maxVb = args.Value("--max-vb")) {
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

// The number of --top: a whole number from 1.
std::size_t TopCount(const std::string& text) {
    const double value = WhollyNumber(text) ? core::LeadingNumber(text) : 0.0;
    if (!(value >= 1.0) || value != std::floor(value) || value > 1e9) {
        throw UsageError("--top '" + text + "': must be a whole number from 1");
    }
    return static_cast<std::size_t>(value);
}

// A library file's driver as optimise FILE.spk takes it: the file opened as a design
// (fs, Qts and Vas committed from their lines) and what its details give of a missing
// one derived. A driver whose details are refused gets no values: the optimiser refuses
// it, and it is left out and counted.
core::Driver DriverOfFile(const files::SpeakerFile& file) {
    Design design = NewDesign();
    files::ApplySpeakerFile(file, design.state, design.fields, design.details);
    try {
        DesignOptions{}.ApplyTo(design);
    } catch (const UsageError&) {
        return {};
    }
    return design.state.DriverValues();
}

// optimise --library: every driver of the folder through the optimiser, ranked.
int RankLibrary(const OptimiseOptions& options, const core::OptimiserRequest& request) {
    if (!options.library) {
        throw UsageError("--top ranks the drivers of a library, which needs --library DIR");
    }
    if (options.file) {
        throw UsageError("'" + *options.file +
                         "': --library ranks the drivers of the library, not a speaker file");
    }
    if (options.designOption) {
        throw UsageError(*options.designOption +
                         ": --library ranks the drivers of the library, without design options");
    }
    const std::size_t top = options.top ? TopCount(*options.top) : SIZE_MAX;
    const files::Library library = files::ReadLibrary(*options.library);
    if (!library.error.empty()) {
        std::cerr << "vantor-cli optimise: " << library.error << '\n';
        return ExitFileRefused;
    }
    std::vector<core::Driver> drivers;
    drivers.reserve(library.drivers.size());
    for (const files::LibraryDriver& d : library.drivers) {
        drivers.push_back(DriverOfFile(d.speaker));
    }
    core::RankingResult result = core::RankDrivers(drivers, request);
    if (result.ranking.empty()) {
        std::cerr << "vantor-cli optimise: no driver of the library "
                  << (library.drivers.empty() ? std::string("(it holds none)")
                                              : "(" + std::to_string(library.drivers.size()) +
                                                    ") has a box within the limits")
                  << " in " << library.folder << '\n';
        return ExitNoBox;
    }
    if (result.ranking.size() > top) {
        result.ranking.resize(top);
    }
    if (options.format == OutputFormat::JsonObject) {
        Json ranking = Json::array();
        for (const core::RankedDriver& ranked : result.ranking) {
            const files::LibraryDriver& d = library.drivers[ranked.index];
            Json item;
            item["file"] = d.file;
            item["model"] = d.model;
            item["manufacturer"] = d.manufacturer;
            item["vb"] = FloatNumber(ranked.vb);
            item["fb"] = FloatNumber(ranked.fb);
            PutF3(item, ranked.f3Kind, ranked.f3);
            item["peak_db"] = FloatNumber(ranked.measures.highestDb);
            ranking.push_back(std::move(item));
        }
        Json out;
        out["ranking"] = std::move(ranking);
        out["left_out"] = result.leftOut;
        out["unreadable"] = UnreadableJson(library);
        PrintJson(out);
        return ExitSuccess;
    }
    std::cout << "Limits    " << (options.sealed ? "closed" : "vented") << " box up to "
              << Fixed(request.maxVb, 1) << " l, peak up to " << Fixed(request.maxPeakDb, 2)
              << " dB\n"
              << "Library   " << library.folder << ", " << library.drivers.size()
              << (library.drivers.size() == 1 ? " driver" : " drivers") << "\n\n";
    std::vector<std::vector<std::string>> rows = {
        {"#", "Model", "Manufacturer", "Vb l", "fb Hz", "f3", "Peak dB", "File"}};
    for (std::size_t i = 0; i < result.ranking.size(); ++i) {
        const core::RankedDriver& ranked = result.ranking[i];
        const files::LibraryDriver& d = library.drivers[ranked.index];
        rows.push_back({std::to_string(i + 1), d.model, d.manufacturer, Fixed(ranked.vb, 1),
                        options.sealed ? std::string("0") : Fixed(ranked.fb, 1),
                        F3Text(ranked.f3Kind, ranked.f3), Fixed(ranked.measures.highestDb, 2),
                        d.file});
    }
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], TextWidth(row[c]) + 2);
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            line += PaddedColumn(row[c], widths[c]);
        }
        std::cout << line << row.back() << '\n';
    }
    std::cout << "\nLeft out: " << result.leftOut
              << " (no usable fs, Qts and Vas, or no box within the limits)\n"
              << UnreadableText(library);
    return ExitSuccess;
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
    if (options.library || options.top) {
        return RankLibrary(options, request);
    }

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
