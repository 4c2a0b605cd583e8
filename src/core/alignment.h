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
ParameterCheck CheckParameters(const Driver& driver);
// The same for the design's driver.
ParameterCheck CheckParameters(const DesignState& state);

// The two reference boxes of a driver whose parameters pass the check, as slots 5 and 6
// hold them: Keele's and Dovan's volumes and tunings, in single precision, each tuning
// from the stored volume (0 when the volume rounded to 0).
struct ReferenceBoxes {
    VentedBox keele;
    VentedBox dovan;
};
ReferenceBoxes ReferenceBoxesOf(const Driver& driver);

struct AlignmentTexts {
    std::string keeleVb;  // «Vb :   108.1»
    std::string keeleFb;  // «fb :   29.26»
    std::string dovanVb;
    std::string dovanFb;
};

// Puts the reference boxes into slots 5 and 6 (call only when the check passed) and
// returns their texts.
AlignmentTexts ComputeAlignments(DesignState& state);

// "Vb :   " and the volume ("#0.00" below 100, "#0.0" otherwise, "####" above 999).
std::string AlignmentVolumeText(float vb);
// "fb :   " and the tuning in "#0.00".
std::string AlignmentTuningText(float fb);

}  // namespace vantor::core
