// The enclosure: inner and outer dimensions of a rectangular box of given net volume and
// side ratio, and the cut list of its six panels.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vantor::core {

// Ratios of the inner sides, in the order depth : width : height.
inline constexpr std::array<double, 3> StandardRatio = {1.0, 1.26, 1.59};
inline constexpr std::array<double, 3> GoldenRatio = {1.0, 1.618, 2.618};

struct EnclosureRequest {
    double netLitres = 0.0;  // the air volume the design needs
    double wallMm = 0.0;     // panel thickness, above 0
    std::array<double, 3> ratio = StandardRatio;
    double extraLitres = 0.0;  // taken inside by the driver, port tube and bracing
};

struct Panel {
    std::string name;
    int count = 0;
    double w = 0.0;  // mm
    double h = 0.0;  // mm
};

struct Enclosure {
    std::string error;                // empty when the request is valid; otherwise names the field
    std::array<double, 3> innerMm{};  // width, height, depth
    std::array<double, 3> outerMm{};  // width, height, depth
    std::vector<Panel> panels;        // "Front/back", "Sides", "Top/bottom"
};

// Butt-joint layout: front and back are full outer width x outer height; the sides fit
// between them, inner depth x outer height; top and bottom fit between all four, inner
// width x inner depth. Inner volume = net + extra.
Enclosure DesignEnclosure(const EnclosureRequest& request);

}  // namespace vantor::core
