#include "core/port_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/port.h"
#include "core/response.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

PortRequest Round(double litres, double fb, double diameter, int count = 1) {
    PortRequest r;
    r.boxLitres = litres;
    r.fbHz = fb;
    r.diameterMm = diameter;
    r.count = count;
    return r;
}

TEST(PortOptions, OneRoundPortIsThePortCalculator) {
    struct Row {
        float vb, fb;
        const char* diameter;
        double mm;
    };
    for (const Row& row :
         {Row{50, 40, "50.8", 50.8}, Row{50, 40, "76.2", 76.2}, Row{25, 50, "30", 30},
          Row{200, 80, "20", 20}, Row{10, 60, "25.4", 25.4}}) {
        DesignState state;
        state.Vb(1) = row.vb;
        state.fb(1) = row.fb;
        const PortDesign d = DesignPort(Round(row.vb, row.fb, row.mm));
        ASSERT_TRUE(d.error.empty());
        EXPECT_EQ("Pl = " + PatternDouble(d.lengthMm, "##0.#") + " mm",
                  PortCalculation(state, row.diameter, 1).portLengthText)
            << row.diameter;
        // The port calculator's formula written out: (r^2 c^2 / (4 pi F^2 V) - 1.46 r) in mm.
        const double r = row.mm / 2000.0;
        const double V = row.vb / 1000.0;
        const double calculator =
            (r * r * 344.0 * 344.0 / (4.0 * 3.14159 * row.fb * row.fb * V) - 1.46 * r) * 1000.0;
        EXPECT_NEAR(d.lengthMm, calculator, 1e-9);
    }
}

TEST(PortOptions, HandCalculations) {
    // Leff = c^2 n S / (4 pi^2 F^2 V), pipe resonance c / (2 Leff), c 344 m/s, pi 3.14159.
    struct Row {
        const char* name;
        PortRequest request;
        double effective, length, resonance;
        std::vector<std::string> notes;
    };
    PortRequest slot = Round(50, 40, 0);
    slot.shape = PortShape::Slot;
    slot.slotWidthMm = 100;
    slot.slotHeightMm = 25;
    // S = 2500 mm^2, Leff 93.6716 mm, equivalent radius sqrt(S / pi) = 28.2095 mm.
    PortRequest slotFlanged = slot;
    slotFlanged.ends = {true, true};  // 1.70 r = 47.956 mm
    PortRequest slotFree = slot;
    slotFree.ends = {false, false};  // 1.22 r = 34.416 mm
    const std::string below = "The pipe resonance of the port is below 4 x fb";
    const std::string within = "The pipe resonance of the port lies within 10 to 800 Hz";
    for (const Row& row : {
             // Two 50.8 mm ports: twice the area, twice the length of one: 2 x 75.942 mm.
             Row{"TwoRound", Round(50, 40, 50.8, 2), 151.88498, 114.80098, 1132.4359, {}},
             Row{"Slot", slot, 93.67159, 52.48574, 1836.2024, {}},
             Row{"SlotFlanged", slotFlanged, 93.67159, 45.71546, 1836.2024, {}},
             Row{"SlotFree", slotFree, 93.67159, 59.25601, 1836.2024, {}},
             // 200 l, 20 Hz, 100 mm: Leff 294.278 mm, resonance 584.5 Hz, within the graph.
             Row{"LongPort", Round(200, 20, 100), 294.27774, 221.27774, 584.48186, {within}},
             // 20 l, 30 Hz, 150 mm: Leff 2.943 m, resonance 58.4 Hz, below 4 x 30 Hz.
             Row{"OrganPipe",
                 Round(20, 30, 150),
                 2942.77738,
                 2833.27738,
                 58.448186,
                 {below, within}},
             Row{"TooNarrow",
                 Round(200, 80, 20),
                 0.735694,
                 -13.864306,
                 233792.7,
                 {"The port is too narrow for this box and tuning: choose a wider port"}},
         }) {
        const PortDesign d = DesignPort(row.request);
        ASSERT_TRUE(d.error.empty()) << row.name;
        EXPECT_NEAR(d.effectiveLengthMm, row.effective, 1e-4) << row.name;
        EXPECT_NEAR(d.lengthMm, row.length, 1e-4) << row.name;
        EXPECT_NEAR(d.pipeResonanceHz, row.resonance, 0.1) << row.name;
        EXPECT_EQ(d.notes, row.notes) << row.name;
        EXPECT_EQ(d.tooNarrow, row.length < 0) << row.name;
    }
    EXPECT_NEAR(DesignPort(slot).radiusMm, 28.20949, 1e-5);
    EXPECT_NEAR(DesignPort(slot).areaMm2, 2500.0, 1e-9);
}

