// The band of the tolerances' drivers in every view: shaded in the box's colour at a
// quarter of its opacity, under the curves, and nothing at all without a spread.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/tolerances.h"
#include "graph/graph_vocabulary.h"
#include "graph/response_graph.h"
#include "support/example_design.h"

using namespace vantor;
using core::Quantity;

namespace {

constexpr int CanvasWidth = 732;
constexpr int CanvasHeight = 259;

QImage BlankCanvas() {
    QImage image(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage ClassicPicture(const core::DesignState& state) {
    QImage image = BlankCanvas();
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
    graph::DrawCurves(painter, graph::Target::Screen, state, graph::ChartFlags::FromState(state), 0,
                      0);
    return image;
}

QImage ViewPicture(const graph::QuantityView& view) {
    QImage image = BlankCanvas();
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    return image;
}

graph::QuantityView View(Quantity q, const core::DesignState& state) {
    return graph::MakeQuantityView(q, state, testing::ExampleDetails(),
                                   graph::ChartFlags::FromState(state));
}

// The worked design with only box 2 (sealed, red) or box 1 (vented, black) charted.
core::DesignState OneBox(int slot, core::DriverTolerances tolerances) {
    core::DesignState state = testing::ExampleDesign();
    state.BoxShown(slot == 1 ? 2 : 1) = 0;
    state.tolerances = tolerances;
    return state;
}

const core::DriverTolerances Spread{15.0, 10.0, 20.0};

// The band's colour over the canvas's cyan.
QRgb Blended(int slot) {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(graph::GraphBackground());
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1, 1), graph::BandColour(slot));
    painter.end();
    return image.pixel(0, 0);
}

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

int Px(double twips) {
    return static_cast<int>(std::floor(twips / graph::ScreenTwipsPerPixel));
}

// At the given frequencies, the pixel halfway between the nominal curve and the band's
// top (or bottom) edge: in the band's colour, where the picture without the spread shows
// the canvas. Returns the number of such places found.
int CheckBandPixels(const QImage& plain, const QImage& banded, const core::LevelAxis& axis,
                    const std::vector<double>& frequencies, const std::vector<double>& nominal,
                    const core::Envelope& band, int slot) {
    int checked = 0;
    for (std::size_t i = 0; i < frequencies.size(); i += 7) {
        const int x = Px(core::XOfFrequency(frequencies[i]));
        for (const double edge : {band.highest[i], band.lowest[i]}) {
            const double clampedEdge = std::clamp(edge, axis.bottom, axis.top);
            const double clampedNominal = std::clamp(nominal[i], axis.bottom, axis.top);
            const int y0 = Px(core::AxisY(axis, clampedNominal));
            const int y1 = Px(core::AxisY(axis, clampedEdge));
            if (std::abs(y1 - y0) < 8 || x < 3 || x > CanvasWidth - 4) {
                continue;
            }
            const int y = (y0 + y1) / 2;
            // Away from the grid and the curve: the plain picture shows the canvas there
            // and on both sides.
            bool clear = true;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    clear = clear && plain.pixel(x + dx, y + dy) == graph::GraphBackground().rgb();
                }
            }
            if (!clear) {
                continue;
            }
            if (!Near(banded.pixel(x, y), Blended(slot))) {
                qWarning("pixel (%d, %d) is %08x, not the band's %08x", x, y, banded.pixel(x, y),
                         Blended(slot));
                return -1;
            }
            ++checked;
        }
    }
    return checked;
}

}  // namespace

class ToleranceViewsTest : public QObject {
    Q_OBJECT

private slots:
    void NoSpreadDrawsTodaysPixels();
    void ResponseBandUnderTheCurve();
    void EveryViewShadesItsBand_data();
    void EveryViewShadesItsBand();
};

void ToleranceViewsTest::NoSpreadDrawsTodaysPixels() {
    const core::DesignState today = testing::ExampleDesign();
    for (const core::DriverTolerances& none :
         {core::DriverTolerances{0.0, 0.0, 0.0}, core::DriverTolerances{0.0, {}, {}}}) {
        core::DesignState state = today;
        state.tolerances = none;
        QCOMPARE(ClassicPicture(state), ClassicPicture(today));
        for (const Quantity q : core::AllQuantities) {
            const graph::QuantityView view = View(q, state);
            for (const auto& band : view.bands) {
                QVERIFY(!band);
            }
            QCOMPARE(ViewPicture(view), ViewPicture(View(q, today)));
        }
    }
}

