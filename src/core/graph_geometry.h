// Geometry of the response graph in drawing units (twips on screen, logical page units
// on paper), before any offset: frame, grid lines and the clipped curve segments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

// Curve colour of a slot as 0xRRGGBB.
std::uint32_t SlotColour(int slot);

}  // namespace vantor::core
