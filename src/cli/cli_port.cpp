// vantor-cli port: n equal round or slot ports for a box and tuning, with the end
// correction of each end chosen, the pipe resonance of the port and its warnings; with
// the driver details of the speaker file, the diameter that keeps the peak air speed
// in the port within 17 m/s at full power (Pe), and at the drive level.
#include <iostream>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "core/number_text.h"
#include "core/port_options.h"
#include "files/design_file.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string PortUsage() {
    return std::string(
               "usage: vantor-cli port [FILE.spk] [design options] [--box N | --vb LITRES\n"
               "                       --fb HZ] [--round MM | --slot WxH] [--count N]\n"
               "                       [--ends flanged|free|mixed] [--max-speed]\n"
               "                       [--format text|json]\n"
               "\n"
               "Sizes the port that tunes a box: the area of each port, its acoustic\n"
               "(effective) length and the length to cut, the first pipe resonance of the\n"
               "air column, and the warnings. The box is user box N of the design, or the\n"
               "volume and tuning given, or else the port calculator's box of the design\n"
               "(--port-box, or the file's); the port is round of the diameter given, a\n"
               "slot, or else round of the design's port diameter (--port-dia).\n"
               "A negative length to cut is a port too narrow for the box and tuning.\n"
               "When the design has driver details (the file's or --re, --bl, --sd, ...),\n"
               "also the diameter of each port that keeps the peak air speed within 17 m/s\n"
               "(Re, Bl and Sd needed) at full power, the drive that dissipates Pe in Re\n"
               "(sqrt(Pe x Re) volts), and that port's length; beside it the same at the\n"
               "drive level (Volts, or 2.83 V). Without Pe it is sized at the drive level.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) +
           "Port:\n"
           "  --box N           size the port of user box N (1 to 4) of the design (a\n"
           "                    bandpass box's front chamber port; a radiator box has\n"
           "                    none); with N=VB,FB[,show|hide] it is the design option\n"
           "  --vb LITRES, --fb HZ\n"
           "                    size the port of this volume and tuning instead\n"
           "  --round MM        round ports of this inner diameter\n"
           "  --slot WxH        slot ports of this width and height in mm (not with --round)\n"
           "  --count N         N equal ports sharing the tuning (1 is the default)\n"
           "  --ends ENDS       the end correction: flanged (both ends in a baffle), free\n"
           "                    (both ends in the air) or mixed (the outer end flanged, the\n"
           "                    inner one free: the port calculator's, and the default)\n"
           "  --max-speed       the diameter for 17 m/s even when the design has no details:\n"
           "                    a missing detail is then an error\n"
           "Output:\n" +
           std::string(FormatUsage);
}

