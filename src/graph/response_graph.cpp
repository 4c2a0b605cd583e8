#include "graph/response_graph.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/response.h"

namespace vantor::graph {

namespace {

// A cosmetic pen: its width is in device pixels whatever the painter's transform.
QPen DevicePen(const QColor& colour, int widthPixels) {
    QPen pen(colour);
    pen.setWidth(widthPixels);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Where a view's title stands: its top this far below the frame's top edge.
constexpr double TitleTop = 90.0;

// The limit line's dashes: Qt::DashLine on the screen; on paper the same dashes and gaps
// (4 and 2 screen pixels at 96 dpi), given in pen widths as a dash pattern is.

QPen DashedPen(const QColor& colour, Target target, const QPaintDevice& device) {
    const int dpi = LineResolution(device);
    const int width = DeviceLineWidth(device, target, GridLineWidth(target, dpi));
    QPen pen = DevicePen(colour, width);
    if (target == Target::Screen) {
        pen.setStyle(Qt::DashLine);
    } else {
        const double screenPixel = dpi / 96.0 / width;
        pen.setDashPattern({4.0 * screenPixel, 2.0 * screenPixel});
    }
    return pen;
}

}  // namespace

int LineResolution(const QPaintDevice& device) {
    return std::max(device.logicalDpiX(), device.logicalDpiY());
}

int GridLineWidth(Target target, int dpi) {
    if (target == Target::Screen) {
        return 1;
    }
    // A quarter point is 1/288 inch; whole device pixels, rounded up.
    constexpr int QuarterPointsPerInch = 288;
    return std::max(1, (dpi + QuarterPointsPerInch - 1) / QuarterPointsPerInch);
}

int FrameLineWidth(Target target, int dpi) {
    return target == Target::Screen ? 3 : 2 * GridLineWidth(target, dpi);
}

int DeviceLineWidth(const QPaintDevice& device, Target target, int width) {
    if (target != Target::Screen) {
        return width;
    }
    return std::max(1, static_cast<int>(std::lround(width * device.devicePixelRatioF())));
}

QTransform ScreenTransform(double devicePixelRatio) {
    const double scale = devicePixelRatio / ScreenTwipsPerPixel;
    return QTransform::fromScale(scale, scale);
}

ChartFlags ChartFlags::FromState(const core::DesignState& state) {
    ChartFlags flags;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        flags.Set(slot, state.BoxShown(slot) != 0);
    }
    return flags;
}

void DrawGrid(QPainter& painter, Target target, double xOff, double yOff) {
    DrawQuantityGrid(painter, target, core::ResponseAxis(), xOff, yOff);
}

void DrawQuantityGrid(QPainter& painter, Target target, const core::LevelAxis& axis, double xOff,
                      double yOff) {
    const QPaintDevice& device = *painter.device();
    const int dpi = LineResolution(device);
    painter.save();
    painter.setBrush(Qt::NoBrush);

    painter.setPen(
        DevicePen(Qt::black, DeviceLineWidth(device, target, FrameLineWidth(target, dpi))));
    painter.drawRect(QRectF(xOff, yOff, core::FrameWidth, core::FrameHeight));

    painter.setPen(
        DevicePen(Qt::black, DeviceLineWidth(device, target, GridLineWidth(target, dpi))));
    QVarLengthArray<QLineF, 21> lines;
    for (const core::GridLine& line : core::VerticalGridLines()) {
        lines.append(
            QLineF(line.position + xOff, yOff, line.position + xOff, core::FrameHeight + yOff));
    }
    for (const core::GridLine& line : core::AxisGridLines(axis)) {
        lines.append(
            QLineF(xOff, line.position + yOff, core::FrameWidth + xOff, line.position + yOff));
    }
    painter.drawLines(lines.constData(), static_cast<int>(lines.size()));

    if (axis.limit) {
        painter.setPen(DashedPen(LimitLineColour(), target, device));
        std::vector<double> levels{axis.limit->value};
        if (axis.limit->mirrored && axis.limit->value != 0.0) {
            levels.push_back(-axis.limit->value);
        }
        for (double level : levels) {
            if (level <= axis.bottom || level >= axis.top) {
                continue;
            }
            const double y = core::AxisY(axis, level) + yOff;
            // The caption above the line, near the right end of the frame, on the
            // canvas's colour (on paper the page's), so no grid line runs through it; the
            // line itself is drawn over the caption's margin.
            DrawGraphText(painter, QPointF(core::FrameWidth - 120.0 + xOff, y - 20.0),
                          Qt::AlignRight | Qt::AlignBottom,
                          QString::fromStdString(axis.limitCaption), LimitLineColour(),
                          target == Target::Printer ? QColor(Qt::white) : GraphBackground());
            painter.drawLine(QLineF(xOff, y, core::FrameWidth + xOff, y));
        }
    }
    if (!axis.title.empty()) {
        // The title in the top row, on the canvas's colour (on paper the page's); the
        // curves are drawn over it.
        DrawGraphText(painter, QPointF(core::FrameWidth / 2.0 + xOff, TitleTop + yOff),
                      Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(axis.title),
                      Qt::black, target == Target::Printer ? QColor(Qt::white) : GraphBackground());
    }
    painter.restore();
}

F3Captions DrawCurves(QPainter& painter, Target target, const core::DesignState& state,
                      const ChartFlags& charted, double xOff, double yOff) {
    const int width = DeviceLineWidth(*painter.device(), target,
                                      GridLineWidth(target, LineResolution(*painter.device())));
    F3Captions captions;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QVarLengthArray<QLineF, core::SweepLength> lines;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        if (core::IsUserSlot(slot)) {
            captions.Set(slot, core::F3ResetCaption);
        }
        const std::optional<core::BoxResponse> response =
            core::EvaluateBox(state, slot, charted.Checked(slot));
        if (!response) {
            continue;
        }
        lines.clear();
        for (const core::Segment& segment : core::CurveSegments(*response)) {
            lines.append(
                QLineF(segment.x0 + xOff, segment.y0 + yOff, segment.x1 + xOff, segment.y1 + yOff));
        }
        painter.setPen(DevicePen(SlotColour(slot), width));
        painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
        captions.Set(slot, core::F3Caption(*response));
    }
    painter.restore();
    return captions;
}

