// The response graph as a picture for web pages and documents: the designer's canvas
// (grid and the curves of the charted boxes in their colours) with its level and
// frequency labels, on the designer's background, as PNG or SVG.
#pragma once

#include <QPainter>
#include <QString>

#include "core/design_state.h"
#include "graph/measurement_overlay.h"
#include "graph/response_graph.h"

namespace vantor::print {

// The picture covers this part of the designer window, in twips: from the level labels
// on the left to the end of the frequency scale, from above the "dB" label to below it.
inline constexpr double PictureLeft = 0.0;
inline constexpr double PictureTop = 480.0;
inline constexpr double PictureWidth = 12000.0;
inline constexpr double PictureHeight = 4560.0;

// The picture's width in pixels when none is asked for: the window's own size.
inline constexpr int DefaultPictureWidth = 800;
inline constexpr int MinPictureWidth = 100;
inline constexpr int MaxPictureWidth = 20000;

// The height in pixels that goes with a width.
int PictureHeightFor(int width);

// Draws the picture with its top-left corner at the painter's origin, `width` pixels
// wide. Returns the f3 captions of the curve pass.
graph::F3Captions DrawGraphPicture(QPainter& painter, int width, const core::DesignState& state,
                                   const graph::ChartFlags& charted);
// The same picture of any view (graph::MakeQuantityView): its level labels, grid, limit
// line and curves, or its message. The Response view gives the picture above. A
// measurement, when given, is drawn over it as the designer draws it
// (graph::DrawMeasurementLayer; the view's axis fitted to it beforehand).
graph::F3Captions DrawGraphPicture(QPainter& painter, int width, const graph::QuantityView& view,
                                   const graph::MeasurementLayer* measurement = nullptr);

struct ExportResult {
    bool ok = false;
    QString error;  // why the file could not be written, when not ok
};

// Write the picture to a file, replacing it only when the whole picture was written.
// The width must lie between MinPictureWidth and MaxPictureWidth.
ExportResult WriteGraphPng(const QString& path, int width, const core::DesignState& state,
                           const graph::ChartFlags& charted);
ExportResult WriteGraphSvg(const QString& path, int width, const core::DesignState& state,
                           const graph::ChartFlags& charted);
// The same of any view, with a measurement when given.
ExportResult WriteGraphPng(const QString& path, int width, const graph::QuantityView& view,
                           const graph::MeasurementLayer* measurement = nullptr);
ExportResult WriteGraphSvg(const QString& path, int width, const graph::QuantityView& view,
                           const graph::MeasurementLayer* measurement = nullptr);

}  // namespace vantor::print
