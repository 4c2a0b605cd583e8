// The views of the graph: the Response view is the classic drawing pixel for pixel;
// every other view gets an axis with round labels that holds its curves and its limit
// line, draws a message instead of curves when details are missing, and leaves out the
// boxes a quantity does not apply to.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "graph/response_graph.h"
#include "support/example_design.h"

using namespace vantor;

namespace {

constexpr int CanvasWidth = 732;   // 10980 twips
constexpr int CanvasHeight = 259;  // 3885 twips

// The worked design: a vented and a sealed box, both alignments charted.
core::DesignState Worked() {
    core::DesignState state = testing::ExampleDesign();
    state.Vb(3) = 30;
    state.fb(3) = 35;
    state.Vb(5) = 108;
    state.fb(5) = 29.3f;
    state.Vb(6) = 140;
    state.fb(6) = 23;
    for (int slot : {3, 5, 6}) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

QImage BlankCanvas() {
    QImage image(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The classic path: erase, DrawGrid, DrawCurves.
QImage ClassicPicture(const core::DesignState& state, graph::F3Captions* captions = nullptr) {
    QImage image = BlankCanvas();
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
    const graph::F3Captions drawn = graph::DrawCurves(painter, graph::Target::Screen, state,
                                                      graph::ChartFlags::FromState(state), 0, 0);
    if (captions != nullptr) {
        *captions = drawn;
    }
    return image;
}

// The view path: erase, DrawQuantityGrid, DrawQuantityCurves.
QImage ViewPicture(const graph::QuantityView& view, graph::F3Captions* captions = nullptr) {
    QImage image = BlankCanvas();
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    const graph::F3Captions drawn =
        graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    if (captions != nullptr) {
        *captions = drawn;
    }
    return image;
}

graph::QuantityView View(core::Quantity q, const core::DesignState& state,
                         const core::DriverDetails& details) {
    return graph::MakeQuantityView(q, state, details, graph::ChartFlags::FromState(state));
}

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

bool IsRoundStep(double step, bool angle) {
    if (angle) {
        for (double a : {15.0, 30.0, 45.0, 60.0, 90.0}) {
            if (step == a) {
                return true;
            }
        }
    }
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double mantissa = step / decade;
    return std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
           std::abs(mantissa - 5) < 1e-9;
}

}  // namespace

Q_DECLARE_METATYPE(core::Quantity)

class QuantityViewsTest : public QObject {
    Q_OBJECT

private slots:
    void ResponseViewIsTheClassicPicture_data();
    void ResponseViewIsTheClassicPicture();
    void ResponseAxisIsTheDesignersAxis();

    void AxisFitsTheData_data();
    void AxisFitsTheData();
    void AxisOfAwkwardRanges_data();
    void AxisOfAwkwardRanges();

    void LimitLineAtItsLevel_data();
    void LimitLineAtItsLevel();

    void MissingDetailsDrawTheMessageOnly_data();
    void MissingDetailsDrawTheMessageOnly();
    void PortAirSpeedLeavesSealedBoxesOut();
    void PortAirSpeedOfClosedBoxesOnlySaysSo();
    void EveryViewGivesTheF3OfTheLevelResponse();

    void AbsurdDataKeepRoundShortLabels_data();
    void AbsurdDataKeepRoundShortLabels();
    void ViewsTitles_data();
    void ViewsTitles();
    void ViewsAreDrawnAtFourTimesTheSweepsDensity_data();
    void ViewsAreDrawnAtFourTimesTheSweepsDensity();
};

void QuantityViewsTest::ResponseViewIsTheClassicPicture_data() {
    QTest::addColumn<int>("design");
    QTest::newRow("worked design, five boxes") << 0;
    QTest::newRow("nothing charted") << 1;
    QTest::newRow("curve above +9 dB and below -12 dB") << 2;
    QTest::newRow("no driver") << 3;
}

void QuantityViewsTest::ResponseViewIsTheClassicPicture() {
    QFETCH(int, design);
    core::DesignState state = Worked();
    if (design == 1) {
        for (int slot = 1; slot <= 6; ++slot) {
            state.BoxShown(slot) = 0;
        }
    } else if (design == 2) {
        state.Qts = 2.5f;  // a peak far above +9 dB
        state.Vb(4) = 5;
        state.fb(4) = 0;
        state.BoxShown(4) = 1;
    } else if (design == 3) {
        state.fs = 0;
    }
    graph::F3Captions classicCaptions;
    graph::F3Captions viewCaptions;
    const QImage classic = ClassicPicture(state, &classicCaptions);
    // The details do not change the Response view.
    const QImage view =
        ViewPicture(View(core::Quantity::Level, state, testing::ExampleDetails()), &viewCaptions);
    QVERIFY(classic == view);
    for (int slot = 1; slot <= 6; ++slot) {
        QCOMPARE(viewCaptions.Caption(slot), classicCaptions.Caption(slot));
    }
}

void QuantityViewsTest::ResponseAxisIsTheDesignersAxis() {
    const core::LevelAxis axis = core::AxisFor(core::Quantity::Level, std::make_pair(-40.0, 20.0),
                                               testing::ExampleDetails());
    QCOMPARE(axis.top, 9.0);
    QCOMPARE(axis.bottom, -12.0);
    QVERIFY(!axis.limit);
    const std::array<QString, 8> labels = graph::LevelLabelTexts(axis);
    const std::array<QString, 8> expected{"dB", "6", "3", "0", "-3", "-6", "-9", "-12"};
    QCOMPARE(labels, expected);
    const std::array<core::GridLine, 6> lines = core::AxisGridLines(axis);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        QCOMPARE(lines[n].position, core::HorizontalGridLines()[n].position);
    }
}

void QuantityViewsTest::AxisFitsTheData_data() {
    QTest::addColumn<core::Quantity>("quantity");
    // The quantities every closed and vented box of the fixture has.
    for (core::Quantity q : core::AllQuantities) {
        if (q != core::Quantity::Level && core::QuantityIndex(q) < core::StandardQuantityCount) {
            QTest::newRow(qPrintable(graph::QuantityTitle(q))) << q;
        }
    }
}

void QuantityViewsTest::AxisFitsTheData() {
    QFETCH(core::Quantity, quantity);
    const core::DesignState state = Worked();
    const core::DriverDetails details = testing::ExampleDetails();
    const graph::QuantityView view = View(quantity, state, details);
    QVERIFY2(view.message.isEmpty(), qPrintable(view.message));
    const core::LevelAxis& axis = view.axis;
    const bool angle =
        quantity == core::Quantity::Phase || quantity == core::Quantity::ImpedancePhase;
    QVERIFY2(IsRoundStep(axis.step, angle), qPrintable(QString::number(axis.step)));
    QCOMPARE(axis.top - axis.bottom, 7 * axis.step);
    QVERIFY(std::abs(std::remainder(axis.top, axis.step)) < 1e-9 * axis.step);
    QCOMPARE(QString::fromStdString(axis.labels[0]),
             QString::fromUtf8(core::QuantityUnit(quantity).data(),
                               static_cast<qsizetype>(core::QuantityUnit(quantity).size())));
    for (int row = 1; row <= 7; ++row) {
        const double value = core::LeadingNumber(axis.labels[static_cast<std::size_t>(row)]);
        QVERIFY2(std::abs(value - axis.ValueAtRow(row)) < 1e-9 * axis.step,
                 axis.labels[static_cast<std::size_t>(row)].c_str());
    }
    int curves = 0;
    for (const std::vector<double>& values : view.values) {
        curves += values.empty() ? 0 : 1;
        for (double v : values) {
            QVERIFY(v >= axis.bottom && v <= axis.top);
        }
    }
    QVERIFY(curves >= 4);  // the port air speed leaves the sealed box out
    if (axis.limit) {
        QVERIFY(axis.limit->value > axis.bottom && axis.limit->value < axis.top);
    }
}

void QuantityViewsTest::AxisOfAwkwardRanges_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("lowestLabel");
    using core::Quantity;
    QTest::newRow("phase, full circle")
        << Quantity::Phase << -180.0 << 180.0 << 240.0 << 60.0 << "-180";
    QTest::newRow("small excursion, Xmax above")
        << Quantity::Excursion << 0.0 << 4.2 << 7.0 << 1.0 << "0";
    QTest::newRow("tenths") << Quantity::GroupDelay << 0.11 << 0.62 << 0.8 << 0.1 << "0.1";
    QTest::newRow("flat curve") << Quantity::ImpedanceMagnitude << 8.0 << 8.0 << 10.5 << 0.5 << "7";
    QTest::newRow("below zero keeps 0 on top")
        << Quantity::GroupDelay << -3.5 << -0.2 << 0.0 << 0.5 << "-3.5";
    QTest::newRow("fraction labels") << Quantity::Excursion << 0.0 << 0.33 << 7.0 << 1.0 << "0";
}

void QuantityViewsTest::AxisOfAwkwardRanges() {
    QFETCH(core::Quantity, quantity);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, top);
    QFETCH(double, step);
    QFETCH(QString, lowestLabel);
    const core::LevelAxis axis =
        core::AxisFor(quantity, std::make_pair(low, high), testing::ExampleDetails());
    QCOMPARE(axis.step, step);
    QCOMPARE(axis.top, top);
    QCOMPARE(QString::fromStdString(axis.labels[7]), lowestLabel);
}

