// What analyse computes for one design, before it is written as JSON, text or CSV: the
// parameter check, the alignments, every slot that can be charted with its f3 (and its
// summary figures when the design has driver details) and the port.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_box_types.h"
#include "cli/cli_quantities.h"
#include "core/alignment.h"
#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/port.h"
#include "core/response.h"

namespace vantor::cli {

struct SlotResult {
    int slot = 0;
    std::optional<core::BoxResponse> response;
    std::string f3Text;
    BoxSummary summary;  // only with driver details
    BoxTypeChoice type = BoxTypeChoice::Closed;
    // A radiator box's added mass per radiator, when its tuning can be reached, and the
    // highest tuning its radiators give in its volume.
    std::optional<double> radiatorMassG;
    std::optional<double> radiatorHighestFb;
    // A bandpass box's upper -3 dB point and its highest level at any frequency (the
    // gain of its band above the infinite baffle's 0 dB), when evaluated.
    std::optional<double> f3High;
    std::optional<double> peakDb;

    // A box of a type beyond the closed and the vented box.
    bool Typed() const { return type != BoxTypeChoice::Closed && type != BoxTypeChoice::Vented; }

    std::optional<double> F3() const {
        if (response && response->kind == core::F3Kind::Crossing) {
            return response->f3;
        }
        return std::nullopt;
    }
};

struct Analysis {
    core::ParameterCheck check;
    std::optional<core::AlignmentTexts> alignments;
    std::vector<SlotResult> slots;
    core::PortTexts port;
};

// Computes the alignments into slots 5 and 6 of the state (when the driver is usable)
// and evaluates every slot, whatever its chart flag.
Analysis Analyse(core::DesignState& state, const core::DriverDetails& details);

}  // namespace vantor::cli
