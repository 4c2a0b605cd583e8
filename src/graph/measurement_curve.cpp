#include "graph/measurement_curve.h"

#include <QLineF>
#include <QPen>
#include <QVarLengthArray>
#include <algorithm>
#include <array>

namespace vantor::graph {

namespace {

struct CurvePoint {
    double x;
    double level;
};

// The point where the line from a to b crosses x, its level interpolated linearly in x
// (x is linear in log frequency).
CurvePoint PointAtX(const CurvePoint& a, const CurvePoint& b, double x) {
    const double t = (x - a.x) / (b.x - a.x);
    return {x, a.level + t * (b.level - a.level)};
}

// The measured points in drawing units, cut at the left and right frame lines.
std::vector<CurvePoint> PointsInsideFrame(const files::Measurement& measurement, double offsetDb) {
    std::vector<CurvePoint> inside;
    inside.reserve(measurement.points.size() + 2);
    const std::array<double, 2> edges{0.0, core::FrameWidth};
    bool havePrevious = false;
    CurvePoint previous{};
    for (const files::FrequencyPoint& point : measurement.points) {
        const CurvePoint current{core::XOfFrequency(point.frequency), point.value + offsetDb};
        if (havePrevious) {
            for (double edge : edges) {
                if (previous.x < edge && edge < current.x) {
                    inside.push_back(PointAtX(previous, current, edge));
                }
            }
        }
        if (current.x >= 0.0 && current.x <= core::FrameWidth) {
            inside.push_back(current);
        }
        previous = current;
        havePrevious = true;
    }
    return inside;
}

}  // namespace

QColor MeasurementColour() {
    return QColor(255, 128, 0);
}

std::vector<core::Segment> MeasurementSegments(const files::Measurement& measurement,
                                               double offsetDb) {
    std::vector<core::Segment> segments;
    if (measurement.kind != files::MeasurementKind::Response) {
        return segments;
    }
    const std::vector<CurvePoint> inside = PointsInsideFrame(measurement, offsetDb);
    segments.reserve(inside.size());
    double x0 = 0.0;
    double y0 = 0.0;
    for (std::size_t n = 0; n < inside.size(); ++n) {
        const double level = std::clamp(inside[n].level, core::MinLevel, core::MaxLevel);
        const double x = inside[n].x;
        const double y = core::YOfLevel(level);
        if (n > 0 && level > -11.99 && level < 8.99) {
            segments.push_back({x0, y0, x, y});
        }
        x0 = x;
        y0 = y;
    }
    return segments;
}

std::vector<core::Segment> MeasurementSegmentsOnAxis(const files::Measurement& measurement,
                                                     const core::LevelAxis& axis) {
    std::vector<core::Segment> segments;
    const std::vector<CurvePoint> inside = PointsInsideFrame(measurement, 0.0);
    segments.reserve(inside.size());
    const double margin = (axis.top - axis.bottom) / 2100.0;
    double x0 = 0.0;
    double y0 = 0.0;
    for (std::size_t n = 0; n < inside.size(); ++n) {
        const double value = std::clamp(inside[n].level, axis.bottom, axis.top);
        const double x = inside[n].x;
        const double y = core::AxisY(axis, value);
        if (n > 0 && value > axis.bottom + margin && value < axis.top - margin) {
            segments.push_back({x0, y0, x, y});
        }
        x0 = x;
        y0 = y;
    }
    return segments;
}

std::optional<std::pair<double, double>> MeasurementRangeInsideFrame(
    const files::Measurement& measurement) {
    std::optional<std::pair<double, double>> range;
    for (const CurvePoint& point : PointsInsideFrame(measurement, 0.0)) {
        range = range ? std::make_pair(std::min(range->first, point.level),
                                       std::max(range->second, point.level))
                      : std::make_pair(point.level, point.level);
    }
    return range;
}

void DrawMeasurementSegments(QPainter& painter, Target target,
                             const std::vector<core::Segment>& segments, double xOff, double yOff) {
    if (segments.empty()) {
        return;
    }
    QVarLengthArray<QLineF, 256> lines;
    for (const core::Segment& segment : segments) {
        lines.append(
            QLineF(segment.x0 + xOff, segment.y0 + yOff, segment.x1 + xOff, segment.y1 + yOff));
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A cosmetic pen: the width of a grid line whatever the painter's transform.
    QPen pen(MeasurementColour());
    pen.setWidth(DeviceLineWidth(*painter.device(), target,
                                 GridLineWidth(target, LineResolution(*painter.device()))));
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
    painter.restore();
}

void DrawMeasurement(QPainter& painter, Target target, const files::Measurement& measurement,
                     double offsetDb, double xOff, double yOff) {
    DrawMeasurementSegments(painter, target, MeasurementSegments(measurement, offsetDb), xOff,
                            yOff);
}

}  // namespace vantor::graph
