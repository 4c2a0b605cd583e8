// A driver's parameters read from a listing: text pasted or saved from a data sheet or
// another program, and the whole parameter set derived from what it gives.
//
// What the reader accepts:
// - Text in UTF-8 (a byte order mark at the start is skipped), UTF-16 with a byte order
//   mark, or any other bytes as Windows-1252 (so that "cm²" and "µm/N" saved by an
//   older Windows program read). A control byte other than tab, vertical tab, form feed
//   and the line ends is refused: such a file is no text.
// - One parameter a line, or several on one line after one another ("Fs 32 Hz  Qts
//   0.38"); a name, then its value, then its unit. Between them any of "=", ":", ";",
//   "|", tabs and blanks; dots as leaders ("Fs ...... 32 Hz") are fine.
// - Names as data sheets spell them, in any case and with any punctuation: Fs, fs,
//   F(s), f0, Fres, Qts, Qes, Qms, Vas, Re, Revc, Rdc, Le, Lvc, Bl, BL, B·l, Sd, Xmax,
//   Pe, Pmax, Mms, Cms, Rms, Vd, EBP, and the words ("Resonance frequency", "Moving
//   mass", "Effective piston area", ...). A name with a symbol in it anywhere ("Voice
//   coil resistance Re") is that symbol. Pmax stands for Pe only where no Pe is given.
// - Units as they come, written after the value, glued to it ("32Hz") or in brackets
//   after the name ("Vas (l) 45"): Hz, kHz; l, litres, liters, dm³, m³, cu ft, ft³, cm³,
//   in³; cm², m², in², mm²; mm, cm, m, in; mH, H, µH; g, kg, mg; mm/N, m/N, µm/N;
//   kg/s, N·s/m; Ω, ohm, ohms; T·m, N/A; W. A value without a unit is taken in the
//   program's unit (litres, cm², mm, mH, g, mm/N, ...).
// - Decimals with a point or a comma ("0,38"). A comma followed by three digits after a
//   number of one to three digits other than 0 ("1,200") is a thousands separator when
//   the listing writes its other decimals with points, a decimal comma when it writes
//   them with commas, and ignored as ambiguous when it has no other decimals. In a
//   number with both ("1.234,5", "1,234.5") the last one is the decimal mark.
// - What follows a value and says more of it is passed over: a tolerance ("± 15 %"),
//   a condition ("@ 1 kHz"), anything in brackets ("(IEC 268-5)") and the same value
//   again in other units ("Vas 45 l / 1.59 cu ft", within 2 %). A value with "±"
//   before it is that value ("Xmax ±5.5 mm" is 5.5 mm one way).
//
// Lines without a value (titles, the model's name), names the program does not know or
// take (Znom, sensitivity, ...), values with a unit of another quantity and numbers
// without a name are ignored, each with its line and the reason. A listing is refused,
// with a message naming the line, when it is empty or no text, gives one parameter two
// different values (naming both lines; the same value again is passed over), gives a
// value outside ListingRangeOf ("line 7: ..."), or does not give fs, Qts and Vas nor
// what they follow from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/driver_parameters.h"

namespace vantor::files {

inline constexpr std::size_t MaxListingBytes = std::size_t{1024} * 1024;

// One value read from the listing.
struct ListingValue {
    core::DriverParameter parameter = core::DriverParameter::Fs;
    double value = 0.0;    // in the program's unit (core::ParameterUnit)
    std::size_t line = 0;  // from 1
    std::string name;      // as the listing writes it ("F(s)", "Resonance frequency")
    std::string unit;      // as the listing writes it ("cu ft"); empty when it gives none

    bool operator==(const ListingValue&) const = default;
};

// Text of the listing that gives no value.
struct IgnoredText {
    std::size_t line = 0;
    std::string text;    // what was passed over, as written (at most 60 bytes and "...")
    std::string reason;  // "no number", "unknown name", ...

    bool operator==(const IgnoredText&) const = default;
};

struct DriverListing {
    bool ok = false;
    std::string message;               // why the listing is refused, when not ok
    std::vector<ListingValue> read;    // in the order of the listing
    std::vector<IgnoredText> ignored;  // in the order of the listing
    // The read values given and every one that follows, with the warnings of values
    // that contradict each other; only meaningful when ok.
    core::ParameterDerivation derivation;
};

// The smallest and largest value of a parameter, in the program's unit, that a listing
// may give: far beyond any driver built, so that only a slip (a unit taken for another,
// a misplaced decimal mark) is refused.
struct ListingRange {
    double lowest = 0.0;
    double highest = 0.0;
};
ListingRange ListingRangeOf(core::DriverParameter parameter);

// The bytes of a listing to its values and the parameters derived from them.
DriverListing ParseDriverListing(std::string_view bytes);

// Reads and parses the file at path (regular files only, at most MaxListingBytes); a
// file that cannot be read gives the file error's text.
DriverListing ReadDriverListingFile(const std::string& path);

// The listing as it is shown before anything is stored, a text a line:
//   "Refused: fs is given twice: ..."          (a refused listing only, first)
//   "Read:"
//   "  line 4: fs 32.6 Hz (Fs)"                (the value to 7 digits, the name written)
//   "  line 5: Sd 214 cm² (Sd; no unit given)" (a value taken in the program's unit)
//   "Ignored:"
//   "  line 6: Znom 8 Ω: the nominal impedance is not used (Re is)"
//   "Derived:"
//   "  EBP 66.5 Hz from fs and Qes"
//   "Warnings:"
//   "  Qts 0.40 given, 0.45 from Qes and Qms."
// A heading without lines under it is left out.
std::vector<std::string> ListingReportLines(const DriverListing& listing);

}  // namespace vantor::files
