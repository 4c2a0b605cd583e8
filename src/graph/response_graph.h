// The response graph drawn on any QPainter target: the designer's canvas image, the
// printed page, an SVG or PNG export. The drawers work in the target's drawing units
// (twips on screen, logical page units on paper) through the painter's transform, use
// pen widths in device pixels (on paper computed from the device's resolution, so that a
// line is as heavy as on the screen), and touch no widget: the f3 captions they compute are
// returned for the caller to show.
#pragma once

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/tolerances.h"
#include "graph/graph_vocabulary.h"

namespace vantor::graph {

// The two kinds of target; they differ only in the widths of the lines.
enum class Target { Printer = 1, Screen = 2 };

// The resolution that line widths on a device follow: the larger of its two logical
// resolutions, in dots per inch.
int LineResolution(const QPaintDevice& device);

// Width in device pixels of a line that is one pixel on the screen (grid lines, curves,
// limit lines): 1 on the screen whatever its resolution; on paper at least as heavy as a
// screen pixel, a quarter point (1/288 inch) rounded up to whole device pixels and never
// less than one: 1 up to 288 dpi, 2 at 300, 3 at 600, 5 at 1200.
int GridLineWidth(Target target, int dpi);

// Frame line width in device pixels: 3 on the screen; on paper twice the grid line's
// width (2 up to 288 dpi, 4 at 300, 6 at 600, 10 at 1200).
int FrameLineWidth(Target target, int dpi);

// A line width on a device, in its device pixels. On the screen the width is given in
// pixels of the layout at its own size and grows with the device's pixel ratio (a canvas
// drawn larger, a high-density screen): rounded, never less than 1. On paper it is the
// width as given.
int DeviceLineWidth(const QPaintDevice& device, Target target, int width);

// The painter transform of the screen canvas: twips to image pixels (a high-resolution
// image passes its device pixel ratio).
QTransform ScreenTransform(double devicePixelRatio = 1.0);

// The states of the six chart check boxes, slots 1 to 6.
class ChartFlags {
public:
    ChartFlags() = default;
    // The flags as the design state records them (BoxShown non-zero).
    static ChartFlags FromState(const core::DesignState& state);

    bool Checked(int slot) const { return checked_.at(Index(slot)); }
    void Set(int slot, bool checked) { checked_.at(Index(slot)) = checked; }

private:
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot - 1); }
    std::array<bool, 6> checked_{};
};

// The f3 captions after a curve pass, slots 1 to 6. A slot without a caption keeps
// whatever its label showed before (the alignment slots when not charted).
class F3Captions {
public:
    const std::optional<std::string>& Caption(int slot) const { return captions_.at(Index(slot)); }
    void Set(int slot, std::string caption) { captions_.at(Index(slot)) = std::move(caption); }

private:
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot - 1); }
    std::array<std::optional<std::string>, 6> captions_{};
};

// Frame (FrameLineWidth pixels) and the 15 vertical and 6 horizontal grid lines
// (GridLineWidth pixels), all in black, shifted by (xOff, yOff) drawing units. Clears nothing.
void DrawGrid(QPainter& painter, Target target, double xOff, double yOff);

// For slots 1 to 6 in order: the curve of every charted slot in its colour (GridLineWidth),
// clipped to -12..+9 dB, shifted by (xOff, yOff), then the notes of the peaks above the
// top (DrawPeakNotes). When the design's driver has tolerances (core::HasSpread), the
// band of every charted slot (core::LevelEnvelope) is drawn first, under all curves
// (DrawToleranceBand). Returns the f3 captions: user slots are reset to "f3 : " and set
// when charted; the alignment slots only when charted.
F3Captions DrawCurves(QPainter& painter, Target target, const core::DesignState& state,
                      const ChartFlags& charted, double xOff, double yOff);

// Erases the curves on the screen canvas: fills (0, 0)-(10942, 3848) twips in cyan,
// short of the right and bottom frame lines, which the next DrawGrid redraws.
void EraseScreenGraph(QPainter& painter);

// A radiator or bandpass box whose highest level in the Response view lies above the
// view's top (+9 dB), where its curve leaves the frame: the view writes that level at the
// top of the frame above the peak ("peak +12.3 dB"), in the box's colour. Closed and
// vented boxes have no such note, so that their Response view stays the classic one.
struct PeakAboveTop {
    int slot = 0;
    double hz = 0.0;
    double db = 0.0;
};
// The note of a charted slot, or nothing (a closed or vented box, a peak inside the
// frame): its highest level on core::ViewFrequencies().
std::optional<PeakAboveTop> PeakAboveTopOf(const core::DesignState& state, int slot);
// The text of the note: "peak +12.3 dB".
QString PeakText(const PeakAboveTop& peak);

// Draws the notes of peaks above the Response view's top (PeakAboveTop), each centred
// above its peak in the top row of the frame and kept inside it, in its box's colour on
// the background; a note that would meet one drawn before it goes a line lower.
void DrawPeakNotes(QPainter& painter, Target target, const std::vector<PeakAboveTop>& peaks,
                   double xOff, double yOff);

