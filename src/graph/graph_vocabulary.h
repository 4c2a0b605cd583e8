// The drawing vocabulary of the graph, shared by the designer's canvas, the printed
// report and the picture exports: the palette, the twips of the screen, the places of
// the canvas and its labels in the designer window, the frequency scale and the label
// texts of a level axis. The graph's own geometry (frame, grid, level axes, curve
// segments) is the core's (core/graph_geometry.h): the command-line program computes
// with it too; the layout and the colours here are only ever drawn.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "graph/palette.h"

namespace vantor::graph {

// Units: 1440 twips to the inch, 15 to a device-independent pixel of the screen (96 dpi).
inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double ScreenTwipsPerPixel = 15.0;

// A rectangle in twips of the designer window.
struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The canvas `Graph` in the designer window.
inline constexpr TwipsBox CanvasBox{600, 720, 10980, 3885};
// The level labels Y_Axis(0) (the unit, above the canvas) to Y_Axis(7), right-aligned.
inline constexpr std::array<TwipsBox, 8> LevelLabelBoxes{{
    {120, 600, 375, 255},
    {240, 1180, 255, 255},
    {240, 1730, 255, 255},
    {240, 2280, 255, 255},
    {240, 2840, 255, 255},
    {240, 3360, 255, 255},
    {240, 3920, 255, 255},
    {240, 4440, 255, 255},
}};
// The frequency scale X_Axis under the canvas.
inline constexpr TwipsBox FrequencyScaleBox{600, 4680, 11295, 255};

// One number of the frequency scale: its text, the frequency it stands under, and the
// blanks that follow it in the window's scale and in the printed one (each spaced for
// its font, so that the numbers fall under their grid lines).
struct ScaleMark {
    const char* text;
    double frequency;
    int windowBlanks;
    int printBlanks;
};
inline constexpr std::array<ScaleMark, 17> FrequencyScaleMarks{{
    {"10", 10, 32, 28},
    {"20", 20, 18, 15},
    {"30", 30, 11, 9},
    {"40", 40, 8, 6},
    {"50", 50, 5, 4},
    {"60", 60, 4, 3},
    {"70", 70, 3, 3},
    {"80", 80, 2, 1},
    {"90", 90, 1, 1},
    {"100", 100, 31, 24},
    {"200", 200, 15, 13},
    {"300", 300, 9, 7},
    {"400", 400, 6, 4},
    {"500", 500, 3, 2},
    {"600", 600, 2, 2},
    {"700", 700, 2, 2},
    {"Hz", 800, 0, 0},
}};

// A colour given as 0xRRGGBB.
QColor RgbColour(std::uint32_t rrggbb);

// The canvas background, RGB 0, 255, 255.
QColor GraphBackground();
// The designer window's background, RGB 166, 202, 240.
QColor WindowBackground();
// Curve colour of a slot (1 to 6), also the colour of its check box caption; another
// slot throws std::out_of_range.
QColor SlotColour(int slot);
// The colour of a view's limit line and its caption.
QColor LimitLineColour();

// A rectangle of the designer window's layout, in twips.
QRectF TwipsRectF(const TwipsBox& box);

// The frequency scale under the canvas as one line, spaced with blanks for the window's
// font ("10" and 32 blanks, "20", ...), and the one under the printed graph, spaced for
// the printed font ("10" and 28 blanks, ...).
QString WindowFrequencyScale();
QString PrintedFrequencyScale();

// The eight texts of the level labels Y_Axis(0) to Y_Axis(7) of an axis: the unit,
// then the values of rows 1 to 7.
std::array<QString, 8> LevelLabelTexts(const core::LevelAxis& axis);

// The name of a view: "Response", "Phase", "Group delay", "Excursion", "Port air speed",
// "Impedance", "Impedance phase", "SPL", "Maximum SPL".
QString QuantityTitle(core::Quantity q);

}  // namespace vantor::graph
