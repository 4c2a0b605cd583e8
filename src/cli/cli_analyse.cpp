// vantor-cli analyse: what the box designer would show for a design.
#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <sstream>

#include "cli/cli_analysis.h"
#include "cli/cli_box_types.h"
#include "cli/cli_commands.h"
#include "cli/cli_json.h"
#include "cli/cli_quantities.h"
#include "core/alignment.h"
#include "core/design_parameters.h"
#include "core/filters.h"
#include "core/number_text.h"
#include "core/port.h"
#include "core/response.h"
#include "core/system.h"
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
               "the box's f3 to 800 Hz (a bandpass box's to its upper -3 dB point; both\n"
               "sampled at 48 points per octave), each with the frequency where it occurs.\n"
               "\n"
               "Each box gives its type: closed, vented, pr (passive radiators), bp4 or bp6\n"
               "(4th- or 6th-order bandpass). A radiator box gives its radiator, the added\n"
               "mass per radiator that its tuning fb needs (pr_mass_g) and the highest tuning\n"
               "its radiators give (pr_highest_fb); a bandpass box its front chamber (and a\n"
               "6th-order one its rear chamber's tuning and port), its upper -3 dB point\n"
               "(f3_high, null when there is none) and its highest level at any frequency\n"
               "(peak_db, above 0 dB where the band has gain over the infinite baffle).\n"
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
           "                    details, and \"type,f3_high,pr_mass_g\" when a box is a\n"
           "                    radiator or bandpass box), then one line per evaluated box;\n"
           "                    f3 is empty without a -3 dB crossing\n";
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
Json DetailsJson(const core::DriverDetails& details, const core::SystemSettings& system) {
    Json out;
    for (const core::DetailField field : core::AllDetailFields) {
        std::string key(core::DetailKey(field));
        std::transform(key.begin(), key.end(), key.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        out[key] = OptionalNumber(details.Field(field));
    }
    // A drive in watts replaces the drive level: the voltage it gives into the load.
    out["drive_volts"] = system.watts ? OptionalNumber(core::AmplifierVolts(system, details))
                                      : DoubleNumber(details.DriveVolts());
    return out;
}

// The drivers, the amplifier and the filter chain: the drive as the amplifier's output
// voltage (null when a drive in watts has no Re to give it) and as the power asked for
// (null for a drive in volts), the limit as given and as a voltage, the filters as
// their text forms.
Json SystemJson(const core::SystemSettings& system, const core::DriverDetails& details) {
    Json filters = Json::array();
    for (const core::Filter& filter : system.filters.filters) {
        filters.push_back(core::FormatFilter(filter));
    }
    const std::optional<double> re = details.Field(core::DetailField::Re);
    return {{"drivers", system.drivers},
            {"wiring", WiringName(system.wiring)},
            {"drive_volts", OptionalNumber(core::AmplifierVolts(system, details))},
            {"drive_watts", OptionalNumber(system.watts)},
            {"driver_volts", OptionalNumber(core::DriverVolts(system, details))},
            {"load_re", re ? DoubleNumber(core::LoadResistance(system, *re)) : Json(nullptr)},
            {"amp_volts", OptionalNumber(system.ampVolts)},
            {"amp_watts", OptionalNumber(system.ampWatts)},
            {"amp_limit_volts", OptionalNumber(core::AmplifierLimitVolts(system, details))},
            {"filters", std::move(filters)},
            {"filters_on", system.filters.on},
            {"filters_act", system.filters.Acts()}};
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

// The settings and figures of a radiator or bandpass box: the radiator and its added
// mass (null when the tuning cannot be reached) with the highest tuning; the chambers, the
// upper -3 dB point and the highest level of a bandpass box.
void AddTypeFigures(Json& box, const core::DesignState& state, const SlotResult& result) {
    if (!result.Typed()) {
        return;
    }
    const core::BoxTypeSettings& settings = state.TypeOf(result.slot);
    if (result.type == BoxTypeChoice::PassiveRadiator) {
        const core::PassiveRadiator& r = settings.radiator;
        box["radiator"] = {{"sd", FloatNumber(r.Sd)},     {"vas", FloatNumber(r.Vas)},
                           {"fs", FloatNumber(r.fs)},     {"qms", FloatNumber(r.Qms)},
                           {"xmax", FloatNumber(r.Xmax)}, {"count", r.count}};
        box["pr_mass_g"] = OptionalNumber(result.radiatorMassG);
        box["pr_highest_fb"] = OptionalNumber(result.radiatorHighestFb);
        return;
    }
    box["front"] = FloatNumber(settings.front);
    if (result.type == BoxTypeChoice::Bandpass6) {
        box["rear_fb"] = FloatNumber(settings.rearFb);
        box["rear_port_dia"] = settings.rearPortDiameter > 0.0f
                                   ? FloatNumber(settings.rearPortDiameter)
                                   : Json(nullptr);
    }
    box["f3_high"] = OptionalNumber(result.f3High);
    box["peak_db"] = OptionalNumber(result.peakDb);
}

// The whole parameter set, each value with its source, in the set's order: fs, Qts and
// Vas as the design uses them (given when typed, derived when they came from the
// details), the others as the derivation gives them; a value not known is null.
Json ParametersJson(const Design& design) {
    const core::DesignState& state = design.state;
    const core::DriverParameters set =
        design.parameters.ok
            ? design.parameters.parameters
            : core::DesignDriverParameters(state.fs, state.Qts, state.Vas, design.details);
    Json out;
    for (const core::DriverParameter parameter : core::AllDriverParameters) {
        const std::optional<core::ParameterValue>& value = set.Field(parameter);
        Json entry{{"value", nullptr}, {"source", nullptr}};
        const bool box = parameter == core::DriverParameter::Fs ||
                         parameter == core::DriverParameter::Qts ||
                         parameter == core::DriverParameter::Vas;
        const float used = parameter == core::DriverParameter::Fs    ? state.fs
                           : parameter == core::DriverParameter::Qts ? state.Qts
                                                                     : state.Vas;
        if (box && !(used > 0.0f)) {
            // Left out, and not derived into the design.
        } else if (value && value->source == core::ParameterSource::Given) {
            entry["value"] = box ? FloatNumber(used) : DoubleNumber(value->value);
            entry["source"] = "given";
        } else if (value) {
            entry["value"] = DoubleNumber(value->value);
            entry["source"] = "derived";
        }
        out[std::string(core::ParameterKey(parameter))] = std::move(entry);
    }
    return out;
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
        out["details"] = DetailsJson(design.details, design.state.system);
    }
    out["system"] = SystemJson(state.system, design.details);
    out["parameters"] = ParametersJson(design);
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
        box["type"] = BoxTypeName(result.type);
        box["shown"] = state.BoxShown(result.slot) == 1;
        box["evaluated"] = result.response.has_value();
        if (result.response && result.response->kind == core::F3Kind::Crossing) {
            box["f3"] = DoubleNumber(result.response->f3);
        } else {
            box["f3"] = nullptr;
        }
        box["f3_text"] = result.f3Text;
        AddTypeFigures(box, state, result);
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
std::string DetailsText(const core::DriverDetails& details, const core::SystemSettings& system) {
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
    if (system.watts) {
        // The drive level is not used: the power into the load is the drive.
        const std::optional<double> volts = core::AmplifierVolts(system, details);
        return text + "drive " + ShortestDecimal(*system.watts) + " W" +
               (volts ? " (" + core::PatternDouble(*volts, "#0.00") + " V)" : std::string());
    }
    return text + "drive " + ShortestDecimal(details.DriveVolts()) + " V";
}

// "2 drivers in series   drive 100 W (24.9 V)   amplifier 400 W   filters hp:4:20":
// the text line of a system beyond one driver at the details' drive level.
std::string SystemText(const core::SystemSettings& system, const core::DriverDetails& details) {
    std::string text =
        core::PlainDouble(system.drivers, false) +
        (system.drivers == 1 ? " driver" : " drivers in ") +
        (system.drivers == 1 ? std::string() : std::string(WiringName(system.wiring)));
    if (system.watts) {
        text += "   drive " + ShortestDecimal(*system.watts) + " W";
        if (const std::optional<double> volts = core::AmplifierVolts(system, details)) {
            text += " (" + TwoDecimals(*volts) + " V)";
        }
    }
    if (system.ampVolts) {
        text += "   amplifier " + ShortestDecimal(*system.ampVolts) + " V";
    } else if (system.ampWatts) {
        text += "   amplifier " + ShortestDecimal(*system.ampWatts) + " W";
    }
    if (!system.filters.filters.empty()) {
        text += "   filters";
        for (const core::Filter& filter : system.filters.filters) {
            text += " " + core::FormatFilter(filter);
        }
        if (!system.filters.on) {
            text += " (off)";
        }
    }
    return text;
}

// One line for each radiator or bandpass box: its settings and its own figures.
void PrintTypes(std::ostream& out, const core::DesignState& state, const Analysis& analysis) {
    const auto orNone = [](const std::optional<double>& value, const std::string& unit) {
        return value ? TwoDecimals(*value) + unit : std::string("-");
    };
    for (const SlotResult& result : analysis.slots) {
        if (!result.Typed()) {
            continue;
        }
        const core::BoxTypeSettings& settings = state.TypeOf(result.slot);
        out << "Type      box " << core::PlainDouble(result.slot, false) << " "
            << BoxTypeName(result.type) << ": ";
        if (result.type == BoxTypeChoice::PassiveRadiator) {
            const core::PassiveRadiator& r = settings.radiator;
            out << core::PlainDouble(r.count, false) << " x radiator Sd " << Plain(r.Sd)
                << " cm2 Vas " << Plain(r.Vas) << " l fs " << Plain(r.fs) << " Hz Qms "
                << Plain(r.Qms) << " Xmax " << Plain(r.Xmax) << " mm   added mass "
                << orNone(result.radiatorMassG, " g") << "   highest tuning "
                << orNone(result.radiatorHighestFb, " Hz") << '\n';
            continue;
        }
        out << "front " << Plain(settings.front) << " l";
        if (result.type == BoxTypeChoice::Bandpass6) {
            out << "   rear fb " << Plain(settings.rearFb) << " Hz";
            if (settings.rearPortDiameter > 0.0f) {
                out << "   rear port " << Plain(settings.rearPortDiameter) << " mm";
            }
        }
        out << "   f3 high " << orNone(result.f3High, " Hz") << "   peak "
            << orNone(result.peakDb, " dB") << '\n';
    }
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
        out << "Details   " << DetailsText(design.details, design.state.system) << '\n';
    }
    if (state.system != core::SystemSettings{}) {
        out << "System    " << SystemText(state.system, design.details) << '\n';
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
    PrintTypes(out, state, analysis);
    if (withDetails) {
        const bool bandpass =
            std::any_of(analysis.slots.begin(), analysis.slots.end(), [](const SlotResult& r) {
                return r.type == BoxTypeChoice::Bandpass4 || r.type == BoxTypeChoice::Bandpass6;
            });
        out << "Slot  Peak excursion (10-800 Hz)   Lowest max SPL (f3-800 Hz"
            << (bandpass ? ", bandpass f3-f3 high" : "") << ")\n";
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

// The cells of a box's type in the CSV table: the type's name, a bandpass box's upper
// -3 dB point and a radiator box's added mass.
struct TypeCells {
    BoxTypeChoice type = BoxTypeChoice::Closed;
    std::optional<double> f3High;
    std::optional<double> radiatorMassG;
};

// The CSV rows of one design: every evaluated box.
void AddCsvRows(const Design& design, const Analysis& analysis, std::vector<files::BatchRow>& rows,
                std::vector<BoxSummary>& summaries, std::vector<TypeCells>& types) {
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
        types.push_back({result.type, result.f3High, result.radiatorMassG});
    }
}

std::string Csv(const std::vector<files::BatchRow>& rows, const std::vector<BoxSummary>& summaries,
                const std::vector<TypeCells>& types, bool withDetails) {
    // The type columns come with a box of a type beyond the closed and vented box.
    const bool withTypes = std::any_of(types.begin(), types.end(), [](const TypeCells& cells) {
        return cells.type != BoxTypeChoice::Closed && cells.type != BoxTypeChoice::Vented;
    });
    const auto cell = [](const std::optional<double>& value) {
        return value ? ShortestDecimal(*value) : std::string();
    };
    std::string out(files::BatchCsvHeader);
    if (withDetails) {
        out += ",peak_excursion_mm,min_max_spl_db";
    }
    if (withTypes) {
        out += ",type,f3_high,pr_mass_g";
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
        if (withTypes) {
            out += ',' + std::string(BoxTypeName(types[i].type)) + ',' + cell(types[i].f3High) +
                   ',' + cell(types[i].radiatorMassG);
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
    std::vector<TypeCells> types;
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
        // The values of the whole set that contradict each other, and what the boxes
        // still lack, once the details give more than the first eight.
        if (core::GivesWholeSetDetail(design.details)) {
            const std::string where =
                "vantor-cli analyse: " + (source ? *source + ": " : std::string());
            for (const core::ParameterContradiction& contradiction :
                 design.parameters.contradictions) {
                std::cerr << where << "warning: " << core::ContradictionText(contradiction) << '\n';
            }
            if (const std::optional<std::string> missing = MissingDriverText(design)) {
                std::cerr << where << *missing << '\n';
            }
        }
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
                AddCsvRows(design, analysis, rows, summaries, types);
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
            std::cout << Csv(rows, summaries, types, withDetails);
            break;
    }
    std::cout.flush();
    if (!std::cout) {
        return ExitWriteFailed;
    }
    return status;
}

}  // namespace vantor::cli
