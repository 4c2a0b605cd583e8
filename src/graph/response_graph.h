// The response graph drawn on any QPainter target: the designer's canvas image, the
// printed page, an SVG or PNG export. The drawers work in the target's drawing units
// (twips on screen, logical page units on paper) through the painter's transform, use
// pen widths in device pixels, and touch no widget: the f3 captions they compute are
// returned for the caller to show.
#pragma once

#include <QPainter>
#include <QTransform>
#include <array>
#include <optional>
#include <string>

#include "core/design_state.h"

namespace vantor::graph {

// The two kinds of target; they differ only in the width of the frame line.
enum class Target { Printer = 1, Screen = 2 };

// Frame line width in device pixels: 3 on the screen, 2 on the printer.
int FrameLineWidth(Target target);

// Twips to the screen canvas's device-independent pixels.
inline constexpr double ScreenTwipsPerPixel = 15.0;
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

// Frame (FrameLineWidth pixels) and the 15 vertical and 6 horizontal grid lines (1 pixel),
// all in black, shifted by (xOff, yOff) drawing units. Clears nothing.
void DrawGrid(QPainter& painter, Target target, double xOff, double yOff);

// For slots 1 to 6 in order: the curve of every charted slot in its colour (1 pixel),
// clipped to -12..+9 dB, shifted by (xOff, yOff). Returns the f3 captions: user slots are
// reset to "f3 : " and set when charted; the alignment slots only when charted.
F3Captions DrawCurves(QPainter& painter, Target target, const core::DesignState& state,
                      const ChartFlags& charted, double xOff, double yOff);

// Erases the curves on the screen canvas: fills (0, 0)-(10942, 3848) twips in cyan,
// short of the right and bottom frame lines, which the next DrawGrid redraws.
void EraseScreenGraph(QPainter& painter);

// Curve colour of a slot (1 to 6), also the colour of its check box caption.
QColor SlotColour(int slot);

// The canvas background, RGB 0, 255, 255.
QColor GraphBackground();

}  // namespace vantor::graph
