#include "graph/response_graph.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/number_text.h"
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

// The levels a limit line is drawn at: +value, and -value when mirrored.
std::vector<double> LimitLevels(const core::LimitLine& limit) {
    std::vector<double> levels{limit.value};
    if (limit.mirrored && limit.value != 0.0) {
        levels.push_back(-limit.value);
    }
    return levels;
}

// The levels at which an axis draws its limit lines, each with its limit, in the order
// of LimitCaptionBoxes.
std::vector<std::pair<double, core::AxisLimit>> DrawnLimitLevels(const core::LevelAxis& axis) {
    std::vector<std::pair<double, core::AxisLimit>> drawn;
    for (const core::AxisLimit& limit : core::AxisLimits(axis)) {
        for (double level : LimitLevels(limit.line)) {
            if (level > axis.bottom && level < axis.top) {
                drawn.emplace_back(level, limit);
            }
        }
    }
    return drawn;
}

// The limit lines of an axis, dashed, each with its caption above its right end.
void DrawLimitLines(QPainter& painter, Target target, const core::LevelAxis& axis, double xOff,
                    double yOff) {
    const std::vector<std::pair<double, core::AxisLimit>> drawn = DrawnLimitLevels(axis);
    if (drawn.empty()) {
        return;
    }
    const QPaintDevice& device = *painter.device();
    painter.setPen(DashedPen(LimitLineColour(), target, device));
    // The captions are measured in device pixels and placed in drawing units.
    const QTransform& transform = painter.transform();
    const double unitsX = transform.m11() > 0.0 ? 1.0 / transform.m11() : 1.0;
    const double unitsY = transform.m22() > 0.0 ? 1.0 / transform.m22() : 1.0;
    const QFontMetricsF metrics(GraphTextFont(device));
    const std::vector<QRectF> captions = LimitCaptionBoxes(
        axis, metrics.height() * unitsY,
        [&](const QString& text) { return metrics.horizontalAdvance(text) * unitsX; });
    const QColor background = target == Target::Printer ? QColor(Qt::white) : GraphBackground();
    const std::size_t count = std::min(drawn.size(), captions.size());
    for (std::size_t n = 0; n < count; ++n) {
        const double y = core::AxisY(axis, drawn[n].first) + yOff;
        const QRectF& caption = captions[n];
        // The caption above the line, near the right end of the frame, on the canvas's
        // colour (on paper the page's), so no grid line runs through it; the line itself
        // is drawn over the caption's margin.
        DrawGraphText(painter, QPointF(caption.right() + xOff, caption.bottom() + yOff),
                      Qt::AlignRight | Qt::AlignBottom,
                      QString::fromStdString(drawn[n].second.caption), LimitLineColour(),
                      background);
        painter.drawLine(QLineF(xOff, y, core::FrameWidth + xOff, y));
    }
    if (count < 2) {
        return;
    }
    // Lines close together: another line may run through a caption drawn before it,
    // which is written again on a clean box.
    for (std::size_t n = 0; n < count; ++n) {
        const QRectF& caption = captions[n];
        const QRectF box = painter.transform().mapRect(caption.translated(xOff, yOff));
        painter.save();
        painter.resetTransform();
        painter.fillRect(box, background);
        painter.restore();
        DrawGraphText(painter, QPointF(caption.right() + xOff, caption.bottom() + yOff),
                      Qt::AlignRight | Qt::AlignBottom,
                      QString::fromStdString(drawn[n].second.caption), LimitLineColour());
    }
}

}  // namespace

std::vector<QRectF> LimitCaptionBoxes(const core::LevelAxis& axis, double captionHeight,
                                      const std::function<double(const QString&)>& captionWidth) {
    // Room kept between two captions: their margins (a quarter of the text's height
    // each side, as DrawGraphText fills) and as much again.
    const double gap = captionHeight;
    std::vector<QRectF> boxes;
    for (const auto& [level, limit] : DrawnLimitLevels(axis)) {
        const double width = captionWidth(QString::fromStdString(limit.caption));
        const double bottom = core::AxisY(axis, level) - 20.0;
        QRectF box(core::FrameWidth - 120.0 - width, bottom - captionHeight, width, captionHeight);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& placed : boxes) {
                if (box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2).intersects(placed)) {
                    box.moveRight(placed.left() - gap);
                    moved = true;
                }
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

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

    DrawLimitLines(painter, target, axis, xOff, yOff);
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
    std::vector<PeakAboveTop> peaks;
    painter.save();
    if (core::HasSpread(state.tolerances)) {
        const std::vector<double> sweep(core::SweepFrequencies().begin(),
                                        core::SweepFrequencies().end());
        for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
            if (const std::optional<core::Envelope> band =
                    core::LevelEnvelope(state, slot, charted.Checked(slot))) {
                DrawToleranceBand(painter, slot, *band, core::ResponseAxis(), sweep, xOff, yOff);
            }
        }
    }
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
        if (const std::optional<PeakAboveTop> peak = PeakAboveTopOf(state, slot)) {
            peaks.push_back(*peak);
        }
    }
    DrawPeakNotes(painter, target, peaks, xOff, yOff);
    painter.restore();
    return captions;
}