TEST(PortOptions, ANegativeLengthIsAPortTooNarrow) {
    // L = c^2 S / (4 pi^2 f^2 V) - 1.46 r with S = pi r^2 is 0 at r0 = 1.46 (4 pi f^2 V)
    // / c^2 (mixed ends): below it the end corrections alone are longer than the air
    // column, and only a wider port has a length to cut.
    for (const auto& [litres, hz] : {std::pair{200.0, 80.0}, std::pair{20.0, 60.0}}) {
        const double r0 = 1.46 * 4.0 * 3.14159 * hz * hz * (litres / 1000.0) / (344.0 * 344.0);
        const double d0 = 2000.0 * r0;
        EXPECT_NEAR(DesignPort(Round(litres, hz, d0)).lengthMm, 0.0, 1e-9) << litres;
        for (double factor : {0.1, 0.5, 0.9, 1.1, 2.0, 5.0}) {
            const PortDesign port = DesignPort(Round(litres, hz, factor * d0));
            EXPECT_EQ(port.tooNarrow, factor < 1.0) << litres << " l, " << factor;
            EXPECT_EQ(port.lengthMm < 0.0, factor < 1.0);
        }
    }
}

TEST(PortOptions, Validation) {
    struct Bad {
        PortRequest request;
        const char* error;
    };
    PortRequest slot = Round(50, 40, 0);
    slot.shape = PortShape::Slot;
    slot.slotWidthMm = 100;
    PortRequest noWidth = slot;
    noWidth.slotWidthMm = 0;
    noWidth.slotHeightMm = 20;
    for (const Bad& b : {
             Bad{Round(0, 40, 50), "Box volume must be greater than 0"},
             Bad{Round(50, 0, 50), "Tuning must be greater than 0"},
             Bad{Round(50, 40, 0), "Port diameter must be greater than 0"},
             Bad{Round(50, 40, 50, 0), "Number of ports must be 1 or more"},
             Bad{noWidth, "Slot width must be greater than 0"},
             Bad{slot, "Slot height must be greater than 0"},
         }) {
        EXPECT_EQ(DesignPort(b.request).error, b.error);
    }
}

// The worked design: fs 30 Hz, Qts 0.4, Vas 50 l in 54.2 l tuned to 29.2 Hz (box 1).
DesignState Worked() {
    DesignState state = vantor::testing::ExampleDriver();
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.Vb(2) = 20.0f;
    state.fb(2) = 50.0f;
    state.Vb(3) = 120.0f;
    state.fb(3) = 22.0f;
    return state;
}

DriverDetails WorkedDetails(double volts = 2.83) {
    DriverDetails details;
    details.Re = 6.2;
    details.Bl = 9.5;
    details.Sd = 214.0;
    details.Qes = 0.45;
    details.Volts = volts;
    return details;
}

// The peak air speed through one port of diameter d, from a dense scan of 8001
// frequencies from 10 to 800 Hz (no refinement): independent of the search.
double ScannedPeak(const DesignState& state, const DriverDetails& details, int slot, double d) {
    double peak = 0.0;
    for (int i = 0; i <= 8000; ++i) {
        const double f = 10.0 * std::pow(80.0, i / 8000.0);
        peak = std::max(peak, PortAirSpeed(state, details, slot, f, d).value());
    }
    return peak;
}