namespace {

void DrawSegments(QPainter& painter, int slot, int width,
                  const std::vector<core::Segment>& segments, double xOff, double yOff) {
    QVarLengthArray<QLineF, core::SweepLength> lines;
    for (const core::Segment& segment : segments) {
        lines.append(
            QLineF(segment.x0 + xOff, segment.y0 + yOff, segment.x1 + xOff, segment.y1 + yOff));
    }
    painter.setPen(DevicePen(SlotColour(slot), width));
    painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

// Why no slot can draw the quantity, when the reason is the same for every slot.
QString ViewMessage(core::Quantity q, const core::DesignState& state,
                    const core::DriverDetails& details, double portDiameterMm,
                    const ChartFlags& charted) {
    const QString title = QuantityTitle(q);
    const std::vector<core::DetailField> missing = core::MissingDetails(q, details);
    if (!missing.empty()) {
        return title + QStringLiteral(" needs ") +
               QString::fromStdString(core::DetailNamesText(missing));
    }
    if (q == core::Quantity::PortAirSpeed) {
        // Boxes are charted, but none has a port.
        bool chartedBox = false;
        bool ventedBox = false;
        for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
            if (core::IsSlotCharted(state, slot, charted.Checked(slot))) {
                chartedBox = true;
                ventedBox = ventedBox || state.fb(slot) > 0.0f;
            }
        }
        if (chartedBox && !ventedBox) {
            return QStringLiteral("Port air speed: no vented box is charted");
        }
    }
    if (q == core::Quantity::PortAirSpeed && !(portDiameterMm > 0.0)) {
        return title + QStringLiteral(" needs a port diameter");
    }
    // Qes must exceed Qts where the impedance takes Qms from them.
    const bool impedance =
        q == core::Quantity::ImpedanceMagnitude || q == core::Quantity::ImpedancePhase;
    const double qts = impedance ? static_cast<double>(state.Qts) : 0.0;
    for (core::DetailField field : core::NeededDetails(q)) {
        if (const auto refusal = core::DetailRefusal(field, *details.Field(field), qts)) {
            return QString::fromStdString(*refusal);
        }
    }
    return QString();
}

}  // namespace

