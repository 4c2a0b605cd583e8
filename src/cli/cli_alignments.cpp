// vantor-cli alignments: the classic vented and closed boxes for the driver of a design.
#include <iostream>

#include "cli/cli_aids.h"
#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "core/alignment.h"
#include "core/alignments.h"
#include "core/number_text.h"

namespace vantor::cli {

std::string AlignmentsUsage() {
    return std::string(
               "usage: vantor-cli alignments [FILE.spk] [design options] [--format text|json]\n"
               "\n"
               "Lists the classic boxes for the driver (fs, Qts and Vas of FILE.spk and the\n"
               "design options): the vented alignments QB3, SQB3, B4, C4, SC4, SBB4 and BB4,\n"
               "Keele's and Dovan's Alignments, and closed boxes of total Q 0.5, 0.577, 0.707\n"
               "and 1. Each box is measured as the box designer measures it: f3 and the\n"
               "highest level of the response. A box that does not exist for this driver is\n"
               "listed with the reason instead. f3 is null in JSON when the response is at\n"
               "-3 dB or above already at 10 Hz (\"below 10 Hz\") or nowhere up to 800 Hz\n"
               "(\"above 800 Hz\"). Without a usable driver (fs, Qts and Vas above 0), says\n"
               "so and exits with 1.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) + "Output:\n" + std::string(FormatUsage);
}

namespace {

const char* KindName(core::BoxKind kind) {
    return kind == core::BoxKind::Sealed ? "sealed" : "vented";
}

Json ToJson(const std::vector<core::AlignmentRow>& rows) {
    Json list = Json::array();
    for (const core::AlignmentRow& row : rows) {
        Json item;
        item["name"] = row.name;
        item["kind"] = KindName(row.kind);
        if (row.exists) {
            item["vb"] = FloatNumber(row.vb);
            item["fb"] = FloatNumber(row.fb);
            PutF3(item, row.f3Kind, row.f3);
            item["peak_db"] = FloatNumber(row.peakDb);
        }
        if (row.kind == core::BoxKind::Sealed) {
            item["qtc"] = DoubleNumber(row.qtc);
        }
        item["note"] = row.note;
        list.push_back(std::move(item));
    }
    Json out;
    out["alignments"] = std::move(list);
    return out;
}

void PrintText(std::ostream& out, const Design& design,
               const std::vector<core::AlignmentRow>& rows) {
    out << "Driver    fs " << design.fields.fs_text << " Hz   Qts " << design.fields.Qts_text
        << "   Vas " << design.fields.Vas_text << " l\n";
    out << Padded("Alignment", 19) << Padded("Box", 8) << Padded("Vb (l)", 10)
        << Padded("fb (Hz)", 9) << Padded("f3", 11) << Padded("Peak (dB)", 11) << "Note\n";
    for (const core::AlignmentRow& row : rows) {
        out << Padded(row.name, 19) << Padded(KindName(row.kind), 8);
        if (row.exists) {
            out << Padded(Fixed(row.vb, 1), 10)
                << Padded(row.kind == core::BoxKind::Sealed ? "-" : Fixed(row.fb, 1), 9)
                << Padded(F3Text(row.f3Kind, row.f3), 11) << Padded(Fixed(row.peakDb, 2), 11);
        } else {
            out << Padded("-", 10) << Padded("-", 9) << Padded("-", 11) << Padded("-", 11);
        }
        out << row.note << '\n';
    }
}

}  // namespace

int RunAlignments(Arguments& args) {
    std::optional<std::string> file;
    DesignOptions options;
    OutputFormat format = OutputFormat::Text;
    while (!args.Done()) {
        if (options.Take(args) || TakeFormat(args, format)) {
            continue;
        }
        args.TakeFile(file);
    }
    options.CheckNumbers(std::cerr);
    Design design = NewDesign();
    if (const int status = LoadExportDesign(file, options, design); status != ExitSuccess) {
        return status;
    }
    // No driver, no alignments: said once, as optimise says it.
    if (!core::CheckParameters(design.state).AllUsable()) {
        std::cerr << "vantor-cli alignments: "
                  << MissingDriverText(design).value_or("fs, Qts and Vas must be above 0") << '\n';
        return ExitNoBox;
    }
    const std::vector<core::AlignmentRow> rows =
        core::ClassicAlignments(design.state.DriverValues());
    if (format == OutputFormat::JsonObject) {
        PrintJson(ToJson(rows));
    } else {
        PrintText(std::cout, design, rows);
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
