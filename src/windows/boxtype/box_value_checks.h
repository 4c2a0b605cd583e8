// The check of a value typed for one parameter of a user box, as the Box Type window and
// the designer's box panels make it before the value reaches the design.
#pragma once

#include <optional>
#include <string>

#include "core/box_types.h"
#include "core/design_state.h"

namespace vantor::windows {

// The refusal of `value` typed for `parameter` of user box `slot` (1 to 4), with the
// message that names the field (core::CheckBox's), or nothing when the box takes it:
//   - a volume, a tuning, the radiator's Sd, Vas, fs, Qms and Xmax, the front chamber and
//     the rear chamber's tuning must be above 0, the number of radiators a whole number
//     from 1 to 4, the added mass 0 or above;
//   - the tuning of a radiator box must be one its radiators reach in the box's volume
//     (core::CheckRadiatorTuning), once the radiator's figures and the volume are given;
//   - the added mass sets the tuning, so it needs the radiator's figures and the volume.
// Every value is checked alone; the box's other parameters are not looked at except
// where the check needs them.
// A radiator box's volume or radiator figure that would leave its tuning fb out of the
// radiators' reach is refused too, naming the field and the highest tuning. Messages
// are sentences (Sentence).
std::optional<core::BoxRefusal> RefusedBoxValue(const core::DesignState& state, int slot,
                                                core::BoxParameter parameter, double value);

// A message as a message box shows it: its first letter a capital, unless it starts
// with the symbol fb or fs.
std::string Sentence(std::string message);

// The first refusal of the radiator's own figures (Sd, Vas, fs, Qms, Xmax and the
// count), or nothing when they are all given.
std::optional<core::BoxRefusal> RadiatorRefusal(const core::PassiveRadiator& radiator);

}  // namespace vantor::windows
