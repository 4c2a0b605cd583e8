// The design's enclosure types through the quantities: the box a slot holds, which
// quantities each type has, and the maximum SPL against its three limits computed from
// the other quantities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "core/box_types.h"
#include "core/design_state.h"
#include "core/port.h"
#include "core/quantities.h"
#include "core/response.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

constexpr double PortMm = 50.8;

PassiveRadiator ExampleRadiator() {
    return PassiveRadiator{350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1};
}

// The worked driver with box 1 vented (54.2 l at 29.2 Hz), box 2 a radiator box (50 l
// tuned to 28 Hz), box 3 a fourth-order bandpass box (rear 30 l, front 20 l at 55 Hz) and
// box 4 a sixth-order one (rear 30 l at 35 Hz, front 20 l at 70 Hz, rear port 60 mm).
DesignState TypedDesign() {
    DesignState state = testing::ExampleDriver();
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.Vb(2) = 50.0f;
    state.fb(2) = 28.0f;
    state.TypeOf(2).type = EnclosureType::PassiveRadiator;
    state.TypeOf(2).radiator = ExampleRadiator();
    state.Vb(3) = 30.0f;
    state.fb(3) = 55.0f;
    state.TypeOf(3).type = EnclosureType::Bandpass4;
    state.TypeOf(3).front = 20.0f;
    state.Vb(4) = 30.0f;
    state.fb(4) = 70.0f;
    state.TypeOf(4).type = EnclosureType::Bandpass6;
    state.TypeOf(4).front = 20.0f;
    state.TypeOf(4).rearFb = 35.0f;
    state.TypeOf(4).rearPortDiameter = 60.0f;
    for (int slot = FirstSlot; slot <= LastUserSlot; ++slot) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

TEST(EnclosureTypes, EachSlotHoldsTheBoxOfItsType) {
    DesignState state = TypedDesign();
    EXPECT_TRUE(std::holds_alternative<VentedBox>(state.BoxIn(1)));
    const Box box2 = state.BoxIn(2);
    const auto* radiator = std::get_if<PassiveRadiatorBox>(&box2);
    ASSERT_NE(radiator, nullptr);
    // The added mass is the one that gives the panel's tuning.
    EXPECT_NEAR(RadiatorTuningHz(*radiator), 28.0, 1e-4);
    EXPECT_NEAR(*RadiatorMassOf(state, 2), radiator->addedMass, 1e-3);
    EXPECT_EQ(std::get<Bandpass4Box>(state.BoxIn(3)), (Bandpass4Box{30.0f, 20.0f, 55.0f}));
    EXPECT_EQ(std::get<Bandpass6Box>(state.BoxIn(4)), (Bandpass6Box{30.0f, 35.0f, 20.0f, 70.0f}));
    EXPECT_FALSE(RadiatorMassOf(state, 1));

    // Slots 5 and 6 are the alignments' vented boxes, whatever the user boxes are.
    state.Vb(5) = 40.0f;
    state.fb(5) = 30.0f;
    EXPECT_EQ(state.EnclosureOf(5), EnclosureType::Standard);
    EXPECT_TRUE(std::holds_alternative<VentedBox>(state.BoxIn(5)));
    EXPECT_THROW(state.TypeOf(5), std::out_of_range);

    // The settings of another type stay while the box is of today's kind.
    state.TypeOf(2).type = EnclosureType::Standard;
    EXPECT_TRUE(std::holds_alternative<VentedBox>(state.BoxIn(2)));
    EXPECT_EQ(state.TypeOf(2).radiator, ExampleRadiator());

    ResetForNewSpeaker(state);
    for (int slot = FirstSlot; slot <= LastUserSlot; ++slot) {
        EXPECT_EQ(state.TypeOf(slot), BoxTypeSettings{}) << slot;
    }
}

TEST(EnclosureTypes, AnUnreachableTuningLeavesTheRadiatorBoxUncharted) {
    DesignState state = TypedDesign();
    state.fb(2) = 40.0f;  // above the highest tuning, 31.2 Hz
    EXPECT_FALSE(RadiatorMassOf(state, 2));
    EXPECT_FALSE(IsSlotCharted(state, 2, true));
    EXPECT_FALSE(EvaluateBox(state, 2, true));
    EXPECT_EQ(QuantityAvailability(Quantity::Level, state, testing::ExampleDetails(), 2),
              Availability::SlotNotComputable);
    // A bandpass box without its front chamber is not charted either.
    state.TypeOf(3).front = 0.0f;
    EXPECT_FALSE(IsSlotCharted(state, 3, true));
}

TEST(EnclosureTypes, QuantitiesEachTypeHas) {
    const DesignState state = TypedDesign();
    const DriverDetails details = testing::ExampleDetails();
    struct Row {
        Quantity q;
        Availability vented, radiator, bandpass4, bandpass6;
    };
    using A = Availability;
    const Row rows[] = {
        {Quantity::Level, A::Available, A::Available, A::Available, A::Available},
        {Quantity::Excursion, A::Available, A::Available, A::Available, A::Available},
        {Quantity::PortAirSpeed, A::Available, A::NotVented, A::Available, A::Available},
        {Quantity::RadiatorExcursion, A::NoRadiator, A::Available, A::NoRadiator, A::NoRadiator},
        {Quantity::RearPortAirSpeed, A::NoRearPort, A::NoRearPort, A::NoRearPort, A::Available},
        {Quantity::ImpedanceMagnitude, A::Available, A::Available, A::Available, A::Available},
        {Quantity::MaxSpl, A::Available, A::Available, A::Available, A::Available},
    };
    for (const Row& row : rows) {
        const A expected[] = {row.vented, row.radiator, row.bandpass4, row.bandpass6};
        for (int slot = 1; slot <= 4; ++slot) {
            EXPECT_EQ(QuantityAvailability(row.q, state, details, slot, PortMm), expected[slot - 1])
                << "quantity " << QuantityIndex(row.q) << ", box " << slot;
        }
    }
    DesignState noRearPort = state;
    noRearPort.TypeOf(4).rearPortDiameter = 0.0f;
    EXPECT_EQ(QuantityAvailability(Quantity::RearPortAirSpeed, noRearPort, details, 4, PortMm),
              Availability::NoRearPortDiameter);
    EXPECT_EQ(RadiatorXmaxMm(state, 2), 15.0);
    EXPECT_FALSE(RadiatorXmaxMm(state, 1));
}

// The maximum SPL at each frequency is the lowest of three levels that follow from the
// other quantities: the SPL at the drive raised to the power Pe, and raised until the
// driver's cone, and a radiator box's radiator, reach their Xmax.
TEST(EnclosureTypes, MaxSplIsTheLowestOfItsLimits) {
    // A radiator of short throw, so that its Xmax binds near the tuning (with the example
    // radiator's 15 mm the driver's cone always reaches its Xmax first).
    DesignState state = TypedDesign();
    state.TypeOf(2).radiator.Xmax = 2.0f;
    const DriverDetails details = testing::ExampleDetails();
    const double volts = details.DriveVolts();
    const double thermalGain = 10.0 * std::log10(*details.Pe * *details.Re / (volts * volts));
    bool radiatorLimits = false;
    for (int slot = 2; slot <= 4; ++slot) {
        for (double f = 12.0; f < 400.0; f *= 1.19) {
            const double spl = *QuantityAt(Quantity::Spl, state, details, slot, f);
            const double excursion = *QuantityAt(Quantity::Excursion, state, details, slot, f);
            double expected =
                std::min(spl + thermalGain, spl + 20.0 * std::log10(*details.Xmax / excursion));
            if (slot == 2) {
                const double radiator =
                    *QuantityAt(Quantity::RadiatorExcursion, state, details, slot, f);
                const double limited = spl + 20.0 * std::log10(2.0 / radiator);
                radiatorLimits = radiatorLimits || limited < expected;
                expected = std::min(expected, limited);
            }
            EXPECT_NEAR(*QuantityAt(Quantity::MaxSpl, state, details, slot, f), expected, 1e-9)
                << "box " << slot << " at " << f << " Hz";
        }
    }
    // The radiator's Xmax is the binding limit somewhere.
    EXPECT_TRUE(radiatorLimits);
}

// The sweep, the many-frequency form and the extremes give QuantityAt's values bit for
// bit for every type, and the level curve is the response's.
TEST(EnclosureTypes, SweepsAndExtremesAgreeWithQuantityAt) {
    const DesignState state = TypedDesign();
    const DriverDetails details = testing::ExampleDetails();
    const std::vector<double> frequencies(SweepFrequencies().begin(), SweepFrequencies().end());
    for (int slot = 2; slot <= 4; ++slot) {
        const BoxQuantities sweep =
            SweepQuantities(state, details, slot, true, EveryQuantity(), PortMm);
        ASSERT_TRUE(sweep.response);
        for (Quantity q : AllQuantities) {
            const QuantityCurve& curve = sweep.Curve(q);
            const std::vector<std::optional<double>> each =
                QuantityAtEach(q, state, details, slot, frequencies, PortMm);
            if (curve.availability != Availability::Available) {
                EXPECT_EQ(curve.availability,
                          QuantityAvailability(q, state, details, slot, PortMm));
                continue;
            }
            ASSERT_EQ(curve.values.size(), frequencies.size());
            for (std::size_t i = 0; i < frequencies.size(); ++i) {
                if (q == Quantity::Level) {
                    EXPECT_EQ(curve.values[i], static_cast<double>(sweep.response->samples[i].L));
                    EXPECT_NEAR(curve.values[i], *each[i], 1e-4);
                    continue;
                }
                const std::optional<double> one =
                    QuantityAt(q, state, details, slot, frequencies[i], PortMm);
                ASSERT_TRUE(one && each[i]) << QuantityIndex(q);
                EXPECT_EQ(curve.values[i], *one);
                EXPECT_EQ(*each[i], *one);
            }
            for (bool highest : {true, false}) {
                const std::optional<QuantityExtreme> extreme =
                    ExtremeOf(q, highest, state, details, slot, frequencies, PortMm);
                ASSERT_TRUE(extreme);
                double best = *each[0];
                for (const std::optional<double>& value : each) {
                    best = highest ? std::max(best, *value) : std::min(best, *value);
                }
                EXPECT_EQ(extreme->value, best);
            }
        }
    }
}

TEST(EnclosureTypes, NoValueAtAbsurdFrequencies) {
    const DesignState state = TypedDesign();
    const DriverDetails details = testing::ExampleDetails();
    for (int slot = 2; slot <= 4; ++slot) {
        for (double f : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
            for (Quantity q : AllQuantities) {
                EXPECT_FALSE(QuantityAt(q, state, details, slot, f, PortMm));
            }
        }
    }
}

}  // namespace
}  // namespace vantor::core

