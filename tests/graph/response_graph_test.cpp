// The drawers painted into an image: where the frame, grid and curves land in pixels,
// in which colours, and what stays empty.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <array>
#include <cmath>
#include <stdexcept>

#include "core/graph_geometry.h"
#include "core/response.h"
#include "graph/graph_vocabulary.h"
#include "graph/response_graph.h"
#include "support/example_design.h"

using namespace vantor;

namespace {

using vantor::testing::Driver;

// The canvas of the designer: 10980 by 3885 twips.
constexpr int CanvasWidth = 732;
constexpr int CanvasHeight = 259;

const QRgb Background = qRgb(0, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Untouched = qRgb(255, 255, 255);

// The curve colours of slots 1 to 6: black, red (&H000000FF&), blue (&H00FF0000&),
// magenta, black, black.
QRgb SlotRgb(int slot) {
    const std::array<QRgb, 6> colours{qRgb(0, 0, 0),     qRgb(255, 0, 0), qRgb(0, 0, 255),
                                      qRgb(255, 0, 255), qRgb(0, 0, 0),   qRgb(0, 0, 0)};
    return colours.at(std::size_t(slot - 1));
}

// The screen picture as the designer makes it: erase, grid, curves.
struct Canvas {
    QImage image;
    graph::F3Captions captions;

    Canvas(const core::DesignState& state, const graph::ChartFlags& flags, int width = CanvasWidth,
           int height = CanvasHeight, double xOff = 0, double yOff = 0)
        : image(width, height, QImage::Format_RGB32) {
        image.fill(Untouched);
        QPainter painter(&image);
        painter.setTransform(graph::ScreenTransform());
        graph::EraseScreenGraph(painter);
        graph::DrawGrid(painter, graph::Target::Screen, xOff, yOff);
        captions = graph::DrawCurves(painter, graph::Target::Screen, state, flags, xOff, yOff);
    }

    QRgb At(int x, int y) const { return image.pixel(x, y); }

    // Whether the colour appears within `radius` pixels of (x, y).
    bool Near(double x, double y, QRgb colour, int radius = 1) const {
        const int cx = int(std::lround(x));
        const int cy = int(std::lround(y));
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = cx + dx;
                const int py = cy + dy;
                if (image.valid(px, py) && image.pixel(px, py) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    int Count(QRgb colour) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
};

graph::ChartFlags Only(int slot) {
    graph::ChartFlags flags;
    flags.Set(slot, true);
    return flags;
}

double Px(double twipsValue) {
    return twipsValue / graph::ScreenTwipsPerPixel;
}

}  // namespace

class ResponseGraphTest : public QObject {
    Q_OBJECT

private slots:
    void EmptyGridHasFrameAndGridLinesOnly();
    void FrameWidthDependsOnTarget_data();
    void FrameWidthDependsOnTarget();
    void ScreenLinesGrowWithThePixelRatio_data();
    void ScreenLinesGrowWithThePixelRatio();
    void CurvesAsHeavyAsTheGrid_data();
    void CurvesAsHeavyAsTheGrid();
    void PrinterMappingAndOffsetPlaceTheGrid();
    void SlotColours();
    void CurveInSlotColour_data();
    void CurveInSlotColour();
    void CurveStaysInsideLevelRange_data();
    void CurveStaysInsideLevelRange();
    void SealedBoxEntersFromTheBottomEdge();
    void F3Captions_data();
    void F3Captions();
    void DriverWithoutParametersDrawsNothing();
};

void ResponseGraphTest::EmptyGridHasFrameAndGridLinesOnly() {
    const Canvas canvas(Driver(30, 0.5f, 50), graph::ChartFlags{});

    // Frame on the left and top edges, and on the right at 10970 twips.
    const int midY = CanvasHeight / 2;
    QCOMPARE(canvas.At(0, midY), Black);
    QCOMPARE(canvas.At(CanvasWidth / 3, 0), Black);
    QVERIFY(canvas.Near(Px(core::FrameWidth), midY, Black));
    QVERIFY(canvas.Near(CanvasWidth / 3.0, Px(core::FrameHeight), Black));

    // Grid lines at their mapped positions, background beside them.
    const double betweenRows =
        Px((core::HorizontalGridLines()[0].position + core::HorizontalGridLines()[1].position) / 2);
    for (const core::GridLine& line : core::VerticalGridLines()) {
        QVERIFY2(canvas.Near(Px(line.position), betweenRows, Black, 0) ||
                     canvas.Near(Px(line.position), betweenRows, Black, 1),
                 qPrintable(QString("vertical line at %1 Hz").arg(line.value)));
    }
    const double betweenColumns = Px((core::XOfFrequency(10) + core::XOfFrequency(20)) / 2);
    for (const core::GridLine& line : core::HorizontalGridLines()) {
        QVERIFY2(canvas.Near(betweenColumns, Px(line.position), Black),
                 qPrintable(QString("horizontal line at %1 dB").arg(line.value)));
        QCOMPARE(canvas.At(int(betweenColumns), int(Px(line.position)) + 3), Background);
        QCOMPARE(canvas.At(int(betweenColumns), int(Px(line.position)) - 3), Background);
    }
    // No line at 15 Hz, none at 150 Hz.
    QCOMPARE(canvas.At(int(Px(core::XOfFrequency(15))), int(betweenRows)), Background);
    QCOMPARE(canvas.At(int(Px(core::XOfFrequency(150))), int(betweenRows)), Background);

    // Only black and the background: no curve, and the erase covered the frame's inside.
    QCOMPARE(canvas.Count(Black) + canvas.Count(Background) + canvas.Count(Untouched),
             CanvasWidth * CanvasHeight);
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < int(Px(core::EraseRight)); ++x) {
            if (y < int(Px(core::EraseBottom)) && canvas.At(x, y) == Untouched) {
                QFAIL(qPrintable(QString("not erased at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void ResponseGraphTest::FrameWidthDependsOnTarget_data() {
    QTest::addColumn<graph::Target>("target");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("gridWidth");
    // The screen keeps its pixels at any resolution. On paper a grid line is at least a
    // quarter point (1/288 inch) in whole device pixels, the frame twice that.
    QTest::newRow("screen") << graph::Target::Screen << 96 << 3 << 1;
    QTest::newRow("screen, 192 dpi") << graph::Target::Screen << 192 << 3 << 1;
    QTest::newRow("printer") << graph::Target::Printer << 96 << 2 << 1;
    QTest::newRow("printer, 72 dpi") << graph::Target::Printer << 72 << 2 << 1;
    QTest::newRow("printer, 288 dpi") << graph::Target::Printer << 288 << 2 << 1;
    QTest::newRow("printer, 300 dpi") << graph::Target::Printer << 300 << 4 << 2;
    QTest::newRow("printer, 600 dpi") << graph::Target::Printer << 600 << 6 << 3;
    QTest::newRow("printer, 1200 dpi") << graph::Target::Printer << 1200 << 10 << 5;
}

void ResponseGraphTest::FrameWidthDependsOnTarget() {
    QFETCH(graph::Target, target);
    QFETCH(int, dpi);
    QFETCH(int, width);
    QFETCH(int, gridWidth);
    QCOMPARE(graph::FrameLineWidth(target, dpi), width);
    QCOMPARE(graph::GridLineWidth(target, dpi), gridWidth);

    // A frame away from the image edges, under a transform that is not the screen's:
    // the pen width stays in device pixels.
    QImage image(400, 300, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    QCOMPARE(image.logicalDpiX(), dpi);
    image.fill(Untouched);
    QPainter painter(&image);
    painter.setTransform(QTransform::fromScale(0.03, 0.05));
    graph::DrawGrid(painter, target, 500, 600);
    painter.end();

    const int row = int((600 + core::FrameHeight / 2) * 0.05);
    int blackInLeftEdge = 0;
    for (int x = 0; x < 40; ++x) {
        blackInLeftEdge += image.pixel(x, row) == Black ? 1 : 0;
    }
    QCOMPARE(blackInLeftEdge, width);
    // Grid lines are one pixel wide on the screen.
    const int gridX = int(std::lround((500 + core::VerticalGridLines()[0].position) * 0.03));
    int blackInGridLine = 0;
    for (int x = gridX - 8; x <= gridX + 8; ++x) {
        blackInGridLine += image.pixel(x, row) == Black ? 1 : 0;
    }
    QCOMPARE(blackInGridLine, gridWidth);
    // The horizontal ones too (0 dB, between the 10 and 20 Hz lines).
    const int column = int(std::lround((500 + core::XOfFrequency(15)) * 0.03));
    const int gridY = int(std::lround((600 + core::YOfLevel(0)) * 0.05));
    int blackInRow = 0;
    for (int y = gridY - 8; y <= gridY + 8; ++y) {
        blackInRow += image.pixel(column, y) == Black ? 1 : 0;
    }
    QCOMPARE(blackInRow, gridWidth);
}

void ResponseGraphTest::ScreenLinesGrowWithThePixelRatio_data() {
    QTest::addColumn<graph::Target>("target");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("grid");
    // Rounded, never below one pixel; paper keeps the widths of its resolution.
    QTest::newRow("screen, own size") << graph::Target::Screen << 1.0 << 3 << 1;
    QTest::newRow("screen, half size") << graph::Target::Screen << 0.5 << 2 << 1;
    QTest::newRow("screen, 1.29") << graph::Target::Screen << 1.29 << 4 << 1;
    QTest::newRow("screen, 1.9") << graph::Target::Screen << 1.9 << 6 << 2;
    QTest::newRow("screen, 3.86") << graph::Target::Screen << 3.86 << 12 << 4;
    QTest::newRow("printer, ratio 2") << graph::Target::Printer << 2.0 << 2 << 1;
}

// The drawers draw each line that wide on an image of that pixel ratio.
void ResponseGraphTest::ScreenLinesGrowWithThePixelRatio() {
    QFETCH(graph::Target, target);
    QFETCH(double, ratio);
    QFETCH(int, frame);
    QFETCH(int, grid);
    // Room for the frame at (300, 300) twips and 300 twips beyond it.
    QImage image((QSizeF(core::FrameWidth + 600, core::FrameHeight + 600) / 15 * ratio).toSize(),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QCOMPARE(graph::DeviceLineWidth(image, target, graph::FrameLineWidth(target, 96)), frame);
    QCOMPARE(graph::DeviceLineWidth(image, target, graph::GridLineWidth(target, 96)), grid);
    image.fill(Untouched);
    {
        QPainter painter(&image);
        // A painter applies the ratio from 1 up; the transform carries the rest.
        painter.setTransform(graph::ScreenTransform(std::min(1.0, ratio)));
        graph::DrawGrid(painter, target, 300, 300);
    }
    const int row = int(std::lround((300 + core::YOfLevel(-4.5)) / 15 * ratio));
    const int frameX = int(std::lround(300 / 15.0 * ratio));
    int frameBlack = 0;
    for (int x = frameX - 10; x <= frameX + 10; ++x) {
        frameBlack += image.pixel(x, row) == Black ? 1 : 0;
    }
    QCOMPARE(frameBlack, frame);
    const int gridX = int(std::lround((300 + core::VerticalGridLines()[0].position) / 15 * ratio));
    int gridBlack = 0;
    for (int x = gridX - 8; x <= gridX + 8; ++x) {
        gridBlack += image.pixel(x, row) == Black ? 1 : 0;
    }
    QCOMPARE(gridBlack, grid);
}

void ResponseGraphTest::CurvesAsHeavyAsTheGrid_data() {
    QTest::addColumn<graph::Target>("target");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::newRow("screen, 192 dpi") << graph::Target::Screen << 192 << 1;
    QTest::newRow("printer, 96 dpi") << graph::Target::Printer << 96 << 1;
    QTest::newRow("printer, 300 dpi") << graph::Target::Printer << 300 << 2;
    QTest::newRow("printer, 600 dpi") << graph::Target::Printer << 600 << 3;
    QTest::newRow("printer, 1200 dpi") << graph::Target::Printer << 1200 << 5;
}

void ResponseGraphTest::CurvesAsHeavyAsTheGrid() {
    QFETCH(graph::Target, target);
    QFETCH(int, dpi);
    QFETCH(int, width);

    // A vented box that is flat at 0 dB in the upper octaves: a column through the
    // curve there crosses it straight, so its run of colour is the pen width (a pixel
    // more where the line's edge falls between two rows).
    core::DesignState state = Driver(30, 0.4f, 50);
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    const double scale = 0.05;
    QImage image(int(core::FrameWidth * scale) + 20, int(core::FrameHeight * scale) + 20,
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Untouched);
    QPainter painter(&image);
    painter.setTransform(QTransform::fromScale(scale, scale));
    graph::DrawCurves(painter, target, state, Only(1), 100, 100);
    painter.end();

    for (const double f : {300.0, 500.0, 700.0}) {
        const int x = int(std::lround((100 + core::XOfFrequency(f)) * scale));
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run += image.pixel(x, y) == SlotRgb(1) ? 1 : 0;
        }
        QVERIFY2(run >= width && run <= width + 1,
                 qPrintable(QString("%1 pixels at %2 Hz").arg(run).arg(f)));
    }
}

void ResponseGraphTest::PrinterMappingAndOffsetPlaceTheGrid() {
    // A logical page stretched unevenly, as the report's is, with its offset.
    const double sx = 0.05;
    const double sy = 0.04;
    const double xOff = 1100;
    const double yOff = 2500;
    QImage image(int((xOff + core::FrameWidth + 500) * sx),
                 int((yOff + core::FrameHeight + 500) * sy), QImage::Format_RGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    painter.setTransform(QTransform::fromScale(sx, sy));
    graph::DrawGrid(painter, graph::Target::Printer, xOff, yOff);
    core::DesignState state = Driver(30, 0.5f, 50);
    state.Vb(3) = 50;
    const graph::F3Captions captions =
        graph::DrawCurves(painter, graph::Target::Printer, state, Only(3), xOff, yOff);
    painter.end();

    auto near = [&](double x, double y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = int(std::lround(x * sx)) + dx;
                const int py = int(std::lround(y * sy)) + dy;
                if (image.valid(px, py) && image.pixel(px, py) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(near(xOff, yOff + 1000, Black));
    QVERIFY(near(xOff + core::FrameWidth, yOff + 1000, Black));
    QVERIFY(near(xOff + 3000, yOff, Black));
    QVERIFY(near(xOff + 3000, yOff + core::FrameHeight, Black));
    for (const core::GridLine& line : core::VerticalGridLines()) {
        QVERIFY(near(xOff + line.position, yOff + 300, Black));
    }
    for (const core::GridLine& line : core::HorizontalGridLines()) {
        QVERIFY(near(xOff + 300, yOff + line.position, Black));
    }
    // Nothing left of or above the offset frame.
    for (int y = 0; y < int(yOff * sy) - 2; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QCOMPARE(image.pixel(x, y), Untouched);
        }
    }
    const auto response = core::EvaluateBox(state, 3, true);
    QVERIFY(response);
    for (const core::Segment& s : core::CurveSegments(*response)) {
        QVERIFY(near(xOff + (s.x0 + s.x1) / 2, yOff + (s.y0 + s.y1) / 2, SlotRgb(3)));
    }
    QCOMPARE(captions.Caption(3).value_or(""), std::string("f3 :    42.5 Hz"));
}

void ResponseGraphTest::SlotColours() {
    for (int slot = 1; slot <= 6; ++slot) {
        QCOMPARE(graph::SlotColour(slot).rgb(), SlotRgb(slot));
    }
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, graph::SlotColour(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, graph::SlotColour(7));
}

void ResponseGraphTest::CurveInSlotColour_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 1; slot <= 6; ++slot) {
        QTest::newRow(qPrintable(QString("slot %1").arg(slot))) << slot;
    }
}

void ResponseGraphTest::CurveInSlotColour() {
    QFETCH(int, slot);
    core::DesignState state = Driver(30, 0.4f, 50);
    state.Vb(slot) = 54.2f;
    state.fb(slot) = 29.2f;
    const Canvas canvas(state, Only(slot));

    const auto response = core::EvaluateBox(state, slot, true);
    QVERIFY(response);
    const std::vector<core::Segment> segments = core::CurveSegments(*response);
    QVERIFY(segments.size() > 50);
    for (std::size_t i = 0; i < segments.size(); i += 7) {
        const core::Segment& s = segments[i];
        QVERIFY2(canvas.Near(Px((s.x0 + s.x1) / 2), Px((s.y0 + s.y1) / 2), SlotRgb(slot)),
                 qPrintable(QString("segment %1").arg(i)));
    }
    if (slot >= 2 && slot <= 4) {
        // Only this one curve colour on the canvas besides the grid.
        QCOMPARE(canvas.Count(SlotRgb(slot)) + canvas.Count(Black) + canvas.Count(Background) +
                     canvas.Count(Untouched),
                 CanvasWidth * CanvasHeight);
        QVERIFY(canvas.Count(SlotRgb(slot)) > 300);
    }
}

void ResponseGraphTest::CurveStaysInsideLevelRange_data() {
    QTest::addColumn<float>("qts");
    QTest::addColumn<float>("vb");
    QTest::addColumn<float>("fb");
    // A high-Q driver in a small sealed box peaks far above +9 dB.
    QTest::newRow("peak above +9 dB") << 4.0f << 10.0f << 0.0f;
    // A tiny box never comes up to -12 dB inside the sweep below 300 Hz.
    QTest::newRow("deep below -12 dB") << 0.2f << 0.5f << 0.0f;
    QTest::newRow("vented, mistuned high") << 1.5f << 20.0f << 90.0f;
}

void ResponseGraphTest::CurveStaysInsideLevelRange() {
    QFETCH(float, qts);
    QFETCH(float, vb);
    QFETCH(float, fb);
    core::DesignState state = Driver(30, qts, 50);
    state.Vb(2) = vb;
    state.fb(2) = fb;

    // Draw with the frame 100 pixels inside a larger image, so that a stroke outside the
    // level range would land on untouched pixels.
    const double off = 1500;  // twips
    QImage image(CanvasWidth + 200, CanvasHeight + 200, QImage::Format_RGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::DrawCurves(painter, graph::Target::Screen, state, Only(2), off, off);
    painter.end();

    const QRgb red = SlotRgb(2);
    const int top = int(Px(off)) - 1;
    const int bottom = int(Px(off + core::FrameHeight)) + 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == red && (y < top || y > bottom)) {
                QFAIL(qPrintable(QString("curve pixel outside the range at %1,%2").arg(x).arg(y)));
            }
        }
    }
    // Where the curve is above the range no segment ends on a sample there: the columns
    // of samples above +9 dB show no curve except at the edge itself.
    const auto response = core::EvaluateBox(state, 2, true);
    QVERIFY(response);
    for (std::size_t i = 1; i + 1 < response->samples.size(); ++i) {
        const core::Sample& prev = response->samples[i - 1];
        const core::Sample& here = response->samples[i];
        const core::Sample& next = response->samples[i + 1];
        if (prev.L > 9.5f && here.L > 9.5f && next.L > 9.5f) {
            const int x = int(std::lround(Px(off + core::XOfFrequency(here.f))));
            for (int y = top + 3; y <= bottom; ++y) {
                QVERIFY2(image.pixel(x, y) != red,
                         qPrintable(QString("stroke below a clipped peak at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void ResponseGraphTest::SealedBoxEntersFromTheBottomEdge() {
    core::DesignState state = Driver(30, 0.5f, 50);
    state.Vb(2) = 50;
    const Canvas canvas(state, Only(2));
    const QRgb red = SlotRgb(2);

    // The last clipped sample is the 21.50 Hz one: no red left of it, red on the bottom
    // edge there.
    const double enterX = Px(core::XOfFrequency(21.50));
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < int(enterX) - 1; ++x) {
            QVERIFY(canvas.At(x, y) != red);
        }
    }
    QVERIFY(canvas.Near(enterX, Px(core::FrameHeight), red));
    // Near 0 dB at the right end, never above it.
    QVERIFY(canvas.Near(Px(core::XOfFrequency(775.455)), Px(core::YOfLevel(0)), red));
    for (int y = 0; y < int(Px(core::YOfLevel(0))) - 1; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            QVERIFY(canvas.At(x, y) != red);
        }
    }
}

void ResponseGraphTest::F3Captions_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<float>("qts");
    QTest::addColumn<float>("vb");
    QTest::addColumn<float>("fb");
    QTest::addColumn<bool>("charted");
    QTest::addColumn<QString>("caption");  // "-" means unchanged

    QTest::newRow("sealed example, slot 2")
        << 2 << 0.5f << 50.0f << 0.0f << true << "f3 :    42.5 Hz";
    QTest::newRow("vented example, slot 1")
        << 1 << 0.4f << 54.2f << 29.2f << true << "f3 :    28.5 Hz";
    QTest::newRow("vented example, Keele slot")
        << 5 << 0.4f << 54.2f << 29.2f << true << "f3 :    28.5 Hz";
    QTest::newRow("user slot not charted") << 3 << 0.5f << 50.0f << 0.0f << false << "f3 : ";
    QTest::newRow("user slot, Vb 0.001") << 4 << 0.5f << 0.001f << 0.0f << true << "f3 : ";
    QTest::newRow("Keele slot not charted") << 5 << 0.5f << 50.0f << 0.0f << false << "-";
    QTest::newRow("Dovan slot, empty volume") << 6 << 0.5f << 0.0f << 0.0f << true << "-";
}

void ResponseGraphTest::F3Captions() {
    QFETCH(int, slot);
    QFETCH(float, qts);
    QFETCH(float, vb);
    QFETCH(float, fb);
    QFETCH(bool, charted);
    QFETCH(QString, caption);

    core::DesignState state = Driver(30, qts, 50);
    state.Vb(slot) = vb;
    state.fb(slot) = fb;
    graph::ChartFlags flags;
    flags.Set(slot, charted);
    const Canvas canvas(state, flags);

    const std::optional<std::string>& got = canvas.captions.Caption(slot);
    if (caption == "-") {
        QVERIFY(!got.has_value());
    } else {
        QVERIFY(got.has_value());
        QCOMPARE(QString::fromStdString(*got), caption);
    }
    // The other user slots are always reset; the other alignment slot is left alone.
    for (int other = 1; other <= 6; ++other) {
        if (other == slot) {
            continue;
        }
        if (other <= 4) {
            QCOMPARE(canvas.captions.Caption(other).value_or("?"), std::string("f3 : "));
        } else {
            QVERIFY(!canvas.captions.Caption(other).has_value());
        }
    }
    // A second pass over the same data gives the same caption.
    const Canvas again(state, flags);
    QCOMPARE(again.captions.Caption(slot), got);
}

void ResponseGraphTest::DriverWithoutParametersDrawsNothing() {
    // fs or Qts set to 0 in the main window while the designer stays open.
    for (const core::DesignState& base : {Driver(0, 0.4f, 50), Driver(30, 0, 50)}) {
        core::DesignState state = base;
        graph::ChartFlags flags;
        for (int slot = 1; slot <= 6; ++slot) {
            state.Vb(slot) = 40;
            state.fb(slot) = 30;
            flags.Set(slot, true);
        }
        const Canvas canvas(state, flags);
        QCOMPARE(canvas.Count(SlotRgb(2)) + canvas.Count(SlotRgb(3)) + canvas.Count(SlotRgb(4)), 0);
        QCOMPARE(canvas.captions.Caption(1).value_or("?"), std::string("f3 : "));
        QVERIFY(!canvas.captions.Caption(5).has_value());
    }
}

QTEST_MAIN(ResponseGraphTest)
#include "response_graph_test.moc"
