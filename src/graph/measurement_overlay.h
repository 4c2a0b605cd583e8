// A measurement shown beside the model: the loaded file, the frequency and box where a
// measured response is matched to the model and the offset that matches it, and how
// every view of the graph shows it. The designer keeps one while the program runs (the
// speaker file never holds it); vantor-cli makes one for a picture or a report.
#pragma once

#include <QPainter>
#include <QString>
#include <optional>
#include <string>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "files/measurement.h"
#include "graph/response_graph.h"

namespace vantor::graph {

// The box a measurement is matched to when none is chosen: the first charted one.
inline constexpr int FirstChartedBox = 0;

// An offset in dB with its sign and two decimals: "+0.13 dB", "-85.01 dB".
std::string SignedDbText(double offsetDb);

// What the graph draws of a measurement for one design: the points, the file's name for
// the legend and the offset of a response (none: drawn as measured).
struct MeasurementLayer {
    const files::Measurement* measurement = nullptr;
    std::string fileName;
    std::optional<double> offsetDb;
};

// The line on the canvas that goes with the measurement in a view. A response in the
// Response view and an impedance in the Impedance view: "Measured: FILE, offset +0.13
// dB" ("as measured" without an offset; an impedance has none); in the other views
// where it does show: "The measurement shows in the Response view only" ("The
// measured impedance shows in the Impedance view only"). FILE is the name without its
// folder.
QString MeasurementLegend(const MeasurementLayer& layer, core::Quantity view);

// Whether the view draws the measurement's curve: a response in the Response view, an
// impedance in the Impedance view.
bool ShowsMeasurement(const MeasurementLayer& layer, core::Quantity view);

// The view with its axis fitted to the model's curves and the measured impedance
// together, so that neither is cut off; other views come back as they were.
QuantityView FitViewToMeasurement(QuantityView view, const MeasurementLayer& layer,
                                  const core::DriverDetails& details);

// Draws the measurement over a view drawn with its grid and curves: its curve where
// the view shows it, and its legend in a corner of the frame that no curve crosses (the
// bottom corners first, then the top ones a line below the top, which is left for a
// title). Nothing without a measurement.
void DrawMeasurementLayer(QPainter& painter, Target target, const QuantityView& view,
                          const MeasurementLayer& layer, double xOff, double yOff);

struct MeasurementOverlay {
    std::optional<files::Measurement> measurement;  // nothing before a load, after Clear
    std::string fileName;                           // the path it was loaded from
    std::string note;  // what the reader left out of the file ("the row at ..."), or empty
    double matchHz = files::DefaultMatchHz;
    int matchSlot = FirstChartedBox;  // 1 to 6, or FirstChartedBox

    bool Loaded() const { return measurement.has_value(); }
    bool IsImpedance() const {
        return measurement && measurement->kind == files::MeasurementKind::Impedance;
    }

    // Reads a measurement file: a response or an impedance as its name or its column
    // names say (files::ReadMeasurementFile). On success the measurement, file name and
    // note are replaced, the match frequency becomes the default one for it
    // (DefaultMatchFrequency; for a measurement that covers neither 200 nor 800 Hz its
    // highest frequency, or its lowest when it starts above 800 Hz) and nothing is
    // returned. On failure the message ("line 7: ...", "File not found") is returned
    // and nothing changes.
    std::optional<std::string> Load(const std::string& path);

    // Forgets the measurement; the match frequency and box stay as chosen.
    void Clear();

    // The box whose level is matched: matchSlot, or the first charted slot of the
    // design (BoxShown set and computable); nothing when there is none.
    std::optional<int> MatchBox(const core::DesignState& state) const;

    // The offset in dB that lays the measurement on the matched box's LevelDb at
    // matchHz; not ok, with the reason, without a measurement, without a box, for an
    // impedance, or when the frequency lies outside the measurement.
    files::OffsetResult Offset(const core::DesignState& state) const;

    // What the graph draws of it for the design; it points into this overlay.
    MeasurementLayer Layer(const core::DesignState& state) const;

    // Draws it over the Response view of the boxes the design charts
    // (DrawMeasurementLayer); nothing when none is loaded. Called after DrawCurves.
    void Draw(QPainter& painter, Target target, const core::DesignState& state, double xOff,
              double yOff) const;
};

}  // namespace vantor::graph
