// The speaker file: 37 lines of Windows-1252 text, each ended by CR LF. This header
// holds the record of what the lines carry and the conversion between the record and
// the file's bytes; file_io.h reads and writes real files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/design_state.h"
#include "core/driver_details.h"

namespace vantor::files {

inline constexpr int SpeakerFileLines = 37;
inline constexpr int PreviewLines = 4;
inline constexpr int UserBoxes = 4;
// Line 1 as written, and the six characters that the readers test.
inline constexpr std::string_view SpeakerFileHeader = "Vantor 2.0";
inline constexpr std::string_view HeaderTag = "Vantor";
// Line 38 of a file that carries driver details or box types; Key=Value lines follow it.
inline constexpr std::string_view DetailsHeader = "Vantor details 1";
inline constexpr int DetailsHeaderLine = SpeakerFileLines + 1;

// The half of the last digit that the box lines hold ("#0.00": 0.005 l and 0.005 Hz).
// A radiator box's BoxN.PrMass agrees with its Vb and fb lines when some volume within
// this of the Vb line, with that mass, gives a tuning within this of the fb line (and
// within a millionth of fb more, for the rounding of the line values to floats), so
// that a mass worked out before the volume and the tuning were rounded for their lines
// still reads.
inline constexpr double BoxLineRounding = 0.005;

// One user box: its two number lines as they stand in the file, their numeric values
// (leading-number rule, rounded to 32-bit floats) and the chart flag.
struct BoxLines {
    std::string vbText;
    std::string fbText;
    float vb = 0.0f;
    float fb = 0.0f;
    bool shown = false;  // the flag line is exactly "Show"

    bool operator==(const BoxLines&) const = default;
};

// What the 37 lines carry. Texts are UTF-8; the placeholder lines carry nothing.
struct SpeakerFile {
    std::string model;                      // line 2
    std::string manufacturer;               // line 3
    std::string description;                // line 4
    std::string serial;                     // line 5
    std::string fsText;                     // line 6
    std::string qtsText;                    // line 7
    std::string vasText;                    // line 8
    std::array<BoxLines, UserBoxes> boxes;  // lines 21 to 32, three per box
    std::string portBoxText;                // line 36
    double portBoxValue = 0.0;              // its numeric value
    std::string portDiameterText;           // line 37
    // Lines 39 on, after the line 38 "Vantor details 1": one Key=Value line per detail
    // that has a value (Re, Le, Bl, Sd, Xmax, Pe, Qes, Volts in that order), then the
    // box types' lines (types), then the system's lines (system), then the keys of a
    // later version (details.laterKeys) in their order. Empty details, Standard boxes
    // and the default system write no line after line 37.
    core::DriverDetails details;
    // The enclosure type of each user box. A box whose type is not Standard writes, in
    // box order, BoxN.Type=pr|bp4|bp6 and the keys of its type only:
    //   pr   BoxN.PrSd, .PrVas, .PrFs, .PrQms, .PrXmax, .PrCount, then .PrMass, the
    //        grams per radiator that the Vb and fb lines give with the radiator
    //        (core::RadiatorAddedMassFor), left out when that tuning cannot be reached;
    //   bp4  BoxN.Front (litres);
    //   bp6  BoxN.Front, BoxN.RearFb (Hz), and BoxN.RearPortDia (mm) when above 0.
    // The settings of the other types are not written, so a record read from a file
    // holds only those of each box's own type (the rest as BoxTypeSettings{} has them).
    // Lines 21 to 32 hold the panel's Vb and fb for every type, so a version without
    // the types reads a typed box as a vented one and keeps its keys as later keys.
    std::array<core::BoxTypeSettings, UserBoxes> types{};
    // The drivers, the amplifier and the filter chain in front of the boxes. Only what
    // differs from SystemSettings{} is written, in this order:
    //   Drivers=N and Wiring=parallel|series, when N is above 1;
    //   Watts=W, when the drive is a power (the details' Volts, when they hold one, is
    //     written as well: Watts gives the drive, and a version without the system
    //     drives at Volts);
    //   AmpVolts=V, or else AmpWatts=W, the amplifier's limit (the one that acts when
    //     the record holds both);
    //   FiltersOn=1|0 and Filter1=... to FilterK=... in chain order, each in
    //     core::FormatFilter's text ("hp:4:20"), when the chain holds filters.
    // A one-driver design writes no wiring, and an empty chain no switch.
    core::SystemSettings system;
    // The spread of fs, Qts and Vas between units (core/tolerances.h): TolFs=, TolQts=
    // and TolVas= in percent, those given, in that order, after the details' lines and
    // before the box types'. A design without tolerances writes none.
    core::DriverTolerances tolerances;