// A view of the graph: one quantity of the charted boxes on a level axis that fits it.
// The Response view (the level) is the designer's classic graph: its axis is
// ResponseAxis() and its drawing is DrawGrid and DrawCurves, pixel for pixel.
struct QuantityView {
    core::Quantity quantity = core::Quantity::Level;
    core::LevelAxis axis;
    // Slots 1 to 6 (index slot - 1): the response of the Response view; the values of
    // the quantity on core::ViewFrequencies() in the other views. Empty for a slot that
    // draws no curve (not charted, not computable, a sealed box in the port air speed).
    std::array<std::optional<core::BoxResponse>, 6> responses;
    std::array<std::vector<double>, 6> values;
    // The Port air speed view's second curve of a sixth-order bandpass box: its rear
    // port's air speed (core::Quantity::RearPortAirSpeed), drawn dashed in the box's
    // colour; empty for every other box and view.
    std::array<std::vector<double>, 6> rearValues;
    // The band between the lowest and the highest curve of the drivers of the design's
    // tolerances (core/tolerances.h), per slot: on core::SweepFrequencies() in the
    // Response view (core::LevelEnvelope), on core::ViewFrequencies() in the others; and
    // the rear port's in the Port air speed view. Nothing without a spread, for a slot
    // that draws no curve, or when the nominal driver has no curve.
    std::array<std::optional<core::Envelope>, 6> bands;
    std::array<std::optional<core::Envelope>, 6> rearBands;
    // The Response view's notes of peaks above its top (PeakAboveTopOf), in slot order.
    std::vector<PeakAboveTop> peaks;
    // Why the view draws no curves at all, shown on the canvas instead: "Excursion
    // needs Re, Bl and Sd", "Port air speed needs a port diameter", "Port air speed: no
    // vented box is charted", and when no charted box has what the view shows, what
    // each of them lacks ("Box 1 has no passive radiator", "Box 2 has passive
    // radiators, no port", "Boxes 1 and 2 have no rear port", "Box 4 has no rear port
    // diameter", joined by "; "); empty otherwise.
    QString message;
    // The f3 captions of the charted boxes' level responses, as DrawCurves returns them,
    // in every view: the f3 labels are the boxes' f3 whatever the view shows.
    F3Captions captions;
};

// Computes a view: the curves of the charted slots on core::ViewFrequencies() and the
// axis that fits them (core::AxisFor), with the view's title; the f3 captions of the
// level responses. The port air speed takes the diameter from PortDiameterText; it also
// draws the rear port of a sixth-order box with that box's own diameter, and its title
// says which curves are the rear ports ("...; rear port 60 mm dashed") or which boxes
// lack a rear port diameter. The radiator excursion's limit lines are the charted
// radiator boxes' Xmax (core::RadiatorLimits); the maximum SPL's title names the
// radiators' Xmax that limits it too.
QuantityView MakeQuantityView(core::Quantity q, const core::DesignState& state,
                              const core::DriverDetails& details, const ChartFlags& charted);

// Whether a radiator box is among the charted boxes (those drawn): its radiators' Xmax
// limits the maximum SPL too, which the printed page says.
bool ChartsRadiatorBox(const core::DesignState& state, const ChartFlags& charted);

// Frame and grid of an axis as DrawGrid draws them, then its limit lines (dashed, GridLineWidth,
// LimitLineColour, at +value and, when mirrored, at -value, each where it lies inside
// the axis) with their captions above the line's right end (LimitCaptionBoxes), and the
// axis's title centred in the top row on the background. DrawGrid is this with
// ResponseAxis(), which has no title. Clears nothing.
void DrawQuantityGrid(QPainter& painter, Target target, const core::LevelAxis& axis, double xOff,
                      double yOff);

// Where the captions of an axis's limit lines stand, in drawing units before any offset,
// one for each line drawn inside the axis (core::AxisLimits order, +value before
// -value), for captions `captionHeight` high whose widths `captionWidth` gives: above
// the line's right end, and a caption that would meet one placed before it stands left
// of that one instead.
std::vector<QRectF> LimitCaptionBoxes(const core::LevelAxis& axis, double captionHeight,
                                      const std::function<double(const QString&)>& captionWidth);

// The colour of a slot's tolerance band: the slot's colour at a quarter of its opacity.
QColor BandColour(int slot);

// A slot's tolerance band on an axis: the area between the envelope's lowest and
// highest values at the given frequencies (one per value), each clipped to the axis,
// filled in BandColour(slot) without an outline, shifted by (xOff, yOff).
void DrawToleranceBand(QPainter& painter, int slot, const core::Envelope& envelope,
                       const core::LevelAxis& axis, std::span<const double> frequencies,
                       double xOff, double yOff);

// The curves of a view in slot order, each in its slot's colour (GridLineWidth), clipped to
// the axis, shifted by (xOff, yOff), a rear port's dashed, over the bands of all slots
// (DrawToleranceBand); the notes of peaks above the
// Response view's top; or, when the view has a message, that message centred on the
// frame and no curves. Returns the view's f3 captions.
F3Captions DrawQuantityCurves(QPainter& painter, Target target, const QuantityView& view,
                              double xOff, double yOff);

// The font of text on the graph: Arial 9 point bold at the device's resolution, in
// device pixels (for a painter without a world transform).
QFont GraphTextFont(const QPaintDevice& device);

// Text on the graph at a point of the drawing units, unstretched, in Arial 9 point bold
// at the device's resolution; `alignment` places the text's box at the point
// (Qt::AlignCenter centres it, Qt::AlignRight | Qt::AlignBottom puts its bottom-right
// corner there). With a valid `background` the text's box (and a small margin) is
// filled first, otherwise what lies behind the text stays.
void DrawGraphText(QPainter& painter, QPointF at, Qt::Alignment alignment, const QString& text,
                   const QColor& colour, const QColor& background = QColor());

}  // namespace vantor::graph
