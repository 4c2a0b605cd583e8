// The port calculator: length of a round port that tunes a user box to its fb.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/design_state.h"

namespace vantor::core {

inline constexpr double SpeedOfSound = 344.0;
inline constexpr double PortPi = 3.14159;
inline constexpr double EndCorrection = 1.46;

// The note on a negative length: the acoustic length grows with the port's area and the
// end correction only with its radius, so the port whose end corrections alone exceed
// the length the tuning needs is too narrow.
inline constexpr const char* PortTooNarrowNote =
    "The port is too narrow for this box and tuning: choose a wider port";

// The calculator's box line for a passive radiator box, which has no port to size.
inline constexpr const char* PassiveRadiatorPortText = " PR box: no port";

struct PortTexts {
    std::string repeatData;      // « 50 Ltrs, 40 Hz», or empty
    std::string portLengthText;  // «Pl = 38.9 mm», or empty
    std::string note;            // PortTooNarrowNote for a negative length, otherwise empty
};

// The two texts for a diameter text and the chosen box (1-4, anything else: none). The
// state is only read: storing the diameter text and marking the design changed is the
// caller's decision.
PortTexts PortCalculation(const DesignState& state, std::string_view diameterText, int chosenBox);

// The 18 diameters of the port-diameter list, in list order.
const std::array<const char*, 18>& PortDiameterList();

}  // namespace vantor::core