namespace vantor::core {
namespace {

// The port calculator tunes the chamber the port is in: the front chamber of a bandpass
// box, with the same length as a vented box of that volume and tuning; a radiator box
// has no port.
TEST(EnclosureTypes, ThePortTunesTheFrontChamber) {
    DesignState state = TypedDesign();
    DesignState vented = testing::ExampleDriver();
    vented.Vb(3) = 20.0f;
    vented.fb(3) = 55.0f;
    const PortTexts bandpass = PortCalculation(state, "50.8 mm, 2'", 3);
    EXPECT_EQ(bandpass.repeatData, " 20 Ltrs, 55 Hz");
    EXPECT_EQ(bandpass.portLengthText, PortCalculation(vented, "50.8 mm, 2'", 3).portLengthText);
    EXPECT_FALSE(bandpass.portLengthText.empty());
    EXPECT_TRUE(PortCalculation(state, "50.8 mm, 2'", 2).portLengthText.empty());
    EXPECT_EQ(PortCalculation(state, "50.8 mm, 2'", 2).repeatData, " PR box: no port");
    EXPECT_FALSE(PortChamberOf(state, 2));
    EXPECT_EQ(PortChamberOf(state, 4)->litres, 20.0f);
    EXPECT_EQ(PortChamberOf(state, 1)->litres, 54.2f);
}

}  // namespace
}  // namespace vantor::core

