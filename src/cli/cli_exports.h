// What the export subcommands (report, graph, response) share: the design they export,
// read from an optional speaker file and the design options.
#pragma once

#include <optional>
#include <string>

#include "cli/cli_options.h"

namespace vantor::cli {

// Reads FILE.spk when given (as the program's Open does) and puts the design options on
// top. Returns ExitSuccess, or ExitFileRefused after the loader's message on stderr.
int LoadExportDesign(const std::optional<std::string>& file, const DesignOptions& options,
                     Design& design);

inline constexpr std::string_view ExportChartUsage =
    "The boxes charted are those the design marks as shown (a speaker file's \"Show\"\n"
    "lines, or --box N=VB,FB,show), as the box designer charts them.\n";

}  // namespace vantor::cli
