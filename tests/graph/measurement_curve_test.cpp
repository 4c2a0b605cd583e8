// The measured curve: its segments against the frame and the level range, and the
// picture it paints (on the 0 dB line, inside the frame, one pixel, its own colour).
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "core/graph_geometry.h"
#include "graph/measurement_curve.h"
#include "graph/response_graph.h"

using namespace vantor;

Q_DECLARE_METATYPE(files::Measurement)
Q_DECLARE_METATYPE(std::vector<core::Segment>)

namespace {

const QRgb Untouched = qRgb(255, 255, 255);

// The frame drawn 100 pixels inside a larger image, so that a stroke outside the frame
// lands on untouched pixels.
constexpr int Margin = 100;
constexpr double MarginTwips = Margin * graph::ScreenTwipsPerPixel;
constexpr int ImageWidth = 732 + 2 * Margin;
constexpr int ImageHeight = 259 + 2 * Margin;

files::Measurement Response(std::initializer_list<std::pair<double, double>> points) {
    files::Measurement m;
    for (const auto& [f, level] : points) {
        m.points.push_back({f, level, 0.0});
    }
    return m;
}

QImage Draw(const files::Measurement& m, double offsetDb) {
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::DrawMeasurement(painter, graph::Target::Screen, m, offsetDb, MarginTwips, MarginTwips);
    return image;
}

struct Extent {
    int count = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

Extent Find(const QImage& image, QRgb colour) {
    Extent e;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                ++e.count;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
        }
    }
    return e;
}

const double X20 = core::XOfFrequency(20.0);
const double X40 = core::XOfFrequency(40.0);
const double X80 = core::XOfFrequency(80.0);

}  // namespace

class MeasurementCurveTest : public QObject {
    Q_OBJECT

private slots:
    void Segments_data();
    void Segments();
    void FlatMeasurementDrawsOnTheZeroLine();
    void SteepMeasurementStaysInsideTheFrame();
    void OwnColourOnePixelWide();
};

void MeasurementCurveTest::Segments_data() {
    QTest::addColumn<files::Measurement>("measurement");
    QTest::addColumn<double>("offset");
    QTest::addColumn<std::vector<core::Segment>>("expected");

    const double y0 = core::YOfLevel(0.0);
    QTest::newRow("one point draws nothing")
        << Response({{50, 0}}) << 0.0 << std::vector<core::Segment>{};
    QTest::newRow("offset added") << Response({{20, -3}, {40, -3}}) << 3.0
                                  << std::vector<core::Segment>{{X20, y0, X40, y0}};
    QTest::newRow("below -12 dB everywhere")
        << Response({{20, -13}, {40, -20}, {80, -12}}) << 0.0 << std::vector<core::Segment>{};
    QTest::newRow("enters from below on the bottom edge")
        << Response({{20, -20}, {40, 0}}) << 0.0
        << std::vector<core::Segment>{{X20, core::FrameHeight, X40, y0}};
    QTest::newRow("interrupted above +9 dB, resumes on the top edge")
        << Response({{20, 0}, {40, 20}, {80, 0}}) << 0.0
        << std::vector<core::Segment>{{X40, 0.0, X80, y0}};
    // 10 Hz lies half way between 5 and 20 Hz in log frequency: -6 and 0 dB give -3.
    QTest::newRow("cut at the 10 Hz frame line")
        << Response({{5, -6}, {20, 0}}) << 0.0
        << std::vector<core::Segment>{{0.0, core::YOfLevel(-3.0), X20, y0}};
    QTest::newRow("cut at the 800 Hz frame line")
        << Response({{400, 0}, {1600, -6}}) << 0.0
        << std::vector<core::Segment>{
               {core::XOfFrequency(400), y0, core::FrameWidth, core::YOfLevel(-3.0)}};
    QTest::newRow("one segment across the whole frame")
        << Response({{5, 0}, {2000, 0}}) << 0.0
        << std::vector<core::Segment>{{0.0, y0, core::FrameWidth, y0}};
    QTest::newRow("all above 800 Hz")
        << Response({{1000, 0}, {2000, 0}}) << 0.0 << std::vector<core::Segment>{};
    files::Measurement impedance = Response({{20, 0}, {40, 0}});
    impedance.kind = files::MeasurementKind::Impedance;
    QTest::newRow("impedance has no level") << impedance << 0.0 << std::vector<core::Segment>{};
}

