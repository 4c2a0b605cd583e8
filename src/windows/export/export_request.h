// What the Export window writes: the FRD or ZMA text of one box of the design, with
// the frequencies, numbers and header lines of files/export_formats.h. No toolkit here.
#pragma once

#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "files/export_formats.h"

namespace vantor::windows {

enum class ExportKind { Frd, Zma };

struct ExportRequest {
    int slot = 1;  // 1 to 6
    ExportKind kind = ExportKind::Frd;
    files::ExportRange range;
    double driveVolts = core::DefaultDriveVolts;  // V RMS
};

// Whether the box has a response to export: fs and Qts above 0, a volume above 0.001 l
// and a tuning above -1 Hz (the chart check box is not consulted).
bool BoxEvaluated(const core::DesignState& state, int slot);

// Whether an FRD export of the box gives the SPL at the drive level (the design has the
// details the SPL needs), rather than the level relative to the pass band.
bool FrdGivesSpl(const core::DesignState& state, const core::DriverDetails& details, int slot,
                 double driveVolts);

// "Vantor export", "Box 2: Vb 50 l, fb 40 Hz", "Drive level 2.83 V"; a radiator or
// bandpass box has its type with its settings after its box line, in ASCII ("Passive
// radiator: 1 x Sd 350 cm2, Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 mm, added mass 32.1 g").
std::vector<std::string> ExportHeader(const core::DesignState& state, int slot, double driveVolts);

// The whole file, or why nothing can be written: a box without a response, a drive level
// or range that is refused, the impedance's missing or refused details.
files::ExportText MakeExport(const core::DesignState& state, const core::DriverDetails& details,
                             const ExportRequest& request);

}  // namespace vantor::windows