std::optional<PeakAboveTop> PeakAboveTopOf(const core::DesignState& state, int slot) {
    if (state.EnclosureOf(slot) == core::EnclosureType::Standard) {
        return std::nullopt;
    }
    const std::optional<core::QuantityExtreme> highest = core::ExtremeOf(
        core::Quantity::Level, true, state, core::DriverDetails{}, slot, core::ViewFrequencies());
    if (!highest || !(highest->value > core::MaxLevel)) {
        return std::nullopt;
    }
    return PeakAboveTop{slot, highest->hz, highest->value};
}

QString PeakText(const PeakAboveTop& peak) {
    return QStringLiteral("peak +") + QString::fromStdString(core::PatternDouble(peak.db, "#0.0")) +
           QStringLiteral(" dB");
}

void DrawPeakNotes(QPainter& painter, Target target, const std::vector<PeakAboveTop>& peaks,
                   double xOff, double yOff) {
    if (peaks.empty()) {
        return;
    }
    const QTransform& transform = painter.transform();
    const double unitsX = transform.m11() > 0.0 ? 1.0 / transform.m11() : 1.0;
    const double unitsY = transform.m22() > 0.0 ? 1.0 / transform.m22() : 1.0;
    const QFontMetricsF metrics(GraphTextFont(*painter.device()));
    const double height = metrics.height() * unitsY;
    const double margin = height / 4.0;
    std::vector<QRectF> placed;
    for (const PeakAboveTop& peak : peaks) {
        const QString text = PeakText(peak);
        const double width = metrics.horizontalAdvance(text) * unitsX;
        // Centred over the peak, inside the frame's edges.
        const double lowest = width / 2.0 + 2.0 * margin + 60.0;
        const double centre = std::clamp(core::XOfFrequency(peak.hz), lowest,
                                         std::max(lowest, core::FrameWidth - lowest));
        QRectF box(centre - width / 2.0, TitleTop, width, height);
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRectF& other : placed) {
                if (box.adjusted(-margin, -margin, margin, margin).intersects(other)) {
                    box.moveTop(other.bottom() + 2.0 * margin);
                    moved = true;
                }
            }
        }
        placed.push_back(box);
        DrawGraphText(painter, QPointF(centre + xOff, box.top() + yOff),
                      Qt::AlignHCenter | Qt::AlignTop, text, SlotColour(peak.slot),
                      target == Target::Printer ? QColor(Qt::white) : GraphBackground());
    }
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

// A curve drawn with a dashed pen: the segments that join end to start as one line each,
// so that the dashes run on along the curve instead of starting again at every point.
void DrawDashedSegments(QPainter& painter, Target target, int slot,
                        const std::vector<core::Segment>& segments, double xOff, double yOff) {
    painter.setPen(DashedPen(SlotColour(slot), target, *painter.device()));
    QPolygonF line;
    const auto flush = [&] {
        if (line.size() > 1) {
            painter.drawPolyline(line);
        }
        line.clear();
    };
    for (const core::Segment& segment : segments) {
        const QPointF start(segment.x0 + xOff, segment.y0 + yOff);
        if (line.isEmpty() || line.back() != start) {
            flush();
            line.append(start);
        }
        line.append(QPointF(segment.x1 + xOff, segment.y1 + yOff));
    }
    flush();
}

// What a charted box lacks for a view by its type, grouped into the canvas's message.
enum class Lack { None, Port, PortOfRadiatorBox, Radiator, RearPort, RearPortDiameter };