void QuantityViewsTest::LimitLineAtItsLevel_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Xmax") << core::Quantity::Excursion << 6.0 << "Xmax 6 mm";
    QTest::newRow("port air speed") << core::Quantity::PortAirSpeed << 17.0 << "17 m/s";
}

void QuantityViewsTest::LimitLineAtItsLevel() {
    QFETCH(core::Quantity, quantity);
    QFETCH(double, level);
    QFETCH(QString, caption);
    const graph::QuantityView view = View(quantity, Worked(), testing::ExampleDetails());
    QVERIFY(view.axis.limit);
    QCOMPARE(view.axis.limit->value, level);
    QCOMPARE(QString::fromStdString(view.axis.limitCaption), caption);

    QImage image = BlankCanvas();
    {
        QPainter painter(&image);
        painter.setTransform(graph::ScreenTransform());
        graph::EraseScreenGraph(painter);
        graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    }
    const QRgb limit = graph::LimitLineColour().rgb();
    const int expectedRow = static_cast<int>(std::floor(core::AxisY(view.axis, level) / 15.0));
    int best = -1;
    int bestCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == limit ? 1 : 0;
        }
        if (n > bestCount) {
            bestCount = n;
            best = y;
        }
    }
    QVERIFY2(
        std::abs(best - expectedRow) <= 1,
        qPrintable(QStringLiteral("limit line at row %1, expected %2").arg(best).arg(expectedRow)));
    QVERIFY(bestCount > CanvasWidth / 3);  // dashed across the frame
    // The caption above the line's right end stands on the canvas's colour: no grid line
    // (black) runs through the box round its letters.
    int left = image.width();
    int right = -1;
    int top = image.height();
    for (int y = 0; y < best - 1; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(image.pixel(x, y)) > 150 && qBlue(image.pixel(x, y)) < 100 &&
                qRed(image.pixel(x, y)) > qGreen(image.pixel(x, y)) + 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    QVERIFY2(right > left && right - left > 20, qPrintable(QString::number(right - left)));
    for (int y = top; y < best - 1; ++y) {
        for (int x = left; x <= right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(!(qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60),
                     qPrintable(QStringLiteral("grid at %1, %2 in the caption").arg(x).arg(y)));
        }
    }
    // No limit line without the detail that sets it.
    core::DriverDetails noXmax = testing::ExampleDetails();
    noXmax.Xmax.reset();
    if (quantity == core::Quantity::Excursion) {
        QVERIFY(!View(quantity, Worked(), noXmax).axis.limit);
    }
}

