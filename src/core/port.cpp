#include "core/port.h"

#include <cmath>

#include "core/number_text.h"

namespace vantor::core {

PortTexts PortCalculation(const DesignState& state, std::string_view diameterText, int chosenBox) {
    std::string_view diameter = diameterText;
    if (auto space = diameter.find(' '); space != std::string_view::npos) {
        diameter = diameter.substr(0, space);
    }
    const double r = LeadingNumber(diameter) / 2.0 / 1000.0;
    PortTexts texts;
    if (!IsUserSlot(chosenBox)) {
        return texts;
    }
    // The port tunes the front chamber of a bandpass box; a radiator box has none.
    const std::optional<PortChamber> chamber = PortChamberOf(state, chosenBox);
    if (!chamber) {
        texts.repeatData = PassiveRadiatorPortText;
        return texts;
    }
    const double V = static_cast<double>(chamber->litres) / 1000.0;
    const double F = chamber->fb;
    if (!(V > 0.0 && F > 0.0 && r > 0.0)) {
        return texts;
    }
    const double length =
        ((r * r * SpeedOfSound * SpeedOfSound) / (4.0 * PortPi * F * F * V) - EndCorrection * r) *
        1000.0;
    if (!std::isfinite(length)) {
        // Only a diameter or box far outside any real port gets here.
        return texts;
    }
    texts.repeatData = PlainDouble7(V * 1000.0, true) + " Ltrs," + PlainDouble7(F, true) + " Hz";
    texts.portLengthText = "Pl = " + PatternDouble(length, "##0.#") + " mm";
    if (length < 0.0) {
        texts.note = PortTooNarrowNote;
    }
    return texts;
}

const std::array<const char*, 18>& PortDiameterList() {
    static const std::array<const char*, 18> list = {
        "20 mm", "25.4 mm, 1'",   "30 mm",        "38.1 mm, 1.5'", "40 mm",  "50.8 mm, 2'",
        "60 mm", "63.5 mm, 2.5'", "70 mm",        "76.2 mm, 3'",   "80 mm",  "88.9 mm, 3.5'",
        "90 mm", "100 mm",        "101.6 mm, 4'", "127 mm, 5'",    "200 mm", "300 mm"};
    return list;
}

}  // namespace vantor::core
