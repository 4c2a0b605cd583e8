// The views' titles and the printed page's drive line follow the system in front of the
// boxes: the drive in volts or watts, the drivers and their wiring, the amplifier's limit
// and the filters; one driver at a voltage reads as it always has.
#include <QTest>

#include "core/filters.h"
#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "graph/response_graph.h"
#include "support/example_design.h"

using namespace vantor;
using core::Quantity;

namespace {

struct Setup {
    int drivers = 1;
    core::Wiring wiring = core::Wiring::Parallel;
    std::optional<double> watts;
    std::optional<double> ampVolts;
    std::optional<double> ampWatts;
    bool chain = false;  // hp:4:20
};

core::SystemSettings SystemOf(const Setup& setup) {
    core::SystemSettings system;
    system.drivers = setup.drivers;
    system.wiring = setup.wiring;
    system.watts = setup.watts;
    system.ampVolts = setup.ampVolts;
    system.ampWatts = setup.ampWatts;
    if (setup.chain) {
        system.filters.filters = {*core::ParseFilter("hp:4:20").filter};
    }
    return system;
}

}  // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Quantity)

class SystemViewsTest : public QObject {
    Q_OBJECT

private slots:
    void TextsFollowTheSystem_data();
    void TextsFollowTheSystem();
    void OneDriverAtAVoltageReadsAsBefore();
};

void SystemViewsTest::TextsFollowTheSystem_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("drive");
    const Setup plain;
    Setup watts;
    watts.watts = 100.0;
    Setup parallel;
    parallel.drivers = 2;
    Setup series;
    series.drivers = 2;
    series.wiring = core::Wiring::Series;
    Setup seriesWatts = series;
    seriesWatts.watts = 100.0;
    Setup limited;
    limited.ampVolts = 40.0;
    Setup limitedWatts = parallel;
    limitedWatts.ampWatts = 400.0;
    Setup filtered;
    filtered.chain = true;
    Setup filteredPower = watts;
    filteredPower.chain = true;

    QTest::newRow("volts excursion") << plain << Quantity::Excursion << "Cone excursion at 2.83 V"
                                     << "2.83 V";
    QTest::newRow("watts excursion")
        << watts << Quantity::Excursion << "Cone excursion at 100 W (24.9 V)"
        << "100 W (24.9 V)";
    QTest::newRow("watts spl") << watts << Quantity::Spl << "SPL at 100 W (24.9 V), 1 m, half space"
                               << "100 W (24.9 V)";
    QTest::newRow("parallel excursion")
        << parallel << Quantity::Excursion << "Cone excursion, 2 drivers in parallel at 2.83 V"
        << "2.83 V, 2 drivers in parallel";
    QTest::newRow("series excursion")
        << series << Quantity::Excursion
        << "Cone excursion, 2 drivers in series at 2.83 V, 1.42 V each"
        << "2.83 V, 2 drivers in series, 1.42 V each";
    // 100 W into 2 × 6.2 Ω: 35.2 V from the amplifier, 17.6 V across each driver.
    QTest::newRow("series watts port")
        << seriesWatts << Quantity::PortAirSpeed
        << "Port air speed, 2 drivers in series at 100 W (35.2 V), 17.61 V each, 50.8 mm port"
        << "100 W (35.2 V), 2 drivers in series, 17.61 V each";
    QTest::newRow("parallel spl") << parallel << Quantity::Spl
                                  << "SPL, 2 drivers in parallel at 2.83 V, 1 m, half space"
                                  << "2.83 V, 2 drivers in parallel";
    QTest::newRow("limit max spl")
        << limited << Quantity::MaxSpl << "Maximum SPL (Pe 100 W, Xmax 6 mm, amplifier 40 V)"
        << "24.9 V (Pe 100 W into Re 6.2 Ω), lower where the cone reaches Xmax, or the "
           "amplifier's limit of 40 V";
    QTest::newRow("parallel limit max spl")
        << limitedWatts << Quantity::MaxSpl
        << "Maximum SPL, 2 drivers in parallel (Pe 100 W, Xmax 6 mm, amplifier 400 W)"
        << "24.9 V (Pe 100 W into Re 6.2 Ω of each of 2 drivers in parallel), lower where the "
           "cone reaches Xmax, or the amplifier's limit of 400 W";
    QTest::newRow("series max spl")
        << series << Quantity::MaxSpl << "Maximum SPL, 2 drivers in series (Pe 100 W, Xmax 6 mm)"
        << "49.8 V (Pe 100 W into Re 6.2 Ω of each of 2 drivers in series), lower where the "
           "cone reaches Xmax";
    // The canvas notes the chain; the titles leave it out, the printed drive line says it.
    QTest::newRow("filtered excursion")
        << filtered << Quantity::Excursion << "Cone excursion at 2.83 V"
        << "2.83 V, through the filters";
    QTest::newRow("filtered power max spl")
        << filteredPower << Quantity::MaxSpl << "Maximum SPL (Pe 100 W, Xmax 6 mm)"
        << "24.9 V (Pe 100 W into Re 6.2 Ω), lower where the cone reaches Xmax, through the "
           "filters";
    // The impedance is the wired load's: the title names it beside the driver's Re.
    QTest::newRow("impedance") << series << Quantity::ImpedanceMagnitude
                               << "Impedance (Re 6.2 Ω, Le 0.5 mH), 2 drivers in series, load Re "
                                  "12.4 Ω"
                               << "not used";
    QTest::newRow("phase") << filteredPower << Quantity::Phase << "Phase of the response"
                           << "not used";
}

void SystemViewsTest::TextsFollowTheSystem() {
    QFETCH(Setup, setup);
    QFETCH(Quantity, quantity);
    QFETCH(QString, title);
    QFETCH(QString, drive);
    core::DesignState state = testing::ExampleDesign();
    state.system = SystemOf(setup);
    core::DriverDetails details = testing::ExampleDetails();
    // The title as the canvas, the page and the pictures draw it.
    const graph::QuantityView view =
        graph::MakeQuantityView(quantity, state, details, graph::ChartFlags::FromState(state));
    QCOMPARE(QString::fromStdString(view.axis.title), title);
    QCOMPARE(QString::fromStdString(core::ViewDriveText(quantity, details, state.system, false)),
             drive);
    QVERIFY(!view.axis.title.empty() || quantity == Quantity::Level);
}

void SystemViewsTest::OneDriverAtAVoltageReadsAsBefore() {
    const core::DesignState state = testing::ExampleDesign();
    for (const bool withDetails : {true, false}) {
        core::DriverDetails details =
            withDetails ? testing::ExampleDetails() : core::DriverDetails{};
        details.Volts = withDetails ? std::optional<double>(4.0) : std::nullopt;
        for (const Quantity q : core::AllQuantities) {
            QCOMPARE(core::ViewTitle(q, details, state.system, 50.8),
                     core::ViewTitle(q, details, 50.8));
            for (const bool radiators : {false, true}) {
                QCOMPARE(core::ViewDriveText(q, details, state.system, radiators),
                         core::ViewDriveText(q, details, radiators));
            }
        }
    }
}

QTEST_MAIN(SystemViewsTest)
#include "system_views_test.moc"