void QuantityViewsTest::MissingDetailsDrawTheMessageOnly_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<int>("without");  // the details given: 0 none, 1 all but Bl
    QTest::addColumn<QString>("message");
    using core::Quantity;
    QTest::newRow("excursion, no details")
        << Quantity::Excursion << 0 << "Excursion needs Re, Bl and Sd";
    QTest::newRow("maximum SPL without Bl") << Quantity::MaxSpl << 1 << "Maximum SPL needs Bl";
    QTest::newRow("impedance, no details")
        << Quantity::ImpedanceMagnitude << 0 << "Impedance needs Re, Le and Qes";
    QTest::newRow("port air speed without a diameter")
        << Quantity::PortAirSpeed << 2 << "Port air speed needs a port diameter";
}

void QuantityViewsTest::MissingDetailsDrawTheMessageOnly() {
    QFETCH(core::Quantity, quantity);
    QFETCH(int, without);
    QFETCH(QString, message);
    core::DesignState state = Worked();
    core::DriverDetails details;
    if (without == 1) {
        details = testing::ExampleDetails();
        details.Bl.reset();
    } else if (without == 2) {
        details = testing::ExampleDetails();
        state.PortDiameterText.clear();
    }
    const graph::QuantityView view = View(quantity, state, details);
    QCOMPARE(view.message, message);
    for (const std::vector<double>& values : view.values) {
        QVERIFY(values.empty());
    }
    const QImage picture = ViewPicture(view);
    // Grid and message, nothing else: the red curve of box 2 is absent and the picture
    // is the grid with the text on it.
    QCOMPARE(CountColour(picture, qRgb(255, 0, 0)), 0);
    QImage expected = BlankCanvas();
    {
        QPainter painter(&expected);
        painter.setTransform(graph::ScreenTransform());
        graph::EraseScreenGraph(painter);
        graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
        graph::DrawGraphText(painter, QPointF(core::FrameWidth / 2, core::FrameHeight / 2),
                             Qt::AlignCenter, message, Qt::black, graph::GraphBackground());
    }
    QVERIFY(picture == expected);
    // The text is there: black pixels in the middle of a row between grid lines.
    const QImage gridOnly = [&] {
        QImage image = BlankCanvas();
        QPainter painter(&image);
        painter.setTransform(graph::ScreenTransform());
        graph::EraseScreenGraph(painter);
        graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
        return image;
    }();
    QVERIFY(CountColour(picture, qRgb(0, 0, 0)) != CountColour(gridOnly, qRgb(0, 0, 0)));
}

