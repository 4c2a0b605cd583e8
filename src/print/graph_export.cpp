#include "print/graph_export.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/graph_geometry.h"
#include "graph/graph_vocabulary.h"

namespace vantor::print {

namespace {

// The labels' height and font: Arial 9 point at 96 dots per inch, 12 pixels.
constexpr double LabelHeight = graph::LevelLabelBoxes[0].height;
constexpr int LabelFontTwips = static_cast<int>(9.0 * graph::TwipsPerInch / 72.0);

bool ValidWidth(int width) {
    return width >= MinPictureWidth && width <= MaxPictureWidth;
}

// How much larger than the window's own picture (DefaultPictureWidth pixels) a picture
// is: its lines and texts grow and shrink with it. A painter applies the part from 1 up
// as the device's pixel ratio; the part below 1 is carried by the picture's transform.
double PictureRatio(int width) {
    return static_cast<double>(width) / DefaultPictureWidth;
}

// The width a picture is drawn at in the painter's coordinates, once the device's pixel
// ratio is applied.
int PaintedWidth(int width) {
    return static_cast<int>(std::lround(width / std::max(1.0, PictureRatio(width))));
}

// An SVG picture with a pixel ratio, as a PNG image has one: its lines and texts are
// drawn as much heavier and larger as the picture is.
class ScaledSvgGenerator : public QSvgGenerator {
public:
    explicit ScaledSvgGenerator(double ratio) : ratio_(ratio) {}

protected:
    int metric(PaintDeviceMetric metric) const override {
        if (metric == PdmDevicePixelRatio) {
            return std::max(1, static_cast<int>(ratio_));
        }
        if (metric == PdmDevicePixelRatioScaled) {
            return static_cast<int>(std::lround(ratio_ * devicePixelRatioFScale()));
        }
        return QSvgGenerator::metric(metric);
    }

private:
    double ratio_;
};

QString WidthError() {
    return QStringLiteral("The width must be between %1 and %2 pixels.")
        .arg(MinPictureWidth)
        .arg(MaxPictureWidth);
}

}  // namespace

int PictureHeightFor(int width) {
    return static_cast<int>(std::lround(width * PictureHeight / PictureWidth));
}

graph::F3Captions DrawGraphPicture(QPainter& painter, int width, const core::DesignState& state,
                                   const graph::ChartFlags& charted) {
    return DrawGraphPicture(
        painter, width,
        graph::MakeQuantityView(core::Quantity::Level, state, core::DriverDetails{}, charted));
}

graph::F3Captions DrawGraphPicture(QPainter& painter, int width, const graph::QuantityView& view,
                                   const graph::MeasurementLayer* measurement) {
    painter.save();
    const double scale = width / PictureWidth;
    // Window twips to picture pixels, on top of whatever the caller set.
    painter.setTransform(QTransform::fromTranslate(-PictureLeft, -PictureTop) *
                         QTransform::fromScale(scale, scale) * painter.transform());
    painter.fillRect(QRectF(PictureLeft, PictureTop, PictureWidth, PictureHeight),
                     graph::WindowBackground());

    // Labels in the designer's font, scaled with the picture.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(LabelFontTwips);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const std::array<QString, 8> levels = graph::LevelLabelTexts(view.axis);
    for (std::size_t n = 0; n < levels.size(); ++n) {
        QRectF box = graph::TwipsRectF(graph::LevelLabelBoxes[n]);
        if (view.quantity != core::Quantity::Level) {
            // Longer labels ("-180", "110") reach further left, their right edges kept.
            box.setLeft(PictureLeft);
        }
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, levels[n]);
    }
    // Each number of the frequency scale centred under its grid line, and at least a
    // blank's width after the one before it ("90" and "100" lie close together).
    const graph::TwipsBox& canvas = graph::CanvasBox;
    const QFontMetricsF metrics(font);
    const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
    double previousEnd = PictureLeft;
    for (const graph::ScaleMark& mark : graph::FrequencyScaleMarks) {
        const QString text = QLatin1String(mark.text);
        const double advance = metrics.horizontalAdvance(text);
        const double centre = canvas.left + core::XOfFrequency(mark.frequency);
        const double left = std::max(centre - advance / 2.0, previousEnd + gap);
        painter.drawText(QRectF(left, graph::FrequencyScaleBox.top, advance + 1.0, LabelHeight),
                         Qt::AlignLeft | Qt::AlignTop, text);
        previousEnd = left + advance;
    }

    // The canvas: cyan, then grid and curves exactly as the designer draws them.
    painter.translate(canvas.left, canvas.top);
    painter.fillRect(QRectF(0, 0, canvas.width, canvas.height), graph::GraphBackground());
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    graph::F3Captions captions =
        graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    if (measurement != nullptr) {
        graph::DrawMeasurementLayer(painter, graph::Target::Screen, view, *measurement, 0, 0);
    }
    painter.restore();
    return captions;
}

ExportResult WriteGraphPng(const QString& path, int width, const core::DesignState& state,
                           const graph::ChartFlags& charted) {
    return WriteGraphPng(
        path, width,
        graph::MakeQuantityView(core::Quantity::Level, state, core::DriverDetails{}, charted));
}

ExportResult WriteGraphPng(const QString& path, int width, const graph::QuantityView& view,
                           const graph::MeasurementLayer* measurement) {
    ExportResult result;
    if (!ValidWidth(width)) {
        result.error = WidthError();
        return result;
    }
    QImage image(width, PictureHeightFor(width), QImage::Format_RGB32);
    image.setDevicePixelRatio(PictureRatio(width));
    image.fill(graph::WindowBackground());
    {
        QPainter painter(&image);
        DrawGraphPicture(painter, PaintedWidth(width), view, measurement);
    }
    image.setDevicePixelRatio(1.0);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        result.error = QStringLiteral("The PNG image could not be written.");
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

ExportResult WriteGraphSvg(const QString& path, int width, const core::DesignState& state,
                           const graph::ChartFlags& charted) {
    return WriteGraphSvg(
        path, width,
        graph::MakeQuantityView(core::Quantity::Level, state, core::DriverDetails{}, charted));
}

ExportResult WriteGraphSvg(const QString& path, int width, const graph::QuantityView& view,
                           const graph::MeasurementLayer* measurement) {
    ExportResult result;
    if (!ValidWidth(width)) {
        result.error = WidthError();
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    {
        const QSize size(width, PictureHeightFor(width));
        ScaledSvgGenerator generator(PictureRatio(width));
        generator.setOutputDevice(&file);
        generator.setSize(size);
        // Pixels at 96 to the inch, as on the screen.
        generator.setResolution(96);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QString::fromUtf8(core::ProductName) +
                           QStringLiteral(" - Frequency Response"));
        QPainter painter;
        if (!painter.begin(&generator)) {
            file.cancelWriting();
            result.error = QStringLiteral("The SVG picture could not be started.");
            return result;
        }
        DrawGraphPicture(painter, PaintedWidth(width), view, measurement);
        painter.end();
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace vantor::print