void MeasurementCurveTest::Segments() {
    QFETCH(files::Measurement, measurement);
    QFETCH(double, offset);
    QFETCH(std::vector<core::Segment>, expected);
    const std::vector<core::Segment> got = graph::MeasurementSegments(measurement, offset);
    QCOMPARE(got.size(), expected.size());
    for (std::size_t n = 0; n < got.size(); ++n) {
        const core::Segment& g = got[n];
        const core::Segment& e = expected[n];
        // Within a hundredth of a twip: the mappings carry ln 10 and 3875/21 rounded.
        for (auto [a, b] : {std::pair{g.x0, e.x0}, {g.y0, e.y0}, {g.x1, e.x1}, {g.y1, e.y1}}) {
            QVERIFY2(
                std::abs(a - b) < 0.01,
                qPrintable(QStringLiteral("segment %1: %2 instead of %3").arg(n).arg(a).arg(b)));
        }
    }
}

void MeasurementCurveTest::FlatMeasurementDrawsOnTheZeroLine() {
    // Measured at -3 dB from 5 Hz to 2 kHz, matched by +3 dB: the 0 dB grid line from
    // frame to frame, nothing beyond.
    const files::Measurement m = Response({{5, -3}, {30, -3}, {200, -3}, {700, -3}, {2000, -3}});
    const Extent e = Find(Draw(m, 3.0), graph::MeasurementColour().rgb());
    const int zeroRow = Margin + int(std::floor(core::YOfLevel(0.0) / graph::ScreenTwipsPerPixel));
    QVERIFY(e.count > 0);
    QVERIFY2(e.top >= zeroRow - 1 && e.bottom <= zeroRow + 1,
             qPrintable(
                 QStringLiteral("rows %1..%2, 0 dB at %3").arg(e.top).arg(e.bottom).arg(zeroRow)));
    QVERIFY(e.left >= Margin && e.left <= Margin + 1);
    const int rightFrame = Margin + int(core::FrameWidth / graph::ScreenTwipsPerPixel);
    QVERIFY2(e.right >= rightFrame - 1 && e.right <= rightFrame + 1,
             qPrintable(QStringLiteral("right end %1, frame at %2").arg(e.right).arg(rightFrame)));
}

void MeasurementCurveTest::SteepMeasurementStaysInsideTheFrame() {
    // From -40 to +40 dB and back, from 2 Hz to 5 kHz: clipped to the frame all round.
    const files::Measurement m = Response(
        {{2, -40}, {15, -30}, {25, 0}, {50, 40}, {120, 40}, {300, 0}, {600, -40}, {5000, -40}});
    const Extent e = Find(Draw(m, 0.0), graph::MeasurementColour().rgb());
    QVERIFY(e.count > 0);
    QVERIFY(e.left >= Margin);
    QVERIFY(e.right <= Margin + int(std::ceil(core::FrameWidth / graph::ScreenTwipsPerPixel)));
    QVERIFY(e.top >= Margin);
    QVERIFY(e.bottom <= Margin + int(std::ceil(core::FrameHeight / graph::ScreenTwipsPerPixel)));
    // Below -12 dB and above +9 dB nothing is drawn: no pixel left of the entry at 15 Hz,
    // none in the middle of the interruption (80 Hz), none right of the exit at 600 Hz.
    const QImage image = Draw(m, 0.0);
    const auto column = [&](double f) {
        return Margin + int(std::lround(core::XOfFrequency(f) / graph::ScreenTwipsPerPixel));
    };
    for (int x : {column(11), column(80), column(700)}) {
        for (int y = 0; y < image.height(); ++y) {
            QVERIFY2(image.pixel(x, y) == Untouched,
                     qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)));
        }
    }
}

void MeasurementCurveTest::OwnColourOnePixelWide() {
    const QColor colour = graph::MeasurementColour();
    QCOMPARE(colour, QColor(255, 128, 0));
    for (int slot = 1; slot <= 6; ++slot) {
        QVERIFY(colour != graph::SlotColour(slot));
    }
    QVERIFY(colour != graph::GraphBackground());
    // A flat line is one pixel high in every column, and only the curve's colour is used.
    const QImage image = Draw(Response({{20, 0}, {600, 0}}), 0.0);
    const QRgb orange = colour.rgb();
    for (int x = Margin + 150; x < Margin + 600; x += 50) {
        int inColumn = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            QVERIFY(p == Untouched || p == orange);
            inColumn += p == orange ? 1 : 0;
        }
        QCOMPARE(inColumn, 1);
    }
}

QTEST_GUILESS_MAIN(MeasurementCurveTest)
#include "measurement_curve_test.moc"