void QuantityViewsTest::PortAirSpeedLeavesSealedBoxesOut() {
    const core::DesignState state = Worked();
    const graph::QuantityView view =
        View(core::Quantity::PortAirSpeed, state, testing::ExampleDetails());
    QVERIFY(view.message.isEmpty());
    for (int slot = 1; slot <= 6; ++slot) {
        const bool vented = state.BoxShown(slot) != 0 && state.fb(slot) > 0.0f;
        QCOMPARE(!view.values[static_cast<std::size_t>(slot - 1)].empty(), vented);
    }
    // Box 2, the sealed one, is the only red slot: no red pixel.
    QCOMPARE(CountColour(ViewPicture(view), qRgb(255, 0, 0)), 0);
    // In the excursion view the same box draws its red curve.
    QVERIFY(
        CountColour(ViewPicture(View(core::Quantity::Excursion, state, testing::ExampleDetails())),
                    qRgb(255, 0, 0)) > 100);
}

void QuantityViewsTest::PortAirSpeedOfClosedBoxesOnlySaysSo() {
    // Only the sealed box 2 charted: no curve can be drawn, and the canvas says why.
    core::DesignState state = Worked();
    for (int slot = 1; slot <= 6; ++slot) {
        state.BoxShown(slot) = slot == 2 ? 1 : 0;
    }
    const graph::QuantityView view =
        View(core::Quantity::PortAirSpeed, state, testing::ExampleDetails());
    QCOMPARE(view.message, QString("Port air speed: no vented box is charted"));
    // With nothing charted at all the grid stays empty, as in every view.
    state.BoxShown(2) = 0;
    QVERIFY(View(core::Quantity::PortAirSpeed, state, testing::ExampleDetails()).message.isEmpty());
}

