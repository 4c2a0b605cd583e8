// The views of passive radiator and bandpass boxes: every view draws every type, the
// Radiator excursion view draws the radiators' Xmax lines, the Port air speed view a
// sixth-order box's rear port dashed, the canvas says what a charted box lacks when no
// box can be drawn, and a bandpass peak above the Response view's top is written there.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "graph/graph_vocabulary.h"
#include "graph/response_graph.h"
#include "support/typed_design.h"

using namespace vantor;

namespace {

constexpr int CanvasWidth = 732;   // 10980 twips
constexpr int CanvasHeight = 259;  // 3885 twips

using testing::ExampleRadiator;

// One box of each type, all four charted (tests/support/typed_design.h).
core::DesignState Typed() {
    return testing::ExampleTypedDesign();
}

// The design with only the given boxes charted.
core::DesignState Charting(core::DesignState state, std::initializer_list<int> boxes) {
    for (int slot = 1; slot <= 6; ++slot) {
        state.BoxShown(slot) = 0;
    }
    for (int slot : boxes) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

graph::QuantityView View(core::Quantity q, const core::DesignState& state,
                         const core::DriverDetails& details = testing::ExampleDetails()) {
    return graph::MakeQuantityView(q, state, details, graph::ChartFlags::FromState(state));
}

QImage Picture(const graph::QuantityView& view) {
    QImage image(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawQuantityGrid(painter, graph::Target::Screen, view.axis, 0, 0);
    graph::DrawQuantityCurves(painter, graph::Target::Screen, view, 0, 0);
    return image;
}

QImage ClassicPicture(const core::DesignState& state) {
    QImage image(CanvasWidth, CanvasHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(graph::ScreenTransform());
    graph::EraseScreenGraph(painter);
    graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
    graph::DrawCurves(painter, graph::Target::Screen, state, graph::ChartFlags::FromState(state), 0,
                      0);
    return image;
}

int CountColour(const QImage& image, QRgb colour, QRect area = QRect()) {
    if (area.isNull()) {
        area = image.rect();
    }
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The rows of the picture where the limit colour runs along most of the frame.
QList<int> LimitRows(const QImage& image) {
    QList<int> rows;
    const QRgb limit = graph::LimitLineColour().rgb();
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == limit ? 1 : 0;
        }
        if (n > CanvasWidth / 3) {
            rows << y;
        }
    }
    return rows;
}

}  // namespace

Q_DECLARE_METATYPE(core::Quantity)

class TypedViewsTest : public QObject {
    Q_OBJECT

private slots:
    void EveryViewDrawsEveryType_data();
    void EveryViewDrawsEveryType();
    void RadiatorExcursionDrawsEachXmax_data();
    void RadiatorExcursionDrawsEachXmax();
    void LimitCaptionsStandApart();
    void RearPortIsASecondDashedCurve();
    void RearPortWithoutADiameterIsNamed();
    void MaxSplNamesTheRadiatorsXmax();
    void CanvasSaysWhatTheBoxesLack_data();
    void CanvasSaysWhatTheBoxesLack();
    void BandpassPeakAboveTheTopIsWritten();
};

void TypedViewsTest::EveryViewDrawsEveryType_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QList<int>>("boxes");      // the boxes with a curve
    QTest::addColumn<QList<int>>("rearSlots");  // the boxes with a rear port curve
    using core::Quantity;
    const QList<int> all{1, 2, 3, 4};
    for (Quantity q :
         {Quantity::Phase, Quantity::GroupDelay, Quantity::Excursion, Quantity::ImpedanceMagnitude,
          Quantity::ImpedancePhase, Quantity::Spl, Quantity::MaxSpl}) {
        QTest::newRow(qPrintable(graph::QuantityTitle(q))) << q << all << QList<int>();
    }
    QTest::newRow("port air speed: no port in the radiator box")
        << Quantity::PortAirSpeed << QList<int>{1, 3, 4} << QList<int>{4};
    QTest::newRow("radiator excursion: the radiator box only")
        << Quantity::RadiatorExcursion << QList<int>{2} << QList<int>();
    QTest::newRow("rear port air speed: the sixth order only")
        << Quantity::RearPortAirSpeed << QList<int>{4} << QList<int>();
}

void TypedViewsTest::EveryViewDrawsEveryType() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QList<int>, boxes);
    QFETCH(QList<int>, rearSlots);
    const core::DesignState state = Typed();
    const core::DriverDetails details = testing::ExampleDetails();
    const graph::QuantityView view = View(quantity, state);
    QVERIFY2(view.message.isEmpty(), qPrintable(view.message));
    const double port = core::PortDiameterMillimetres(state.PortDiameterText);
    const std::vector<double>& at = core::ViewFrequencies();
    for (int slot = 1; slot <= 6; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        QCOMPARE(!view.values[index].empty(), boxes.contains(slot));
        QCOMPARE(!view.rearValues[index].empty(), rearSlots.contains(slot));
        // The curves are the core's quantities, inside the axis.
        for (std::size_t j = 0; j < view.values[index].size(); j += 11) {
            QCOMPARE(view.values[index][j],
                     *core::QuantityAt(quantity, state, details, slot, at[j], port));
            QVERIFY(view.values[index][j] >= view.axis.bottom &&
                    view.values[index][j] <= view.axis.top);
        }
        for (std::size_t j = 0; j < view.rearValues[index].size(); j += 11) {
            QCOMPARE(view.rearValues[index][j], *core::QuantityAt(core::Quantity::RearPortAirSpeed,
                                                                  state, details, slot, at[j]));
            QVERIFY(view.rearValues[index][j] <= view.axis.top);
        }
    }
    // Each coloured box draws in its colour (box 1 is black, as the grid).
    const QImage picture = Picture(view);
    for (int slot = 2; slot <= 4; ++slot) {
        const int pixels = CountColour(picture, graph::SlotColour(slot).rgb());
        QVERIFY2((pixels > 50) == boxes.contains(slot), qPrintable(QString::number(pixels)));
    }
    // The level responses of all four boxes, whatever the view.
    for (int slot = 1; slot <= 4; ++slot) {
        QVERIFY(view.captions.Caption(slot)->find("Hz") != std::string::npos);
    }
}