namespace {

struct PortOptions {
    std::optional<std::string> file;
    DesignOptions design;
    std::optional<int> box;
    std::optional<std::string> boxText;
    std::optional<std::string> vb;
    std::optional<std::string> fb;
    std::optional<std::string> round;
    std::optional<std::string> slot;
    std::optional<std::string> count;
    std::string ends = "mixed";
    bool maxSpeed = false;
    OutputFormat format = OutputFormat::Text;
};

PortOptions ReadOptions(Arguments& args) {
    PortOptions options;
    while (!args.Done()) {
        // "--box N" chooses the box; "--box N=VB,FB" is the design option.
        if (auto box = args.Value("--box")) {
            if (box->find('=') != std::string::npos) {
                auto [slot, value] = ParseBoxOption(*box);
                options.design.boxes[slot] = value;
            } else if (box->size() == 1 && (*box)[0] >= '1' && (*box)[0] <= '4') {
                options.box = (*box)[0] - '0';
                options.boxText = *box;
            } else {
                throw UsageError("--box '" + *box + "': the box number must be 1, 2, 3 or 4");
            }
            continue;
        }
        if (options.design.Take(args) || TakeFormat(args, options.format)) {
            continue;
        }
        if (auto vb = args.Value("--vb")) {
            options.vb = *vb;
        } else if (auto fb = args.Value("--fb")) {
            options.fb = *fb;
        } else if (auto round = args.Value("--round")) {
            options.round = *round;
        } else if (auto slot = args.Value("--slot")) {
            options.slot = *slot;
        } else if (auto count = args.Value("--count")) {
            options.count = *count;
        } else if (args.Flag("--max-speed")) {
            options.maxSpeed = true;
        } else if (auto ends = args.Value("--ends")) {
            if (*ends != "flanged" && *ends != "free" && *ends != "mixed") {
                throw UsageError("--ends '" + *ends + "': must be flanged, free or mixed");
            }
            options.ends = *ends;
        } else {
            args.TakeFile(options.file);
        }
    }
    return options;
}

// What the box and port options give, before the design is loaded.
struct PortArguments {
    core::PortRequest request;
    bool ownBox = false;  // --vb and --fb given
};

PortArguments ReadNumbers(const PortOptions& options) {
    const bool strict = options.design.strict;
    PortArguments out;
    core::PortRequest& request = out.request;
    if (options.round && options.slot) {
        throw UsageError("--round '" + *options.round + "' and --slot '" + *options.slot +
                         "': give one of --round and --slot");
    }
    if (options.vb.has_value() != options.fb.has_value()) {
        throw UsageError(options.vb ? "--vb needs --fb: the tuning in Hz"
                                    : "--fb needs --vb: the volume in litres");
    }
    if (options.vb && options.box) {
        throw UsageError("--box '" + *options.boxText + "': give either --box or --vb and --fb");
    }
    if (options.vb) {
        out.ownBox = true;
        request.boxLitres = OptionNumber(std::cerr, strict, "--vb ", *options.vb);
        request.fbHz = OptionNumber(std::cerr, strict, "--fb ", *options.fb);
        if (!(request.boxLitres > 0.0)) {
            throw UsageError("--vb '" + *options.vb + "': must be above 0");
        }
        if (!(request.fbHz > 0.0)) {
            throw UsageError("--fb '" + *options.fb + "': must be above 0 (a port needs a tuning)");
        }
    }
    if (options.round) {
        request.shape = core::PortShape::Round;
        request.diameterMm = OptionNumber(std::cerr, strict, "--round ", *options.round);
        if (!(request.diameterMm > 0.0)) {
            throw UsageError("--round '" + *options.round + "': must be above 0");
        }
    } else if (options.slot) {
        const std::string& text = *options.slot;
        const std::string where = "--slot '" + text + "': ";
        const std::size_t x = text.find_first_of("xX");
        if (x == std::string::npos) {
            throw UsageError(where + "expected WxH, the width and height in mm");
        }
        request.shape = core::PortShape::Slot;
        request.slotWidthMm =
            OptionNumber(std::cerr, strict, where + "the width ", text.substr(0, x));
        request.slotHeightMm =
            OptionNumber(std::cerr, strict, where + "the height ", text.substr(x + 1));
        if (!(request.slotWidthMm > 0.0) || !(request.slotHeightMm > 0.0)) {
            throw UsageError(where + "the width and height must be above 0");
        }
    }
    if (options.count) {
        const double count = OptionNumber(std::cerr, strict, "--count ", *options.count);
        if (!(count >= 1.0 && count <= 1000.0) ||
            count != static_cast<double>(static_cast<int>(count))) {
            throw UsageError("--count '" + *options.count +
                             "': must be a whole number from 1 to 1000");
        }
        request.count = static_cast<int>(count);
    }
    request.ends.outerFlanged = options.ends != "free";
    request.ends.innerFlanged = options.ends == "flanged";
    return out;
}

// The diameter for the air speed limit, when asked for or when the file has details.
struct SpeedPort {
    bool shown = false;
    core::AirSpeedDiameter found;
    std::string problem;  // why it was not found
};

Json ToJson(const core::PortRequest& request, const core::PortDesign& port, std::optional<int> box,
            const std::string& ends, const SpeedPort& speed) {
    Json out;
    out["box"] = box ? Json(*box) : Json(nullptr);
    out["vb"] = DoubleNumber(request.boxLitres);
    out["fb"] = DoubleNumber(request.fbHz);
    if (request.shape == core::PortShape::Round) {
        out["shape"] = "round";
        out["diameter_mm"] = DoubleNumber(request.diameterMm);
    } else {
        out["shape"] = "slot";
        out["slot_mm"] =
            Json::array({DoubleNumber(request.slotWidthMm), DoubleNumber(request.slotHeightMm)});
    }
    out["count"] = request.count;
    out["ends"] = ends;
    out["area_mm2"] = DoubleNumber(port.areaMm2);
    out["radius_mm"] = DoubleNumber(port.radiusMm);
    out["end_correction_mm"] = DoubleNumber(port.endCorrectionMm);
    out["effective_length_mm"] = DoubleNumber(port.effectiveLengthMm);
    out["length_mm"] = DoubleNumber(port.lengthMm);
    out["pipe_resonance_hz"] = DoubleNumber(port.pipeResonanceHz);
    out["too_narrow"] = port.tooNarrow;
    // The name of earlier versions, kept for the scripts that read it: the same value.
    out["too_wide"] = port.tooNarrow;
    out["warnings"] = port.notes;
    if (speed.shown) {
        const core::AirSpeedDiameter& found = speed.found;
        if (found.Found()) {
            out["diameter_for_17_ms_mm"] = DoubleNumber(found.diameterMm);
            out["length_for_17_ms_mm"] = DoubleNumber(found.port.lengthMm);
            out["warnings_for_17_ms"] = found.port.notes;
            out["buildable_for_17_ms"] = found.Buildable();
            out["drive_for_17_ms"] = found.atPe ? "pe" : "drive level";
            out["drive_for_17_ms_volts"] = DoubleNumber(found.driveVolts);
            out["drive_level_volts"] = DoubleNumber(found.driveLevelVolts);
            out["diameter_for_17_ms_at_drive_level_mm"] = DoubleNumber(found.driveLevelDiameterMm);
            out["length_for_17_ms_at_drive_level_mm"] = DoubleNumber(found.driveLevelPort.lengthMm);
        } else {
            out["diameter_for_17_ms_mm"] = nullptr;
            out["diameter_for_17_ms_note"] = speed.problem;
        }
    }
    return out;
}

void PrintText(std::ostream& out, const core::PortRequest& request, const core::PortDesign& port,
               std::optional<int> box, const std::string& ends, const SpeedPort& speed) {
    out << "Box              ";
    if (box) {
        out << "box " << *box << ", ";
    }
    out << core::PlainDouble7(request.boxLitres, false) << " l, "
        << core::PlainDouble7(request.fbHz, false) << " Hz\n";
    out << "Port             " << request.count << " x ";
    if (request.shape == core::PortShape::Round) {
        out << "round, " << core::PlainDouble7(request.diameterMm, false) << " mm";
    } else {
        out << "slot, " << core::PlainDouble7(request.slotWidthMm, false) << " x "
            << core::PlainDouble7(request.slotHeightMm, false) << " mm";
    }
    out << ", ends " << ends << '\n'
        << "Area             " << Fixed(port.areaMm2, 1) << " mm2 each\n"
        << "Effective length " << Fixed(port.effectiveLengthMm, 1) << " mm (end correction "
        << Fixed(port.endCorrectionMm, 1) << " mm)\n"
        << "Length           " << Fixed(port.lengthMm, 1) << " mm\n"
        << "Pipe resonance   " << Fixed(port.pipeResonanceHz, 1) << " Hz\n";
    for (const std::string& note : port.notes) {
        out << "Warning          " << note << '\n';
    }
    if (!speed.shown) {
        return;
    }
    const core::AirSpeedDiameter& found = speed.found;
    if (!found.Found()) {
        out << "17 m/s diameter  " << speed.problem << '\n';
        return;
    }
    const std::string driveLevel = core::PlainDouble(found.driveLevelVolts, false) + " V";
    out << "17 m/s diameter  " << Fixed(found.diameterMm, 1) << " mm each (length "
        << Fixed(found.port.lengthMm, 1) << " mm) at "
        << (found.atPe ? "Pe, " + Fixed(found.driveVolts, 1) + " V"
                       : "the drive level, " + driveLevel + " (no Pe given)")
        << '\n';
    if (found.atPe) {
        out << "  drive level    " << Fixed(found.driveLevelDiameterMm, 1) << " mm each (length "
            << Fixed(found.driveLevelPort.lengthMm, 1) << " mm) at " << driveLevel << '\n';
    }
    if (!found.Buildable()) {
        out << "17 m/s warning   " << core::AirSpeedPortNotBuildable << '\n';
    }
    for (const std::string& note : found.port.notes) {
        out << "17 m/s warning   " << note << '\n';
    }
}

}  // namespace

