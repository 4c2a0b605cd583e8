/*
 * Handles the measurement options in three steps: Take stores what the command line gives, Check
 * refuses combinations and frequencies that make no sense, and Load fills the overlay.
 * LoadMeasuredDesign fixes the order: numbers are checked before a file is opened, and the
 * measurement comes after the design because its offset is worked out against the finished design
 * state.
 */
#include "cli/cli_measurement.h"

#include <ostream>

#include "cli/cli_exports.h"
#include "core/number_text.h"

namespace vantor::cli {

bool MeasurementOptions::Take(Arguments& args) {
    if (auto value = args.Value("--measurement")) {
        file = *value;
    } else if (auto hz = args.Value("--match-hz")) {
        matchHz = *hz;
    } else if (auto box = args.Value("--match-box")) {
        // The length test comes first, so an empty value is refused before its first character is
        // read. "3" gives '3' - '0' = 3, while "7" and "10" are refused.
        if (box->size() != 1 || (*box)[0] < '0' || (*box)[0] > '6') {
            throw UsageError("--match-box '" + *box + "': must be 0 (the first charted box) or " +
                             "a box 1 to 6");
        }
        matchBox = (*box)[0] - '0';
    } else {
        return false;
    }
    return true;
}

void MeasurementOptions::Check(std::ostream& err, bool strict) const {
    if (!file && (matchHz || matchBox)) {
        throw UsageError(std::string(matchHz ? "--match-hz" : "--match-box") +
                         " needs --measurement FILE");
    }
    // Written as a negated "above", so a NaN would be refused along with zero and negative
    // numbers.
    if (matchHz && !(OptionNumber(err, strict, "--match-hz ", *matchHz) > 0.0)) {
        throw UsageError("--match-hz '" + *matchHz + "': must be above 0 Hz");
    }
}

int MeasurementOptions::Load(std::ostream& err, const core::DesignState& state,
                             graph::MeasurementOverlay& overlay) const {
    if (!file) {
        return ExitSuccess;
    }
    if (const std::optional<std::string> problem = overlay.Load(*file)) {
        err << FileProblem(*file, *problem) << '\n';
        return ExitFileRefused;
    }
    if (!overlay.note.empty()) {
        err << FileProblem(*file, overlay.note) << '\n';
    }
    // Without the option the overlay keeps the match value it already has.
    if (matchHz) {
        overlay.matchHz = core::LeadingNumber(*matchHz);
    }
    if (matchBox) {
        overlay.matchSlot = *matchBox;
    }
    // A failed offset is a note and not an error: the exit code stays ExitSuccess.
    if (const files::OffsetResult offset = overlay.Offset(state); !offset.ok) {
        // An impedance is never matched: said only when a match was asked for.
        if (!overlay.IsImpedance() || matchHz || matchBox) {
            err << FileProblem(*file, offset.message + " It is drawn as measured.") << '\n';
        }
    }
    return ExitSuccess;
}

int LoadMeasuredDesign(std::ostream& err, const std::optional<std::string>& file,
                       const DesignOptions& options, const MeasurementOptions& measurement,
                       Design& design, graph::MeasurementOverlay& overlay) {
    options.CheckNumbers(err);
    measurement.Check(err, options.strict);
    if (const int status = LoadExportDesign(file, options, design); status != ExitSuccess) {
        return status;
    }
    return measurement.Load(err, design.state, overlay);
}

}  // namespace vantor::cli
