// vantor-cli's --tolerance option, and the columns and figures that the spread between
// units adds to response and analyse (core/tolerances.h).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/design_state.h"
#include "core/tolerances.h"

namespace vantor::cli {

// The parts of one --tolerance value, by field: a percent, or nothing for "none" (the
// design's tolerance of that field removed).
using ToleranceParts = std::map<core::ToleranceField, std::optional<double>>;

// Reads "fs=PCT,qts=PCT,vas=PCT", any of the three in any order, each PCT a number from
// 0 to 50 or "none". Throws UsageError naming the option and the part: an unknown name,
// a part without "=", a name given twice, a value that is not a number, or one that
// core::ToleranceRefusal refuses.
ToleranceParts ParseToleranceOption(const std::string& text);

// The parts put into the design's tolerances: each replaces its field's, the others stay.
void ApplyTolerances(const ToleranceParts& parts, core::DriverTolerances& tolerances);

}  // namespace vantor::cli
