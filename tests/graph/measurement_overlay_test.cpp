// The measurement on every view of the graph: its legend or the note that it shows in
// another view, a measured impedance on the Impedance view's axis and never as a level,
// and a legend that covers no curve and keeps clear of the top line.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "core/graph_geometry.h"
#include "graph/measurement_curve.h"
#include "graph/measurement_overlay.h"
#include "graph/response_graph.h"
#include "support/example_design.h"

using namespace vantor;

Q_DECLARE_METATYPE(core::Quantity)
Q_DECLARE_METATYPE(files::MeasurementKind)

namespace {

// The example driver with every detail, box 1 vented and box 2 sealed, both charted.
core::DesignState Design() {
    core::DesignState state = testing::ExampleDesign();
    state.PortDiameterText = "50 mm";
    return state;
}

// Driver details that every view can draw with: the worked driver's.
core::DriverDetails Details() {
    return testing::ExampleDetails();
}

// A measured response around 85 dB and a measured impedance that peaks at 40 Hz (to
// 76.8 ohms at its point nearest, 41.8 Hz), from 10 Hz to 20 kHz.
files::Measurement Measured(files::MeasurementKind kind) {
    files::Measurement m;
    m.kind = kind;
    for (double f = 10.0; f <= 20000.0; f *= 1.1) {
        const double u = f / 40.0;
        const double value = kind == files::MeasurementKind::Response
                                 ? 85.0 + 10.0 * std::log10(u * u / (1.0 + u * u))
                                 : 6.5 + 83.5 / (1.0 + 25.0 * std::pow(u - 1.0 / u, 2.0));
        m.points.push_back({f, value, 0.0});
    }
    return m;
}

graph::QuantityView View(core::Quantity q) {
    const core::DesignState state = Design();
    return graph::MakeQuantityView(q, state, Details(), graph::ChartFlags::FromState(state));
}

// The canvas of a view (grid and curves) with, when a layer is given, the measurement.
QImage Canvas(const graph::QuantityView& view, const graph::MeasurementLayer* layer) {
    QImage image(732, 259, QImage::Format_RGB32);
    image.fill(graph::GraphBackground());
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    if (layer != nullptr) {
        graph::DrawMeasurementLayer(painter, graph::Target::Screen, view, *layer, 0, 0);
    }
    return image;
}

int Count(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class MeasurementOverlayTest : public QObject {
    Q_OBJECT

private slots:
    void OffsetInFixedDecimals_data();
    void OffsetInFixedDecimals();
    void LegendOfEachView_data();
    void LegendOfEachView();
    void ImpedanceDrawsInTheImpedanceViewOnly();
    void ImpedanceAxisHoldsTheMeasurement();
    void LegendCoversNoCurveAndLeavesTheTopLine_data();
    void LegendCoversNoCurveAndLeavesTheTopLine();
    void LegendOnPaperStandsOnWhite();
};

void MeasurementOverlayTest::OffsetInFixedDecimals_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("small positive") << 0.13 << "+0.13 dB";
    QTest::newRow("nearly nothing") << 4.19802e-06 << "+0.00 dB";
    QTest::newRow("negative, rounded") << -85.0088 << "-85.01 dB";
    QTest::newRow("negative below a hundredth") << -0.004 << "+0.00 dB";
    QTest::newRow("half away from zero") << 2.345 << "+2.35 dB";
    QTest::newRow("large") << 1234.5 << "+1234.50 dB";
}

void MeasurementOverlayTest::OffsetInFixedDecimals() {
    QFETCH(double, offset);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(graph::SignedDbText(offset)), text);
}

void MeasurementOverlayTest::LegendOfEachView_data() {
    QTest::addColumn<files::MeasurementKind>("kind");
    QTest::addColumn<core::Quantity>("view");
    QTest::addColumn<double>("offset");  // NAN: none
    QTest::addColumn<QString>("legend");
    using core::Quantity;
    using files::MeasurementKind;
    QTest::newRow("response, Response view") << MeasurementKind::Response << Quantity::Level << 0.13
                                             << "Measured: woofer 1.frd, offset +0.13 dB";
    QTest::newRow("response, offset of nearly nothing")
        << MeasurementKind::Response << Quantity::Level << 4.19802e-06
        << "Measured: woofer 1.frd, offset +0.00 dB";
    QTest::newRow("response without an offset")
        << MeasurementKind::Response << Quantity::Level << double(NAN)
        << "Measured: woofer 1.frd, as measured";
    for (const Quantity q :
         {Quantity::Phase, Quantity::GroupDelay, Quantity::Excursion, Quantity::PortAirSpeed,
          Quantity::ImpedanceMagnitude, Quantity::Spl, Quantity::MaxSpl}) {
        QTest::addRow("response, view %d", int(q))
            << MeasurementKind::Response << q << 0.13
            << "The measurement shows in the Response view only";
    }
    QTest::newRow("impedance, Impedance view")
        << MeasurementKind::Impedance << Quantity::ImpedanceMagnitude << double(NAN)
        << "Measured: woofer 1.frd";
    for (const Quantity q : {Quantity::Level, Quantity::Phase, Quantity::Excursion}) {
        QTest::addRow("impedance, view %d", int(q))
            << MeasurementKind::Impedance << q << double(NAN)
            << "The measured impedance shows in the Impedance view only";
    }
}

