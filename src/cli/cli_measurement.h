// The measurement that graph and report lay over the model, as the box designer does:
// --measurement FILE [--match-hz F] [--match-box N].
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "graph/measurement_overlay.h"

namespace vantor::cli {

struct MeasurementOptions {
    std::optional<std::string> file;
    std::optional<std::string> matchHz;
    std::optional<int> matchBox;  // 1 to 6, or graph::FirstChartedBox

    // Consumes the current argument when it is one of the three options; a match box
    // other than 0 to 6 is a UsageError.
    bool Take(Arguments& args);
    // The number of --match-hz as the other number options are read (a note on `err`,
    // or with `strict` a UsageError), and a match given without a measurement, or a
    // frequency not above 0 Hz, as UsageErrors.
    void Check(std::ostream& err, bool strict) const;
    // Without --measurement nothing. Otherwise reads the file into the overlay (its kind
    // from its extension or its column names) with the match asked for: a file that
    // cannot be used is named on `err` and gives ExitFileRefused; what the reader left
    // out, and why a response asked to be matched is drawn as measured, are notes.
    int Load(std::ostream& err, const core::DesignState& state,
             graph::MeasurementOverlay& overlay) const;
};

// What graph and report do before they draw: the numbers of the design options and of
// the measurement checked (notes on `err`), the design read from FILE and the options
// (LoadExportDesign), then the measurement laid over it. Returns ExitSuccess or the exit
// code of the first failure, after its message on `err`.
int LoadMeasuredDesign(std::ostream& err, const std::optional<std::string>& file,
                       const DesignOptions& options, const MeasurementOptions& measurement,
                       Design& design, graph::MeasurementOverlay& overlay);

inline constexpr std::string_view MeasurementUsage =
    "Measurement:\n"
    "  --measurement FILE\n"
    "                    a measured response (FRD, or text columns of Hz, dB and phase)\n"
    "                    or impedance (ZMA, or columns named in ohms) drawn over the\n"
    "                    model as the box designer draws it, with its legend; a\n"
    "                    response shows in the level view, an impedance in the\n"
    "                    impedance view\n"
    "  --match-hz F      where a measured response meets the model (200 Hz, else\n"
    "                    800 Hz, else the end of the measurement nearest to them)\n"
    "  --match-box N     the box it meets there: 1 to 6, or 0 for the first charted\n"
    "                    box (the default)\n";

}  // namespace vantor::cli
