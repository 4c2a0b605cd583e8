// The designs the tests and benchmarks work with: the worked driver (fs 30 Hz, Qts 0.4,
// Vas 50 l), its worked design (a 54.2 l box tuned to 29.2 Hz and a 50 l sealed box) and
// driver details, and a design of six charted boxes for the curve passes.
#pragma once

#include "core/alignment.h"
#include "core/design_state.h"
#include "core/driver_details.h"

namespace vantor::testing {

// A driver of the given fs (Hz), Qts and Vas (litres), no boxes.
inline core::DesignState Driver(float fs, float qts, float vas) {
    core::DesignState state;
    state.fs = fs;
    state.Qts = qts;
    state.Vas = vas;
    return state;
}

// The worked driver alone: fs 30 Hz, Qts 0.4, Vas 50 l, no boxes.
inline core::DesignState ExampleDriver() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    return state;
}

// The worked design: the vented box 1 (54.2 l tuned to 29.2 Hz) and the sealed box 2
// (50 l), both charted, with the 2" port.
inline core::DesignState ExampleDesign() {
    core::DesignState state = ExampleDriver();
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.Vb(2) = 50.0f;
    state.fb(2) = 0.0f;
    state.BoxShown(1) = 1;
    state.BoxShown(2) = 1;
    state.PortDiameterText = "50.8 mm, 2'";
    return state;
}

// The worked driver's details (no drive level: 2.83 V).
inline core::DriverDetails ExampleDetails() {
    core::DriverDetails details;
    details.Re = 6.2;
    details.Le = 0.5;
    details.Bl = 9.5;
    details.Sd = 214.0;
    details.Xmax = 6.0;
    details.Pe = 100.0;
    details.Qes = 0.45;
    return details;
}

// A larger driver's details, every one given but the drive level.
inline core::DriverDetails LargeDriverDetails() {
    core::DriverDetails details;
    details.Re = 6.4;
    details.Le = 1.2;
    details.Bl = 10.0;
    details.Sd = 500.0;
    details.Xmax = 6.0;
    details.Pe = 100.0;
    details.Qes = 0.45;
    return details;
}

// The worked driver with Vas 100 l in four user boxes (50 l sealed, 54.2 l at 29.2 Hz,
// 100 l at 25 Hz and 25 l tuned to `lastFb`) and both alignments, all six charted.
inline core::DesignState SixChartedBoxes(float lastFb) {
    core::DesignState state = ExampleDriver();
    state.Vas = 100.0f;
    const float boxes[4][2] = {{50.0f, 0.0f}, {54.2f, 29.2f}, {100.0f, 25.0f}, {25.0f, lastFb}};
    for (int slot = 1; slot <= core::LastUserSlot; ++slot) {
        state.Vb(slot) = boxes[slot - 1][0];
        state.fb(slot) = boxes[slot - 1][1];
    }
    core::ComputeAlignments(state);
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

}  // namespace vantor::testing