    // Box 1 to 4; any other number throws std::out_of_range.
    BoxLines& Box(int box) { return boxes.at(static_cast<std::size_t>(box - 1)); }
    const BoxLines& Box(int box) const { return boxes.at(static_cast<std::size_t>(box - 1)); }
    core::BoxTypeSettings& TypeOfBox(int box) {
        return types.at(static_cast<std::size_t>(box - 1));
    }
    const core::BoxTypeSettings& TypeOfBox(int box) const {
        return types.at(static_cast<std::size_t>(box - 1));
    }

    // The port calculator's box named by line 36: 1 to 4, or 0 when the line names
    // none of them (empty, 0, 7, 2.7, ...), which leaves the current choice alone.
    int PortBoxChoice() const;

    bool operator==(const SpeakerFile&) const = default;
};

// The error numbers of reading and writing, each with its standard text (ErrorNumbered).
// The numbers themselves are part of the messages ("Error no  53 reading file").
enum FileErrorNumber : int {
    // No number: a design that cannot be written at all (a character the file cannot
    // hold), or a file whose details lines cannot be read; the message says why.
    Unnumbered = 0,
    OutOfMemory = 7,
    FileNotFound = 53,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    PermissionDenied = 70,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// A failure with its error number (one of FileErrorNumber) and its text.
struct FileError {
    int number = 0;
    std::string message;

