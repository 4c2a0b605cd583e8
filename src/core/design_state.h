// The one record of the design: driver parameters, the six box slots, the port
// calculator's choice and the file bookkeeping. Slots are numbered 1 to 6
// everywhere: 1-4 are the user's boxes, 5 is Keele's alignment, 6 Dovan's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/box_model.h"

namespace vantor::core {

inline constexpr const char* ProductName = "Vantor";
inline constexpr const char* ProductVersion = "2.0 for Windows";
inline constexpr const char* UntitledName = "Untitled";

inline constexpr int FirstSlot = 1;
inline constexpr int LastUserSlot = 4;
inline constexpr int KeeleBox = 5;
inline constexpr int DovanBox = 6;
inline constexpr int LastSlot = 6;

struct DesignState {
    // Driver parameters (Hz, none, litres).
    float fs = 0.0f;
    float Qts = 0.0f;
    float Vas = 0.0f;

    // Box slots, 1-based; an index outside 1..6 throws std::out_of_range.
    float& Vb(int slot) { return vbSlots.at(Index(slot)); }
    float Vb(int slot) const { return vbSlots.at(Index(slot)); }
    float& fb(int slot) { return fbSlots.at(Index(slot)); }
    float fb(int slot) const { return fbSlots.at(Index(slot)); }
    std::int16_t& BoxShown(int slot) { return shownSlots.at(Index(slot)); }
    std::int16_t BoxShown(int slot) const { return shownSlots.at(Index(slot)); }

    // The driver and a slot's box as the model takes them (box_model.h): fb 0 is a
    // closed box.
    core::Driver DriverValues() const { return {fs, Qts, Vas}; }
    Box BoxIn(int slot) const { return BoxOf(Vb(slot), fb(slot)); }

    // Port calculator: user box 1-4, anything else means none chosen.
    std::int16_t PortBox = 0;
    std::string PortDiameterText;

    // File bookkeeping.
    std::string CurrentFileName;
    std::string SelectedFileName;
    bool FileDialogCancelled = false;
    bool DataChanged = false;

    // Focus count of the designer's volume fields since the designer last opened.
    std::int16_t VbFocusCount = 0;

    // Line break between the lines of multi-line messages and labels.
    std::string LineBreak;

    // Storage behind the slot lookups; callers use Vb(i), fb(i), BoxShown(i).
    std::array<float, 6> vbSlots{};
    std::array<float, 6> fbSlots{};
    std::array<std::int16_t, 6> shownSlots{};

private:
    static std::size_t Index(int slot) {
        // Unsigned arithmetic: index 0, negatives and even INT_MIN become huge values,
        // which at() refuses (slot - 1 in int would overflow for INT_MIN).
        return static_cast<std::size_t>(slot) - 1u;
    }
};

// The line break value: carriage return and line feed.
inline constexpr const char* LineBreakText = "\r\n";

// True when the port choice names a user box.
inline bool IsUserSlot(int slot) {
    return slot >= FirstSlot && slot <= LastUserSlot;
}

// Counts one focus of a volume field; the count stops at its maximum instead of wrapping.
void CountVbFocus(DesignState& state);

// The design-state part of File > New: driver parameters, all six slots and the port
// choice back to zero, the file name to "Untitled". DataChanged is cleared.
// Leaves ProductName, ProductVersion, LineBreak and SelectedFileName alone.
void ResetForNewSpeaker(DesignState& state);

}  // namespace vantor::core
