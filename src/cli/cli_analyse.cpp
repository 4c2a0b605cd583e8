// vantor-cli analyse: what the box designer would show for a design.
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <sstream>

#include "cli/cli_analysis.h"
#include "cli/cli_commands.h"
#include "cli/cli_json.h"
#include "cli/cli_quantities.h"
#include "core/alignment.h"
#include "core/number_text.h"
#include "core/port.h"
#include "core/response.h"
#include "files/export_formats.h"

namespace vantor::cli {

std::string AnalyseUsage() {
    return std::string(
               "usage: vantor-cli analyse [FILE.spk] [design options] [--samples]\n"
               "                          [--format json|text|csv]\n"
               "       vantor-cli analyse FILE.spk FILE.spk... [design options]\n"
               "                          --format json|text|csv\n"
               "\n"
               "Loads FILE.spk when given (as the program's Open does), applies the design\n"
               "options on top, computes Keele's and Dovan's alignments when fs, Qts and Vas\n"
               "are usable, evaluates every box slot whose volume and tuning can be charted,\n"
               "and sizes the port.\n"
               "\n"
               "When the design has driver details they are shown too, and for every\n"
               "evaluated box, when the details allow: the peak cone excursion at the drive\n"
               "level from 10 Hz to 800 Hz, and the lowest maximum SPL in the pass band, from\n"
               "the box's f3 to 800 Hz (both sampled at 48 points per octave), each with the\n"
               "frequency where it occurs.\n"
               "\n"
               "Several files are analysed in turn, each with the design options on top, and\n"
               "need --format: json gives an array of the files' objects, text the files'\n"
               "texts one after the other, csv one table. A file that cannot be read is\n"
               "named on standard error, the others are still analysed, and the exit code\n"
               "is 1.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) +
           "Output:\n"
           "  --samples         the 125 response samples [f, L] of each evaluated slot\n"
           "  --format FORMAT   json (the default), text or csv: a header line\n"
           "                    \"file,slot,vb,fb,f3\" (with the columns\n"
           "                    \"peak_excursion_mm,min_max_spl_db\" when a design has\n"
           "                    details), then one line per evaluated box; f3 is empty\n"
           "                    without a -3 dB crossing\n";
}

namespace {

enum class Format { Json, Text, Csv };

struct AnalyseOptions {
    std::vector<std::string> files;
    DesignOptions design;
    bool samples = false;
    Format format = Format::Json;
    bool formatGiven = false;
};

AnalyseOptions ReadOptions(Arguments& args) {
    AnalyseOptions options;
    while (!args.Done()) {
        if (options.design.Take(args)) {
            continue;
        }
        if (args.Flag("--samples")) {
            options.samples = true;
        } else if (auto format = args.Value("--format")) {
            if (*format == "json") {
                options.format = Format::Json;
            } else if (*format == "text") {
                options.format = Format::Text;
            } else if (*format == "csv") {
                options.format = Format::Csv;
            } else {
                throw UsageError("--format '" + *format + "': must be json, text or csv");
            }
            options.formatGiven = true;
        } else if (args.AtOption()) {
            throw UsageError("unknown option '" + args.Peek() + "'");
        } else {
            options.files.push_back(args.Next());
        }
    }
    // One file gives one object; several give an array, which a script asks for.
    if (options.files.size() > 1 && !options.formatGiven) {
        throw UsageError("unexpected argument '" + options.files[1] +
                         "' (several files need --format json, text or csv)");
    }
    options.design.CheckNumbers(std::cerr);
    return options;
}

Json AlignmentJson(const core::DesignState& state, int slot, const std::string* vbText,
                   const std::string* fbText) {
    Json out;
    out["vb"] = FloatNumber(state.Vb(slot));
    out["fb"] = FloatNumber(state.fb(slot));
    out["vb_text"] = vbText ? Json(*vbText) : Json(nullptr);
    out["fb_text"] = fbText ? Json(*fbText) : Json(nullptr);
    return out;
}

Json OptionalNumber(const std::optional<double>& value) {
    return value ? DoubleNumber(*value) : Json(nullptr);
}

// The details as the file has them, by their lower-case names, and the drive level used.
Json DetailsJson(const core::DriverDetails& details) {
    Json out;
    for (const core::DetailField field : core::AllDetailFields) {
        std::string key(core::DetailKey(field));
        std::transform(key.begin(), key.end(), key.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        out[key] = OptionalNumber(details.Field(field));
    }
    out["drive_volts"] = DoubleNumber(details.DriveVolts());
    return out;
}

void AddSummary(Json& box, const BoxSummary& summary) {
    const auto value = [](const std::optional<AtFrequency>& at) {
        return at ? DoubleNumber(at->value) : Json(nullptr);
    };
    const auto hz = [](const std::optional<AtFrequency>& at) {
        return at ? DoubleNumber(at->hz) : Json(nullptr);
    };
    box["peak_excursion_mm"] = value(summary.peakExcursion);
    box["peak_excursion_hz"] = hz(summary.peakExcursion);
    box["min_max_spl_db"] = value(summary.minMaxSpl);
    box["min_max_spl_hz"] = hz(summary.minMaxSpl);
}

Json ToJson(const Design& design, const Analysis& analysis, bool samples) {
    const core::DesignState& state = design.state;
    Json out;
    if (design.path) {
        out["file"] = {{"path", *design.path},
                       {"model", design.fields.Model},
                       {"manufacturer", design.fields.Manuf},
                       {"description", design.fields.Desc},
                       {"serial", design.fields.Serial}};
    } else {
        out["file"] = nullptr;
    }
    out["driver"] = {{"fs_text", design.fields.fs_text},   {"qts_text", design.fields.Qts_text},
                     {"vas_text", design.fields.Vas_text}, {"fs", FloatNumber(state.fs)},
                     {"qts", FloatNumber(state.Qts)},      {"vas", FloatNumber(state.Vas)}};
    const bool withDetails = !design.details.Empty();
    if (withDetails) {
        out["details"] = DetailsJson(design.details);
    }
    out["check"] = {{"usable", analysis.check.AllUsable()}, {"failing", analysis.check.Failing()}};
    const core::AlignmentTexts* texts = analysis.alignments ? &*analysis.alignments : nullptr;
    out["keele"] = AlignmentJson(state, core::KeeleBox, texts ? &texts->keeleVb : nullptr,
                                 texts ? &texts->keeleFb : nullptr);
    out["dovan"] = AlignmentJson(state, core::DovanBox, texts ? &texts->dovanVb : nullptr,
                                 texts ? &texts->dovanFb : nullptr);
    Json boxes = Json::array();
    for (const SlotResult& result : analysis.slots) {
        Json box;
        box["slot"] = result.slot;
        box["vb"] = FloatNumber(state.Vb(result.slot));
        box["fb"] = FloatNumber(state.fb(result.slot));
        box["shown"] = state.BoxShown(result.slot) == 1;
        box["evaluated"] = result.response.has_value();
        if (result.response && result.response->kind == core::F3Kind::Crossing) {
            box["f3"] = DoubleNumber(result.response->f3);
        } else {
            box["f3"] = nullptr;
        }
        box["f3_text"] = result.f3Text;
        if (withDetails) {
            AddSummary(box, result.summary);
        }
        if (samples) {
            Json list = Json::array();
            if (result.response) {
                for (const core::Sample& sample : result.response->samples) {
                    list.push_back(Json::array({FloatNumber(sample.f), FloatNumber(sample.L)}));
                }
            }
            box["samples"] = std::move(list);
        }
        boxes.push_back(std::move(box));
    }
    out["boxes"] = std::move(boxes);
    out["port"] = {{"box", state.PortBox},
                   {"diameter_text", state.PortDiameterText},
                   {"repeat_data", analysis.port.repeatData},
                   {"port_length_text", analysis.port.portLengthText}};
    return out;
}

// The text in a column of the given width, and at least one blank after it.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

std::string Plain(float value) {
    return core::PlainSingle(value, false);
}

// A figure with two decimals, for the text output.
std::string TwoDecimals(double value) {
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0,
                                       std::chars_format::fixed, 2);
    return std::string(buffer.data(), written.ptr);
}

// "Re 6.2 ohm  Le 0.5 mH ... drive 2.83 V": the details that have a value.
std::string DetailsText(const core::DriverDetails& details) {
    struct Unit {
        core::DetailField field;
        const char* unit;
    };
    const std::array<Unit, 7> units{{{core::DetailField::Re, " ohm"},
                                     {core::DetailField::Le, " mH"},
                                     {core::DetailField::Bl, " Tm"},
                                     {core::DetailField::Sd, " cm2"},
                                     {core::DetailField::Xmax, " mm"},
                                     {core::DetailField::Pe, " W"},
                                     {core::DetailField::Qes, ""}}};
    std::string text;
    for (const Unit& unit : units) {
        if (const std::optional<double>& value = details.Field(unit.field)) {
            text += std::string(core::DetailName(unit.field)) + " " + ShortestDecimal(*value) +
                    unit.unit + "   ";
        }
    }
    return text + "drive " + ShortestDecimal(details.DriveVolts()) + " V";
}

void PrintText(std::ostream& out, const Design& design, const Analysis& analysis, bool samples) {
    const core::DesignState& state = design.state;
    if (design.path) {
        out << "File      " << *design.path << '\n'
            << "          " << design.fields.Model << "  " << design.fields.Manuf << "  "
            << design.fields.Desc << "  " << design.fields.Serial << '\n';
    }
    out << "Driver    fs " << design.fields.fs_text << " Hz   Qts " << design.fields.Qts_text
        << "   Vas " << design.fields.Vas_text << " l\n";
    const bool withDetails = !design.details.Empty();
    if (withDetails) {
        out << "Details   " << DetailsText(design.details) << '\n';
    }
    if (analysis.alignments) {
        const core::AlignmentTexts& texts = *analysis.alignments;
        out << "Keele     " << Padded(texts.keeleVb, 16) << texts.keeleFb << '\n'
            << "Dovan     " << Padded(texts.dovanVb, 16) << texts.dovanFb << '\n';
    } else {
        out << "Check     not usable:";
        for (const std::string& name : analysis.check.Failing()) {
            out << ' ' << name;
        }
        out << '\n';
    }
    out << "Slot  Vb        fb        Chart   f3\n";
    for (const SlotResult& result : analysis.slots) {
        const int slot = result.slot;
        out << Padded(core::PlainDouble(slot, false), 6) << Padded(Plain(state.Vb(slot)), 10)
            << Padded(Plain(state.fb(slot)), 10)
            << Padded(state.BoxShown(slot) == 1 ? "show" : "hide", 8)
            << (result.response ? result.f3Text : std::string("not evaluated")) << '\n';
    }
    if (withDetails) {
        out << "Slot  Peak excursion (10-800 Hz)   Lowest max SPL (f3-800 Hz)\n";
        for (const SlotResult& result : analysis.slots) {
            if (!result.response) {
                continue;
            }
            const BoxSummary& summary = result.summary;
            const std::string excursion =
                summary.peakExcursion ? TwoDecimals(summary.peakExcursion->value) + " mm at " +
                                            TwoDecimals(summary.peakExcursion->hz) + " Hz"
                                      : std::string("-");
            const std::string spl = summary.minMaxSpl
                                        ? TwoDecimals(summary.minMaxSpl->value) + " dB SPL at " +
                                              TwoDecimals(summary.minMaxSpl->hz) + " Hz"
                                        : std::string("-");
            out << Padded(core::PlainDouble(result.slot, false), 6) << Padded(excursion, 31) << spl
                << '\n';
        }
    }
    out << "Port      box " << core::PlainDouble(state.PortBox, false) << "   diameter '"
        << state.PortDiameterText << "'";
    if (!analysis.port.portLengthText.empty()) {
        out << "   " << analysis.port.repeatData << "   " << analysis.port.portLengthText;
    }
    out << '\n';
    if (samples) {
        for (const SlotResult& result : analysis.slots) {
            if (!result.response) {
                continue;
            }
            out << "Samples of slot " << core::PlainDouble(result.slot, false) << '\n';
            for (const core::Sample& sample : result.response->samples) {
                out << "  " << Padded(Plain(sample.f), 12) << Plain(sample.L) << '\n';
            }
        }
    }
}

// The CSV rows of one design: every evaluated box.
void AddCsvRows(const Design& design, const Analysis& analysis, std::vector<files::BatchRow>& rows,
                std::vector<BoxSummary>& summaries) {
    for (const SlotResult& result : analysis.slots) {
        if (!result.response) {
            continue;
        }
        files::BatchRow row;
        row.file = design.path.value_or("");
        row.slot = result.slot;
        row.vb = design.state.Vb(result.slot);
        row.fb = design.state.fb(result.slot);
        row.f3 = result.F3();
        rows.push_back(std::move(row));
        summaries.push_back(result.summary);
    }
}

std::string Csv(const std::vector<files::BatchRow>& rows, const std::vector<BoxSummary>& summaries,
                bool withDetails) {
    std::string out(files::BatchCsvHeader);
    if (withDetails) {
        out += ",peak_excursion_mm,min_max_spl_db";
    }
    out += "\r\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += files::FormatBatchCsvRow(rows[i]);
        if (withDetails) {
            const BoxSummary& summary = summaries[i];
            out += ',';
            if (summary.peakExcursion) {
                out += ShortestDecimal(summary.peakExcursion->value);
            }
            out += ',';
            if (summary.minMaxSpl) {
                out += ShortestDecimal(summary.minMaxSpl->value);
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

int RunAnalyse(Arguments& args) {
    const AnalyseOptions options = ReadOptions(args);
    std::vector<std::optional<std::string>> sources(options.files.begin(), options.files.end());
    if (sources.empty()) {
        sources.emplace_back();
    }
    int status = ExitSuccess;
    std::ostringstream text;
    Json objects = Json::array();
    std::vector<files::BatchRow> rows;
    std::vector<BoxSummary> summaries;
    bool withDetails = false;
    bool first = true;
    // The whole output is built before any of it is written, so that a refused option
    // leaves standard output empty.
    for (const std::optional<std::string>& source : sources) {
        Design design = NewDesign();
        if (source && !LoadDesignFile(*source, design)) {
            status = ExitFileRefused;
            continue;
        }
        options.design.ApplyTo(design);
        const Analysis analysis = Analyse(design.state, design.details);
        withDetails = withDetails || !design.details.Empty();
        switch (options.format) {
            case Format::Text:
                if (!first) {
                    text << '\n';
                }
                PrintText(text, design, analysis, options.samples);
                break;
            case Format::Json:
                objects.push_back(ToJson(design, analysis, options.samples));
                break;
            case Format::Csv:
                AddCsvRows(design, analysis, rows, summaries);
                break;
        }
        first = false;
    }
    switch (options.format) {
        case Format::Text:
            std::cout << text.str();
            break;
        case Format::Json:
            if (sources.size() == 1) {
                if (objects.empty()) {
                    return status;
                }
                std::cout << objects.front().dump(2, ' ', false, Json::error_handler_t::replace)
                          << '\n';
            } else {
                std::cout << objects.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
            }
            break;
        case Format::Csv:
            std::cout << Csv(rows, summaries, withDetails);
            break;
    }
    std::cout.flush();
    if (!std::cout) {
        return ExitWriteFailed;
    }
    return status;
}

}  // namespace vantor::cli
