#include "core/design_state.h"

#include <limits>

#include "core/box_types.h"

namespace vantor::core {

Box BoxOfSlot(float vb, float fb, const BoxTypeSettings& settings) {
    switch (settings.type) {
        case EnclosureType::Standard:
            break;
        case EnclosureType::PassiveRadiator: {
            const AddedMass mass = RadiatorAddedMassFor(settings.radiator, vb, fb);
            return PassiveRadiatorBox{vb, settings.radiator,
                                      mass.grams ? static_cast<float>(*mass.grams) : -1.0f};
        }
        case EnclosureType::Bandpass4:
            return Bandpass4Box{vb, settings.front, fb};
        case EnclosureType::Bandpass6:
            return Bandpass6Box{vb, settings.rearFb, settings.front, fb};
    }
    return BoxOf(vb, fb);
}

Box DesignState::BoxIn(int slot) const {
    if (slot >= FirstSlot && slot <= LastUserSlot) {
        return BoxOfSlot(Vb(slot), fb(slot), TypeOf(slot));
    }
    return BoxOf(Vb(slot), fb(slot));
}

BoxTypeChoice BoxTypeOf(const DesignState& state, int slot) {
    switch (state.EnclosureOf(slot)) {
        case EnclosureType::Standard:
            break;
        case EnclosureType::PassiveRadiator:
            return BoxTypeChoice::PassiveRadiator;
        case EnclosureType::Bandpass4:
            return BoxTypeChoice::Bandpass4;
        case EnclosureType::Bandpass6:
            return BoxTypeChoice::Bandpass6;
    }
    // Keele's and Dovan's boxes are vented alignments, computed or not; a user box is
    // what the model reads (BoxOf): closed only at fb 0.
    if (!IsUserSlot(slot)) {
        return BoxTypeChoice::Vented;
    }
    return state.fb(slot) == 0.0f ? BoxTypeChoice::Closed : BoxTypeChoice::Vented;
}

std::optional<PortChamber> PortChamberOf(const DesignState& state, int slot) {
    switch (state.EnclosureOf(slot)) {
        case EnclosureType::Standard:
            break;
        case EnclosureType::PassiveRadiator:
            return std::nullopt;
        case EnclosureType::Bandpass4:
        case EnclosureType::Bandpass6:
            return PortChamber{state.TypeOf(slot).front, state.fb(slot)};
    }
    return PortChamber{state.Vb(slot), state.fb(slot)};
}

std::optional<double> RadiatorMassOf(const DesignState& state, int slot) {
    if (state.EnclosureOf(slot) != EnclosureType::PassiveRadiator) {
        return std::nullopt;
    }
    return RadiatorAddedMassFor(state.TypeOf(slot).radiator, state.Vb(slot), state.fb(slot)).grams;
}

void CountVbFocus(DesignState& state) {
    if (state.VbFocusCount < std::numeric_limits<std::int16_t>::max()) {
        ++state.VbFocusCount;
    }
}

void ResetForNewSpeaker(DesignState& state) {
    state.CurrentFileName = UntitledName;
    state.fs = 0.0f;
    state.Qts = 0.0f;
    state.Vas = 0.0f;
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        state.Vb(slot) = 0.0f;
        state.fb(slot) = 0.0f;
        state.BoxShown(slot) = 0;
    }
    state.typeSlots = {};
    state.system = {};
    state.tolerances = {};
    state.PortBox = 0;
    state.PortDiameterText.clear();
    state.DataChanged = false;
}

}  // namespace vantor::core
