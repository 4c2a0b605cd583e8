#include "graph/measurement_overlay.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "core/number_text.h"
#include "core/quantities.h"
#include "core/response.h"
#include "graph/measurement_curve.h"

namespace vantor::graph {

namespace {

double FallbackMatchFrequency(const files::Measurement& measurement) {
    const double lowest = measurement.points.front().frequency;
    const double highest = measurement.points.back().frequency;
    return highest <= files::GraphTopHz ? highest : lowest;
}

bool IsImpedance(const MeasurementLayer& layer) {
    return layer.measurement != nullptr &&
           layer.measurement->kind == files::MeasurementKind::Impedance;
}

// The quantity a measurement of this kind is drawn in.
core::Quantity ViewOf(const MeasurementLayer& layer) {
    return IsImpedance(layer) ? core::Quantity::ImpedanceMagnitude : core::Quantity::Level;
}

QString BaseName(const std::string& path) {
    return QString::fromStdString(std::filesystem::path(path).filename().string());
}

// The legend, its file name shortened in the middle when the whole line would be wider
// than maxWidth in the metrics' units (no limit when maxWidth is not above 0).
QString LegendText(const MeasurementLayer& layer, core::Quantity view, const QFontMetricsF* metrics,
                   double maxWidth) {
    if (!ShowsMeasurement(layer, view)) {
        return IsImpedance(layer)
                   ? QStringLiteral("The measured impedance shows in the Impedance view only")
                   : QStringLiteral("The measurement shows in the Response view only");
    }
    const QString before = QStringLiteral("Measured: ");
    QString after;
    if (!IsImpedance(layer)) {
        after = layer.offsetDb ? QStringLiteral(", offset ") +
                                     QString::fromStdString(SignedDbText(*layer.offsetDb))
                               : QStringLiteral(", as measured");
    }
    QString name = BaseName(layer.fileName);
    if (metrics != nullptr && maxWidth > 0.0) {
        const double room = maxWidth - metrics->horizontalAdvance(before + after);
        name = metrics->elidedText(name, Qt::ElideMiddle, std::max(room, 0.0));
    }
    return before + name + after;
}

// Points along every line drawn in the frame, in drawing units, a few twips apart: the
// curves of the view, the measured curve, the limit lines and their captions (as high as
// `captionHeight`, as wide as `captionWidth` gives).
std::vector<QPointF> DrawnPoints(const QuantityView& view, const MeasurementLayer& layer,
                                 double captionHeight,
                                 const std::function<double(const QString&)>& captionWidth) {
    std::vector<core::Segment> segments;
    for (std::size_t n = 0; n < view.values.size(); ++n) {
        if (view.quantity == core::Quantity::Level) {
            if (view.responses[n]) {
                const std::vector<core::Segment> curve = core::CurveSegments(*view.responses[n]);
                segments.insert(segments.end(), curve.begin(), curve.end());
            }
        } else {
            for (const std::vector<double>* values : {&view.values[n], &view.rearValues[n]}) {
                if (!values->empty()) {
                    const std::vector<core::Segment> curve =
                        core::AxisCurveSegments(*values, view.axis, core::ViewFrequencies());
                    segments.insert(segments.end(), curve.begin(), curve.end());
                }
            }
        }
    }
    if (ShowsMeasurement(layer, view.quantity)) {
        const std::vector<core::Segment> measured =
            IsImpedance(layer)
                ? MeasurementSegmentsOnAxis(*layer.measurement, view.axis)
                : MeasurementSegments(*layer.measurement, layer.offsetDb.value_or(0));
        segments.insert(segments.end(), measured.begin(), measured.end());
    }
    for (const core::AxisLimit& limit : core::AxisLimits(view.axis)) {
        for (const double level : {limit.line.value, -limit.line.value}) {
            if (level > view.axis.bottom && level < view.axis.top) {
                const double y = core::AxisY(view.axis, level);
                segments.push_back({0.0, y, core::FrameWidth, y});
            }
        }
    }
    // The captions stand above the lines' right ends.
    const std::vector<QRectF> captions = LimitCaptionBoxes(
        view.axis, captionHeight, [&](const QString& text) { return captionWidth(text); });
    for (const QRectF& box : captions) {
        const int lines = static_cast<int>(box.height() / 30.0) + 1;
        for (int k = 0; k <= lines; ++k) {
            const double y = box.bottom() - box.height() * k / lines;
            segments.push_back({box.left(), y, box.right(), y});
        }
    }
    constexpr double Spacing = 30.0;
    std::vector<QPointF> points;
    for (const core::Segment& s : segments) {
        const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / Spacing)));
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            points.emplace_back(s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0));
        }
    }
    return points;
}

