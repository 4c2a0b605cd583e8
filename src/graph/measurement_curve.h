// A measured response laid over the model's curves: the points of a measurement file,
// shifted by the matching offset, drawn as one more curve with the same mappings and
// the same clipping as the box curves.
#pragma once

#include <QColor>
#include <QPainter>
#include <optional>
#include <utility>
#include <vector>

#include "core/graph_geometry.h"
#include "files/measurement.h"
#include "graph/response_graph.h"

namespace vantor::graph {

// The measured curve's colour, orange (RGB 255, 128, 0): apart from the black, red,
// blue and magenta of the boxes and from the cyan canvas.
QColor MeasurementColour();

// The segments of a measured response with offsetDb added to every level. The points
// are joined in frequency order; where the line runs past 10 Hz or 800 Hz it is cut at
// the frame (interpolated linearly in log frequency, as the measurement itself is), and
// points outside the frame are left out. Levels are clipped to -12..+9 dB and a segment
// is drawn only towards a point with -11.99 < L < 8.99, exactly as a box curve. The
// first point inside the frame starts the line (there is no fixed start point). An
// impedance measurement has no level and gives no segments.
std::vector<core::Segment> MeasurementSegments(const files::Measurement& measurement,
                                               double offsetDb);

// The segments of a measured impedance on a view's axis, as the view's curves are drawn:
// cut at the frame as above, each value clipped to the axis and a segment drawn only
// towards a value inside the axis by more than 1/2100 of its height.
std::vector<core::Segment> MeasurementSegmentsOnAxis(const files::Measurement& measurement,
                                                     const core::LevelAxis& axis);

// The lowest and highest measured value between 10 Hz and 800 Hz (the values where the
// line is cut at the frame included); nothing when no point lies there.
std::optional<std::pair<double, double>> MeasurementRangeInsideFrame(
    const files::Measurement& measurement);

// Draws segments in MeasurementColour, as wide as a grid line (GridLineWidth), shifted by
// (xOff, yOff) drawing units. Clears nothing; drawn after the box curves it lies on top of them.
void DrawMeasurementSegments(QPainter& painter, Target target,
                             const std::vector<core::Segment>& segments, double xOff, double yOff);
// The segments of a measured response (MeasurementSegments), drawn so.
void DrawMeasurement(QPainter& painter, Target target, const files::Measurement& measurement,
                     double offsetDb, double xOff, double yOff);

}  // namespace vantor::graph
