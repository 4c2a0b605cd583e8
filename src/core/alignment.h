// The parameter check and the two reference boxes computed from the driver alone.
#pragma once

#include <string>
#include <vector>

#include "core/design_state.h"

namespace vantor::core {

struct ParameterCheck {
    bool vasUsable = false;
    bool qtsUsable = false;
    bool fsUsable = false;
    bool AllUsable() const { return vasUsable && qtsUsable && fsUsable; }
    // Names of the unusable parameters in check order: "Vas", "Qts", "fs".
    std::vector<std::string> Failing() const;
};

// A parameter is unusable when it is zero or below.
ParameterCheck CheckParameters(const DesignState& state);

struct AlignmentTexts {
    std::string keeleVb;  // «Vb :   108.1»
    std::string keeleFb;  // «fb :   29.26»
    std::string dovanVb;
    std::string dovanFb;
};

// Computes slots 5 and 6 (call only when the check passed) and returns their texts.
AlignmentTexts ComputeAlignments(DesignState& state);

// "Vb :   " and the volume ("#0.00" below 100, "#0.0" otherwise, "####" above 999).
std::string AlignmentVolumeText(float vb);
// "fb :   " and the tuning in "#0.00".
std::string AlignmentTuningText(float fb);

}  // namespace vantor::core