// Where a box of the given size goes: at the right or the left edge of the frame, in
// the bottom row, else in the top row (a box's height below the top, which is left for
// a title), else in the rows between from the bottom up; the first place no drawn line
// crosses, or else the one crossed least.
QRectF LegendBox(const std::vector<QPointF>& drawn, QSizeF size) {
    constexpr double Inset = 120.0;
    const double right = core::FrameWidth - Inset - size.width();
    const double bottom = core::FrameHeight - Inset - size.height();
    const double top = Inset + size.height();
    std::vector<double> rows{bottom, top};
    const double step = size.height() / 2.0;
    for (int k = 1; bottom - k * step > top; ++k) {
        rows.push_back(bottom - k * step);
    }
    QRectF best(QPointF(right, bottom), size);
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const double y : rows) {
        for (const double x : {right, Inset}) {
            const QRectF place(QPointF(x, y), size);
            const auto hits = static_cast<std::size_t>(std::count_if(
                drawn.begin(), drawn.end(), [&](const QPointF& p) { return place.contains(p); }));
            if (hits == 0) {
                return place;
            }
            if (hits < fewest) {
                fewest = hits;
                best = place;
            }
        }
    }
    return best;
}

}  // namespace

std::string SignedDbText(double offsetDb) {
    const std::string digits = core::PatternDouble(offsetDb, "#0.00");
    return (digits.front() == '-' ? digits : "+" + digits) + " dB";
}

bool ShowsMeasurement(const MeasurementLayer& layer, core::Quantity view) {
    return layer.measurement != nullptr && view == ViewOf(layer);
}

QString MeasurementLegend(const MeasurementLayer& layer, core::Quantity view) {
    if (layer.measurement == nullptr) {
        return QString();
    }
    return LegendText(layer, view, nullptr, 0.0);
}

QuantityView FitViewToMeasurement(QuantityView view, const MeasurementLayer& layer,
                                  const core::DriverDetails& details) {
    if (!IsImpedance(layer) || view.quantity != core::Quantity::ImpedanceMagnitude) {
        return view;
    }
    std::optional<std::pair<double, double>> range =
        MeasurementRangeInsideFrame(*layer.measurement);
    if (!range) {
        return view;
    }
    for (const std::vector<double>& values : view.values) {
        for (const double value : values) {
            range->first = std::min(range->first, value);
            range->second = std::max(range->second, value);
        }
    }
    std::string title = std::move(view.axis.title);
    view.axis = core::AxisFor(view.quantity, range, details);
    view.axis.title = std::move(title);
    return view;
}

