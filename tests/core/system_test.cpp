// Several drivers in one box and the amplifier, each checked against an independent
// picture of the same system: n identical drivers sharing a box of Vb are n copies of
// one driver in a box of Vb/n (with 1/n of the port's area and of the radiators), whose
// pressures add and whose impedances combine as the wiring says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/design_state.h"
#include "core/filters.h"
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

namespace vantor::core {
namespace {

Filter HighPass(int order, double hz) {
    Filter filter;
    filter.type = FilterType::ButterworthHighPass;
    filter.order = order;
    filter.hz = hz;
    return filter;
}

// The chain acts on the drive voltage: every quantity but the impedance moves by its
// response at that frequency, computed here from the chain alone.
TEST(FilterChainInTheDesign, EveryQuantityButTheImpedanceTakesTheChain) {
    const DesignState plain = Boxes(1.0f);
    DesignState filtered = plain;
    filtered.system.filters.filters = {HighPass(4, 20.0),
                                       Filter{FilterType::Peaking, 2, 40.0, 2.0, -3.0, 0.0, 0.0}};
    const DriverDetails details = testing::ExampleDetails();
    for (int slot = 1; slot <= 4; ++slot) {
        for (double f = 11.0; f < 500.0; f *= 1.37) {
            const FilterResponse h = ChainResponse(filtered.system.filters, f);
            const double gain = std::abs(h.h);
            const auto at = [&](Quantity q, const DesignState& s) {
                return QuantityAt(q, s, details, slot, f, PortMm);
            };
            const std::string where = "box " + std::to_string(slot) + " at " + std::to_string(f);
            EXPECT_NEAR(*at(Quantity::Level, filtered), *at(Quantity::Level, plain) + Db(gain),
                        1e-9)
                << where;
            EXPECT_NEAR(*at(Quantity::Spl, filtered), *at(Quantity::Spl, plain) + Db(gain), 1e-9)
                << where;
            const double phase = *at(Quantity::Phase, plain) + std::arg(h.h) * 180.0 / M_PI;
            EXPECT_NEAR(std::remainder(*at(Quantity::Phase, filtered) - phase, 360.0), 0.0, 1e-9)
                << where;
            EXPECT_NEAR(*at(Quantity::GroupDelay, filtered),
                        *at(Quantity::GroupDelay, plain) + h.groupDelay * 1000.0, 1e-9)
                << where;
            EXPECT_NEAR(*at(Quantity::Excursion, filtered), *at(Quantity::Excursion, plain) * gain,
                        1e-12)
                << where;
            EXPECT_EQ(at(Quantity::ImpedanceMagnitude, filtered),
                      at(Quantity::ImpedanceMagnitude, plain))
                << where;
            // The limits at the drivers themselves do not move with the chain.
            EXPECT_NEAR(*at(Quantity::MaxSpl, filtered), *at(Quantity::MaxSpl, plain), 1e-9)
                << where;
        }
    }
    // The alignments' slots are not filtered.
    filtered.Vb(5) = 40.0f;
    filtered.fb(5) = 30.0f;
    DesignState keele = filtered;
    keele.system.filters = {};
    EXPECT_EQ(QuantityAt(Quantity::Level, filtered, details, 5, 25.0),
              QuantityAt(Quantity::Level, keele, details, 5, 25.0));
}

// The amplifier's limit is at the chain's input: a high-pass lowers the level the
// amplifier can reach below its corner, while the drivers' own limits stay.
TEST(FilterChainInTheDesign, TheAmplifiersLimitIsBeforeTheChain) {
    DesignState state = testing::ExampleDesign();
    state.system.ampVolts = 10.0;
    const DriverDetails details = testing::ExampleDetails();  // Pe 100 W, Re 6.2, Xmax 6
    DesignState filtered = state;
    filtered.system.filters.filters = {HighPass(4, 20.0)};
    bool ampBinds = false;
    for (double f = 11.0; f < 200.0; f *= 1.23) {
        const double gain = std::abs(ChainResponse(filtered.system.filters, f).h);
        const double spl = *SplDb(state, details, 1, f);  // at 2.83 V, without the chain
        const double thermal = spl + 10.0 * std::log10(100.0 * 6.2 / (2.83 * 2.83));
        const double xmax = spl + Db(6.0 / *ExcursionMm(state, details, 1, f));
        const double amp = spl + Db(10.0 / 2.83) + Db(gain);
        ampBinds = ampBinds || amp < std::min(thermal, xmax);
        EXPECT_NEAR(*MaxSplDb(filtered, details, 1, f), std::min({thermal, xmax, amp}), 1e-9) << f;
    }
    EXPECT_TRUE(ampBinds);
}

// The designer's response curve and f3 include the chain; the sweep's level curve is the
// response's samples; switching the chain off gives today's response bit for bit.
TEST(FilterChainInTheDesign, TheResponseAndItsF3IncludeTheChain) {
    DesignState state = testing::ExampleDesign();
    const auto plain = EvaluateBox(state, 1, true);
    state.system.filters.filters = {HighPass(4, 25.0)};
    const auto filtered = EvaluateBox(state, 1, true);
    ASSERT_TRUE(plain && filtered);
    for (std::size_t i = 0; i < plain->samples.size(); ++i) {
        const double f = plain->samples[i].f;
        EXPECT_NEAR(filtered->samples[i].L,
                    plain->samples[i].L + Db(std::abs(ChainResponse(state.system.filters, f).h)),
                    1e-4);
        EXPECT_EQ(ResponseLevel(state, 1, plain->samples[i].f), filtered->samples[i].L);
    }
    EXPECT_GT(filtered->f3, plain->f3);
    const BoxQuantities sweep =
        SweepQuantities(state, testing::ExampleDetails(), 1, true, EveryQuantity(), PortMm);
    for (std::size_t i = 0; i < filtered->samples.size(); ++i) {
        EXPECT_EQ(sweep.Curve(Quantity::Level).values[i],
                  static_cast<double>(filtered->samples[i].L));
    }
    state.system.filters.on = false;
    const auto off = EvaluateBox(state, 1, true);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->f3, plain->f3);
    for (std::size_t i = 0; i < plain->samples.size(); ++i) {
        EXPECT_EQ(off->samples[i].L, plain->samples[i].L);
    }
}

// The sweep gives QuantityAt's values bit for bit with a chain too, for every type.
TEST(FilterChainInTheDesign, SweepsAgreeWithQuantityAt) {
    DesignState state = Boxes(1.0f);
    state.system.filters.filters = {HighPass(3, 18.0),
                                    Filter{FilterType::LowShelf, 2, 50.0, 0.7, 4.0, 0.0, 0.0}};
    state.system.ampWatts = 50.0;
    const DriverDetails details = testing::ExampleDetails();
    for (int slot = 1; slot <= 4; ++slot) {
        const BoxQuantities sweep =
            SweepQuantities(state, details, slot, true, EveryQuantity(), PortMm);
        for (Quantity q : AllQuantities) {
            const QuantityCurve& curve = sweep.Curve(q);
            if (q == Quantity::Level || curve.availability != Availability::Available) {
                continue;
            }
            for (std::size_t i = 0; i < curve.values.size(); i += 7) {
                EXPECT_EQ(curve.values[i],
                          *QuantityAt(q, state, details, slot, SweepFrequencies()[i], PortMm))
                    << "box " << slot << " quantity " << QuantityIndex(q);
            }
        }
    }
}

}  // namespace
}  // namespace vantor::core
