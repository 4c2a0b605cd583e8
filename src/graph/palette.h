// The program's palette, as 0xRRGGBB: the one place its colours are written. The graph
// gives them their QColor form for the canvas, the printed page and the pictures
// (graph_vocabulary.h), the platform for the windows (platform/geometry.h).
#pragma once

#include <array>
#include <cstdint>

namespace vantor::graph {

inline constexpr std::uint32_t CyanRgb = 0x00FFFF;       // the canvas, the input fields
inline constexpr std::uint32_t SkyBlueRgb = 0xA6CAF0;    // the designer and tool windows
inline constexpr std::uint32_t LightGreyRgb = 0xC0C0C0;  // the panels of the other windows
inline constexpr std::uint32_t LimitLineRgb = 0xC06000;  // orange: a view's limit line

// The curve colours of slots 1 to 6: black, red (&H000000FF&), blue (&H00FF0000&),
// magenta, black, black.
inline constexpr std::array<std::uint32_t, 6> SlotRgb{0x000000, 0xFF0000, 0x0000FF,
                                                      0xFF00FF, 0x000000, 0x000000};

}  // namespace vantor::graph