void MeasurementOverlayTest::LegendOfEachView() {
    QFETCH(files::MeasurementKind, kind);
    QFETCH(core::Quantity, view);
    QFETCH(double, offset);
    QFETCH(QString, legend);
    const files::Measurement measured = Measured(kind);
    graph::MeasurementLayer layer{&measured, "/home/user/measured/woofer 1.frd", std::nullopt};
    if (!std::isnan(offset)) {
        layer.offsetDb = offset;
    }
    QCOMPARE(graph::MeasurementLegend(layer, view), legend);
    QCOMPARE(graph::MeasurementLegend(graph::MeasurementLayer{}, view), QString());
}

void MeasurementOverlayTest::ImpedanceDrawsInTheImpedanceViewOnly() {
    const files::Measurement measured = Measured(files::MeasurementKind::Impedance);
    const graph::MeasurementLayer layer{&measured, "drive.zma", std::nullopt};
    const QRgb orange = graph::MeasurementColour().rgb();
    // The Response view: no curve of it at all, only the note.
    const graph::QuantityView response = View(core::Quantity::Level);
    QCOMPARE(Count(Canvas(response, &layer), orange), 0);
    QVERIFY(Canvas(response, &layer) != Canvas(response, nullptr));
    // The Impedance view: its curve on the ohm axis, through the peak at 40 Hz.
    const graph::QuantityView impedance =
        graph::FitViewToMeasurement(View(core::Quantity::ImpedanceMagnitude), layer, Details());
    const QImage image = Canvas(impedance, &layer);
    QVERIFY2(Count(image, orange) > 300, qPrintable(QString::number(Count(image, orange))));
    // The highest orange pixel at the highest measured point (76.8 ohms at 41.8 Hz) lies
    // between 75 and 78 ohms.
    const files::FrequencyPoint peak =
        *std::max_element(measured.points.begin(), measured.points.end(),
                          [](const auto& a, const auto& b) { return a.value < b.value; });
    QVERIFY(peak.value > 76.7 && peak.value < 76.8);
    const int column =
        int(std::lround(core::XOfFrequency(peak.frequency) / graph::ScreenTwipsPerPixel));
    int highest = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = column - 1; x <= column + 1; ++x) {
            if (image.pixel(x, y) == orange) {
                highest = std::min(highest, y);
            }
        }
    }
    const auto row = [&](double ohms) {
        return core::AxisY(impedance.axis, ohms) / graph::ScreenTwipsPerPixel;
    };
    QVERIFY2(highest >= row(78.0) - 1 && highest <= row(75.0) + 1,
             qPrintable(QStringLiteral("row %1, 75 to 78 ohms at %2 to %3")
                            .arg(highest)
                            .arg(row(75.0))
                            .arg(row(78.0))));
}

void MeasurementOverlayTest::ImpedanceAxisHoldsTheMeasurement() {
    const files::Measurement measured = Measured(files::MeasurementKind::Impedance);
    const graph::MeasurementLayer layer{&measured, "drive.zma", std::nullopt};
    const graph::QuantityView model = View(core::Quantity::ImpedanceMagnitude);
    const graph::QuantityView fitted = graph::FitViewToMeasurement(model, layer, Details());
    double modelTop = 0.0;
    for (const std::vector<double>& values : model.values) {
        for (double v : values) {
            modelTop = std::max(modelTop, v);
        }
    }
    QVERIFY(modelTop < 76.0);
    QVERIFY2(model.axis.top < 76.8, qPrintable(QString::number(model.axis.top)));
    QVERIFY2(fitted.axis.top >= 76.8, qPrintable(QString::number(fitted.axis.top)));
    QVERIFY(fitted.axis.bottom <= 6.5);
    // The model's curves are kept; only the axis changed.
    QCOMPARE(fitted.values, model.values);
    // A measured response leaves every view as it was.
    const files::Measurement level = Measured(files::MeasurementKind::Response);
    const graph::MeasurementLayer response{&level, "woofer.frd", 0.0};
    QCOMPARE(graph::FitViewToMeasurement(model, response, Details()).axis.top, model.axis.top);
}

