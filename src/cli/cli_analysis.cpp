#include "cli/cli_analysis.h"

#include <cmath>

#include "core/box_types.h"
#include "core/highest_level.h"

namespace vantor::cli {

namespace {

std::optional<double> Finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The figures of a radiator or bandpass box beside its f3.
void AddTypeFigures(const core::DesignState& state, SlotResult& result) {
    const int slot = result.slot;
    result.type = BoxTypeOf(state, slot);
    if (result.type == BoxTypeChoice::PassiveRadiator) {
        result.radiatorMassG = core::RadiatorMassOf(state, slot);
        if (state.Vb(slot) > 0.0f) {
            result.radiatorHighestFb =
                Finite(core::RadiatorHighestTuningHz(state.TypeOf(slot).radiator, state.Vb(slot)));
        }
    }
    const bool bandpass =
        result.type == BoxTypeChoice::Bandpass4 || result.type == BoxTypeChoice::Bandpass6;
    if (bandpass && result.response) {
        result.f3High = core::UpperF3(*result.response);
        result.peakDb = Finite(core::HighestLevelDb(state.DriverValues(), state.BoxIn(slot)));
    }
}

}  // namespace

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
        AddTypeFigures(state, result);
        if (result.response) {
            result.f3Text = core::F3Caption(*result.response);
            if (!details.Empty()) {
                result.summary = SummariseBox(state, details, slot, result.F3(), result.f3High);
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