Lack LackOf(core::Quantity q, const core::DesignState& state, int slot) {
    const core::EnclosureType type = state.EnclosureOf(slot);
    switch (q) {
        case core::Quantity::PortAirSpeed:
            if (type == core::EnclosureType::PassiveRadiator) {
                return Lack::PortOfRadiatorBox;
            }
            return state.fb(slot) > 0.0f ? Lack::None : Lack::Port;
        case core::Quantity::RadiatorExcursion:
            return type == core::EnclosureType::PassiveRadiator ? Lack::None : Lack::Radiator;
        case core::Quantity::RearPortAirSpeed: {
            if (type != core::EnclosureType::Bandpass6) {
                return Lack::RearPort;
            }
            const float rear = state.TypeOf(slot).rearPortDiameter;
            return rear > 0.0f && std::isfinite(rear) ? Lack::None : Lack::RearPortDiameter;
        }
        default:
            return Lack::None;
    }
}

// "Box 1 has no passive radiator", "Boxes 1 and 3 have no passive radiator", ...
QString LackText(Lack lack, const std::vector<int>& boxes) {
    const bool one = boxes.size() == 1;
    QString said;
    switch (lack) {
        case Lack::None:
            return QString();
        case Lack::Port:
            said = one ? QStringLiteral(" is a closed box") : QStringLiteral(" are closed boxes");
            break;
        case Lack::PortOfRadiatorBox:
            said = one ? QStringLiteral(" has passive radiators, no port")
                       : QStringLiteral(" have passive radiators, no port");
            break;
        case Lack::Radiator:
            said = one ? QStringLiteral(" has no passive radiator")
                       : QStringLiteral(" have no passive radiator");
            break;
        case Lack::RearPort:
            said = one ? QStringLiteral(" has no rear port") : QStringLiteral(" have no rear port");
            break;
        case Lack::RearPortDiameter:
            said = one ? QStringLiteral(" has no rear port diameter")
                       : QStringLiteral(" have no rear port diameter");
            break;
    }
    return QString::fromStdString(core::BoxesText(boxes)) + said;
}

