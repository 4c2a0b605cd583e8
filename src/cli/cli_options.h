// What every subcommand of vantor-cli shares: the argument reader, the design options
// and loading a speaker file the way the program's loader does.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_box_types.h"
#include "cli/cli_system.h"
#include "cli/cli_tolerances.h"
#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/driver_parameters.h"
#include "files/design_file.h"

namespace vantor::cli {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFileRefused = 1;  // rejected or unreadable speaker file
inline constexpr int ExitNoBox = 1;        // optimise: no box meets the limits; no usable driver
inline constexpr int ExitBadArguments = 2;
inline constexpr int ExitWriteFailed = 3;
inline constexpr int ExitInternalError = 4;  // a fault of the program itself

// A bad argument; the message names it. Leads to one line, a hint to --help and exit
// code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the subcommand's name, read front to back. Options take their
// value either as the next argument ("--fs 30") or after "=" ("--fs=30"). An argument
// "--" where an option could stand ends the options: it is passed over, and every
// argument after it is an operand (a file named "--odd.spk"), never an option; as the
// value of an option ("--port-dia --") it is that value.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}

    bool Done() const {
        PassEndOfOptions();
        return next_ >= args_.size();
    }
    const std::string& Peek() const {
        PassEndOfOptions();
        return args_.at(next_);
    }
    std::string Next() {
        PassEndOfOptions();
        return args_.at(next_++);
    }
    // True once a "--" has ended the options.
    bool OptionsEnded() const {
        PassEndOfOptions();
        return optionsEnded_;
    }

    // When the current argument is the option `name`, consumes it and returns its
    // value; a missing value is a UsageError.
    std::optional<std::string> Value(std::string_view name);
    // When the current argument is the switch `name`, consumes it.
    bool Flag(std::string_view name);
    // True when the current argument looks like an option ("-x", "--xyz").
    bool AtOption() const;
    // The current argument when no option of the command took it: an unknown option is a
    // UsageError, else it is the command's one file argument, consumed into `file`, and a
    // second one is a UsageError.
    void TakeFile(std::optional<std::string>& file);

private:
    // Passes over the "--" that ends the options when it is the current argument.
    void PassEndOfOptions() const {
        if (!optionsEnded_ && next_ < args_.size() && args_[next_] == "--") {
            optionsEnded_ = true;
            ++next_;
        }
    }

    std::vector<std::string> args_;
    mutable std::size_t next_ = 0;
    mutable bool optionsEnded_ = false;
};

// A user box given as --box N=VB,FB[,show|hide].
struct BoxOption {
    float vb = 0.0f;
    float fb = 0.0f;
    bool shown = true;
    std::string text;    // the option's value as given
    std::string vbText;  // its volume and tuning parts
    std::string fbText;
};

// Reads "N=VB,FB[,show|hide]"; throws UsageError naming the argument.
std::pair<int, BoxOption> ParseBoxOption(const std::string& text);

// The design of one run: the state, the main window's field texts, the driver's
// details and the file it came from, if any.
struct Design {
    core::DesignState state;
    files::FieldTexts fields;
    core::DriverDetails details;
    std::optional<std::string> path;
    // The driver's whole parameter set as the options and the file give it, with what
    // follows (DesignOptions::ApplyTo forms it; fs, Qts and Vas left out are derived into
    // the state and the field texts from it).
    core::ParameterDerivation parameters;
};

// With Qms, Mms, Cms or Rms given and fs, Qts or Vas still missing after the
// derivation, what is missing and what it follows from (core::MissingParametersText);
// otherwise nothing, and a command says what it always has.
std::optional<std::string> MissingDriverText(const Design& design);

// The options of the driver's details, in field order: --re, --le, --bl, --sd, --xmax,
// --pe, --qes, --volts.
std::string_view DetailOptionName(core::DetailField field);