namespace vantor::core {
namespace {

// A mass typed sets the tuning to 0.01 Hz, as the panel and the file keep it: the mass
// read back from that tuning is within the rounding of the tuning of the one typed, and
// the tuning never leaves the radiators' reach.
TEST(EnclosureTypes, AMassSetsTheTuningAsTheFileKeepsIt) {
    const PassiveRadiator radiator = ExampleRadiator();
    const double highest = RadiatorHighestTuningHz(radiator, 50.0);
    for (double grams : {0.0, 0.01, 5.0, 20.0, 32.07, 250.0}) {
        const float fb = RadiatorPanelTuning(radiator, 50.0, grams);
        EXPECT_NEAR(fb * 100.0, std::round(fb * 100.0), 1e-3) << grams;
        EXPECT_LE(fb, highest) << grams;
        // Half a hundredth, or a whole one where rounding up would pass the highest.
        EXPECT_NEAR(fb, RadiatorTuningHz(radiator, 50.0, grams), 0.0101) << grams;
        const auto back = RadiatorAddedMassFor(radiator, 50.0, fb).grams;
        ASSERT_TRUE(back) << grams;
        EXPECT_NEAR(*back, grams, 0.2 + 0.002 * grams) << grams;
    }
}

}  // namespace
}  // namespace vantor::core
