// vantor-cli export: one box's response as an FRD file or its impedance as a ZMA file,
// for crossover and simulation programs.
#include <cmath>
#include <iostream>

#include "cli/cli_box_types.h"
#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "cli/cli_quantities.h"
#include "core/alignment.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "core/response.h"
#include "core/system.h"
#include "files/export_formats.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string ExportUsage() {
    return std::string(
               "usage: vantor-cli export [FILE.spk] [design options] --box N\n"
               "                         (--frd OUT.frd | --zma OUT.zma) [--from HZ] [--to HZ]\n"
               "                         [--points-per-octave K] [--volts V]\n"
               "\n"
               "Writes box N (1 to 4, 5 Keele's, 6 Dovan's) at the frequencies from --from to\n"
               "--to, K to the octave (from = f0, f0*2^(1/K), ... up to --to). Header lines\n"
               "begin with \"*\"; every line ends in CR LF. The old file is replaced only once\n"
               "the new one is complete; \"-\" writes to standard output.\n"
               "\n"
               "FRD: frequency (Hz), level (dB), phase (degrees, the box response's own\n"
               "minimum phase, in (-180, 180]). The level is the SPL at the drive level, 1 m,\n"
               "half space, when the design has Re and Qes; without them it is the level\n"
               "response, 0 dB in the pass band.\n"
               "ZMA: frequency (Hz), impedance (ohms), phase (degrees); it needs Re, Le and\n"
               "Qes.\n"
               "\n"
               "A box that is not evaluated (no volume, or the driver's parameters not\n"
               "usable) and a ZMA file without the details it needs are refused with exit\n"
               "code 2, and nothing is written.\n"
               "\n"
               "Design options (--box N=VB,FB[,show|hide] sets a box; --box N alone chooses\n"
               "the one to export):\n") +
           std::string(DesignOptionsUsage) +
           "Export:\n"
           "  --box N           the box to export: 1 to 6\n"
           "  --frd FILE        write the response as FRD\n"
           "  --zma FILE        write the impedance as ZMA\n"
           "  --from HZ         the lowest frequency (default 10)\n"
           "  --to HZ           the highest frequency (default 20000)\n"
           "  --points-per-octave K\n"
           "                    points to the octave, 1 to " +
           std::to_string(files::MaxPointsPerOctave) + " (default 48)\n";
}