void TypedViewsTest::RadiatorExcursionDrawsEachXmax_data() {
    QTest::addColumn<float>("otherXmax");  // box 3's radiator; 0: box 3 is no radiator box
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<double>>("levels");
    QTest::newRow("one radiator box") << 0.0f << QStringList{"Xmax 15 mm"} << QList<double>{15};
    QTest::newRow("two with the same Xmax")
        << 15.0f << QStringList{"Xmax 15 mm"} << QList<double>{15};
    QTest::newRow("two Xmax, each with its box")
        << 8.0f << QStringList{"Xmax 8 mm (Box 3)", "Xmax 15 mm (Box 2)"} << QList<double>{8, 15};
}

void TypedViewsTest::RadiatorExcursionDrawsEachXmax() {
    QFETCH(float, otherXmax);
    QFETCH(QStringList, captions);
    QFETCH(QList<double>, levels);
    core::DesignState state = Typed();
    if (otherXmax > 0.0f) {
        state.Vb(3) = 50.0f;
        state.fb(3) = 28.0f;
        state.TypeOf(3).type = core::EnclosureType::PassiveRadiator;
        state.TypeOf(3).radiator = ExampleRadiator();
        state.TypeOf(3).radiator.Xmax = otherXmax;
    }
    const graph::QuantityView view = View(core::Quantity::RadiatorExcursion, state);
    QCOMPARE(QString::fromStdString(view.axis.title), QString("Radiator excursion at 2.83 V"));
    QCOMPARE(QString::fromStdString(view.axis.labels[0]), QString("mm"));
    QStringList found;
    QList<double> at;
    for (const core::AxisLimit& limit : core::AxisLimits(view.axis)) {
        found << QString::fromStdString(limit.caption);
        at << limit.line.value;
        QVERIFY(limit.line.mirrored);
        QVERIFY(limit.line.value < view.axis.top);
    }
    QCOMPARE(found, captions);
    QCOMPARE(at, levels);
    // Each line drawn across the frame at its level.
    const QList<int> rows = LimitRows(Picture(view));
    for (double level : levels) {
        const int expected = static_cast<int>(std::floor(core::AxisY(view.axis, level) / 15.0));
        QVERIFY2(
            rows.contains(expected) || rows.contains(expected - 1) || rows.contains(expected + 1),
            qPrintable(QStringLiteral("no line at %1 mm").arg(level)));
    }
    // The cone's Xmax is not the radiator's: no line at 6 mm.
    const int cone = static_cast<int>(std::floor(core::AxisY(view.axis, 6.0) / 15.0));
    QVERIFY(!rows.contains(cone));
}

