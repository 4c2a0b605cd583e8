// The --quantity option of the drawing commands (graph, report): which view of the
// graph they draw. The details a view needs come with the design (the speaker file's,
// or the detail options).
#pragma once

#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "cli/cli_quantities.h"
#include "core/quantities.h"

namespace vantor::cli {

inline constexpr std::string_view QuantityUsage =
    "  --quantity Q      the view to draw: level (the response, default), phase,\n"
    "                    group-delay, excursion, port-speed, impedance,\n"
    "                    impedance-phase, spl, max-spl, pr-excursion (a passive\n"
    "                    radiator's) or rear-port-speed (a 6th-order bandpass box's\n"
    "                    rear port); the driver details a view\n"
    "                    needs (Re, Bl, Sd, ...) come from the speaker file or the\n"
    "                    detail options\n";

// Reads the value of --quantity; an unknown name is a UsageError.
inline core::Quantity ParseQuantity(const std::string& text) {
    if (const auto quantity = QuantityOfOptionName(text)) {
        return *quantity;
    }
    throw UsageError("--quantity '" + text + "': must be " + QuantityOptionNames());
}

}  // namespace vantor::cli