void QuantityViewsTest::EveryViewGivesTheF3OfTheLevelResponse() {
    const graph::QuantityView response = View(core::Quantity::Level, Worked(), {});
    for (core::Quantity q : core::AllQuantities) {
        graph::F3Captions captions;
        ViewPicture(View(q, Worked(), testing::ExampleDetails()), &captions);
        for (int slot = 1; slot <= 6; ++slot) {
            QVERIFY(captions.Caption(slot).has_value() || !response.captions.Caption(slot));
            QCOMPARE(captions.Caption(slot), response.captions.Caption(slot));
        }
    }
    QVERIFY(response.captions.Caption(1));
}

void QuantityViewsTest::AbsurdDataKeepRoundShortLabels_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("topLabel");  // row 1
    using core::Quantity;
    QTest::newRow("huge excursion") << Quantity::Excursion << 0.0 << 1.35e26 << "6e26";
    QTest::newRow("thousands of ohms") << Quantity::ImpedanceMagnitude << 3.0 << 12000.0 << "6e4";
    QTest::newRow("four digits stay plain")
        << Quantity::ImpedanceMagnitude << 3.0 << 5500.0 << "6000";
    QTest::newRow("tiny delays") << Quantity::GroupDelay << 0.0 << 0.0015 << "0.006";
    QTest::newRow("thousandths stay plain") << Quantity::GroupDelay << 0.0 << 0.006 << "0.006";
    QTest::newRow("huge both ways") << Quantity::GroupDelay << -3e9 << 5e9 << "6e9";
}

void QuantityViewsTest::AbsurdDataKeepRoundShortLabels() {
    QFETCH(core::Quantity, quantity);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, topLabel);
    const core::LevelAxis axis =
        core::AxisFor(quantity, std::make_pair(low, high), core::DriverDetails{});
    QVERIFY2(IsRoundStep(axis.step, false), qPrintable(QString::number(axis.step)));
    QVERIFY(axis.top >= high && axis.bottom <= low);
    QCOMPARE(QString::fromStdString(axis.labels[1]), topLabel);
    for (int row = 1; row <= 7; ++row) {
        const QString label = QString::fromStdString(axis.labels[static_cast<std::size_t>(row)]);
        int digits = 0;
        for (QChar c : label) {
            digits += c.isDigit() ? 1 : 0;
        }
        // Short: four digits at most (a one-digit mantissa and its exponent), no "E+".
        QVERIFY2(digits <= 4 && !label.contains('+') && !label.startsWith('.') &&
                     !label.startsWith("-."),
                 qPrintable(label));
        // Round: the label reads as the row's value.
        bool ok = false;
        const double value = label.toDouble(&ok);
        QVERIFY2(ok, qPrintable(label));
        QVERIFY2(std::abs(value - axis.ValueAtRow(row)) <= 1e-9 * axis.step, qPrintable(label));
    }
}

void QuantityViewsTest::ViewsTitles_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<double>("volts");  // 0: not given (2.83 V)
    QTest::addColumn<QString>("title");
    using core::Quantity;
    QTest::newRow("phase") << Quantity::Phase << 0.0 << "Phase of the response";
    QTest::newRow("group delay") << Quantity::GroupDelay << 0.0 << "Group delay of the response";
    QTest::newRow("excursion") << Quantity::Excursion << 0.0 << "Cone excursion at 2.83 V";
    QTest::newRow("excursion at 10 V") << Quantity::Excursion << 10.0 << "Cone excursion at 10 V";
    QTest::newRow("port air speed")
        << Quantity::PortAirSpeed << 0.0 << "Port air speed at 2.83 V, 50.8 mm port";
    QTest::newRow("impedance") << Quantity::ImpedanceMagnitude << 0.0
                               << "Impedance (Re 6.2 \u03A9, Le 0.5 mH)";
    QTest::newRow("impedance phase")
        << Quantity::ImpedancePhase << 0.0 << "Impedance phase (Re 6.2 \u03A9, Le 0.5 mH)";
    QTest::newRow("spl") << Quantity::Spl << 0.0 << "SPL at 2.83 V, 1 m, half space";
    QTest::newRow("maximum spl") << Quantity::MaxSpl << 0.0 << "Maximum SPL (Pe 100 W, Xmax 6 mm)";
}