// The design options that analyse and save share.
struct DesignOptions {
    std::optional<std::string> fs;
    std::optional<std::string> qts;
    std::optional<std::string> vas;
    std::map<int, BoxOption> boxes;  // by slot 1-4; a later --box for a slot wins
    BoxTypeOptions types;            // --box-type, --pr, ... by slot 1-4
    SystemOptions system;            // --drivers, --wiring, --watts, --filter, ...
    std::optional<int> portBox;
    std::optional<std::string> portDiameter;
    // The details' texts by field; each is committed as the other number options are.
    std::map<core::DetailField, std::string> details;
    // --tolerance parts, a later option's replacing an earlier one's of the same field.
    ToleranceParts tolerances;
    bool strict = false;  // a number option that is not wholly a number is an error

    // Consumes the current argument when it is a design option.
    bool Take(Arguments& args);
    // The number options whose text is not wholly a number: each is still read as the
    // main window reads its fields (the leading-number rule) and named on `err` with
    // the value it reads as; with --strict the first one is a UsageError instead.
    void CheckNumbers(std::ostream& err) const;
    // Puts the options into the design on top of what is there: the parameter texts
    // are committed as on leaving their fields. The type options come after the boxes'
    // volumes and tunings (BoxTypeOptions::ApplyTo); a box they leave incomplete or
    // refused is a UsageError that names what is missing. The system options come last
    // (SystemOptions::ApplyTo), then the tolerances (each part replaces its field's).
    void ApplyTo(core::DesignState& state, files::FieldTexts& fields) const;
    // The same, and the detail options replace the design's details of their fields
    // (the others are kept). A detail that the details fields refuse, given here or
    // kept from a file (Qes against the design's Qts), is a UsageError that names it.
    // Then the whole parameter set is derived (Design::parameters): fs, Qts or Vas not
    // above 0 takes the value the details give (Qts from Qes and Qms; fs and Vas from
    // Mms, Cms and Sd), its field text the value with four significant digits, as the
    // main window shows it, when the details give Qms, Mms, Cms or Rms.
    void ApplyTo(Design& design) const;
};