    bool operator==(const FileError&) const = default;
};

enum class ReadStatus {
    Loaded,    // the whole file was read
    Rejected,  // line 1 does not begin with "Vantor"
    Failed     // the file could not be read, or ended early: see the error
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    SpeakerFile file;  // only meaningful when Loaded
    FileError error;   // only meaningful when Failed
};

struct PreviewResult {
    ReadStatus status = ReadStatus::Failed;
    std::string model;         // line 2
    std::string manufacturer;  // line 3
    std::string description;   // line 4
    FileError error;
};

struct SerialiseResult {
    bool ok = false;
    std::string bytes;  // the whole file when ok
    FileError error;    // number 0 and the reason when not ok
};

// The header test: the first six characters of line 1 are "Vantor", case counting.
bool PassesHeaderTest(std::string_view firstLine);

// Record to bytes: exactly 37 lines with CR LF after each, line 37 included, and the
// details header with the details and box types' lines after them when the record has
// details or a box that is not Standard. A detail value is written as the shortest plain
// decimal that reads back to the same number ("6.4", "0.25"), a box type's figure as
// the shortest that reads back to the same float ("350", "0.1", "32.08736").
// Fails (error number 0, the message says why) when a text holds a line break or a
// character that Windows-1252 cannot hold, when a detail is one the details fields
// refuse (core::DetailRefusal against the Qts of line 7), when a box's type has a
// setting that core::CheckBox refuses ("The type of box 2 cannot be saved: radiator Sd
// must be above 0."), when the system holds a setting that core::CheckSystem refuses
// ("The system settings cannot be saved: the number of drivers must be 1 to 8.") or a
// chain that core::FilterChainRefusal refuses ("The filters cannot be saved: filter 2
// (peq:40:0:-3): the Q must be above 0."), or when a later version's key could not be
// read back as itself (empty, holding "=", a known key, one of the box types', the
// system's or the tolerances' keys, given twice), or when a tolerance is one that
// core::ToleranceRefusal refuses ("The tolerances cannot be saved: The fs tolerance
// must be from 0 to 50 %.").
SerialiseResult Serialise(const SpeakerFile& file);

// Bytes to record. Line ends may be CR LF, LF or CR. Header test first (Rejected),
// then the line count (Failed with error 62). When line 38 is exactly "Vantor details 1"
// every later line is a detail line, Key=Value: a known key takes a number (plain
// decimal or with an exponent) that the details fields accept (the Qes against the
// Qts of line 7); an unknown key keeps its value text. A line without "=" or a key,
// a value that is not a number or is refused, or a key given a second time fails the
// whole read with error number 0 and a message that names the line. A key BoxN.Name
// whose Name is one of the box types' keys (Type, PrSd, ..., RearPortDia) is a box
// type's line; it fails the read, naming its line, when N is not 1 to 4, the type is
// not pr, bp4 or bp6, the key is not one of the type given on an earlier BoxN.Type line,
// a value is not a number, a figure is not above 0, PrCount is not a whole 1 to 4,
// PrMass is negative, given while the radiators cannot reach the fb of the box's line,
// or does not agree with its Vb and fb lines (BoxLineRounding); a BoxN.Type line that
// lacks a key of its type (PrMass and RearPortDia may be left out) fails naming that
// line and the key. A box without a Type line is Standard. A BoxN key of any other name
// is a later version's key.
// The system's keys (Drivers, Wiring, Watts, AmpVolts, AmpWatts, FiltersOn and FilterK,
// K any digits) fail the read, naming the line, for a value that is not a number (or
// not parallel or series, not 1 or 0), one that core::CheckSystem refuses (a driver
// count not a whole 1 to 8, a power or voltage not above 0 or too large), a filter text
// that core::ParseFilter refuses ("Line 45: Filter2 (hp:0:20): the order must be 1 to
// 8."), a K that is not 1 to 8, a filter given before the one numbered just below it
// (a gap or a wrong order), and AmpVolts together with AmpWatts. Watts and Volts may
// both be given: Watts gives the drive. A file without these keys has the default
// system (one driver, the details' drive, no limit, no filter). What has no effect
// reads but is not kept, as it is not written: the wiring of one driver (parallel) and
// FiltersOn without a filter (on).
// The tolerances' keys (TolFs, TolQts, TolVas) fail the read, naming the line, for a
// value that is not a number or one outside 0 to 50 ("Line 40: The fs tolerance must be
// from 0 to 50 %."); a file without them has none.
// When line 38 is anything else, the lines after 37 are ignored.
ReadResult Parse(std::string_view bytes);

// Lines 1 to 4 only: the header test and the three preview texts. A file that passes
// the header test but ends before line 4 fails with error 62.
PreviewResult ParsePreview(std::string_view bytes);

// The error for a number, with its standard text ("File not found", ...).
FileError ErrorNumbered(int number);

// "Error no  53 reading file": the number with its sign position (one blank).
std::string ShowReadErrorText(int number);
// The read error for a message box: ShowReadErrorText(number), or the message alone
// for number 0 (a details line that cannot be read).
std::string ReadErrorText(const FileError& error);
// "Error no  61 writing file: Disk full", or the message alone for number 0.
std::string WriteErrorText(const FileError& error);

// The loader's rejection: the path with trailing blanks removed, then
// " is not a valid Vantor data file !!"; shown under RejectionTitle().
std::string RejectionText(std::string_view path);
std::string RejectionTitle();
// The preview's rejection text.
inline constexpr std::string_view PreviewRejectionText = "Not a valid Vantor data file !!!";

}  // namespace vantor::files
