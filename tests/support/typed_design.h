// A design of the worked driver with one box of each enclosure type, for the tests of
// the views, the printed page and the exports of radiator and bandpass boxes.
#pragma once

#include "core/design_state.h"
#include "support/example_design.h"

namespace vantor::testing {

// The radiator of the example radiator box: Sd 350 cm², Vas 100 l, fs 18 Hz, Qms 6, Xmax
// 15 mm, one of it.
inline core::PassiveRadiator ExampleRadiator() {
    return core::PassiveRadiator{350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1};
}

// The worked design's driver and 2" port with one box of each type, all four charted:
// box 1 vented (54.2 l at 29.2 Hz), box 2 a passive radiator box (50 l net at 28 Hz: 32.1 g
// added), box 3 a fourth-order bandpass box (rear 30 l, front 20 l at 55 Hz), box 4 a
// sixth-order one (rear 30 l at 35 Hz with a 60 mm rear port, front 20 l at 70 Hz).
inline core::DesignState ExampleTypedDesign() {
    core::DesignState state = ExampleDesign();
    state.Vb(2) = 50.0f;
    state.fb(2) = 28.0f;
    state.TypeOf(2).type = core::EnclosureType::PassiveRadiator;
    state.TypeOf(2).radiator = ExampleRadiator();
    state.Vb(3) = 30.0f;
    state.fb(3) = 55.0f;
    state.TypeOf(3).type = core::EnclosureType::Bandpass4;
    state.TypeOf(3).front = 20.0f;
    state.Vb(4) = 30.0f;
    state.fb(4) = 70.0f;
    state.TypeOf(4).type = core::EnclosureType::Bandpass6;
    state.TypeOf(4).front = 20.0f;
    state.TypeOf(4).rearFb = 35.0f;
    state.TypeOf(4).rearPortDiameter = 60.0f;
    for (int slot = 1; slot <= core::LastUserSlot; ++slot) {
        state.BoxShown(slot) = 1;
    }
    return state;
}

}  // namespace vantor::testing