void TypedViewsTest::LimitCaptionsStandApart() {
    // Two lines 0.5 mm apart: the second caption stands left of the first, not on it.
    core::LevelAxis axis = core::AxisFor(
        core::Quantity::RadiatorExcursion, std::make_pair(0.0, 12.0), testing::ExampleDetails(),
        {{{15.0, true}, "Xmax 15 mm (Box 2)"}, {{15.5, true}, "Xmax 15.5 mm (Box 3)"}});
    QVERIFY(axis.limit && axis.moreLimits.size() == 1);
    const std::vector<QRectF> boxes = graph::LimitCaptionBoxes(
        axis, 180.0, [](const QString& text) { return static_cast<double>(text.size()) * 100.0; });
    QCOMPARE(boxes.size(), std::size_t(2));
    QVERIFY(!boxes[0].intersects(boxes[1]));
    QCOMPARE(boxes[0].right(), core::FrameWidth - 120.0);
    QVERIFY(boxes[1].right() < boxes[0].left());
    // Far apart, both stand at the right end.
    axis = core::AxisFor(
        core::Quantity::RadiatorExcursion, std::make_pair(0.0, 12.0), testing::ExampleDetails(),
        {{{5.0, true}, "Xmax 5 mm (Box 2)"}, {{15.0, true}, "Xmax 15 mm (Box 3)"}});
    const std::vector<QRectF> apart = graph::LimitCaptionBoxes(
        axis, 180.0, [](const QString& text) { return static_cast<double>(text.size()) * 100.0; });
    QCOMPARE(apart[0].right(), apart[1].right());
}

void TypedViewsTest::RearPortIsASecondDashedCurve() {
    const core::DesignState state = Charting(Typed(), {4});
    graph::QuantityView view = View(core::Quantity::PortAirSpeed, state);
    QCOMPARE(QString::fromStdString(view.axis.title),
             QString("Port air speed at 2.83 V, 50.8 mm port; rear port 60 mm dashed"));
    QVERIFY(!view.values[3].empty() && !view.rearValues[3].empty());
    // The axis holds both curves and the 17 m/s line.
    for (const std::vector<double>* values : {&view.values[3], &view.rearValues[3]}) {
        for (double v : *values) {
            QVERIFY(v >= view.axis.bottom && v <= view.axis.top);
        }
    }
    QCOMPARE(view.axis.limit->value, core::PortAirSpeedLimit);
    // The rear curve alone, dashed, against the same values drawn solid.
    const QRgb magenta = graph::SlotColour(4).rgb();
    const int both = CountColour(Picture(view), magenta);
    graph::QuantityView rearOnly = view;
    rearOnly.values[3].clear();
    const int dashed = CountColour(Picture(rearOnly), magenta);
    graph::QuantityView solid = rearOnly;
    solid.values[3] = solid.rearValues[3];
    solid.rearValues[3].clear();
    const int drawnSolid = CountColour(Picture(solid), magenta);
    QVERIFY2(dashed > drawnSolid / 3 && dashed < drawnSolid * 9 / 10,
             qPrintable(QStringLiteral("dashed %1, solid %2").arg(dashed).arg(drawnSolid)));
    QVERIFY(both > dashed);

    // Several sixth-order boxes with their own rear ports name each.
    core::DesignState two = Typed();
    two.TypeOf(3) = two.TypeOf(4);
    two.TypeOf(3).rearPortDiameter = 75.0f;
    two.fb(3) = 70.0f;
    QCOMPARE(QString::fromStdString(View(core::Quantity::PortAirSpeed, two).axis.title),
             QString("Port air speed at 2.83 V, 50.8 mm port; rear ports dashed (Box 3 75 mm, "
                     "Box 4 60 mm)"));
}

