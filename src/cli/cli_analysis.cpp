#include "cli/cli_analysis.h"

namespace vantor::cli {

Analysis Analyse(core::DesignState& state, const core::DriverDetails& details) {
    Analysis analysis;
    analysis.check = core::CheckParameters(state);
    if (analysis.check.AllUsable()) {
        analysis.alignments = core::ComputeAlignments(state);
    }
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        SlotResult result;
        result.slot = slot;
        // Every slot that can be charted is evaluated, whatever its chart flag.
        result.response = core::EvaluateBox(state, slot, true);
        if (result.response) {
            result.f3Text = core::F3Caption(*result.response);
            if (!details.Empty()) {
                result.summary = SummariseBox(state, details, slot, result.F3());
            }
        } else {
            result.f3Text = core::IsUserSlot(slot) ? core::F3ResetCaption : core::F3InitialCaption;
        }
        analysis.slots.push_back(std::move(result));
    }
    analysis.port = core::PortCalculation(state, state.PortDiameterText, state.PortBox);
    return analysis;
}

}  // namespace vantor::cli