TEST(PortAirSpeedDiameter, ClosedFormAgreesWithBisection) {
    struct Row {
        int slot, count;
        double volts;
    };
    const DesignState state = Worked();
    for (const Row& row : {Row{1, 1, 2.83}, Row{1, 3, 2.83}, Row{2, 1, 10.0}, Row{3, 2, 5.0}}) {
        SCOPED_TRACE(row.slot * 100 + row.count);
        const DriverDetails details = WorkedDetails(row.volts);
        const AirSpeedDiameter found = DiameterForAirSpeed(state, details, row.slot, row.count);
        ASSERT_TRUE(found.Found());
        // n ports of d carry the flow of one port of d·√n.
        const double single = found.diameterMm * std::sqrt(row.count);
        // Bisect for the one-port diameter whose scanned peak speed is 17 m/s.
        double lo = 1.0;
        double hi = 2000.0;
        for (int i = 0; i < 45; ++i) {
            const double mid = std::sqrt(lo * hi);
            (ScannedPeak(state, details, row.slot, mid) > PortAirSpeedLimit ? lo : hi) = mid;
        }
        EXPECT_NEAR(single, lo, lo * 1e-5);
        // At the result the speed is 17 m/s at the peak and not above it on the sweep.
        EXPECT_NEAR(PortAirSpeed(state, details, row.slot, found.peakHz, single).value(), 17.0,
                    1e-9);
        for (float f : SweepFrequencies()) {
            EXPECT_LE(PortAirSpeed(state, details, row.slot, f, single).value(), 17.0 + 1e-9);
        }
        // The peak lies near fb, and the volume velocity is the speed times the area.
        EXPECT_NEAR(found.peakHz, state.fb(row.slot), 0.25 * state.fb(row.slot));
        EXPECT_NEAR(found.peakVolumeVelocity,
                    17.0 * row.count * 3.141592653589793 * std::pow(found.diameterMm / 2000, 2),
                    1e-12);
        // The port of that diameter for the box.
        const PortDesign port =
            DesignPort(Round(state.Vb(row.slot), state.fb(row.slot), found.diameterMm, row.count));
        EXPECT_EQ(found.port.lengthMm, port.lengthMm);
        EXPECT_EQ(found.port.notes, port.notes);
    }
}

TEST(PortAirSpeedDiameter, ScalesWithCountAndDriveLevel) {
    const DesignState state = Worked();
    const double one = DiameterForAirSpeed(state, WorkedDetails(), 1, 1).diameterMm;
    // d = √(4·U/(π·n·v)): d ∝ 1/√n, and U ∝ V gives d ∝ √V; a lower limit widens it.
    for (int n : {2, 4, 9}) {
        EXPECT_NEAR(DiameterForAirSpeed(state, WorkedDetails(), 1, n).diameterMm,
                    one / std::sqrt(n), one * 1e-9);
    }
    for (double volts : {1.0, 8.0, 20.0}) {
        EXPECT_NEAR(DiameterForAirSpeed(state, WorkedDetails(volts), 1, 1).diameterMm,
                    one * std::sqrt(volts / 2.83), one * 1e-9);
    }
    EXPECT_NEAR(DiameterForAirSpeed(state, WorkedDetails(), 1, 1, 8.5).diameterMm,
                one * std::sqrt(2.0), one * 1e-9);
    // Without Volts the drive level is 2.83 V.
    DriverDetails noVolts = WorkedDetails();
    noVolts.Volts.reset();
    EXPECT_EQ(DiameterForAirSpeed(state, noVolts, 1, 1).diameterMm, one);
}

TEST(PortAirSpeedDiameter, SizedAtTheDriveThatReachesPe) {
    // The worked design at Pe 100 W into Re 6.2 ohms: sqrt(620) = 24.9 V, against the
    // drive level's 2.83 V (about 1.3 W).
    const DesignState state = Worked();
    const DriverDetails details = vantor::testing::ExampleDetails();
    const AirSpeedDiameter full = DiameterForAirSpeed(state, details, 1);
    ASSERT_TRUE(full.Found());
    EXPECT_TRUE(full.atPe);
    EXPECT_DOUBLE_EQ(full.driveVolts, std::sqrt(100.0 * 6.2));
    EXPECT_EQ(full.driveLevelVolts, 2.83);
    EXPECT_NEAR(full.diameterMm, 102.0, 1.0);
    EXPECT_NEAR(full.driveLevelDiameterMm, 34.0, 1.0);
    // The same as sizing at that drive level without Pe, by the air speed itself.
    DriverDetails atPe = details;
    atPe.Pe.reset();
    atPe.Volts = std::sqrt(100.0 * 6.2);
    const AirSpeedDiameter same = DiameterForAirSpeed(state, atPe, 1);
    EXPECT_NEAR(full.diameterMm, same.diameterMm, 1e-9 * same.diameterMm);
    EXPECT_NEAR(full.port.lengthMm, same.port.lengthMm, 1e-6);
    // The drive level's figure beside it is the diameter without Pe.
    DriverDetails noPe = details;
    noPe.Pe.reset();
    const AirSpeedDiameter level = DiameterForAirSpeed(state, noPe, 1);
    EXPECT_FALSE(level.atPe);
    EXPECT_EQ(level.driveVolts, 2.83);
    EXPECT_EQ(full.driveLevelDiameterMm, level.diameterMm);
    EXPECT_EQ(full.driveLevelPort.lengthMm, level.port.lengthMm);
    EXPECT_EQ(level.driveLevelDiameterMm, level.diameterMm);
    EXPECT_TRUE(full.Buildable());
}

