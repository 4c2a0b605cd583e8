// Geometry of the response graph in drawing units (twips on screen, logical page units
// on paper), before any offset: frame, grid lines and the clipped curve segments, and
// the level axes of the quantity views (range, label texts, limit line) as data. The
// places of the canvas and its labels in the designer window and the palette belong to
// the drawing (graph/graph_vocabulary.h, graph/palette.h).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/quantities.h"
#include "core/response.h"

namespace vantor::core {

inline constexpr double FrameWidth = 10970.0;
inline constexpr double FrameHeight = 3875.0;
inline constexpr double MinLevel = -12.0;
inline constexpr double MaxLevel = 9.0;
// The screen erase stops short of the right and bottom frame lines.
inline constexpr double EraseRight = 10942.0;
inline constexpr double EraseBottom = 3848.0;
// Every curve starts from this point.
inline constexpr double CurveStartX = 0.0;
inline constexpr double CurveStartY = 3848.0;

double XOfFrequency(double f);
double YOfLevel(double level);

struct GridLine {
    double value;     // Hz for vertical lines, dB for horizontal ones
    double position;  // x or y in drawing units
};

// The 15 vertical lines (20..100 by 10, 200..700 by 100) and the 6 horizontal ones
// (+6 .. -9 dB by 3).
const std::array<GridLine, 15>& VerticalGridLines();
const std::array<GridLine, 6>& HorizontalGridLines();

struct Segment {
    double x0, y0, x1, y1;
};

// The line segments a curve draws: each sample clipped to -12..+9 dB, joined to the
// previous point (starting at (0, 3848)), drawn only when -11.99 < L < 8.99.
std::vector<Segment> CurveSegments(const BoxResponse& response);

// The level axis of a view: the value at the top and at the bottom edge of the frame,
// split into seven equal rows. Grid lines lie at rows 1 to 6; the level labels
// Y_Axis(1) to Y_Axis(7) stand at rows 1 to 7 (the bottom edge); the top edge has no
// label. The Response view's axis is +9 to -12 dB in steps of 3 dB.
inline constexpr int AxisRows = 7;
// A limit line of a view with its caption ("Xmax 15 mm").
struct AxisLimit {
    LimitLine line;
    std::string caption;

    bool operator==(const AxisLimit&) const = default;
};
struct LevelAxis {
    Quantity quantity = Quantity::Level;
    double top = MaxLevel;
    double bottom = MinLevel;
    double step = 3.0;  // (top - bottom) / 7, a round number
    // labels[0] is the unit ("dB", "mm", ...), labels[k] the value at row k, in the
    // plain form without a sign blank and with a 0 before the point ("6", "-12", "2.5",
    // "0.5"); beyond four digits in the short scientific form ("2e5", "5e-4").
    std::array<std::string, 8> labels;
    // The limit line and its caption ("17 m/s", "Xmax 6 mm"), when the view has one.
    std::optional<LimitLine> limit;
    std::string limitCaption;
    // The view's further limit lines, drawn as `limit` is: the radiator excursion has one
    // for each Xmax of the charted boxes' radiators when they differ.
    std::vector<AxisLimit> moreLimits;
    // The view's title, drawn at the top of the frame ("Cone excursion at 2.83 V"); the
    // Response view has none, so its picture stays the classic one.
    std::string title;

