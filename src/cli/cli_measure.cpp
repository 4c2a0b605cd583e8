// vantor-cli measure: the driver's parameters measured from its impedance files.
#include <array>
#include <iostream>
#include <sstream>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "files/driver_measurement.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string MeasureUsage() {
    return "usage: vantor-cli measure FREE.zma [--re OHMS] [--sd CM2]\n"
           "                          [--added-mass G --with-mass WITH.zma |\n"
           "                           --test-box L --in-box BOX.zma]\n"
           "                          [--top HZ] [--format text|json] [-o OUT.spk]\n"
           "\n"
           "Measures the driver from its impedance in free air (a ZMA file, or any text of\n"
           "columns Hz, ohms and an optional phase in degrees): fs, Qms, Qes, Qts, Re and\n"
           "Le. The model of the voice coil and the resonance is fitted to the curve by\n"
           "least squares (on the magnitude, or on magnitude and phase when the file has\n"
           "phase), from the classical three-point estimates. A second impedance, measured\n"
           "with a known mass added to the cone or in a known closed test box, gives Vas\n"
           "(with Sd), Mms, Cms and Bl (in the test box these need Sd too).\n"
           "\n"
           "Only the points up to the top frequency are fitted: 10 times the free-air fs\n"
           "of the three-point estimate unless --top gives it, since a real voice coil's\n"
           "losses above a few hundred Hz, which the model does not hold, spoil Re and\n"
           "Qes.\n"
           "\n"
           "JSON: {\"fs\", \"qms\", \"qes\", \"qts\", \"re\", \"le\", \"vas\", \"mms\", \"cms\",\n"
           "\"bl\", \"residual_ohm\"} in Hz, ohms, mH, litres, g, mm/N and T*m, null for what\n"
           "the files cannot give; the residual is the free-air fit's RMS misfit in ohms.\n"
           "A file that cannot be read, or whose curve gives no fit (no resonance in its\n"
           "range, too few points, too noisy), is named with the reason and exits with 1.\n"
           "\n"
           "Options:\n"
           "  --re OHMS         the voice coil's resistance, held in the fit (measured\n"
           "                    with an ohmmeter); fitted from the curve when not given\n"
           "  --sd CM2          the cone area, which Vas needs\n"
           "  --added-mass G    the mass added to the cone for the second curve, in g;\n"
           "                    needs --with-mass\n"
           "  --with-mass FILE  the impedance with that mass added\n"
           "  --test-box L      the closed test box of the second curve, in litres;\n"
           "                    needs --in-box (and --sd)\n"
           "  --in-box FILE     the impedance in that box\n"
           "  --top HZ          the highest frequency fitted\n"
           "  -o FILE           also write the measured driver as a speaker file\n"
           "  --strict          refuse a number option that is not wholly a number\n" +
           std::string(FormatUsage);
}

