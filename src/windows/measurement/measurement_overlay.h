// The measured response or impedance the designer shows beside the model; the overlay
// itself lives with the graph drawers, which vantor-cli shares.
#pragma once

#include "graph/measurement_overlay.h"

namespace vantor::windows {

using MeasurementOverlay = graph::MeasurementOverlay;
inline constexpr int FirstChartedBox = graph::FirstChartedBox;

}  // namespace vantor::windows
