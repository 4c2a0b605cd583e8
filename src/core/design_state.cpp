#include "core/design_state.h"

#include <limits>

namespace vantor::core {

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
    state.PortBox = 0;
    state.PortDiameterText.clear();
    state.DataChanged = false;
}

}  // namespace vantor::core