namespace {

enum class Kind { Frd, Zma };

// A whole number option, read by the leading-number rule as every number option is.
int ReadWhole(bool strict, const std::string& option, const std::string& text) {
    const double value = OptionNumber(std::cerr, strict, option + " ", text);
    if (!(std::fabs(value) <= 1e9) || value != std::floor(value)) {
        throw UsageError(option + " '" + text + "': must be a whole number");
    }
    return static_cast<int>(value);
}

std::string SlotName(int slot) {
    if (slot == core::KeeleBox) {
        return "Keele's box";
    }
    if (slot == core::DovanBox) {
        return "Dovan's box";
    }
    return "box " + core::PlainDouble(slot, false);
}

// "50 l, 29.2 Hz" or "50 l, sealed"; a radiator or bandpass box's type and chambers.
std::string BoxText(const core::DesignState& state, int slot) {
    const auto plain = [](float value) { return core::PlainSingle(value, false); };
    const float vb = state.Vb(slot);
    const float fb = state.fb(slot);
    const BoxTypeChoice type = BoxTypeOf(state, slot);
    const std::string description(BoxTypeDescription(type));
    switch (type) {
        case BoxTypeChoice::Closed:
        case BoxTypeChoice::Vented:
            break;
        case BoxTypeChoice::PassiveRadiator:
            return description + ", " + plain(vb) + " l, " + plain(fb) + " Hz";
        case BoxTypeChoice::Bandpass4:
            return description + ", rear " + plain(vb) + " l, front " +
                   plain(state.TypeOf(slot).front) + " l at " + plain(fb) + " Hz";
        case BoxTypeChoice::Bandpass6:
            return description + ", rear " + plain(vb) + " l at " +
                   plain(state.TypeOf(slot).rearFb) + " Hz, front " +
                   plain(state.TypeOf(slot).front) + " l at " + plain(fb) + " Hz";
    }
    return plain(vb) + " l, " + (fb > 0.0f ? plain(fb) + " Hz" : std::string("sealed"));
}

// The header lines: where the file comes from, the box and what the columns hold.
std::vector<std::string> Header(const Design& design, int slot, Kind kind, bool spl) {
    std::vector<std::string> header;
    std::string source = "Vantor";
    if (design.path) {
        source += " " + *design.path;
    }
    if (!design.fields.Model.empty()) {
        source += ", " + design.fields.Model;
    }
    header.push_back(source);
    header.push_back(SlotName(slot) + ": " + BoxText(design.state, slot));
    if (kind == Kind::Frd) {
        header.push_back(
            spl ? "Hz dB phase: SPL at " +
                      ShortestDecimal(core::AmplifierVolts(design.state.system, design.details)
                                          .value_or(design.details.DriveVolts())) +
                      " V, 1 m, half space; minimum phase in degrees"
                : "Hz dB phase: level relative to the pass band; minimum phase in "
                  "degrees");
    } else {
        header.emplace_back("Hz Ohm phase: impedance; phase in degrees");
    }
    return header;
}

// What the command line asks for.
struct ExportRequest {
    std::optional<std::string> file;
    DesignOptions options;
    int slot = 0;
    Kind kind = Kind::Frd;
    std::string output;
    files::ExportRange range;
    // The texts of the range options, read once --strict is known.
    std::optional<std::string> from, to, pointsPerOctave;
};

// "--box N=VB,FB" sets a box as everywhere; "--box N" chooses the one to export.
void TakeBoxOption(const std::string& box, DesignOptions& options, std::optional<int>& slot) {
    if (box.find('=') != std::string::npos) {
        auto [number, option] = ParseBoxOption(box);
        options.boxes[number] = option;
    } else if (box.size() == 1 && box[0] >= '1' && box[0] <= '6') {
        slot = box[0] - '0';
    } else {
        throw UsageError("--box '" + box + "': the box to export must be 1 to 6");
    }
}

// --frd or --zma with the file to write; only one of them may be given.
void TakeOutput(Kind given, const std::string& path, std::optional<Kind>& kind,
                std::string& output) {
    if (kind) {
        throw UsageError("give one of --frd and --zma");
    }
    kind = given;
    output = path;
}

// Reads the arguments; a box to export and a file to write are required.
ExportRequest ReadExportRequest(Arguments& args) {
    ExportRequest request;
    std::optional<int> slot;
    std::optional<Kind> kind;
    while (!args.Done()) {
        if (auto box = args.Value("--box")) {
            TakeBoxOption(*box, request.options, slot);
            continue;
        }
        if (request.options.Take(args)) {
            continue;
        }
        if (auto frd = args.Value("--frd")) {
            TakeOutput(Kind::Frd, *frd, kind, request.output);
        } else if (auto zma = args.Value("--zma")) {
            TakeOutput(Kind::Zma, *zma, kind, request.output);
        } else if (auto from = args.Value("--from")) {
            request.from = *from;
        } else if (auto to = args.Value("--to")) {
            request.to = *to;
        } else if (auto points = args.Value("--points-per-octave")) {
            request.pointsPerOctave = *points;
        } else {
            args.TakeFile(request.file);
        }
    }
    if (!slot) {
        throw UsageError("the box to export (--box N) is missing");
    }
    if (!kind || request.output.empty()) {
        throw UsageError("the file to write (--frd OUT.frd or --zma OUT.zma) is missing");
    }
    request.slot = *slot;
    request.kind = *kind;
    const bool strict = request.options.strict;
    if (request.from) {
        request.range.from = OptionNumber(std::cerr, strict, "--from ", *request.from);
    }
    if (request.to) {
        request.range.to = OptionNumber(std::cerr, strict, "--to ", *request.to);
    }
    if (request.pointsPerOctave) {
        request.range.pointsPerOctave =
            ReadWhole(strict, "--points-per-octave", *request.pointsPerOctave);
    }
    return request;
}

// The exported column values at each frequency: level (or SPL) and phase for FRD,
// impedance and its phase for ZMA.
std::vector<files::FrequencyPoint> ExportPoints(const Design& design, int slot, Kind kind, bool spl,
                                                const std::vector<double>& frequencies) {
    const core::DesignState& state = design.state;
    const core::DriverDetails& details = design.details;
    using core::Quantity;
    const Quantity valueQuantity = kind == Kind::Zma ? Quantity::ImpedanceMagnitude
                                   : spl             ? Quantity::Spl
                                                     : Quantity::Level;
    const Quantity phaseQuantity = kind == Kind::Zma ? Quantity::ImpedancePhase : Quantity::Phase;
    // Each column over all the frequencies at once: the box is checked once, not per point.
    const std::vector<std::optional<double>> values =
        core::QuantityAtEach(valueQuantity, state, details, slot, frequencies);
    const std::vector<std::optional<double>> phases =
        core::QuantityAtEach(phaseQuantity, state, details, slot, frequencies);
    std::vector<files::FrequencyPoint> points;
    points.reserve(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        if (!values[i] || !phases[i]) {
            throw UsageError(SlotName(slot) + " cannot be computed at " + files::ExportNumber(f) +
                             " Hz");
        }
        points.push_back({f, *values[i], *phases[i]});
    }
    return points;
}

// Writes the file's text to `output` ("-": standard output) and returns the exit code.
int WriteExport(const std::string& output, const std::string& text) {
    if (output == StandardOutputName) {
        std::cout << text << std::flush;
        return std::cout ? ExitSuccess : ExitWriteFailed;
    }
    if (const auto error = files::WriteBytesAtomically(output, text)) {
        std::cerr << FileProblem(output, WriteFailureReason(output, *error)) << '\n';
        return ExitWriteFailed;
    }
    return ExitSuccess;
}

}  // namespace