QuantityView MakeQuantityView(core::Quantity q, const core::DesignState& state,
                              const core::DriverDetails& details, const ChartFlags& charted) {
    QuantityView view;
    view.quantity = q;
    // The f3 captions are the level response's whatever the view.
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        if (core::IsUserSlot(slot)) {
            view.captions.Set(slot, core::F3ResetCaption);
        }
        std::optional<core::BoxResponse>& response =
            view.responses[static_cast<std::size_t>(slot - 1)];
        response = core::EvaluateBox(state, slot, charted.Checked(slot));
        if (response) {
            view.captions.Set(slot, core::F3Caption(*response));
        }
    }
    if (q == core::Quantity::Level) {
        view.axis = core::ResponseAxis();
        return view;
    }

    const double portDiameterMm = core::PortDiameterMillimetres(state.PortDiameterText);
    view.message = ViewMessage(q, state, details, portDiameterMm, charted);
    std::optional<std::pair<double, double>> range;
    if (view.message.isEmpty()) {
        for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
            core::BoxQuantities box = core::SweepQuantitiesAt(
                state, details, slot, charted.Checked(slot), core::QuantitiesOf({q}),
                core::ViewFrequencies(), portDiameterMm);
            core::QuantityCurve& curve = box.curves[core::QuantityIndex(q)];
            if (!box.response || curve.availability != core::Availability::Available) {
                continue;
            }
            for (double value : curve.values) {
                range = range ? std::make_pair(std::min(range->first, value),
                                               std::max(range->second, value))
                              : std::make_pair(value, value);
            }
            view.values[static_cast<std::size_t>(slot - 1)] = std::move(curve.values);
        }
    }
    view.axis = core::AxisFor(q, range, details);
    view.axis.title = core::ViewTitle(q, details, portDiameterMm);
    // Only the Response view draws the responses themselves.
    view.responses = {};
    return view;
}

F3Captions DrawQuantityCurves(QPainter& painter, Target target, const QuantityView& view,
                              double xOff, double yOff) {
    const int width = DeviceLineWidth(*painter.device(), target,
                                      GridLineWidth(target, LineResolution(*painter.device())));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (!view.message.isEmpty()) {
        DrawGraphText(painter,
                      QPointF(core::FrameWidth / 2.0 + xOff, core::FrameHeight / 2.0 + yOff),
                      Qt::AlignCenter, view.message, Qt::black, GraphBackground());
    }
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        if (view.quantity == core::Quantity::Level) {
            if (const std::optional<core::BoxResponse>& response = view.responses[index]) {
                DrawSegments(painter, slot, width, core::CurveSegments(*response), xOff, yOff);
            }
        } else if (!view.values[index].empty()) {
            DrawSegments(
                painter, slot, width,
                core::AxisCurveSegments(view.values[index], view.axis, core::ViewFrequencies()),
                xOff, yOff);
        }
    }
    painter.restore();
    return view.captions;
}

QFont GraphTextFont(const QPaintDevice& device) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // A painter applies a pixel ratio only from 1 up; an image drawn smaller than its
    // drawing units (a ratio below 1) has its text made smaller here.
    const double below = std::min(1.0, device.devicePixelRatioF());
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(9.0 * device.logicalDpiY() / 72.0 * below))));
    return font;
}

void DrawGraphText(QPainter& painter, QPointF at, Qt::Alignment alignment, const QString& text,
                   const QColor& colour, const QColor& background) {
    if (text.isEmpty()) {
        return;
    }
    const QPointF point = painter.transform().map(at);
    painter.save();
    painter.resetTransform();
    const QFont font = GraphTextFont(*painter.device());
    painter.setFont(font);
    painter.setPen(colour);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    QPointF topLeft = point;
    if (alignment.testFlag(Qt::AlignHCenter)) {
        topLeft.rx() -= size.width() / 2.0;
    } else if (alignment.testFlag(Qt::AlignRight)) {
        topLeft.rx() -= size.width();
    }
    if (alignment.testFlag(Qt::AlignVCenter)) {
        topLeft.ry() -= size.height() / 2.0;
    } else if (alignment.testFlag(Qt::AlignBottom)) {
        topLeft.ry() -= size.height();
    }
    if (background.isValid()) {
        // A margin of a quarter of the text's height around it.
        const double margin = size.height() / 4.0;
        painter.fillRect(QRectF(topLeft, size).adjusted(-margin, -margin, margin, margin),
                         background);
    }
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    painter.restore();
}

void EraseScreenGraph(QPainter& painter) {
    painter.fillRect(QRectF(0.0, 0.0, core::EraseRight, core::EraseBottom), GraphBackground());
}

}  // namespace vantor::graph