// When no charted box has what the view shows, what each lacks; empty when one has it or
// nothing is charted. Closed boxes alone keep the port air speed's classic message.
QString LackMessage(core::Quantity q, const core::DesignState& state, const ChartFlags& charted) {
    std::vector<std::pair<Lack, std::vector<int>>> groups;
    bool chartedBox = false;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        if (!core::IsSlotCharted(state, slot, charted.Checked(slot))) {
            continue;
        }
        chartedBox = true;
        const Lack lack = LackOf(q, state, slot);
        if (lack == Lack::None) {
            return QString();
        }
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [lack](const auto& g) { return g.first == lack; });
        if (group != groups.end()) {
            group->second.push_back(slot);
        } else {
            groups.push_back({lack, {slot}});
        }
    }
    if (!chartedBox) {
        return QString();
    }
    if (q == core::Quantity::PortAirSpeed && groups.size() == 1 &&
        groups.front().first == Lack::Port) {
        return QStringLiteral("Port air speed: no vented box is charted");
    }
    QStringList texts;
    for (const auto& group : groups) {
        texts << LackText(group.first, group.second);
    }
    return texts.join(QStringLiteral("; "));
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
    // Boxes are charted, but none has what the view shows (a port, a radiator).
    if (QString lacking = LackMessage(q, state, charted); !lacking.isEmpty()) {
        return lacking;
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

// The Port air speed view's title beyond the core's: which curves are the rear ports of
// sixth-order boxes, and which of them have no rear port diameter.
std::string RearPortsTitle(const core::DesignState& state, const std::vector<int>& drawn,
                           const std::vector<int>& lacking) {
    std::string text;
    if (!drawn.empty()) {
        bool same = true;
        for (int slot : drawn) {
            same = same && state.TypeOf(slot).rearPortDiameter ==
                               state.TypeOf(drawn.front()).rearPortDiameter;
        }
        const auto diameter = [&state](int slot) {
            return core::PlainDouble7Zero(state.TypeOf(slot).rearPortDiameter) + " mm";
        };
        if (same) {
            text += "; rear port " + diameter(drawn.front()) + " dashed";
        } else {
            text += "; rear ports dashed (";
            for (std::size_t n = 0; n < drawn.size(); ++n) {
                text +=
                    (n == 0 ? "" : ", ") + core::BoxesText({drawn[n]}) + " " + diameter(drawn[n]);
            }
            text += ")";
        }
    }
    if (!lacking.empty()) {
        text += "; " + core::BoxesText(lacking) + ": no rear port diameter";
    }
    return text;
}

// The maximum SPL's title with the Xmax of the charted radiator boxes' radiators, which
// limit it too: "Maximum SPL (Pe 100 W, Xmax 6 mm, radiator Xmax 15 mm)".
std::string RadiatorMaxSplTitle(std::string title, const std::vector<core::AxisLimit>& limits) {
    if (limits.empty()) {
        return title;
    }
    std::string radiators = "radiator Xmax ";
    for (std::size_t n = 0; n < limits.size(); ++n) {
        radiators += (n == 0 ? "" : ", ") + core::PlainDouble7Zero(limits[n].line.value) + " mm";
    }
    if (!title.empty() && title.back() == ')') {
        title.insert(title.size() - 1, ", " + radiators);
    } else {
        title += " (" + radiators + ")";
    }
    return title;
}

void Widen(std::optional<std::pair<double, double>>& range, const std::vector<double>& values) {
    for (double value : values) {
        range = range
                    ? std::make_pair(std::min(range->first, value), std::max(range->second, value))
                    : std::make_pair(value, value);
    }
}

// The bands of the tolerances' drivers around a view's curves (and the rear ports'),
// which the axis holds too; the phases keep their axis, since their band may pass the
// wrap at ±180°.
void AddBands(QuantityView& view, const core::DesignState& state,
              const core::DriverDetails& details, const ChartFlags& charted, double portDiameterMm,
              std::optional<std::pair<double, double>>& range) {
    const core::Quantity q = view.quantity;
    const bool phase = q == core::Quantity::Phase || q == core::Quantity::ImpedancePhase;
    const auto take = [&range](std::optional<core::Envelope>& band, bool widen,
                               std::optional<core::Envelope>& into) {
        if (band && widen) {
            Widen(range, band->lowest);
            Widen(range, band->highest);
        }
        into = std::move(band);
    };
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        const bool rear = !view.rearValues[index].empty();
        if (view.values[index].empty() && !rear) {
            continue;
        }
        core::QuantitySet wanted;
        wanted[core::QuantityIndex(q)] = !view.values[index].empty();
        wanted[core::QuantityIndex(core::Quantity::RearPortAirSpeed)] = rear;
        core::Envelopes bands = core::EnvelopesAt(state, details, slot, charted.Checked(slot),
                                                  wanted, core::ViewFrequencies(), portDiameterMm);
        take(bands[core::QuantityIndex(q)], !phase, view.bands[index]);
        take(bands[core::QuantityIndex(core::Quantity::RearPortAirSpeed)], true,
             view.rearBands[index]);
    }
}

}  // namespace