void TypedViewsTest::RearPortWithoutADiameterIsNamed() {
    core::DesignState state = Typed();
    state.TypeOf(4).rearPortDiameter = 0.0f;
    const graph::QuantityView view = View(core::Quantity::PortAirSpeed, state);
    QVERIFY(view.message.isEmpty());
    QCOMPARE(QString::fromStdString(view.axis.title),
             QString("Port air speed at 2.83 V, 50.8 mm port; Box 4: no rear port diameter"));
    QVERIFY(!view.values[3].empty());
    QVERIFY(view.rearValues[3].empty());
}

void TypedViewsTest::MaxSplNamesTheRadiatorsXmax() {
    const core::DriverDetails details = testing::ExampleDetails();
    QCOMPARE(QString::fromStdString(View(core::Quantity::MaxSpl, Typed()).axis.title),
             QString("Maximum SPL (Pe 100 W, Xmax 6 mm, radiator Xmax 15 mm)"));
    QVERIFY(graph::ChartsRadiatorBox(Typed(), graph::ChartFlags::FromState(Typed())));
    // Without the radiator box charted, the title and the drive are the classic ones.
    const core::DesignState others = Charting(Typed(), {1, 3, 4});
    QCOMPARE(QString::fromStdString(View(core::Quantity::MaxSpl, others).axis.title),
             QString("Maximum SPL (Pe 100 W, Xmax 6 mm)"));
    QVERIFY(!graph::ChartsRadiatorBox(others, graph::ChartFlags::FromState(others)));
    QCOMPARE(QString::fromStdString(core::ViewDriveText(core::Quantity::MaxSpl, details, true)),
             QString("24.9 V (Pe 100 W into Re 6.2 \u03A9), lower where the cone or a radiator "
                     "reaches Xmax"));
    QCOMPARE(core::ViewDriveText(core::Quantity::MaxSpl, details, false),
             core::ViewDriveText(core::Quantity::MaxSpl, details));
    // A radiator of small Xmax limits the level near the tuning, below the cone's limit.
    const std::vector<double>& at = core::ViewFrequencies();
    core::DesignState small = Typed();
    small.TypeOf(2).radiator.Xmax = 2.0f;
    core::DesignState unlimited = Typed();
    unlimited.TypeOf(2).radiator.Xmax = 1000.0f;
    bool lower = false;
    for (std::size_t j = 0; j < at.size(); j += 5) {
        const double limited = *core::MaxSplDb(small, details, 2, at[j]);
        const double free = *core::MaxSplDb(unlimited, details, 2, at[j]);
        QVERIFY(limited <= free + 1e-9);
        lower = lower || limited < free - 0.5;
    }
    QVERIFY(lower);
}