void QuantityViewsTest::ViewsTitles() {
    QFETCH(core::Quantity, quantity);
    QFETCH(double, volts);
    QFETCH(QString, title);
    core::DriverDetails details = testing::ExampleDetails();
    if (volts > 0) {
        details.Volts = volts;
    }
    graph::QuantityView view = View(quantity, Worked(), details);
    QCOMPARE(QString::fromStdString(view.axis.title), title);
    // Drawn at the top of the frame, in black on the canvas's colour.
    const QImage picture = ViewPicture(view);
    view.axis.title.clear();
    const QImage untitled = ViewPicture(view);
    QVERIFY(picture != untitled);
    const QRect top(0, 0, CanvasWidth, 553 / 15);
    int differing = 0;
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            if (picture.pixel(x, y) != untitled.pixel(x, y)) {
                QVERIFY2(top.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                ++differing;
            }
        }
    }
    QVERIFY(differing > 50);
    // The Response view keeps the classic picture: no title.
    QVERIFY(View(core::Quantity::Level, Worked(), details).axis.title.empty());
}

void QuantityViewsTest::ViewsAreDrawnAtFourTimesTheSweepsDensity_data() {
    QTest::addColumn<core::Quantity>("quantity");
    // The quantities every closed and vented box of the fixture has.
    for (core::Quantity q : core::AllQuantities) {
        if (q != core::Quantity::Level && core::QuantityIndex(q) < core::StandardQuantityCount) {
            QTest::newRow(qPrintable(graph::QuantityTitle(q))) << q;
        }
    }
}

void QuantityViewsTest::ViewsAreDrawnAtFourTimesTheSweepsDensity() {
    QFETCH(core::Quantity, quantity);
    const std::vector<float>& sweep = core::SweepFrequencies();
    const std::vector<double>& dense = core::ViewFrequencies();
    QCOMPARE(dense.size(), 4 * (sweep.size() - 1) + 1);
    // The sweep's own frequencies among them, three more evenly spaced between each two.
    for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
        QCOMPARE(dense[4 * i], static_cast<double>(sweep[i]));
        const double ratio = std::pow(double(sweep[i + 1]) / double(sweep[i]), 0.25);
        for (std::size_t k = 1; k <= 4; ++k) {
            QVERIFY(std::abs(dense[4 * i + k] / dense[4 * i + k - 1] - ratio) < 1e-9);
        }
    }
    const core::DesignState state = Worked();
    const core::DriverDetails details = testing::ExampleDetails();
    const graph::QuantityView view = View(quantity, state, details);
    const double port = core::PortDiameterMillimetres(state.PortDiameterText);
    int curves = 0;
    for (int slot = 1; slot <= 6; ++slot) {
        const std::vector<double>& values = view.values[static_cast<std::size_t>(slot - 1)];
        if (values.empty()) {
            continue;
        }
        ++curves;
        QCOMPARE(values.size(), dense.size());
        for (std::size_t j = 0; j < dense.size(); j += 7) {
            const std::optional<double> at =
                core::QuantityAt(quantity, state, details, slot, dense[j], port);
            QVERIFY(at);
            QCOMPARE(values[j], *at);
        }
    }
    QVERIFY(curves >= 4);
    // The Response view keeps its 125 samples.
    const graph::QuantityView response = View(core::Quantity::Level, state, details);
    QCOMPARE(response.responses[0]->samples.size(), sweep.size());
}

QTEST_MAIN(QuantityViewsTest)
#include "quantity_views_test.moc"
