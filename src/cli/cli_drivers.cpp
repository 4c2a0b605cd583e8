// vantor-cli drivers: the drivers of the library, filtered and sorted as the Library
// window shows them.
#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <utility>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "cli/cli_library.h"
#include "cli/cli_quantities.h"

namespace vantor::cli {

std::string DriversUsage() {
    return "usage: vantor-cli drivers [--library DIR] [--search TEXT]\n"
           "                          [--fs-min HZ] [--fs-max HZ] [--qts-min Q] [--qts-max Q]\n"
           "                          [--vas-min L] [--vas-max L] [--sort COLUMN]\n"
           "                          [--descending] [--format json|csv|text]\n"
           "\n"
           "Lists the drivers of the library: every speaker file in its folder, one per\n"
           "driver (its boxes are not used). The folder is --library, else VANTOR_DRIVERS,\n"
           "else $XDG_DATA_HOME/vantor/drivers, else ~/.local/share/vantor/drivers; a\n"
           "folder that does not exist is an empty library. A file of the folder that is\n"
           "no speaker file is listed as unreadable with the reason, and the others are\n"
           "listed all the same; a folder that cannot be listed is an error (exit code 1).\n"
           "\n"
           "Filter and order:\n"
           "  --library DIR     the library folder\n"
           "  --search TEXT     only the drivers whose model, manufacturer or description\n"
           "                    holds TEXT, ignoring case\n"
           "  --fs-min HZ, --fs-max HZ, --qts-min Q, --qts-max Q, --vas-min L, --vas-max L\n"
           "                    the lowest and highest fs, Qts and Vas, inclusive; a driver\n"
           "                    without the value is left out by its limit\n"
           "  --sort COLUMN     model, manufacturer, fs, qts, vas, re, sd, xmax, pe or ebp\n"
           "                    (texts ignoring case, a missing value last); without it the\n"
           "                    drivers come in the order of their file names\n"
           "  --descending      the highest first\n"
           "Output:\n"
           "  --format FORMAT   text (the default): a table, then the unreadable files;\n"
           "                    json: {\"drivers\":[{\"file\",\"model\",\"manufacturer\",\n"
           "                    "
           "\"description\",\"fs\",\"qts\",\"vas\",\"re\",\"sd\",\"xmax\",\"pe\",\n"
           "                    \"ebp\"}],\"unreadable\":[{\"file\",\"reason\"}]}, a missing "
           "value\n"
           "                    null; csv: a header line and a row per driver (a missing\n"
           "                    value empty), the unreadable files on standard error\n";
}

namespace {

enum class DriversFormat { Text, Json, Csv };

struct DriversOptions {
    std::optional<std::string> library;
    files::LibraryFilter filter;
    std::optional<files::LibraryColumn> sort;
    bool descending = false;
    DriversFormat format = DriversFormat::Text;
};

struct ColumnName {
    std::string_view name;
    files::LibraryColumn column;
};

constexpr std::array<ColumnName, 10> ColumnNames = {{
    {"model", files::LibraryColumn::Model},
    {"manufacturer", files::LibraryColumn::Manufacturer},
    {"fs", files::LibraryColumn::Fs},
    {"qts", files::LibraryColumn::Qts},
    {"vas", files::LibraryColumn::Vas},
    {"re", files::LibraryColumn::Re},
    {"sd", files::LibraryColumn::Sd},
    {"xmax", files::LibraryColumn::Xmax},
    {"pe", files::LibraryColumn::Pe},
    {"ebp", files::LibraryColumn::Ebp},
}};

files::LibraryColumn ColumnOf(const std::string& text) {
    for (const ColumnName& entry : ColumnNames) {
        if (entry.name == text) {
            return entry.column;
        }
    }
    throw UsageError("--sort '" + text +
                     "': must be model, manufacturer, fs, qts, vas, re, sd, xmax, pe or ebp");
}

// The limit options, each with the member it sets.
using Limit = std::optional<double> files::LibraryFilter::*;
constexpr std::array<std::pair<std::string_view, Limit>, 6> LimitOptions = {{
    {"--fs-min", &files::LibraryFilter::fsMin},
    {"--fs-max", &files::LibraryFilter::fsMax},
    {"--qts-min", &files::LibraryFilter::qtsMin},
    {"--qts-max", &files::LibraryFilter::qtsMax},
    {"--vas-min", &files::LibraryFilter::vasMin},
    {"--vas-max", &files::LibraryFilter::vasMax},
}};

bool TakeLimit(Arguments& args, files::LibraryFilter& filter) {
    for (const auto& [name, member] : LimitOptions) {
        if (auto value = args.Value(name)) {
            filter.*member = LimitNumber(name, *value);
            return true;
        }
    }
    return false;
}

// A lowest limit above its highest leaves nothing to list: a slip, said so.
void CheckLimitPair(const std::optional<double>& low, const std::optional<double>& high,
                    std::string_view lowName, std::string_view highName) {
    if (low && high && *low > *high) {
        throw UsageError(std::string(lowName) + " " + ShortestDecimal(*low) + " is above " +
                         std::string(highName) + " " + ShortestDecimal(*high));
    }
}

DriversOptions ReadOptions(Arguments& args) {
    DriversOptions options;
    while (!args.Done()) {
        if (TakeLimit(args, options.filter)) {
            continue;
        }
        if (auto library = args.Value("--library")) {
            options.library = *library;
        } else if (auto search = args.Value("--search")) {
            options.filter.search = *search;
        } else if (auto sort = args.Value("--sort")) {
            options.sort = ColumnOf(*sort);
        } else if (args.Flag("--descending")) {
            options.descending = true;
        } else if (auto format = args.Value("--format")) {
            if (*format == "text") {
                options.format = DriversFormat::Text;
            } else if (*format == "json") {
                options.format = DriversFormat::Json;
            } else if (*format == "csv") {
                options.format = DriversFormat::Csv;
            } else {
                throw UsageError("--format '" + *format + "': must be json, csv or text");
            }
        } else if (args.AtOption()) {
            throw UsageError("unknown option '" + args.Peek() + "'");
        } else {
            throw UsageError("unexpected argument '" + args.Peek() + "'");
        }
    }
    const files::LibraryFilter& f = options.filter;
    CheckLimitPair(f.fsMin, f.fsMax, "--fs-min", "--fs-max");
    CheckLimitPair(f.qtsMin, f.qtsMax, "--qts-min", "--qts-max");
    CheckLimitPair(f.vasMin, f.vasMax, "--vas-min", "--vas-max");
    return options;
}

Json NumberOrNull(const std::optional<double>& value) {
    return value ? DoubleNumber(*value) : Json(nullptr);
}

Json DriversJson(const files::Library& library, const std::vector<std::size_t>& shown) {
    Json drivers = Json::array();
    for (const std::size_t i : shown) {
        const files::LibraryDriver& d = library.drivers[i];
        Json item;
        item["file"] = d.file;
        item["model"] = d.model;
        item["manufacturer"] = d.manufacturer;
        item["description"] = d.description;
        item["fs"] = NumberOrNull(d.fs);
        item["qts"] = NumberOrNull(d.qts);
        item["vas"] = NumberOrNull(d.vas);
        item["re"] = NumberOrNull(d.re);
        item["sd"] = NumberOrNull(d.sd);
        item["xmax"] = NumberOrNull(d.xmax);
        item["pe"] = NumberOrNull(d.pe);
        item["ebp"] = NumberOrNull(d.ebp);
        drivers.push_back(std::move(item));
    }
    Json out;
    out["drivers"] = std::move(drivers);
    out["unreadable"] = UnreadableJson(library);
    return out;
}

// A CSV cell: quoted (RFC 4180, a quote doubled) when it holds a comma, a quote or a
// line break.
std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + '"';
}

std::string CsvNumber(const std::optional<double>& value) {
    return value ? ShortestDecimal(*value) : std::string();
}

std::string DriversCsv(const files::Library& library, const std::vector<std::size_t>& shown) {
    std::string out = "file,model,manufacturer,description,fs,qts,vas,re,sd,xmax,pe,ebp\r\n";
    for (const std::size_t i : shown) {
        const files::LibraryDriver& d = library.drivers[i];
        out += CsvCell(d.file) + ',' + CsvCell(d.model) + ',' + CsvCell(d.manufacturer) + ',' +
               CsvCell(d.description);
        for (const std::optional<double>* value :
             {&d.fs, &d.qts, &d.vas, &d.re, &d.sd, &d.xmax, &d.pe, &d.ebp}) {
            out += ',' + CsvNumber(*value);
        }
        out += "\r\n";
    }
    return out;
}

// One column of the text table: its heading and the decimals of its numbers.
struct TextColumn {
    std::string_view heading;
    int decimals;
    std::optional<double> files::LibraryDriver::*value;
};

constexpr std::array<TextColumn, 8> NumberColumns = {{
    {"fs Hz", 1, &files::LibraryDriver::fs},
    {"Qts", 3, &files::LibraryDriver::qts},
    {"Vas l", 1, &files::LibraryDriver::vas},
    {"Re Ω", 2, &files::LibraryDriver::re},
    {"Sd cm²", 1, &files::LibraryDriver::sd},
    {"Xmax mm", 1, &files::LibraryDriver::xmax},
    {"Pe W", 0, &files::LibraryDriver::pe},
    {"EBP Hz", 1, &files::LibraryDriver::ebp},
}};

// A text one line: its line breaks and tabs as blanks.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

std::string DriversText(const files::Library& library, const std::vector<std::size_t>& shown) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading = {"Model", "Manufacturer"};
    for (const TextColumn& column : NumberColumns) {
        heading.emplace_back(column.heading);
    }
    heading.emplace_back("File");
    rows.push_back(heading);
    for (const std::size_t i : shown) {
        const files::LibraryDriver& d = library.drivers[i];
        std::vector<std::string> row = {OneLine(d.model), OneLine(d.manufacturer)};
        for (const TextColumn& column : NumberColumns) {
            const std::optional<double>& value = d.*column.value;
            row.push_back(value ? Fixed(*value, column.decimals) : std::string("-"));
        }
        row.push_back(OneLine(d.file));
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], TextWidth(row[c]) + 2);
        }
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            line += PaddedColumn(row[c], widths[c]);
        }
        line += row.back();
        out += line + '\n';
    }
    out += std::to_string(shown.size()) + " of " + std::to_string(library.drivers.size()) +
           (library.drivers.size() == 1 ? " driver" : " drivers") + " in " + library.folder + '\n';
    const std::string unreadable = UnreadableText(library);
    return unreadable.empty() ? out : out + unreadable;
}

}  // namespace

int RunDrivers(Arguments& args) {
    const DriversOptions options = ReadOptions(args);
    const files::Library library = files::ReadLibrary(LibraryFolderOf(options.library));
    if (!library.error.empty()) {
        std::cerr << "vantor-cli drivers: " << library.error << '\n';
        return ExitFileRefused;
    }
    std::vector<std::size_t> shown = files::FilterLibrary(library, options.filter);
    if (options.sort) {
        files::SortLibrary(shown, library, *options.sort, !options.descending);
    } else if (options.descending) {
        std::reverse(shown.begin(), shown.end());
    }
    switch (options.format) {
        case DriversFormat::Json:
            PrintJson(DriversJson(library, shown));
            break;
        case DriversFormat::Csv:
            std::cout << DriversCsv(library, shown);
            for (const files::UnreadableFile& file : library.unreadable) {
                std::cerr << FileProblem(
                                 (std::filesystem::path(library.folder) / file.file).string(),
                                 file.reason)
                          << '\n';
            }
            break;
        case DriversFormat::Text:
            std::cout << DriversText(library, shown);
            break;
    }
    std::cout.flush();
    return std::cout ? ExitSuccess : ExitWriteFailed;
}

}  // namespace vantor::cli