void TypedViewsTest::CanvasSaysWhatTheBoxesLack_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QList<int>>("charted");
    QTest::addColumn<int>("change");  // 1: box 1 closed, 2: box 4 without a rear port diameter
    QTest::addColumn<QString>("message");
    using core::Quantity;
    QTest::newRow("radiator excursion of a vented box")
        << Quantity::RadiatorExcursion << QList<int>{1} << 0 << "Box 1 has no passive radiator";
    QTest::newRow("radiator excursion of three other boxes")
        << Quantity::RadiatorExcursion << QList<int>{1, 3, 4} << 0
        << "Boxes 1, 3 and 4 have no passive radiator";
    QTest::newRow("radiator excursion with a radiator box")
        << Quantity::RadiatorExcursion << QList<int>{1, 2} << 0 << "";
    QTest::newRow("radiator excursion without details")
        << Quantity::RadiatorExcursion << QList<int>{2} << 3
        << "Radiator excursion needs Re, Bl and Sd";
    QTest::newRow("port air speed of a radiator box")
        << Quantity::PortAirSpeed << QList<int>{2} << 0 << "Box 2 has passive radiators, no port";
    QTest::newRow("port air speed of a closed and a radiator box")
        << Quantity::PortAirSpeed << QList<int>{1, 2} << 1
        << "Box 1 is a closed box; Box 2 has passive radiators, no port";
    QTest::newRow("port air speed of a closed box: as it always was")
        << Quantity::PortAirSpeed << QList<int>{1} << 1
        << "Port air speed: no vented box is charted";
    QTest::newRow("port air speed of a radiator box beside a vented one")
        << Quantity::PortAirSpeed << QList<int>{1, 2} << 0 << "";
    QTest::newRow("port air speed of bandpass boxes")
        << Quantity::PortAirSpeed << QList<int>{3, 4} << 0 << "";
    QTest::newRow("rear port air speed of boxes without one")
        << Quantity::RearPortAirSpeed << QList<int>{1, 3} << 0 << "Boxes 1 and 3 have no rear port";
    QTest::newRow("rear port air speed without its diameter")
        << Quantity::RearPortAirSpeed << QList<int>{4} << 2 << "Box 4 has no rear port diameter";
    QTest::newRow("rear port air speed: both lacks")
        << Quantity::RearPortAirSpeed << QList<int>{1, 4} << 2
        << "Box 1 has no rear port; Box 4 has no rear port diameter";
}

void TypedViewsTest::CanvasSaysWhatTheBoxesLack() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QList<int>, charted);
    QFETCH(int, change);
    QFETCH(QString, message);
    core::DesignState state = Typed();
    core::DriverDetails details = testing::ExampleDetails();
    if (change == 1) {
        state.fb(1) = 0.0f;
    } else if (change == 2) {
        state.TypeOf(4).rearPortDiameter = 0.0f;
    } else if (change == 3) {
        details = core::DriverDetails{};
    }
    for (int slot = 1; slot <= 6; ++slot) {
        state.BoxShown(slot) = charted.contains(slot) ? 1 : 0;
    }
    const graph::QuantityView view = View(quantity, state, details);
    QCOMPARE(view.message, message);
    bool curves = false;
    for (const std::vector<double>& values : view.values) {
        curves = curves || !values.empty();
    }
    // A message stands instead of the curves.
    QCOMPARE(curves, message.isEmpty());
}

void TypedViewsTest::BandpassPeakAboveTheTopIsWritten() {
    // A fourth-order box tuned high: a gain of about +12 dB, above the +9 dB top.
    core::DesignState state = Charting(Typed(), {1, 3});
    state.fb(3) = 120.0f;
    const graph::QuantityView view = View(core::Quantity::Level, state);
    QCOMPARE(view.peaks.size(), std::size_t(1));
    const graph::PeakAboveTop& peak = view.peaks.front();
    QCOMPARE(peak.slot, 3);
    QVERIFY2(peak.db > 11.5 && peak.db < 13.0, qPrintable(QString::number(peak.db)));
    QVERIFY(peak.hz > 110.0 && peak.hz < 140.0);
    QCOMPARE(graph::PeakText(peak),
             QStringLiteral("peak +") + QString::number(peak.db, 'f', 1) + QStringLiteral(" dB"));
    // The designer's drawing and the view's are the same picture, with the note in blue
    // in the top row above the peak.
    const QImage classic = ClassicPicture(state);
    QVERIFY(classic == Picture(view));
    const int x = static_cast<int>(core::XOfFrequency(peak.hz) / 15.0);
    const QRect top(x - 60, 0, 120, 25);
    QVERIFY(CountColour(classic, graph::SlotColour(3).rgb(), top) > 20);
    // Without it, the same picture as a design whose box 3 is tuned to stay below the top.
    QVERIFY(View(core::Quantity::Level, Typed()).peaks.empty());
    // A closed or vented box above the top keeps the classic picture: no note.
    core::DesignState classicPeak = testing::ExampleDesign();
    classicPeak.Qts = 2.5f;
    QVERIFY(!graph::PeakAboveTopOf(classicPeak, 2));
    QVERIFY(View(core::Quantity::Level, classicPeak).peaks.empty());
}

QTEST_MAIN(TypedViewsTest)
#include "typed_views_test.moc"