inline constexpr std::string_view DesignOptionsUsage =
    "  --fs TEXT, --qts TEXT, --vas TEXT\n"
    "                    driver parameters, committed as on leaving their fields\n"
    "  --box N=VB,FB[,show|hide]\n"
    "                    user box N (1 to 4): volume in litres, tuning in Hz (0 is a\n"
    "                    sealed box), charted or not (show is the default)\n"
    "  --box-type N=closed|vented|pr|bp4|bp6\n"
    "                    the type of user box N: closed (sets fb 0), vented (needs\n"
    "                    a tuning above 0), pr (passive radiators), bp4 or bp6\n"
    "                    (4th- or 6th-order bandpass); VB and FB of --box are then\n"
    "                    the net volume and the tuning (pr), or the rear chamber\n"
    "                    and the front chamber's tuning (bp4, bp6)\n"
    "  --pr N=SD,VAS,FS,QMS,XMAX[,COUNT]\n"
    "                    box N's passive radiator: Sd in cm2, Vas in litres, fs in\n"
    "                    Hz (free air, no added mass), Qms, Xmax in mm, and the\n"
    "                    number of identical radiators, 1 to 4 (1 when not given)\n"
    "  --pr-mass N=G     the added mass of each radiator in grams: it sets FB to\n"
    "                    the tuning it gives (without it the mass follows FB)\n"
    "  --front N=L       a bandpass box's front chamber volume in litres\n"
    "  --rear-fb N=HZ    a 6th-order bandpass box's rear chamber tuning in Hz\n"
    "  --rear-port-dia N=MM\n"
    "                    a 6th-order bandpass box's rear port diameter in mm, for\n"
    "                    its air speed\n"
    "                    The type comes first, then its settings, then the added\n"
    "                    mass, whatever their order; a missing or refused figure,\n"
    "                    or a tuning the radiators cannot reach, is refused (exit\n"
    "                    code 2)\n"
    "  --port-box N      the port calculator's box (1 to 4, 0 for none)\n"
    "  --port-dia TEXT   the port diameter text, for example \"50.8 mm, 2'\"\n"
    "  --re OHMS, --le MH, --bl TM, --sd CM2, --xmax MM, --pe W, --qes Q\n"
    "                    the driver's details: voice-coil resistance and inductance,\n"
    "                    force factor, cone area, linear excursion (one way), power\n"
    "                    rating, electrical Q; they replace a file's (the others are\n"
    "                    kept) and save writes them into the file\n"
    "  --qms Q, --mms G, --cms MM/N, --rms KG/S\n"
    "                    the mechanical Q, moving mass, compliance and resistance;\n"
    "                    with them --qts may be left out when --qes and --qms are\n"
    "                    given, and --fs and --vas when --mms, --cms and --sd are\n"
    "  --volts V         the drive level in V RMS (2.83 when not given)\n"
    "  --drivers N       the number of identical drivers in each box, 1 to 8 (1 when\n"
    "                    not given); they share the box's volume\n"
    "  --wiring parallel|series\n"
    "                    how the drivers are wired to the amplifier (parallel when\n"
    "                    not given)\n"
    "  --watts W         the drive as a power into the wired load's Re, instead of\n"
    "                    --volts (not both)\n"
    "  --amp-volts V, --amp-watts W\n"
    "                    the amplifier's limit, its largest output voltage or its\n"
    "                    power into the wired load's Re (not both); it bounds the\n"
    "                    maximum SPL\n"
    "  --filter FILTER   a filter acting on the drive of boxes 1 to 4; repeat it for\n"
    "                    a chain of up to 8, in chain order; it replaces a file's\n"
    "                    chain. FILTER is hp:ORDER:FC or lp:ORDER:FC (Butterworth,\n"
    "                    order 1 to 8), hp-lr:ORDER:FC or lp-lr:ORDER:FC\n"
    "                    (Linkwitz-Riley, order 2, 4 or 8), hp2:FC:Q or lp2:FC:Q\n"
    "                    (second order), lt:F0:Q0:FP:QP (Linkwitz transform),\n"
    "                    peq:F:Q:GAIN (peaking), ls:F:GAIN:Q or hs:F:GAIN:Q\n"
    "                    (shelves); frequencies in Hz, gains in dB (-30 to 30)\n"
    "  --no-filters      switch the chain off (a file's, or the --filter one)\n"
    "  --tolerance fs=PCT,qts=PCT,vas=PCT\n"
    "                    the spread of fs, Qts and Vas between units, +/- percent\n"
    "                    from 0 to 50 (any of them; none removes one, the others\n"
    "                    are kept): the views draw the band of the nominal driver\n"
    "                    and the corners, response adds each box's lowest and\n"
    "                    highest, analyse f3_min and f3_max, save writes them\n"
    "  --strict          refuse a number option that is not wholly a number (without\n"
    "                    it, its leading number is used and a note says so)\n";

// The number of a command's own number option (--max-vb, --net, ...) or of one part of
// its text: the leading number, with the design options' note on `err` when the text is
// not wholly a number, or with `strict` the UsageError. `where` leads the message, as
// "--net " or "--slot '100xab': the height ".
double OptionNumber(std::ostream& err, bool strict, const std::string& where,
                    const std::string& text);

// True when the whole text is one number as the leading-number rule reads it: blanks
// aside, a sign, digits with at most one point, an exponent (E or D), or a &H or &O
// integer; "12abc", "1E" and the empty text are not.
bool WhollyNumber(std::string_view text);

// A fresh design, as the program has it right after start-up.
Design NewDesign();

// Loads the speaker file into the design with the loader's rules. On a rejected or
// unreadable file a FileProblem line goes to stderr, the design is left as it was and
// the result is false.
bool LoadDesignFile(const std::string& path, Design& design);

// "vantor-cli: PATH: reason", the one line of every file problem.
std::string FileProblem(const std::string& path, std::string_view reason);

inline constexpr std::string_view NotASpeakerFile = "not a Vantor speaker file";

// The reason a speaker file could not be read or written, in the system's words
// ("No such file or directory", "Is a directory") or NotASpeakerFile.
std::string ReadFailureReason(const std::string& path, const files::FileError& error);
std::string WriteFailureReason(const std::string& path, const files::FileError& error);

// Standard output as a file name: "-".
inline constexpr std::string_view StandardOutputName = "-";

}  // namespace vantor::cli
