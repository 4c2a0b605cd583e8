#include "core/enclosure.h"

#include <cmath>

namespace vantor::core {

Enclosure DesignEnclosure(const EnclosureRequest& request) {
    Enclosure out;
    if (!(request.netLitres > 0.0) || !std::isfinite(request.netLitres)) {
        out.error = "Net volume must be greater than 0";
        return out;
    }
    // A box is made of boards: a wall of no thickness has nothing to cut.
    if (!(request.wallMm > 0.0) || !std::isfinite(request.wallMm)) {
        out.error = "Wall thickness must be greater than 0";
        return out;
    }
    if (!(request.extraLitres >= 0.0) || !std::isfinite(request.extraLitres)) {
        out.error = "Volume taken inside must be 0 or more";
        return out;
    }
    for (double part : request.ratio) {
        if (!(part > 0.0) || !std::isfinite(part)) {
            out.error = "Each part of the side ratio must be greater than 0";
            return out;
        }
    }
    // 1 litre = 10^6 mm^3; the sides are the ratio scaled to the inner volume.
    const double innerMm3 = (request.netLitres + request.extraLitres) * 1e6;
    const auto& r = request.ratio;
    const double scale = std::cbrt(innerMm3 / (r[0] * r[1] * r[2]));
    const double depth = r[0] * scale;
    const double width = r[1] * scale;
    const double height = r[2] * scale;
    const double t = request.wallMm;
    out.innerMm = {width, height, depth};
    out.outerMm = {width + 2.0 * t, height + 2.0 * t, depth + 2.0 * t};
    out.panels = {
        {"Front/back", 2, out.outerMm[0], out.outerMm[1]},
        {"Sides", 2, depth, out.outerMm[1]},
        {"Top/bottom", 2, width, depth},
    };
    return out;
}

}  // namespace vantor::core