int RunPort(Arguments& args) {
    const PortOptions options = ReadOptions(args);
    options.design.CheckNumbers(std::cerr);
    PortArguments numbers = ReadNumbers(options);
    core::PortRequest& request = numbers.request;

    Design design = NewDesign();
    if (const int status = LoadExportDesign(options.file, options.design, design);
        status != ExitSuccess) {
        return status;
    }
    const core::DesignState& state = design.state;
    std::optional<int> box = options.box;
    if (!numbers.ownBox) {
        if (!box && core::IsUserSlot(state.PortBox)) {
            box = state.PortBox;
        }
        if (!box) {
            throw UsageError("no box to size the port of: give --box N or --vb and --fb");
        }
        const std::string number = core::PlainDouble(*box, false);
        const std::string which = options.box
                                      ? "--box '" + *options.boxText + "': box " + number + " "
                                      : "the port calculator's box " + number + " ";
        // The port of a bandpass box tunes its front chamber; a radiator box has none.
        const std::optional<core::PortChamber> chamber = core::PortChamberOf(state, *box);
        if (!chamber) {
            throw UsageError(which + "is a passive radiator box and has no port");
        }
        request.boxLitres = chamber->litres;
        request.fbHz = chamber->fb;
        if (!(request.boxLitres > 0.0)) {
            throw UsageError(which + "has no volume");
        }
        if (!(request.fbHz > 0.0)) {
            throw UsageError(which + "is sealed (fb 0) and has no port");
        }
    }
    if (!options.round && !options.slot) {
        // The port calculator's diameter text, read as the calculator reads it.
        std::string_view diameter = state.PortDiameterText;
        diameter = diameter.substr(0, diameter.find(' '));
        request.diameterMm = core::LeadingNumber(diameter);
        if (!(request.diameterMm > 0.0)) {
            throw UsageError("no port diameter: give --round MM, --slot WxH or --port-dia TEXT");
        }
    }
    const core::PortDesign port = core::DesignPort(request);
    if (!port.error.empty()) {
        throw UsageError(port.error);
    }
    // The diameter for 17 m/s: always with --max-speed, otherwise when the design has
    // driver details (the file's, or the detail options).
    SpeedPort speed;
    const core::DriverDetails& details = design.details;
    speed.shown = options.maxSpeed || !details.Empty();
    if (speed.shown) {
        // A bandpass box's air speed is its own front port's, in the box itself.
        const bool typedBox =
            !numbers.ownBox && box && state.EnclosureOf(*box) != core::EnclosureType::Standard;
        speed.found = typedBox ? core::DiameterForAirSpeed(state, details, *box, request.count)
                               : core::DiameterForAirSpeed(state, details, request);
        speed.problem = core::AirSpeedDiameterProblem(speed.found, details);
        if (options.maxSpeed && !speed.found.Found()) {
            throw UsageError("--max-speed: the diameter for 17 m/s " + speed.problem +
                             (speed.found.availability == core::Availability::MissingDetails
                                  ? " (the driver details: --re, --bl, --sd or the speaker file's)"
                                  : ""));
        }
    }
    if (options.format == OutputFormat::JsonObject) {
        PrintJson(ToJson(request, port, box, options.ends, speed));
    } else {
        PrintText(std::cout, request, port, box, options.ends, speed);
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
