// The one record of the design: driver parameters, the six box slots, the port
// calculator's choice and the file bookkeeping. Slots are numbered 1 to 6
// everywhere: 1-4 are the user's boxes, 5 is Keele's alignment, 6 Dovan's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/box_model.h"
#include "core/filters.h"

namespace vantor::core {

inline constexpr const char* ProductName = "Vantor";
inline constexpr const char* ProductVersion = "2.0 for Windows";
inline constexpr const char* UntitledName = "Untitled";

inline constexpr int FirstSlot = 1;
inline constexpr int LastUserSlot = 4;
inline constexpr int KeeleBox = 5;
inline constexpr int DovanBox = 6;
inline constexpr int LastSlot = 6;

// What a user box is beyond its volume and tuning. Standard is what the box panel
// alone says: closed at fb 0, vented above.
enum class EnclosureType : std::uint8_t { Standard, PassiveRadiator, Bandpass4, Bandpass6 };

// The settings of a user box's enclosure type. The panel's Vb and fb keep their meaning for every
// type: the net volume and the tuning of a radiator box; the rear chamber and the front
// chamber's tuning of a bandpass box. A radiator box's added mass is not kept: it
// follows from Vb, fb and the radiator (RadiatorAddedMassFor), so the panel's fb is the
// one figure of its tuning. Settings of another type than `type` are kept, so that
// switching a box's type back and forth loses nothing.
struct BoxTypeSettings {
    EnclosureType type = EnclosureType::Standard;
    PassiveRadiator radiator;       // PassiveRadiator
    float front = 0.0f;             // litres, Bandpass4 and Bandpass6
    float rearFb = 0.0f;            // Hz, Bandpass6
    float rearPortDiameter = 0.0f;  // mm, Bandpass6 (0: none given)

    bool operator==(const BoxTypeSettings&) const = default;
};

// The box of a volume, a tuning and the settings of an enclosure type. A radiator box whose tuning
// its radiators cannot reach is given the added mass -1 g, which CheckBox refuses, so
// that IsEvaluable refuses the box and no view draws it.
Box BoxOfSlot(float vb, float fb, const BoxTypeSettings& settings);

// How identical drivers sharing each box are connected to the amplifier.
enum class Wiring : std::uint8_t { Parallel, Series };
inline constexpr int MaxDrivers = 8;

// The system in front of the boxes: the number of identical drivers that share each
// box's chamber (Vb is the whole box) and their wiring, and the amplifier: its drive as a
// power into the wired load's Re (instead of the details' drive level in volts) and its
// limit, as a largest output voltage or a power into that Re, and the chain of filters in
// front of it. system.h computes with it.
struct SystemSettings {
    int drivers = 1;  // 1 to MaxDrivers
    Wiring wiring = Wiring::Parallel;
    std::optional<double> watts;     // W; without it the drive is the details' Volts
    std::optional<double> ampVolts;  // V RMS, the amplifier's largest output
    std::optional<double> ampWatts;  // W into the wired load's Re (when ampVolts is not given)
    // The filters and equalisation acting on the drive voltage of every user box, in
    // chain order (filters.h).
    FilterChain filters;

    bool operator==(const SystemSettings&) const = default;
};

// The spread between units of one driver model: a tolerance of ± percent, 0 to 50, on
// each of fs, Qts and Vas (tolerances.h computes with it). A tolerance not given, or 0,
// leaves that parameter at its nominal value in every unit.
struct DriverTolerances {
    std::optional<double> fs;   // %
    std::optional<double> qts;  // %
    std::optional<double> vas;  // %

    bool operator==(const DriverTolerances&) const = default;
};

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

    // The type of a user box (1-4) beyond its Vb and fb; an index outside 1..4 throws
    // std::out_of_range. Slots 5 and 6 are always vented.
    BoxTypeSettings& TypeOf(int slot) { return typeSlots.at(Index(slot)); }
    const BoxTypeSettings& TypeOf(int slot) const { return typeSlots.at(Index(slot)); }
    // The enclosure type of any slot: Standard for 5 and 6.
    EnclosureType EnclosureOf(int slot) const {
        return slot >= FirstSlot && slot <= LastUserSlot ? TypeOf(slot).type
                                                         : EnclosureType::Standard;
    }

    // The drivers and the amplifier in front of the boxes.
    SystemSettings system;
    // The spread of fs, Qts and Vas between units, drawn as a band around each curve.
    DriverTolerances tolerances;

    // The driver and a slot's box as the model takes them (box_model.h): a Standard box
    // with fb 0 is closed, otherwise vented; the other types take the slot's Vb and fb
    // with their settings (BoxOfSlot). n identical drivers sharing a box act as one
    // driver of the same fs and Qts with n times the Vas (each driver in Vb/n): the
    // combined driver, which the level response, the alignments and the optimiser take.
    core::Driver DriverValues() const {
        return {fs, Qts, system.drivers > 1 ? Vas * static_cast<float>(system.drivers) : Vas};
    }
    // The one driver's own figures.
    core::Driver SingleDriver() const { return {fs, Qts, Vas}; }
    Box BoxIn(int slot) const;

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
    std::array<BoxTypeSettings, 4> typeSlots{};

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

// The chamber a slot's port tunes: the whole box of a closed or vented slot, the front
// chamber of a bandpass box (whose rear port, in the sixth order, has its own diameter
// and is sized by no calculator); nothing for a radiator box, which has no port.
struct PortChamber {
    float litres = 0.0f;
    float fb = 0.0f;
};
std::optional<PortChamber> PortChamberOf(const DesignState& state, int slot);

// A box's type as a user names it: closed and vented are the Standard box without and
// with a tuning.
enum class BoxTypeChoice { Closed, Vented, PassiveRadiator, Bandpass4, Bandpass6 };
// The type of any slot of a design: a Standard user box is closed at fb 0 and vented
// otherwise; Keele's and Dovan's boxes are always vented.
BoxTypeChoice BoxTypeOf(const DesignState& state, int slot);

// The added mass in grams per radiator of a user slot's radiator box, or nothing when
// the slot is not one or its tuning cannot be reached.
std::optional<double> RadiatorMassOf(const DesignState& state, int slot);

// Counts one focus of a volume field; the count stops at its maximum instead of wrapping.
void CountVbFocus(DesignState& state);

// The design-state part of File > New: driver parameters, all six slots and the port
// choice back to zero, the tolerances to none, the file name to "Untitled". DataChanged is cleared.
// Leaves ProductName, ProductVersion, LineBreak and SelectedFileName alone.
void ResetForNewSpeaker(DesignState& state);

}  // namespace vantor::core