int RunExport(Arguments& args) {
    ExportRequest request = ReadExportRequest(args);
    const files::FrequencyList frequencies = files::ExportFrequencies(request.range);
    if (!frequencies.ok) {
        throw UsageError(frequencies.message);
    }
    request.options.CheckNumbers(std::cerr);
    Design design = NewDesign();
    if (const int status = LoadExportDesign(request.file, request.options, design);
        status != ExitSuccess) {
        return status;
    }
    const int slot = request.slot;
    const Kind kind = request.kind;
    // Keele's and Dovan's boxes are the driver's, computed as the designer computes them.
    if (core::CheckParameters(design.state).AllUsable()) {
        core::ComputeAlignments(design.state);
    }
    if (!core::EvaluateBox(design.state, slot, true)) {
        throw UsageError(SlotName(slot) +
                         " is not evaluated (no volume, or fs, Qts and Vas not usable)");
    }

    const bool spl = kind == Kind::Frd &&
                     core::QuantityAvailability(core::Quantity::Spl, design.state, design.details,
                                                slot) == core::Availability::Available;
    if (kind == Kind::Zma) {
        const std::vector<core::DetailField> missing =
            core::MissingDetails(core::Quantity::ImpedanceMagnitude, design.details);
        if (!missing.empty()) {
            throw UsageError("--zma needs " + core::DetailNamesText(missing) +
                             ", which the design lacks");
        }
    }
    const std::vector<files::FrequencyPoint> points =
        ExportPoints(design, slot, kind, spl, frequencies.frequencies);
    const std::vector<std::string> header = Header(design, slot, kind, spl);
    const files::ExportText text =
        kind == Kind::Frd ? files::FormatFrd(points, header) : files::FormatZma(points, header);
    if (!text.ok) {
        std::cerr << "vantor-cli export: " << text.message << '\n';
        return ExitBadArguments;
    }
    return WriteExport(request.output, text.text);
}

}  // namespace vantor::cli