TEST(PortAirSpeedDiameter, APortTooNarrowToBuild) {
    // 200 l tuned to 80 Hz needs a round port of about 400 mm before its length to cut
    // is positive; the 17 m/s port at Pe is far narrower.
    DesignState state = Worked();
    state.Vb(2) = 200.0f;
    state.fb(2) = 80.0f;
    const AirSpeedDiameter found = DiameterForAirSpeed(state, vantor::testing::ExampleDetails(), 2);
    ASSERT_TRUE(found.Found());
    EXPECT_LT(found.port.lengthMm, 0.0);
    EXPECT_FALSE(found.Buildable());
}

TEST(PortAirSpeedDiameter, BoxOfARequest) {
    const DesignState state = Worked();
    PortRequest request = Round(54.2, 29.2, 0, 2);
    request.shape = PortShape::Slot;  // the shape and size are not used
    request.ends = {true, true};
    const AirSpeedDiameter typed = DiameterForAirSpeed(state, WorkedDetails(), request);
    const AirSpeedDiameter box = DiameterForAirSpeed(state, WorkedDetails(), 1, 2);
    ASSERT_TRUE(typed.Found());
    EXPECT_EQ(typed.diameterMm, box.diameterMm);
    PortRequest round = Round(54.2, 29.2, typed.diameterMm, 2);
    round.ends = {true, true};
    EXPECT_EQ(typed.port.lengthMm, DesignPort(round).lengthMm);
    EXPECT_EQ(typed.port.endCorrectionMm, DesignPort(round).endCorrectionMm);
}

TEST(PortAirSpeedDiameter, WhyNot) {
    struct Row {
        const char* name;
        int slot;
        DriverDetails details;
        float vas;
        Availability availability;
        const char* problem;
    };
    DriverDetails onlyRe;
    onlyRe.Re = 6.2;
    DriverDetails negativeBl = WorkedDetails();
    negativeBl.Bl = -1.0;
    DesignState state = Worked();
    state.Vb(4) = 30.0f;  // sealed
    for (const Row& row : {
             Row{"none", 1, DriverDetails{}, 50.0f, Availability::MissingDetails,
                 "needs Re, Bl and Sd"},
             Row{"only Re", 1, onlyRe, 50.0f, Availability::MissingDetails, "needs Bl and Sd"},
             Row{"refused", 1, negativeBl, 50.0f, Availability::RefusedDetails,
                 "Bl must be greater than 0."},
             Row{"sealed", 4, WorkedDetails(), 50.0f, Availability::NotVented,
                 "needs a vented box"},
             Row{"no Vas", 1, WorkedDetails(), 0.0f, Availability::VasNotAboveZero,
                 "needs Vas above 0"},
         }) {
        SCOPED_TRACE(row.name);
        state.Vas = row.vas;
        const AirSpeedDiameter result = DiameterForAirSpeed(state, row.details, row.slot);
        EXPECT_FALSE(result.Found());
        EXPECT_EQ(result.availability, row.availability);
        EXPECT_EQ(AirSpeedDiameterProblem(result, row.details), row.problem);
        EXPECT_EQ(result.diameterMm, 0.0);
    }
    state.Vas = 50.0f;
    EXPECT_EQ(DiameterForAirSpeed(state, WorkedDetails(), 1, 0).availability,
              Availability::OutOfRange);
    EXPECT_EQ(AirSpeedDiameterProblem(DiameterForAirSpeed(state, WorkedDetails(), 1), {}), "");
}

}  // namespace
}  // namespace vantor::core