void ToleranceViewsTest::ResponseBandUnderTheCurve() {
    for (const int slot : {1, 2}) {
        const core::DesignState plainState = OneBox(slot, {});
        const core::DesignState state = OneBox(slot, Spread);
        const QImage plain = ClassicPicture(plainState);
        const QImage banded = ClassicPicture(state);
        // The nominal curve stays on top: each of its pixels is still the curve's colour.
        const QRgb curve = graph::SlotColour(slot).rgb();
        int curvePixels = 0;
        for (int y = 0; y < CanvasHeight; ++y) {
            for (int x = 3; x < CanvasWidth - 3; ++x) {
                if (plain.pixel(x, y) == curve && y > 2 && y < CanvasHeight - 3) {
                    ++curvePixels;
                    QCOMPARE(banded.pixel(x, y), curve);
                }
            }
        }
        QVERIFY(curvePixels > 100);
        const std::optional<core::Envelope> band = core::LevelEnvelope(state, slot, true);
        QVERIFY(band);
        const std::vector<float>& sweep = core::SweepFrequencies();
        const std::vector<double> frequencies(sweep.begin(), sweep.end());
        std::vector<double> nominal;
        const std::optional<core::BoxResponse> response = core::EvaluateBox(state, slot, true);
        QVERIFY(response);
        for (const core::Sample& sample : response->samples) {
            nominal.push_back(sample.L);
        }
        const int checked =
            CheckBandPixels(plain, banded, core::ResponseAxis(), frequencies, nominal, *band, slot);
        QVERIFY2(checked >= 3, qPrintable(QString::number(checked)));
        // The view path (the printed page, the pictures) draws the same band.
        const graph::QuantityView view = View(Quantity::Level, state);
        QVERIFY(view.bands[static_cast<std::size_t>(slot - 1)]);
        QCOMPARE(CheckBandPixels(plain, ViewPicture(view), core::ResponseAxis(), frequencies,
                                 nominal, *band, slot),
                 checked);
    }
}

void ToleranceViewsTest::EveryViewShadesItsBand_data() {
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<int>("slot");
    QTest::newRow("phase") << Quantity::Phase << 2;
    QTest::newRow("group delay") << Quantity::GroupDelay << 1;
    QTest::newRow("excursion") << Quantity::Excursion << 2;
    QTest::newRow("port air speed") << Quantity::PortAirSpeed << 1;
    QTest::newRow("impedance") << Quantity::ImpedanceMagnitude << 2;
    QTest::newRow("impedance phase") << Quantity::ImpedancePhase << 2;
    QTest::newRow("spl") << Quantity::Spl << 2;
    QTest::newRow("max spl") << Quantity::MaxSpl << 1;
}

void ToleranceViewsTest::EveryViewShadesItsBand() {
    QFETCH(Quantity, quantity);
    QFETCH(int, slot);
    const core::DesignState state = OneBox(slot, Spread);
    const graph::QuantityView view = View(quantity, state);
    const auto index = static_cast<std::size_t>(slot - 1);
    QVERIFY(view.bands[index]);
    // The axis holds the band (the phases keep theirs).
    if (quantity != Quantity::Phase && quantity != Quantity::ImpedancePhase) {
        for (std::size_t i = 0; i < view.values[index].size(); ++i) {
            QVERIFY(view.bands[index]->highest[i] <= view.axis.top + 1e-9);
            QVERIFY(view.bands[index]->lowest[i] >= view.axis.bottom - 1e-9);
        }
    }
    // The same view without its bands is the picture without the spread on this axis.
    graph::QuantityView bare = view;
    bare.bands = {};
    const QImage plain = ViewPicture(bare);
    const QImage banded = ViewPicture(view);
    const QRgb curve = graph::SlotColour(slot).rgb();
    for (int y = 3; y < CanvasHeight - 3; ++y) {
        for (int x = 3; x < CanvasWidth - 3; ++x) {
            if (plain.pixel(x, y) == curve) {
                QCOMPARE(banded.pixel(x, y), curve);
            }
        }
    }
    const int checked = CheckBandPixels(plain, banded, view.axis, core::ViewFrequencies(),
                                        view.values[index], *view.bands[index], slot);
    QVERIFY2(checked >= 2, qPrintable(QString::number(checked)));
}

QTEST_MAIN(ToleranceViewsTest)
#include "tolerance_views_test.moc"
