#include "core/graph_geometry.h"

#include <cmath>
#include <stdexcept>

namespace vantor::core {

double XOfFrequency(double f) {
    return 2503.40767 * (std::log(f) - 2.302585);
}

double YOfLevel(double level) {
    return (level - 9.0) * (-184.52381);
}

const std::array<GridLine, 15>& VerticalGridLines() {
    static const std::array<GridLine, 15> lines = [] {
        std::array<GridLine, 15> out{};
        std::size_t n = 0;
        for (int f = 20; f <= 100; f += 10) {
            out[n++] = {double(f), XOfFrequency(f)};
        }
        for (int f = 200; f <= 700; f += 100) {
            out[n++] = {double(f), XOfFrequency(f)};
        }
        return out;
    }();
    return lines;
}

const std::array<GridLine, 6>& HorizontalGridLines() {
    static const std::array<GridLine, 6> lines = [] {
        std::array<GridLine, 6> out{};
        std::size_t n = 0;
        for (int level = 6; level >= -9; level -= 3) {
            out[n++] = {double(level), YOfLevel(level)};
        }
        return out;
    }();
    return lines;
}

std::vector<Segment> CurveSegments(const BoxResponse& response) {
    std::vector<Segment> segments;
    segments.reserve(response.samples.size());
    double x0 = CurveStartX;
    double y0 = CurveStartY;
    for (const Sample& sample : response.samples) {
        float L = sample.L;
        if (L < -12.0f) {
            L = -12.0f;
        }
        if (L > 9.0f) {
            L = 9.0f;
        }
        const double x = XOfFrequency(sample.f);
        const double y = YOfLevel(L);
        // The limits are double constants: the float -11.99f itself lies inside them.
        if (static_cast<double>(L) > -11.99 && static_cast<double>(L) < 8.99) {
            segments.push_back({x0, y0, x, y});
        }
        x0 = x;
        y0 = y;
    }
    return segments;
}

std::uint32_t SlotColour(int slot) {
    switch (slot) {
        case 1:
            return 0x000000;
        case 2:
            return 0xFF0000;
        case 3:
            return 0x0000FF;
        case 4:
            return 0xFF00FF;
        case 5:
        case 6:
            return 0x000000;
        default:
            throw std::out_of_range("slot");
    }
}

}  // namespace vantor::core