void MeasurementOverlayTest::LegendCoversNoCurveAndLeavesTheTopLine_data() {
    QTest::addColumn<files::MeasurementKind>("kind");
    QTest::addColumn<core::Quantity>("view");
    using core::Quantity;
    using files::MeasurementKind;
    QTest::newRow("response legend") << MeasurementKind::Response << Quantity::Level;
    QTest::newRow("impedance legend") << MeasurementKind::Impedance << Quantity::ImpedanceMagnitude;
    for (const Quantity q :
         {Quantity::Phase, Quantity::GroupDelay, Quantity::Excursion, Quantity::PortAirSpeed,
          Quantity::ImpedanceMagnitude, Quantity::Spl, Quantity::MaxSpl}) {
        QTest::addRow("note in view %d", int(q)) << MeasurementKind::Response << q;
    }
}

void MeasurementOverlayTest::LegendCoversNoCurveAndLeavesTheTopLine() {
    QFETCH(files::MeasurementKind, kind);
    QFETCH(core::Quantity, view);
    const files::Measurement measured = Measured(kind);
    const graph::MeasurementLayer layer{
        &measured, "a measurement with a rather long name, taken in the garden.frd", -85.0};
    const graph::QuantityView shown = graph::FitViewToMeasurement(View(view), layer, Details());
    // The curves alone, the measured one among them, on a bare canvas; the canvas with
    // its grid without and with the legend. What the legend changed was bare canvas.
    const std::vector<core::Segment> measuredSegments =
        kind == files::MeasurementKind::Impedance
            ? graph::MeasurementSegmentsOnAxis(measured, shown.axis)
            : graph::MeasurementSegments(measured, *layer.offsetDb);
    graph::QuantityView bare = shown;
    bare.message.clear();
    QImage curves(732, 259, QImage::Format_RGB32);
    curves.fill(graph::GraphBackground());
    {
        QPainter painter(&curves);
        painter.setTransform(graph::ScreenTransform());
        graph::DrawQuantityCurves(painter, graph::Target::Screen, bare, 0, 0);
        if (graph::ShowsMeasurement(layer, view)) {
            graph::DrawMeasurementSegments(painter, graph::Target::Screen, measuredSegments, 0, 0);
        }
    }
    QImage without = Canvas(shown, nullptr);
    if (graph::ShowsMeasurement(layer, view)) {
        QPainter painter(&without);
        painter.setTransform(graph::ScreenTransform());
        graph::DrawMeasurementSegments(painter, graph::Target::Screen, measuredSegments, 0, 0);
    }
    const QImage withLegend = Canvas(shown, &layer);
    const QFontMetrics metrics(graph::GraphTextFont(withLegend));
    int changed = 0;
    int top = withLegend.height();
    int left = withLegend.width();
    int right = 0;
    for (int y = 0; y < withLegend.height(); ++y) {
        for (int x = 0; x < withLegend.width(); ++x) {
            if (withLegend.pixel(x, y) == without.pixel(x, y)) {
                continue;
            }
            ++changed;
            top = std::min(top, y);
            left = std::min(left, x);
            right = std::max(right, x);
            QVERIFY2(
                curves.pixel(x, y) == graph::GraphBackground().rgb(),
                qPrintable(QStringLiteral("the legend covers a curve at %1, %2").arg(x).arg(y)));
        }
    }
    if (const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(
            withLegend.save(folder + QStringLiteral("/measurement_legend_%1.png")
                                         .arg(QString::fromLatin1(QTest::currentDataTag())
                                                  .replace(QLatin1Char(' '), QLatin1Char('_')))));
    }
    QVERIFY(changed > 100);
    // Below the title in the top row (its top 90 twips down, its fill a quarter of its
    // height round it).
    QVERIFY2(top > 90.0 / graph::ScreenTwipsPerPixel + metrics.height() * 1.25,
             qPrintable(QString::number(top)));
    // The long name is shortened: the legend takes less than half the frame.
    QVERIFY2(right - left < withLegend.width() / 2,
             qPrintable(QStringLiteral("%1 to %2").arg(left).arg(right)));
}

void MeasurementOverlayTest::LegendOnPaperStandsOnWhite() {
    const files::Measurement measured = Measured(files::MeasurementKind::Response);
    const graph::MeasurementLayer layer{&measured, "woofer.frd", -85.0};
    QImage page(1500, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setTransform(QTransform::fromScale(0.12, 0.12));
        graph::DrawMeasurementLayer(painter, graph::Target::Printer, View(core::Quantity::Level),
                                    layer, 500, 500);
    }
    QCOMPARE(Count(page, graph::GraphBackground().rgb()), 0);
    QVERIFY(Count(page, graph::MeasurementColour().rgb()) > 100);
    QVERIFY(Count(page, qRgb(0, 0, 0)) > 50);
}

QTEST_MAIN(MeasurementOverlayTest)
#include "measurement_overlay_test.moc"
