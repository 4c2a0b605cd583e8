// Several drivers in one box and the amplifier, each checked against an independent
// picture of the same system: n identical drivers sharing a box of Vb are n copies of
// one driver in a box of Vb/n (with 1/n of the port's area and of the radiators), whose
// pressures add and whose impedances combine as the wiring says.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/design_state.h"
#include "core/quantities.h"
#include "core/response.h"
#include "core/system.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

constexpr double PortMm = 80.0;

double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// The worked driver: box 1 vented 54.2 l at 29.2 Hz, box 2 closed 50 l, box 3 a radiator
// box of 50 l at 28 Hz with two radiators, box 4 a sixth-order bandpass box.
DesignState Boxes(float share) {
    DesignState state = testing::ExampleDriver();
    state.Vb(1) = 54.2f * share;
    state.fb(1) = 29.2f;
    state.Vb(2) = 50.0f * share;
    state.Vb(3) = 50.0f * share;
    state.fb(3) = 28.0f;
    state.TypeOf(3).type = EnclosureType::PassiveRadiator;
    state.TypeOf(3).radiator = {350.0f, 100.0f, 18.0f, 6.0f, 15.0f, share < 1.0f ? 1 : 2};
    state.Vb(4) = 30.0f * share;
    state.fb(4) = 70.0f;
    state.TypeOf(4).type = EnclosureType::Bandpass6;
    state.TypeOf(4).front = 20.0f * share;
    state.TypeOf(4).rearFb = 35.0f;
    state.TypeOf(4).rearPortDiameter = 60.0f * std::sqrt(share);
    for (int slot = 1; slot <= 4; ++slot) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

struct Case {
    Wiring wiring;
    int drivers;
};

class Drivers : public ::testing::TestWithParam<Case> {};

TEST_P(Drivers, AreCopiesOfOneDriverInItsShareOfTheBox) {
    const auto [wiring, n] = GetParam();
    DesignState many = Boxes(1.0f);
    many.system.drivers = n;
    many.system.wiring = wiring;
    // Two radiators in the box of two drivers: one each in the halves.
    if (n != 2) {
        many.TypeOf(3).radiator.count = 1;
    }
    const DesignState one = Boxes(1.0f / static_cast<float>(n));
    DriverDetails details = testing::ExampleDetails();
    details.Volts = 10.0;
    DriverDetails each = details;
    // Each driver takes the amplifier's voltage in parallel, 1/n of it in series.
    each.Volts = wiring == Wiring::Parallel ? 10.0 : 10.0 / n;
    const double nd = n;
    for (int slot = 1; slot <= 4; ++slot) {
        if (slot == 3 && n != 2) {
            continue;  // the radiators do not divide into the shares
        }
        for (double f = 11.0; f < 500.0; f *= 1.31) {
            const auto at = [&](Quantity q, const DesignState& s, const DriverDetails& d,
                                double port) { return *QuantityAt(q, s, d, slot, f, port); };
            const std::string where = "box " + std::to_string(slot) + " at " + std::to_string(f);
            EXPECT_NEAR(at(Quantity::Level, many, details, PortMm),
                        at(Quantity::Level, one, each, PortMm), 2e-4)
                << where;
            EXPECT_NEAR(at(Quantity::Phase, many, details, PortMm),
                        at(Quantity::Phase, one, each, PortMm), 1e-6)
                << where;
            EXPECT_NEAR(at(Quantity::Excursion, many, details, PortMm),
                        at(Quantity::Excursion, one, each, PortMm), 1e-9)
                << where;
            EXPECT_NEAR(at(Quantity::Spl, many, details, PortMm),
                        at(Quantity::Spl, one, each, PortMm) + Db(nd), 2e-4)
                << where;
            const double z = at(Quantity::ImpedanceMagnitude, one, each, PortMm);
            EXPECT_NEAR(at(Quantity::ImpedanceMagnitude, many, details, PortMm),
                        wiring == Wiring::Parallel ? z / nd : z * nd, 1e-6 * z)
                << where;
            if (slot != 2 && slot != 3) {
                // The same air speed through 1/n of the port's area.
                EXPECT_NEAR(at(Quantity::PortAirSpeed, many, details, PortMm),
                            at(Quantity::PortAirSpeed, one, each, PortMm / std::sqrt(nd)), 1e-6)
                    << where;
            }
            if (slot == 4) {
                EXPECT_NEAR(at(Quantity::RearPortAirSpeed, many, details, PortMm),
                            at(Quantity::RearPortAirSpeed, one, each, PortMm), 1e-6)
                    << where;
            }
            if (slot == 3) {
                EXPECT_NEAR(at(Quantity::RadiatorExcursion, many, details, PortMm),
                            at(Quantity::RadiatorExcursion, one, each, PortMm), 1e-9)
                    << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wirings, Drivers,
                         ::testing::Values(Case{Wiring::Parallel, 2}, Case{Wiring::Series, 2},
                                           Case{Wiring::Parallel, 4}, Case{Wiring::Series, 8}));

TEST(Drivers, OneDriverIsTodaysDesignBitForBit) {
    const DesignState today = testing::ExampleDesign();
    DesignState series = today;
    series.system.wiring = Wiring::Series;  // one driver: the wiring does not matter
    const DriverDetails details = testing::ExampleDetails();
    for (Quantity q : AllQuantities) {
        for (double f : {15.0, 29.2, 100.0}) {
            EXPECT_EQ(QuantityAt(q, today, details, 1, f, PortMm),
                      QuantityAt(q, series, details, 1, f, PortMm));
        }
    }
}

TEST(Drivers, TheAlignmentsAndTheResponseTakeTheCombinedDriver) {
    DesignState two = testing::ExampleDesign();
    two.system.drivers = 2;
    EXPECT_EQ(two.DriverValues(), (Driver{30.0f, 0.4f, 100.0f}));
    EXPECT_EQ(two.SingleDriver(), (Driver{30.0f, 0.4f, 50.0f}));
    DesignState halved = testing::ExampleDesign();
    halved.Vb(1) = 27.1f;
    const auto a = EvaluateBox(two, 1, true);
    const auto b = EvaluateBox(halved, 1, true);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->f3, b->f3, 1e-3);
}

TEST(Amplifier, AWattDriveIsTheVoltageOfThatPowerInTheLoad) {
    const DriverDetails details = testing::ExampleDetails();  // Re 6.2
    struct Row {
        int drivers;
        Wiring wiring;
        double load;
        double driverVolts;
    };
    const Row rows[] = {{1, Wiring::Parallel, 6.2, std::sqrt(100.0 * 6.2)},
                        {2, Wiring::Parallel, 3.1, std::sqrt(100.0 * 3.1)},
                        {2, Wiring::Series, 12.4, std::sqrt(100.0 * 12.4) / 2.0},
                        {4, Wiring::Series, 24.8, std::sqrt(100.0 * 24.8) / 4.0}};
    for (const Row& row : rows) {
        SystemSettings system;
        system.drivers = row.drivers;
        system.wiring = row.wiring;
        system.watts = 100.0;
        EXPECT_DOUBLE_EQ(LoadResistance(system, 6.2), row.load);
        EXPECT_NEAR(*DriverVolts(system, details), row.driverVolts, 1e-12);
        // The power the load takes is the power asked for.
        const double v = *AmplifierVolts(system, details);
        EXPECT_NEAR(v * v / row.load, 100.0, 1e-9);
    }
    SystemSettings noRe;
    noRe.watts = 100.0;
    EXPECT_FALSE(AmplifierVolts(noRe, DriverDetails{}));
    EXPECT_EQ(*AmplifierVolts(SystemSettings{}, DriverDetails{}), DefaultDriveVolts);
}

TEST(Amplifier, ItsLimitBoundsTheMaximumSpl) {
    DesignState state = testing::ExampleDesign();
    const DriverDetails details = testing::ExampleDetails();  // Pe 100 W into 6.2 ohms
    const double free = *MaxSplDb(state, details, 1, 60.0);
    // A limit above what Pe allows changes nothing; one below it caps the level at the
    // SPL of that voltage.
    state.system.ampVolts = 100.0;
    EXPECT_DOUBLE_EQ(*MaxSplDb(state, details, 1, 60.0), free);
    state.system.ampVolts = 10.0;
    const double spl = *SplDb(state, details, 1, 60.0);  // at 2.83 V
    EXPECT_NEAR(*MaxSplDb(state, details, 1, 60.0), spl + Db(10.0 / 2.83), 1e-9);
    state.system.ampVolts.reset();
    state.system.ampWatts = 10.0;  // √(10·6.2) V
    EXPECT_NEAR(*MaxSplDb(state, details, 1, 60.0), spl + Db(std::sqrt(62.0) / 2.83), 1e-9);
    // The radiator and bandpass boxes' maximum SPL too.
    DesignState typed = Boxes(1.0f);
    typed.system.ampVolts = 5.0;
    for (int slot = 3; slot <= 4; ++slot) {
        EXPECT_NEAR(*MaxSplDb(typed, details, slot, 60.0),
                    *SplDb(typed, details, slot, 60.0) + Db(5.0 / 2.83), 1e-9);
    }
}

TEST(System, RefusedSettingsNameTheField) {
    struct Row {
        SystemSettings system;
        std::optional<SystemField> refused;
    };
    const auto with = [](auto change) {
        SystemSettings s;
        change(s);
        return s;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {SystemSettings{}, std::nullopt},
        {with([](SystemSettings& s) { s.drivers = 8; }), std::nullopt},
        {with([](SystemSettings& s) { s.drivers = 0; }), SystemField::Drivers},
        {with([](SystemSettings& s) { s.drivers = 9; }), SystemField::Drivers},
        {with([](SystemSettings& s) { s.watts = 0.0; }), SystemField::Watts},
        {with([nan](SystemSettings& s) { s.watts = nan; }), SystemField::Watts},
        {with([](SystemSettings& s) { s.watts = 1e6; }), SystemField::Watts},
        {with([](SystemSettings& s) { s.ampVolts = -1.0; }), SystemField::AmpVolts},
        {with([](SystemSettings& s) { s.ampWatts = HUGE_VAL; }), SystemField::AmpWatts},
    };
    for (const Row& row : rows) {
        const auto refusal = CheckSystem(row.system);
        ASSERT_EQ(refusal.has_value(), row.refused.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->field, *row.refused);
            EXPECT_NE(refusal->message.find(SystemFieldName(*row.refused)), std::string::npos)
                << refusal->message;
        }
    }
    // A refused setting leaves the driven quantities without values, never NaN.
    DesignState state = testing::ExampleDesign();
    state.system.drivers = 0;
    EXPECT_FALSE(SplDb(state, testing::ExampleDetails(), 1, 50.0));
    EXPECT_TRUE(LevelDb(state, 1, 50.0));
}

}  // namespace
}  // namespace vantor::core