void DrawMeasurementLayer(QPainter& painter, Target target, const QuantityView& view,
                          const MeasurementLayer& layer, double xOff, double yOff) {
    if (layer.measurement == nullptr) {
        return;
    }
    const bool shown = ShowsMeasurement(layer, view.quantity);
    if (shown) {
        const std::vector<core::Segment> segments =
            IsImpedance(layer)
                ? MeasurementSegmentsOnAxis(*layer.measurement, view.axis)
                : MeasurementSegments(*layer.measurement, layer.offsetDb.value_or(0));
        DrawMeasurementSegments(painter, target, segments, xOff, yOff);
    }

    // The legend is measured in device pixels and placed in drawing units.
    const QTransform& transform = painter.transform();
    const double unitsX = transform.m11() > 0.0 ? 1.0 / transform.m11() : 1.0;
    const double unitsY = transform.m22() > 0.0 ? 1.0 / transform.m22() : 1.0;
    const QFontMetricsF metrics(GraphTextFont(*painter.device()));
    const double textHeight = metrics.height();
    const double margin = textHeight / 4.0;
    // A short stretch of the measured curve's line before the text says which it is.
    const double sample = shown ? 2.0 * textHeight : 0.0;
    const double gap = shown ? margin * 2.0 : 0.0;
    const double maxWidth = core::FrameWidth * 0.45 / unitsX - sample - gap - 2.0 * margin;
    const QString text = LegendText(layer, view.quantity, &metrics, maxWidth);
    const QSizeF box((metrics.horizontalAdvance(text) + sample + gap + 2.0 * margin) * unitsX,
                     (textHeight + 2.0 * margin) * unitsY);
    const QRectF at = LegendBox(DrawnPoints(view, layer, textHeight * unitsY,
                                            [&](const QString& caption) {
                                                return metrics.horizontalAdvance(caption) * unitsX;
                                            }),
                                box)
                          .translated(xOff, yOff);

    painter.save();
    // On paper the graph stands on the white page.
    painter.fillRect(at, target == Target::Printer ? QColor(Qt::white) : GraphBackground());
    const double middle = at.center().y();
    const double left = at.left() + margin * unitsX;
    if (shown) {
        QPen pen(MeasurementColour());
        pen.setWidth(DeviceLineWidth(*painter.device(), target,
                                     GridLineWidth(target, LineResolution(*painter.device()))));
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(left, middle, left + sample * unitsX, middle));
    }
    DrawGraphText(painter, QPointF(left + (sample + gap) * unitsX, middle),
                  Qt::AlignLeft | Qt::AlignVCenter, text, Qt::black);
    painter.restore();
}

std::optional<std::string> MeasurementOverlay::Load(const std::string& path) {
    files::MeasurementResult result = files::ReadMeasurementFile(path);
    if (!result.ok) {
        return result.message;
    }
    matchHz = files::DefaultMatchFrequency(result.measurement)
                  .value_or(FallbackMatchFrequency(result.measurement));
    measurement = std::move(result.measurement);
    fileName = path;
    note = std::move(result.note);
    return std::nullopt;
}

void MeasurementOverlay::Clear() {
    measurement.reset();
    fileName.clear();
    note.clear();
}

std::optional<int> MeasurementOverlay::MatchBox(const core::DesignState& state) const {
    if (matchSlot >= core::FirstSlot && matchSlot <= core::LastSlot) {
        return matchSlot;
    }
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        if (core::IsSlotCharted(state, slot, state.BoxShown(slot) != 0)) {
            return slot;
        }
    }
    return std::nullopt;
}

files::OffsetResult MeasurementOverlay::Offset(const core::DesignState& state) const {
    files::OffsetResult result;
    if (!measurement) {
        result.message = "No measurement is loaded.";
        return result;
    }
    if (IsImpedance()) {
        result.message = "An impedance measurement has no level to match.";
        return result;
    }
    const std::optional<int> slot = MatchBox(state);
    if (!slot) {
        result.message = "No box is charted to match the measurement to.";
        return result;
    }
    const std::optional<double> model = core::LevelDb(state, *slot, matchHz);
    if (!model) {
        result.message = "Box " + std::to_string(*slot) + " cannot be calculated.";
        return result;
    }
    return files::MatchOffset(*measurement, matchHz, *model);
}

MeasurementLayer MeasurementOverlay::Layer(const core::DesignState& state) const {
    MeasurementLayer layer;
    if (!measurement) {
        return layer;
    }
    layer.measurement = &*measurement;
    layer.fileName = fileName;
    if (const files::OffsetResult offset = Offset(state); offset.ok) {
        layer.offsetDb = offset.offset;
    }
    return layer;
}

void MeasurementOverlay::Draw(QPainter& painter, Target target, const core::DesignState& state,
                              double xOff, double yOff) const {
    if (!measurement) {
        return;
    }
    DrawMeasurementLayer(painter, target,
                         MakeQuantityView(core::Quantity::Level, state, core::DriverDetails{},
                                          ChartFlags::FromState(state)),
                         Layer(state), xOff, yOff);
}

}  // namespace vantor::graph