namespace {

struct MeasureOptions {
    std::optional<std::string> file;
    std::optional<std::string> re, sd, mass, box, top;
    std::optional<std::string> withMass, inBox, out;
    bool strict = false;
    OutputFormat format = OutputFormat::Text;
};

MeasureOptions ReadOptions(Arguments& args) {
    MeasureOptions options;
    while (!args.Done()) {
        if (TakeFormat(args, options.format)) {
            continue;
        }
        if (auto re = args.Value("--re")) {
            options.re = *re;
        } else if (auto sd = args.Value("--sd")) {
            options.sd = *sd;
        } else if (auto mass = args.Value("--added-mass")) {
            options.mass = *mass;
        } else if (auto with = args.Value("--with-mass")) {
            options.withMass = *with;
        } else if (auto box = args.Value("--test-box")) {
            options.box = *box;
        } else if (auto in = args.Value("--in-box")) {
            options.inBox = *in;
        } else if (auto top = args.Value("--top")) {
            options.top = *top;
        } else if (auto out = args.Value("-o")) {
            options.out = *out;
        } else if (args.Flag("--strict")) {
            options.strict = true;
        } else {
            args.TakeFile(options.file);
        }
    }
    if (!options.file) {
        throw UsageError("the free-air impedance file (FREE.zma) is missing");
    }
    if (options.mass.has_value() != options.withMass.has_value()) {
        throw UsageError(options.mass ? "--added-mass needs --with-mass FILE"
                                      : "--with-mass needs --added-mass G");
    }
    if (options.box.has_value() != options.inBox.has_value()) {
        throw UsageError(options.box ? "--test-box needs --in-box FILE"
                                     : "--in-box needs --test-box L");
    }
    if (options.mass && options.box) {
        throw UsageError("give one second measurement: --added-mass or --test-box, not both");
    }
    return options;
}

// A number option that must be above 0.
double Positive(const MeasureOptions& options, const std::string& name, const std::string& text,
                const std::string& unit) {
    const double value = OptionNumber(std::cerr, options.strict, name + " ", text);
    if (!(value > 0.0)) {
        throw UsageError(name + " '" + text + "': must be above 0" + unit);
    }
    return value;
}

files::MeasureFilesRequest RequestOf(const MeasureOptions& options) {
    files::MeasureFilesRequest request;
    request.freeAirFile = *options.file;
    if (options.re) {
        request.re = Positive(options, "--re", *options.re, " ohms");
    }
    if (options.sd) {
        request.sdCm2 = Positive(options, "--sd", *options.sd, " cm2");
    }
    if (options.top) {
        request.topHz = Positive(options, "--top", *options.top, " Hz");
    }
    if (options.mass) {
        request.second = files::SecondMeasurement::AddedMass;
        request.secondFigure = Positive(options, "--added-mass", *options.mass, " g");
        request.secondFile = *options.withMass;
    } else if (options.box) {
        request.second = files::SecondMeasurement::TestBox;
        request.secondFigure = Positive(options, "--test-box", *options.box, " litres");
        request.secondFile = *options.inBox;
    }
    return request;
}

struct Row {
    const char* name = "";
    const char* unit = "";
    std::optional<double> fitted;
    std::optional<double> start;  // the three-point estimate
};

std::string Value(const std::optional<double>& value, const char* unit) {
    if (!value) {
        return "-";
    }
    std::string text = files::MeasuredValueText(*value);
    if (*unit != '\0') {
        text += std::string(" ") + unit;
    }
    return text;
}

void PrintText(const files::MeasureFilesRequest& request, const files::MeasureFilesResult& result) {
    const core::MeasuredDriver& d = result.measured.driver;
    const core::ThreePointEstimate& s = result.measured.freeAir.start;
    std::cout << "Free air     " << request.freeAirFile << " (" << result.freeAir.points.size()
              << " points" << (result.freeAir.hasPhase ? ", with phase" : "") << ")\n";
    if (request.second == files::SecondMeasurement::AddedMass) {
        std::cout << "Added mass   " << files::MeasuredValueText(request.secondFigure) << " g, "
                  << request.secondFile << '\n';
    } else if (request.second == files::SecondMeasurement::TestBox) {
        std::cout << "Test box     " << files::MeasuredValueText(request.secondFigure) << " l, "
                  << request.secondFile << '\n';
    }
    std::cout << "Fitted up to " << files::MeasuredValueText(result.topHz) << " Hz"
              << (result.topGiven ? "" : " (10 x the three-point fs)") << '\n'
              << '\n'
              << Padded("", 10) << Padded("fit", 14) << "three-point start\n";
    const std::optional<double> re = s.re;
    const std::array<Row, 10> rows = {{{"fs", "Hz", d.fs, s.fs},
                                       {"Qms", "", d.qms, s.qms},
                                       {"Qes", "", d.qes, s.qes},
                                       {"Qts", "", d.qts, s.qts},
                                       {"Re", "ohms", d.re, re},
                                       {"Le", "mH", d.le, std::nullopt},
                                       {"Vas", "l", d.vas, std::nullopt},
                                       {"Mms", "g", d.mms, std::nullopt},
                                       {"Cms", "mm/N", d.cms, std::nullopt},
                                       {"Bl", "T*m", d.bl, std::nullopt}}};
    for (const Row& row : rows) {
        std::cout << Padded(row.name, 10) << Padded(Value(row.fitted, row.unit), 14)
                  << Value(row.start, row.unit) << '\n';
    }
    std::cout << "Residual  " << files::ResidualText(d.residualOhm.value_or(0.0)) << " ohms RMS\n";
    if (result.measured.second) {
        const core::ImpedanceModel& m = result.measured.second->model;
        std::cout << "Second fit  fs " << Value(m.fs, "Hz") << ", Qms " << Value(m.qms, "")
                  << ", Qes " << Value(m.qes, "") << ", residual "
                  << files::ResidualText(result.measured.second->residualOhm) << " ohms RMS\n";
    }
}

// Writes the measured driver as a new design's speaker file.
int WriteDriver(const std::string& out, const files::MeasureFilesResult& result,
                const files::MeasureFilesRequest& request) {
    Design design = NewDesign();
    files::ApplyDriverFile(files::MeasuredSpeakerFile(design.fields, design.details,
                                                      result.measured.driver, request.sdCm2),
                           design.state, design.fields, design.details);
    const files::SpeakerFile file =
        files::MakeSpeakerFile(design.state, design.fields, design.details);
    if (const auto error = files::WriteSpeakerFile(out, file)) {
        std::cerr << FileProblem(out, WriteFailureReason(out, *error)) << '\n';
        return ExitWriteFailed;
    }
    return ExitSuccess;
}

}  // namespace

int RunMeasure(Arguments& args) {
    const MeasureOptions options = ReadOptions(args);
    const files::MeasureFilesRequest request = RequestOf(options);
    const files::MeasureFilesResult result = files::MeasureFromFiles(request);
    for (const std::string& note : result.notes) {
        std::cerr << "vantor-cli: " << note << '\n';
    }
    if (!result.ok) {
        if (result.failedFile.empty()) {
            // A figure of the command line that the measurement refused.
            throw UsageError(result.message);
        }
        std::cerr << FileProblem(result.failedFile, result.message) << '\n';
        return ExitFileRefused;
    }
    if (options.format == OutputFormat::JsonObject) {
        Json out = Json::object();
        for (const core::MeasuredField& field : core::MeasuredFields(result.measured.driver)) {
            out[std::string(field.key)] = field.value ? DoubleNumber(*field.value) : Json(nullptr);
        }
        PrintJson(out);
    } else {
        PrintText(request, result);
    }
    if (options.out) {
        return WriteDriver(*options.out, result, request);
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