bool ChartsRadiatorBox(const core::DesignState& state, const ChartFlags& charted) {
    for (int slot = core::FirstSlot; slot <= core::LastUserSlot; ++slot) {
        if (state.EnclosureOf(slot) == core::EnclosureType::PassiveRadiator &&
            core::IsSlotCharted(state, slot, charted.Checked(slot))) {
            return true;
        }
    }
    return false;
}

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
            if (q == core::Quantity::Level) {
                view.bands[static_cast<std::size_t>(slot - 1)] =
                    core::LevelEnvelope(state, slot, charted.Checked(slot));
                if (const std::optional<PeakAboveTop> peak = PeakAboveTopOf(state, slot)) {
                    view.peaks.push_back(*peak);
                }
            }
        }
    }
    if (q == core::Quantity::Level) {
        view.axis = core::ResponseAxis();
        return view;
    }

    const double portDiameterMm = core::PortDiameterMillimetres(state.PortDiameterText);
    view.message = ViewMessage(q, state, details, portDiameterMm, charted);
    std::optional<std::pair<double, double>> range;
    std::vector<int> drawn;
    std::vector<int> rearDrawn;
    std::vector<int> rearLacking;
    if (view.message.isEmpty()) {
        const bool rearPorts = q == core::Quantity::PortAirSpeed;
        for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
            const bool sixthOrder = state.EnclosureOf(slot) == core::EnclosureType::Bandpass6;
            const core::QuantitySet wanted =
                rearPorts && sixthOrder ? core::QuantitiesOf({q, core::Quantity::RearPortAirSpeed})
                                        : core::QuantitiesOf({q});
            core::BoxQuantities box =
                core::SweepQuantitiesAt(state, details, slot, charted.Checked(slot), wanted,
                                        core::ViewFrequencies(), portDiameterMm);
            if (!box.response) {
                continue;
            }
            const auto index = static_cast<std::size_t>(slot - 1);
            core::QuantityCurve& curve = box.curves[core::QuantityIndex(q)];
            if (curve.availability == core::Availability::Available) {
                Widen(range, curve.values);
                view.values[index] = std::move(curve.values);
                drawn.push_back(slot);
            }
            if (rearPorts && sixthOrder) {
                core::QuantityCurve& rear =
                    box.curves[core::QuantityIndex(core::Quantity::RearPortAirSpeed)];
                if (rear.availability == core::Availability::Available) {
                    Widen(range, rear.values);
                    view.rearValues[index] = std::move(rear.values);
                    rearDrawn.push_back(slot);
                } else if (rear.availability == core::Availability::NoRearPortDiameter) {
                    rearLacking.push_back(slot);
                }
            }
        }
    }
    if (core::HasSpread(state.tolerances)) {
        AddBands(view, state, details, charted, portDiameterMm, range);
    }
    const std::vector<core::AxisLimit> radiatorLimits = core::RadiatorLimits(state, drawn);
    view.axis = q == core::Quantity::RadiatorExcursion
                    ? core::AxisFor(q, range, details, radiatorLimits)
                    : core::AxisFor(q, range, details);
    view.axis.title = core::ViewTitle(q, details, state.system, portDiameterMm);
    if (q == core::Quantity::PortAirSpeed) {
        view.axis.title += RearPortsTitle(state, rearDrawn, rearLacking);
    } else if (q == core::Quantity::MaxSpl) {
        view.axis.title = RadiatorMaxSplTitle(std::move(view.axis.title), radiatorLimits);
    }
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
    // The bands of every slot under every curve.
    const bool level = view.quantity == core::Quantity::Level;
    const std::vector<double> sweep = level ? std::vector<double>(core::SweepFrequencies().begin(),
                                                                  core::SweepFrequencies().end())
                                            : std::vector<double>();
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        for (const std::optional<core::Envelope>* band :
             {&view.bands[index], &view.rearBands[index]}) {
            if (*band) {
                DrawToleranceBand(painter, slot, **band, view.axis,
                                  level ? sweep : core::ViewFrequencies(), xOff, yOff);
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        if (view.quantity == core::Quantity::Level) {
            if (const std::optional<core::BoxResponse>& response = view.responses[index]) {
                DrawSegments(painter, slot, width, core::CurveSegments(*response), xOff, yOff);
            }
            continue;
        }
        if (!view.values[index].empty()) {
            DrawSegments(
                painter, slot, width,
                core::AxisCurveSegments(view.values[index], view.axis, core::ViewFrequencies()),
                xOff, yOff);
        }
        if (!view.rearValues[index].empty()) {
            DrawDashedSegments(
                painter, target, slot,
                core::AxisCurveSegments(view.rearValues[index], view.axis, core::ViewFrequencies()),
                xOff, yOff);
        }
    }
    if (view.quantity == core::Quantity::Level) {
        DrawPeakNotes(painter, target, view.peaks, xOff, yOff);
    }
    painter.restore();
    return view.captions;
}

QColor BandColour(int slot) {
    QColor colour = SlotColour(slot);
    colour.setAlphaF(0.25);
    return colour;
}

void DrawToleranceBand(QPainter& painter, int slot, const core::Envelope& envelope,
                       const core::LevelAxis& axis, std::span<const double> frequencies,
                       double xOff, double yOff) {
    const std::size_t count =
        std::min({frequencies.size(), envelope.lowest.size(), envelope.highest.size()});
    if (count < 2) {
        return;
    }
    const auto y = [&axis, yOff](double value) {
        return core::AxisY(axis, std::clamp(value, axis.bottom, axis.top)) + yOff;
    };
    QPolygonF area;
    area.reserve(static_cast<qsizetype>(count) * 2);
    for (std::size_t i = 0; i < count; ++i) {
        area.append(QPointF(core::XOfFrequency(frequencies[i]) + xOff, y(envelope.highest[i])));
    }
    for (std::size_t i = count; i-- > 0;) {
        area.append(QPointF(core::XOfFrequency(frequencies[i]) + xOff, y(envelope.lowest[i])));
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(BandColour(slot));
    painter.drawPolygon(area);
    painter.restore();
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
