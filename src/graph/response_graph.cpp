#include "graph/response_graph.h"

#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QVarLengthArray>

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

}  // namespace

QColor SlotColour(int slot) {
    const std::uint32_t rgb = core::SlotColour(slot);
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

int FrameLineWidth(Target target) {
    return target == Target::Screen ? 3 : 2;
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

QColor GraphBackground() {
    return QColor(0, 255, 255);
}

void DrawGrid(QPainter& painter, Target target, double xOff, double yOff) {
    painter.save();
    painter.setBrush(Qt::NoBrush);

    painter.setPen(DevicePen(Qt::black, FrameLineWidth(target)));
    painter.drawRect(QRectF(xOff, yOff, core::FrameWidth, core::FrameHeight));

    painter.setPen(DevicePen(Qt::black, 1));
    QVarLengthArray<QLineF, 21> lines;
    for (const core::GridLine& line : core::VerticalGridLines()) {
        lines.append(
            QLineF(line.position + xOff, yOff, line.position + xOff, core::FrameHeight + yOff));
    }
    for (const core::GridLine& line : core::HorizontalGridLines()) {
        lines.append(
            QLineF(xOff, line.position + yOff, core::FrameWidth + xOff, line.position + yOff));
    }
    painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
    painter.restore();
}

F3Captions DrawCurves(QPainter& painter, Target /*target*/, const core::DesignState& state,
                      const ChartFlags& charted, double xOff, double yOff) {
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
        painter.setPen(DevicePen(SlotColour(slot), 1));
        painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
        captions.Set(slot, core::F3Caption(*response));
    }
    painter.restore();
    return captions;
}

void EraseScreenGraph(QPainter& painter) {
    painter.fillRect(QRectF(0.0, 0.0, core::EraseRight, core::EraseBottom), GraphBackground());
}

}  // namespace vantor::graph