    double ValueAtRow(int row) const { return top - row * step; }
};

// The Response view's axis: exactly the designer's +9 to -12 dB with the labels "dB",
// "6", "3", "0", "-3", "-6", "-9", "-12".
LevelAxis ResponseAxis();

// The axis of a view that fits its data: the smallest round step (1, 2, 5 times a power
// of ten; for angles also 15, 30, 45, 60 and 90 degrees) for which seven rows hold
// dataMin to dataMax and the limit line's +value (a mirrored line's -value is drawn
// only where the axis reaches it: the excursion is a peak value, never below 0); rows left
// over go above the data, or half above and half below when the data cross 0. Without
// data (nothing charted, details missing) the view's usual range is used. The level
// gives ResponseAxis() whatever the data. Labels keep to four digits: where a 1, 2, 5
// step would need more (absurd data), the step is a power of ten and the labels take
// the short scientific form ("7e12"), so they stay round and short.
LevelAxis AxisFor(Quantity q, std::optional<std::pair<double, double>> dataRange,
                  const DriverDetails& details);
// The same with the view's limit lines given instead of QuantityLimit's (the radiator
// excursion's, RadiatorLimits): the first is `limit`, the others `moreLimits`; the axis
// holds each of them as it holds the one of QuantityLimit.
LevelAxis AxisFor(Quantity q, std::optional<std::pair<double, double>> dataRange,
                  const DriverDetails& details, const std::vector<AxisLimit>& limits);

// Every limit line of an axis: `limit` with its caption, then `moreLimits`.
std::vector<AxisLimit> AxisLimits(const LevelAxis& axis);

// The limit lines of the radiator excursion of the given boxes: ±Xmax of the radiators of
// each radiator box among them (RadiatorXmaxMm), one line for each distinct Xmax,
// ascending. One Xmax reads as the cone's does ("Xmax 15 mm"); several name their boxes
// ("Xmax 12 mm (Box 2)", "Xmax 15 mm (Boxes 3 and 4)"). None without a radiator box.
std::vector<AxisLimit> RadiatorLimits(const DesignState& state, const std::vector<int>& boxes);

// Slots named as a message names them: "Box 2", "Boxes 2 and 3", "Boxes 1, 3 and 4".
std::string BoxesText(const std::vector<int>& boxes);

// y of a value on an axis in drawing units (0 at the top, FrameHeight at the bottom);
// on the Response axis exactly YOfLevel.
double AxisY(const LevelAxis& axis, double value);

// The six horizontal grid lines of an axis, rows 1 to 6; those of the Response axis are
// HorizontalGridLines().
std::array<GridLine, 6> AxisGridLines(const LevelAxis& axis);

// The frequencies the views other than the Response are drawn at: the sweep with three
// more points between each two of its own, spaced evenly on the logarithmic scale (four
// times the sweep's density: 497 points, the sweep's 125 among them), so that a sharp
// peak is drawn smooth.
const std::vector<double>& ViewFrequencies();

// The title of a view, as the canvas, the printed page and the pictures show it at the
// top of the frame: "Phase of the response", "Group delay of the response", "Cone
// excursion at 2.83 V", "Port air speed at 2.83 V, 50.8 mm port", "Impedance (Re 6.2 Ω,
// Le 0.5 mH)", "Impedance phase (Re 6.2 Ω, Le 0.5 mH)", "SPL at 2.83 V, 1 m, half space",
// "Maximum SPL (Pe 100 W, Xmax 6 mm)"; empty for the Response view. Details that are
// missing are left out of the brackets.
std::string ViewTitle(Quantity q, const DriverDetails& details, double portDiameterMm = 0.0);
// The same for the system in front of the boxes: one driver at a voltage reads as above;
// a drive in watts "Cone excursion at 100 W (24.9 V)"; several drivers "Cone excursion,
// 2 drivers in parallel at 2.83 V", "SPL, 2 drivers in series at 2.83 V, 1.41 V each,
// 1 m, half space"; the maximum SPL names the drivers and the amplifier's limit
// ("Maximum SPL, 2 drivers in parallel (Pe 100 W, Xmax 6 mm, amplifier 40 V)").
std::string ViewTitle(Quantity q, const DriverDetails& details, const SystemSettings& system,
                      double portDiameterMm = 0.0);

// What the curves of a view used, for the printed page: the details with their units
// ("Re 6.2 Ω, Bl 9.5 T·m, Sd 214 cm²", with the port for the port air speed; "none" for
// the phase and the group delay, which need none), and the drive level ("2.83 V"; for
// the maximum SPL the drive that dissipates Pe in Re, lower where the cone reaches Xmax;
// "not used" for the views that do not depend on it).
std::string ViewDetailsText(Quantity q, const DriverDetails& details, double portDiameterMm = 0.0);
std::string ViewDriveText(Quantity q, const DriverDetails& details);
// The drive level of a view whose charted boxes include radiator boxes (`radiators`): the
// maximum SPL is also lower where a radiator reaches its Xmax ("..., lower where the cone
// or a radiator reaches Xmax"); the other views' texts are ViewDriveText's.
std::string ViewDriveText(Quantity q, const DriverDetails& details, bool radiators);
// The same for the system in front of the boxes: one driver at a voltage reads as above;
// otherwise the drive ("100 W (24.9 V)", "2.83 V, 2 drivers in series, 1.41 V each"), and
// for the maximum SPL the amplifier's voltage at which each driver takes Pe, the limit of
// the amplifier and the filters ("..., or the amplifier's limit of 40 V, through the
// filters").
std::string ViewDriveText(Quantity q, const DriverDetails& details, const SystemSettings& system,
                          bool radiators);
// The drive of the system: "2.83 V", "100 W (24.9 V)" ("100 W" without Re), and for
// several drivers their number and wiring ("2.83 V, 2 drivers in parallel", "2.83 V, 2
// drivers in series, 1.41 V each").
std::string SystemDriveText(const SystemSettings& system, const DriverDetails& details);

// How the printed page and the export files name a box's type: "Closed", "Vented",
// "Passive radiator", "4th-order bandpass", "6th-order bandpass".
std::string BoxTypeName(const DesignState& state, int slot);

// Whether the texts of a box take the characters of the page ("1 × Sd 350 cm²") or only
// ASCII ones ("1 x Sd 350 cm2"), for the header lines of files other programs read.
enum class TextCharacters { Page, Ascii };

// A box's type with the settings beyond its Vb and fb, as the page lists a box: "Closed",
// "Vented"; "Passive radiator: 1 × Sd 350 cm², Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 mm,
// added mass 32.1 g" (the mass "not reached, highest tuning 31.2 Hz" when the tuning is
// beyond the radiators); "4th-order bandpass: front chamber 20 l"; "6th-order bandpass:
// front chamber 20 l, rear chamber tuned to 35 Hz, rear port 60 mm" ("no rear port
// diameter" without one).
std::string BoxTypeText(const DesignState& state, int slot,
                        TextCharacters characters = TextCharacters::Page);

// The figures of a box as its panel holds them, with what they are for its type, and the
// f3 of its response (and the upper f3 of a bandpass box): "Vb 54.2 l, fb 29.2 Hz, f3
// 30.1 Hz", "Vb 50 l, f3 47.6 Hz" (closed), "Vb 50 l net, fb 28 Hz, f3 34.9 Hz",
// "rear chamber 30 l, front chamber tuned to 55 Hz, f3 35.0 Hz, upper f3 86.0 Hz"; the
// f3 is left out of a box that has no response.
std::string BoxFiguresText(const DesignState& state, int slot);

// The segments of a curve of 125 values on the sweep frequencies, drawn as the response
// curves are: each value clipped to the axis and joined to the previous point, drawn
// only when the clipped value lies inside the axis by more than 1/2100 of its height.
// The first sample starts the curve (no stroke from the corner); an angle that wraps
// round between two samples (a step of more than 180 degrees) draws no segment there.
std::vector<Segment> AxisCurveSegments(const std::vector<double>& values, const LevelAxis& axis);
// The same on other frequencies (one per value), such as ViewFrequencies().
std::vector<Segment> AxisCurveSegments(const std::vector<double>& values, const LevelAxis& axis,
                                       const std::vector<double>& frequencies);

}  // namespace vantor::core
