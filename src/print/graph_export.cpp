#include "print/graph_export.h"

#include <QFont>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>
#include <array>
#include <cmath>

#include "core/graph_geometry.h"

namespace vantor::print {

namespace {

// The designer's layout, in twips of the window.
constexpr double CanvasLeft = 600.0;
constexpr double CanvasTop = 720.0;
constexpr double CanvasWidth = 10980.0;
constexpr double CanvasHeight = 3885.0;
constexpr double LabelHeight = 255.0;
constexpr double ScaleTop = 4680.0;
// Arial 9 point at 96 dots per inch is 12 pixels, 180 twips.
constexpr int LabelFontTwips = 180;

struct AxisLabel {
    const char* text;
    double left;
    double top;
    double width;
};

constexpr std::array<AxisLabel, 8> LevelLabels{{
    {"dB", 120, 600, 375},
    {"6", 240, 1180, 255},
    {"3", 240, 1730, 255},
    {"0", 240, 2280, 255},
    {"-3", 240, 2840, 255},
    {"-6", 240, 3360, 255},
    {"-9", 240, 3920, 255},
    {"-12", 240, 4440, 255},
}};

struct ScaleLabel {
    const char* text;
    double frequency;
};

constexpr std::array<ScaleLabel, 17> ScaleLabels{{
    {"10", 10},
    {"20", 20},
    {"30", 30},
    {"40", 40},
    {"50", 50},
    {"60", 60},
    {"70", 70},
    {"80", 80},
    {"90", 90},
    {"100", 100},
    {"200", 200},
    {"300", 300},
    {"400", 400},
    {"500", 500},
    {"600", 600},
    {"700", 700},
    {"Hz", 800},
}};

QColor WindowBackground() {
    return QColor(166, 202, 240);
}

bool ValidWidth(int width) {
    return width >= MinPictureWidth && width <= MaxPictureWidth;
}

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
    painter.save();
    const double scale = width / PictureWidth;
    // Window twips to picture pixels, on top of whatever the caller set.
    painter.setTransform(QTransform::fromTranslate(-PictureLeft, -PictureTop) *
                         QTransform::fromScale(scale, scale) * painter.transform());
    painter.fillRect(QRectF(PictureLeft, PictureTop, PictureWidth, PictureHeight),
                     WindowBackground());

    // Labels in the designer's font, scaled with the picture.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(LabelFontTwips);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const AxisLabel& label : LevelLabels) {
        painter.drawText(QRectF(label.left, label.top, label.width, LabelHeight),
                         Qt::AlignRight | Qt::AlignTop, QLatin1String(label.text));
    }
    // Each number of the frequency scale centred under its grid line.
    for (const ScaleLabel& label : ScaleLabels) {
        const double centre = CanvasLeft + core::XOfFrequency(label.frequency);
        painter.drawText(QRectF(centre - 600, ScaleTop, 1200, LabelHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QLatin1String(label.text));
    }

    // The canvas: cyan, then grid and curves exactly as the designer draws them.
    painter.translate(CanvasLeft, CanvasTop);
    painter.fillRect(QRectF(0, 0, CanvasWidth, CanvasHeight), graph::GraphBackground());
    graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
    graph::F3Captions captions =
        graph::DrawCurves(painter, graph::Target::Screen, state, charted, 0, 0);
    painter.restore();
    return captions;
}

ExportResult WriteGraphPng(const QString& path, int width, const core::DesignState& state,
                           const graph::ChartFlags& charted) {
    ExportResult result;
    if (!ValidWidth(width)) {
        result.error = WidthError();
        return result;
    }
    QImage image(width, PictureHeightFor(width), QImage::Format_RGB32);
    image.fill(WindowBackground());
    {
        QPainter painter(&image);
        DrawGraphPicture(painter, width, state, charted);
    }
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
        QSvgGenerator generator;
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
        DrawGraphPicture(painter, width, state, charted);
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
