/*
 * Turns the text of a loudspeaker driver's data listing into parameter values, or into a refusal
 * with its reason. The bytes become UTF-8 text, then lines, then tokens; the decimal mark is
 * settled over the whole listing before a value is read, because a number such as 1,200 cannot
 * settle it alone. A cursor then walks the tokens of a line, taking name, number, unit and remarks
 * in turn. Values and passed-over texts are gathered in two lists, and the values go to the
 * parameter set to be derived. A report writer and a file reader complete the parser.
 */
#include "files/driver_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "core/number_text.h"
#include "files/file_io.h"
#include "files/windows_1252.h"

namespace vantor::files {

namespace {

using P = core::DriverParameter;

// substr clamps its length to the text, so a text shorter than the start compares unequal and is
// not read past its end.
bool StartsWith(std::string_view bytes, std::string_view start) {
    return bytes.substr(0, start.size()) == start;
}

// ---------------------------------------------------------------------------------------
// Names

enum class NameUse {
    Parameter,  // a parameter of the set
    NotTaken    // a figure data sheets give that the design does not take
};

// One row of the name table. The views point at string literals, so rows may be copied and kept; a
// row built from a temporary string would dangle.
struct NameSpelling {
    std::string_view spelling;  // lower-case letters and digits only
    NameUse use = NameUse::Parameter;
    // A filler for a NotTaken row: ReadLine looks at use before it goes near the parameter.
    P parameter = P::Fs;
    bool symbol = true;       // a symbol ("qts") rather than words ("totalq")
    int rank = 0;             // of two names of one parameter the lower rank is taken
    std::string_view reason;  // for NotTaken: why it is not read
};

constexpr std::string_view NotTakenImpedance = "the nominal impedance is not used (Re is)";
constexpr std::string_view NotTakenFigure = "not a parameter the design takes";

// The symbol flag set here has two effects: a symbol can start a new entry in the middle of a
// line, and it can be picked out of a longer phrase. The wordings below can do neither.
NameSpelling Symbol(std::string_view spelling, P parameter, int rank = 0) {
    return {spelling, NameUse::Parameter, parameter, true, rank, {}};
}
// A wording has to be the complete name or a complete bracket. "Power compression 3 dB" is thus an
// unknown name, although "power" by itself is in the table.
NameSpelling Words(std::string_view spelling, P parameter, int rank = 0) {
    return {spelling, NameUse::Parameter, parameter, false, rank, {}};
}
// The reason given here ends up beside the passed-over text in the ignored list.
NameSpelling Other(std::string_view spelling, bool symbol, std::string_view reason) {
    return {spelling, NameUse::NotTaken, P::Fs, symbol, 0, reason};
}

// Built on the first call and kept until the program ends, so the pointers FindSpelling hands out
// stay valid. Spellings have to be written as NormalisedName yields them, since a row "f(s)" could
// not match. Rank 1 marks names such as "pmax" that give way to "pe" when a listing has both.
const std::vector<NameSpelling>& Spellings() {
    static const std::vector<NameSpelling> spellings = {
        Symbol("fs", P::Fs),
        Symbol("f0", P::Fs),
        Symbol("fo", P::Fs),
        Symbol("fres", P::Fs),
        Symbol("fr", P::Fs),
        Words("resonancefrequency", P::Fs),
        Words("resonantfrequency", P::Fs),
        Words("freeairresonance", P::Fs),
        Words("freeairresonancefrequency", P::Fs),
        Words("driverresonance", P::Fs),
        Symbol("qts", P::Qts),
        Symbol("qt", P::Qts),
        Words("totalq", P::Qts),
        Words("totalqfactor", P::Qts),
        Words("qtotal", P::Qts),
        Symbol("qes", P::Qes),
        Symbol("qe", P::Qes),
        Words("electricalq", P::Qes),
        Words("electricalqfactor", P::Qes),
        Symbol("qms", P::Qms),
        Symbol("qm", P::Qms),
        Words("mechanicalq", P::Qms),
        Words("mechanicalqfactor", P::Qms),
        Symbol("vas", P::Vas),
        Words("equivalentvolume", P::Vas),
        Words("equivalentairvolume", P::Vas),
        Words("equivalentcompliancevolume", P::Vas),
        Words("complianceequivalentvolume", P::Vas),
        Symbol("re", P::Re),
        Symbol("revc", P::Re),
        Symbol("rdc", P::Re),
        Symbol("rvc", P::Re),
        Symbol("rtot", P::Re),
        Words("dcresistance", P::Re),
        Words("voicecoilresistance", P::Re),
        Words("dcvoicecoilresistance", P::Re),
        Words("voicecoildcresistance", P::Re),
        Symbol("le", P::Le),
        Symbol("levc", P::Le),
        Symbol("lvc", P::Le),
        Symbol("le1khz", P::Le),
        Words("voicecoilinductance", P::Le),
        Words("inductance", P::Le),
        Symbol("bl", P::Bl),
        Symbol("bxl", P::Bl),
        Words("forcefactor", P::Bl),
        Words("blproduct", P::Bl),
        Words("motorforcefactor", P::Bl),
        Symbol("sd", P::Sd),
        Words("effectivearea", P::Sd),
        Words("effectivepistonarea", P::Sd),
        Words("pistonarea", P::Sd),
        Words("conearea", P::Sd),
        Words("effectiveconearea", P::Sd),
        Words("radiatingarea", P::Sd),
        Words("effectiveradiatingarea", P::Sd),
        Words("surfacearea", P::Sd),
        Symbol("xmax", P::Xmax),
        Words("linearexcursion", P::Xmax),
        Words("maximumlinearexcursion", P::Xmax),
        Words("maxlinearexcursion", P::Xmax),
        Words("peaklinearexcursion", P::Xmax),
        Symbol("pe", P::Pe),
        Symbol("prms", P::Pe),
        Symbol("pnom", P::Pe),
        Words("ratedpower", P::Pe),
        Words("nominalpower", P::Pe),
        Words("powerhandling", P::Pe),
        Words("power", P::Pe),
        Words("rmspower", P::Pe),
        Words("powerrms", P::Pe),
        Words("continuouspower", P::Pe),
        Words("thermalpower", P::Pe),
        Words("ratedpowerhandling", P::Pe),
        Symbol("pmax", P::Pe, 1),
        Words("maxpower", P::Pe, 1),
        Words("maximumpower", P::Pe, 1),
        Words("peakpower", P::Pe, 1),
        Words("musicpower", P::Pe, 1),
        Symbol("mms", P::Mms),
        Words("movingmass", P::Mms),
        Words("totalmovingmass", P::Mms),
        Words("mechanicalmass", P::Mms),
        Symbol("cms", P::Cms),
        Words("compliance", P::Cms),
        Words("suspensioncompliance", P::Cms),
        Words("mechanicalcompliance", P::Cms),
        Symbol("rms", P::Rms),
        Symbol("rm", P::Rms),
        Words("mechanicalresistance", P::Rms),
        Words("mechanicalloss", P::Rms),
        Symbol("vd", P::Vd),
        Words("displacementvolume", P::Vd),
        Words("displacement", P::Vd),
        Words("volumedisplacement", P::Vd),
        Words("peakdisplacementvolume", P::Vd),
        Symbol("ebp", P::Ebp),
        Words("efficiencybandwidthproduct", P::Ebp),
        Other("znom", true, NotTakenImpedance),
        Other("zn", true, NotTakenImpedance),
        Other("z", true, NotTakenImpedance),
        Other("zmin", true, NotTakenImpedance),
        Other("nominalimpedance", false, NotTakenImpedance),
        Other("impedance", false, NotTakenImpedance),
        Other("spl", true, NotTakenFigure),
        Other("sensitivity", false, NotTakenFigure),
        Other("efficiency", false, NotTakenFigure),
        Other("n0", true, NotTakenFigure),
        Other("eta0", true, NotTakenFigure),
        Other("xmech", true, NotTakenFigure),
        Other("xlim", true, NotTakenFigure),
        Other("xdamage", true, NotTakenFigure),
        Other("mmd", true, NotTakenFigure),
        Other("kms", true, NotTakenFigure),
        Other("diameter", false, NotTakenFigure),
        Other("voicecoildiameter", false, NotTakenFigure),
        Other("frequencyrange", false, NotTakenFigure),
        Other("weight", false, NotTakenFigure),
        Other("netweight", false, NotTakenFigure),
        Other("hvc", true, NotTakenFigure),
        Other("hg", true, NotTakenFigure)};
    return spellings;
}

// The first matching row wins, so a spelling entered twice would hide its later row. With
// symbolsOnly a wording is treated as absent: "power" is found without the flag and gives null
// with it.
const NameSpelling* FindSpelling(std::string_view normalised, bool symbolsOnly) {
    if (normalised.empty()) {
        return nullptr;
    }
    for (const NameSpelling& s : Spellings()) {
        if (s.spelling == normalised && (s.symbol || !symbolsOnly)) {
            return &s;
        }
    }
    return nullptr;
}

// A name reduced to lower-case ASCII letters and digits: "F(s)" is "fs", "B·l" "bl".
std::string NormalisedName(std::string_view text) {
    std::string out;
    // The bytes of a multi-byte sign fall away one by one, so the sign vanishes without being
    // decoded. Plain character ranges keep the result independent of the locale.
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.push_back(c);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Units

enum class Dimension {
    None,
    Frequency,
    Volume,
    SmallVolume,
    Resistance,
    Inductance,
    ForceFactor,
    Area,
    Mass,
    Compliance,
    MechanicalResistance,
    Length,
    Power
};

// The switch has no default label, so a compiler that checks enum switches can point out a new
// parameter that was not given a dimension.
Dimension DimensionOf(P parameter) {
    switch (parameter) {
        case P::Fs:
        case P::Ebp:
            return Dimension::Frequency;
        case P::Vas:
            return Dimension::Volume;
        case P::Vd:
            return Dimension::SmallVolume;
        case P::Re:
            return Dimension::Resistance;
        case P::Le:
            return Dimension::Inductance;
        case P::Bl:
            return Dimension::ForceFactor;
        case P::Sd:
            return Dimension::Area;
        case P::Mms:
            return Dimension::Mass;
        case P::Cms:
            return Dimension::Compliance;
        case P::Rms:
            return Dimension::MechanicalResistance;
        case P::Xmax:
            return Dimension::Length;
        case P::Pe:
            return Dimension::Power;
        // These carry no unit. No row of the unit table has Dimension::None, so "Qts 0.38 mm" is
        // ignored for its unit and not read as 0.38.
        case P::Qts:
        case P::Qes:
        case P::Qms:
            break;
    }
    return Dimension::None;
}

// One spelling may stand under several dimensions with different factors: "l" counts 1 for Volume,
// which is kept in litres, and 1000 for SmallVolume, which is kept in cubic centimetres. A look-up
// therefore needs the dimension as well as the spelling.
struct UnitSpelling {
    Dimension dimension;
    std::string_view spelling;  // as NormalisedUnit writes it
    double factor;              // to the program's unit
};

// The two constants agree with each other: 1728 cubic inches make a cubic foot, and 1728 x
// 0.016387064 is 28.316846592. SmallVolume multiplies the inch by 1000 to get from litres to cubic
// centimetres.
constexpr double CubicFoot = 28.316846592;  // litres
constexpr double CubicInch = 0.016387064;   // litres

// The count has to follow the list. Too small a count does not compile, while too large a one
// leaves zeroed rows at the end, with an empty spelling and the factor 0. Spellings are compared
// after NormalisedUnit, so a row holding a capital, a dot or a blank could not match.
constexpr std::array<UnitSpelling, 73> UnitSpellings = {{
    {Dimension::Frequency, "hz", 1.0},
    {Dimension::Frequency, "khz", 1000.0},
    {Dimension::Volume, "l", 1.0},
    {Dimension::Volume, "ltr", 1.0},
    {Dimension::Volume, "ltrs", 1.0},
    {Dimension::Volume, "litre", 1.0},
    {Dimension::Volume, "litres", 1.0},
    {Dimension::Volume, "liter", 1.0},
    {Dimension::Volume, "liters", 1.0},
    {Dimension::Volume, "dm3", 1.0},
    {Dimension::Volume, "m3", 1000.0},
    {Dimension::Volume, "cuft", CubicFoot},
    {Dimension::Volume, "ft3", CubicFoot},
    {Dimension::Volume, "cubicfeet", CubicFoot},
    {Dimension::Volume, "cubicfoot", CubicFoot},
    {Dimension::Volume, "cm3", 0.001},
    {Dimension::Volume, "cc", 0.001},
    {Dimension::Volume, "ml", 0.001},
    {Dimension::Volume, "in3", CubicInch},
    {Dimension::Volume, "cuin", CubicInch},
    {Dimension::SmallVolume, "cm3", 1.0},
    {Dimension::SmallVolume, "cc", 1.0},
    {Dimension::SmallVolume, "ml", 1.0},
    {Dimension::SmallVolume, "mm3", 0.001},
    {Dimension::SmallVolume, "l", 1000.0},
    {Dimension::SmallVolume, "litres", 1000.0},
    {Dimension::SmallVolume, "liters", 1000.0},
    {Dimension::SmallVolume, "dm3", 1000.0},
    {Dimension::SmallVolume, "in3", CubicInch * 1000.0},
    {Dimension::SmallVolume, "cuin", CubicInch * 1000.0},
    {Dimension::Resistance, "ohm", 1.0},
    {Dimension::Resistance, "ohms", 1.0},
    {Dimension::Inductance, "mh", 1.0},
    {Dimension::Inductance, "h", 1000.0},
    {Dimension::Inductance, "uh", 0.001},
    {Dimension::ForceFactor, "tm", 1.0},
    {Dimension::ForceFactor, "txm", 1.0},
    {Dimension::ForceFactor, "n/a", 1.0},
    {Dimension::ForceFactor, "wb/m", 1.0},
    {Dimension::Area, "cm2", 1.0},
    {Dimension::Area, "sqcm", 1.0},
    {Dimension::Area, "m2", 1e4},
    {Dimension::Area, "sqm", 1e4},
    {Dimension::Area, "in2", 6.4516},
    {Dimension::Area, "sqin", 6.4516},
    {Dimension::Area, "mm2", 0.01},
    {Dimension::Mass, "g", 1.0},
    {Dimension::Mass, "gr", 1.0},
    {Dimension::Mass, "gm", 1.0},
    {Dimension::Mass, "gram", 1.0},
    {Dimension::Mass, "grams", 1.0},
    {Dimension::Mass, "kg", 1000.0},
    {Dimension::Mass, "mg", 0.001},
    {Dimension::Compliance, "mm/n", 1.0},
    {Dimension::Compliance, "m/n", 1000.0},
    {Dimension::Compliance, "um/n", 0.001},
    {Dimension::Compliance, "cm/n", 10.0},
    {Dimension::MechanicalResistance, "kg/s", 1.0},
    {Dimension::MechanicalResistance, "ns/m", 1.0},
    {Dimension::MechanicalResistance, "g/s", 0.001},
    {Dimension::MechanicalResistance, "mechohm", 1.0},
    {Dimension::MechanicalResistance, "mechohms", 1.0},
    {Dimension::Length, "mm", 1.0},
    {Dimension::Length, "cm", 10.0},
    {Dimension::Length, "m", 1000.0},
    {Dimension::Length, "in", 25.4},
    {Dimension::Length, "inch", 25.4},
    {Dimension::Length, "inches", 25.4},
    {Dimension::Length, "\"", 25.4},
    {Dimension::Power, "w", 1.0},
    {Dimension::Power, "watt", 1.0},
    {Dimension::Power, "watts", 1.0},
    {Dimension::Power, "kw", 1000.0},
}};

// Units of figures the design does not take, so that they are not read as names.
constexpr std::array<std::string_view, 5> OtherUnits = {"db", "%", "db/w", "db/2.83v", "dbspl"};

// A unit reduced for comparison: lower-case ASCII, the superscripts as digits, the micro
// and ohm signs as "u" and "ohm", and blanks, dots, stars, carets, hyphens and middle
// dots left out ("cu. ft." is "cuft", "N·s/m" "ns/m", "cm²" "cm2", "Ω" "ohm").
std::string NormalisedUnit(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto rest = text.substr(i);
        // Signs are matched as UTF-8 byte sequences at the current byte; substr clamps, so a sign
        // cut off at the end of the text simply does not match.
        const auto starts = [&](std::string_view s) { return rest.substr(0, s.size()) == s; };
        if (starts("\xC2\xB2")) {
            out += '2';
        } else if (starts("\xC2\xB3")) {
            out += '3';
        } else if (starts("\xC2\xB5") || starts("\xCE\xBC")) {
            out += 'u';
        } else if (starts("\xCE\xA9") || starts("\xE2\x84\xA6")) {
            out += "ohm";
            // The Greek omega has two bytes and the ohm sign three. The loop's own step covers the
            // last of them, hence 1 and 2 here.
            i += starts("\xCE\xA9") ? 1 : 2;
            continue;
        } else if (starts("\xC2\xB7") || starts("\xC3\x97")) {
            // the middle dot and the multiplication sign: left out
        } else {
            // A byte that fits no rule is dropped. The slash stays because it tells "mm/n" from
            // "mm", and the quote and percent signs stay because they are units themselves. An
            // ASCII "x" is a letter and stays too, which is why the table holds "txm" beside "tm".
            const char c = text[i];
            if (c >= 'A' && c <= 'Z') {
                out.push_back(static_cast<char>(c - 'A' + 'a'));
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '"' ||
                       c == '%') {
                out.push_back(c);
            } else if (starts("\xE2\x8B\x85")) {
                i += 2;  // the dot operator
            }
            // Leaves before the extra step below, which is meant for two-byte signs and would
            // swallow the next character here.
            continue;
        }
        ++i;  // the second byte of the two-byte signs above
    }
    return out;
}

// Looks within one quantity, and nullopt says that the unit is not one of it. For 1.59 cu ft,
// "cuft" under Volume gives 28.316846592, so the value becomes about 45.02 litres.
std::optional<double> UnitFactor(Dimension dimension, std::string_view normalised) {
    for (const UnitSpelling& u : UnitSpellings) {
        if (u.dimension == dimension && u.spelling == normalised) {
            return u.factor;
        }
    }
    return std::nullopt;
}

// Answers whatever the quantity. AddNameToken relies on it to tell the bracket of "Vas (l)", a
// unit, from that of "Resonance (Fs)", a part of the name.
bool IsAnyUnit(std::string_view normalised) {
    if (normalised.empty()) {
        return false;
    }
    for (const UnitSpelling& u : UnitSpellings) {
        if (u.spelling == normalised) {
            return true;
        }
    }
    return std::find(OtherUnits.begin(), OtherUnits.end(), normalised) != OtherUnits.end();
}

// ---------------------------------------------------------------------------------------
// Numbers

enum class DecimalMark { Unknown, Point, Comma };

// Ambiguous is kept apart from NotANumber so that the ignored list can give the real reason: the
// digits are fine, but the comma has two readings a factor of 1000 apart.
enum class NumberKind { Number, NotANumber, Ambiguous };

struct NumberText {
    std::string_view digits;  // the number as written: sign, digits, marks, exponent
    std::string_view suffix;  // what follows it in the same token (a glued unit)
    // The sign is held here and not in digits, because std::from_chars accepts neither a plus sign
    // nor the typographic minus.
    bool negative = false;
};

// U+2212, the typographic minus sign, which takes three bytes in UTF-8 and so cannot be compared
// as one char.
constexpr std::string_view Minus = "\xE2\x88\x92";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a token starts with a number: a digit, or a sign or mark before one.
bool StartsWithNumber(std::string_view token) {
    std::size_t i = 0;
    if (token.substr(0, Minus.size()) == Minus) {
        i = Minus.size();
    } else if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        i = 1;
    }
    if (i < token.size() && (token[i] == '.' || token[i] == ',')) {
        ++i;
    }
    // A sign or a mark by itself is not enough: "-" and "+." end before a digit and answer false,
    // while ".38" and "-,5" are numbers.
    return i < token.size() && IsDigit(token[i]);
}

// Cuts a token into sign, digits and glued unit without judging the number: "-1.2e-3mm" gives
// negative, "1.2e-3" and "mm". The token must not be empty, as its first byte is read unchecked;
// the callers pass tokens of kind Number, which have at least one digit.
NumberText SplitNumber(std::string_view token) {
    NumberText out;
    std::size_t i = 0;
    if (token.substr(0, Minus.size()) == Minus) {
        out.negative = true;
        i = Minus.size();
    } else if (StartsWith(token, "\xC2\xB1")) {
        i = 2;  // "±5.5 mm": an excursion either way
    } else if (token[0] == '+' || token[0] == '-') {
        out.negative = token[0] == '-';
        i = 1;
    }
    const std::size_t start = i;
    // Marks are gathered whatever their number or order, so "1.2.3" passes here whole and is
    // turned down by ParseValue.
    while (i < token.size() && (IsDigit(token[i]) || token[i] == '.' || token[i] == ',')) {
        ++i;
    }
    // An exponent only where digits follow it: "1.2e-3" is a number, "5e" no exponent.
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < token.size() && (token[j] == '+' || token[j] == '-')) {
            ++j;
        }
        if (j < token.size() && IsDigit(token[j])) {
            while (j < token.size() && IsDigit(token[j])) {
                ++j;
            }
            i = j;
        }
    }
    out.digits = token.substr(start, i - start);
    out.suffix = token.substr(i);
    // A tolerance glued to the value ("32±3") says more of it and is no unit.
    if (StartsWith(out.suffix, "\xC2\xB1") || StartsWith(out.suffix, "+/-") ||
        StartsWith(out.suffix, "+-")) {
        // With the suffix cleared, TakeUnit goes on to the following tokens, so "32±3 Hz" still
        // finds its Hz.
        out.suffix = {};
    }
    return out;
}

// "1,200": a comma after one to three digits (not a lone 0) with three digits after it,
// which may be a decimal comma or a thousands separator.
bool AmbiguousComma(std::string_view mantissa) {
    const std::size_t comma = mantissa.find(',');
    if (comma == std::string_view::npos ||
        mantissa.find(',', comma + 1) != std::string_view::npos ||
        mantissa.find('.') != std::string_view::npos) {
        return false;
    }
    // For "1,200" the comma stands at 1 and 5 - 1 - 1 = 3 digits follow, so both readings are
    // open. "0,380" starts with a 0, "12,50" has two digits after the comma and "1234,567" four
    // before it; these can be taken as decimal commas.
    return comma >= 1 && comma <= 3 && mantissa[0] != '0' && mantissa.size() - comma - 1 == 3;
}

std::string_view MantissaOf(std::string_view digits) {
    const std::size_t e = digits.find_first_of("eE");
    // Without an exponent e is npos and the whole text is returned, so ParseValue then finds an
    // empty exponent behind the mantissa.
    return digits.substr(0, e);
}

// The decimal mark a number shows, when it shows one for sure.
DecimalMark MarkShown(std::string_view digits) {
    const std::string_view mantissa = MantissaOf(digits);
    const std::size_t point = mantissa.rfind('.');
    const std::size_t comma = mantissa.rfind(',');
    if (point != std::string_view::npos && comma != std::string_view::npos) {
        // With both marks present the later one is the decimal mark: "1,234.5" shows a point and
        // "1.234,5" a comma.
        return point > comma ? DecimalMark::Point : DecimalMark::Comma;
    }
    if (point != std::string_view::npos) {
        return DecimalMark::Point;
    }
    // An ambiguous comma casts no vote, otherwise "1,200" would help to settle the very question
    // it raises.
    if (comma != std::string_view::npos && !AmbiguousComma(mantissa)) {
        return DecimalMark::Comma;
    }
    return DecimalMark::Unknown;
}

struct ParsedValue {
    NumberKind kind = NumberKind::NotANumber;
    double value = 0.0;
};

// The number with its marks resolved: listingMark is the mark of the listing's other
// numbers (Unknown when they show none, or both).
ParsedValue ParseValue(const NumberText& number, DecimalMark listingMark) {
    ParsedValue out;
    const std::string_view mantissa = MantissaOf(number.digits);
    const std::string_view exponent = number.digits.substr(mantissa.size());
    const std::size_t points = std::count(mantissa.begin(), mantissa.end(), '.');
    const std::size_t commas = std::count(mantissa.begin(), mantissa.end(), ',');
    // Also stands for a number without marks, where nothing is replaced or dropped.
    char decimal = '.';
    if (points > 0 && commas > 0) {
        decimal = mantissa.rfind('.') > mantissa.rfind(',') ? '.' : ',';
    } else if (commas > 0) {
        decimal = ',';
        // The rest of the listing decides. "1,200" beside "0.38" is 1200 and beside "6,5" it is
        // 1.2. With no sure mark elsewhere, or with both marks in use, the value is not guessed,
        // since a wrong guess would be off by a factor of 1000.
        if (AmbiguousComma(mantissa)) {
            if (listingMark == DecimalMark::Unknown) {
                out.kind = NumberKind::Ambiguous;
                return out;
            }
            decimal = listingMark == DecimalMark::Comma ? ',' : '.';
        }
    }
    const char grouping = decimal == '.' ? ',' : '.';
    std::string plain;
    // Rewrites the mantissa for std::from_chars, which knows the point alone as decimal mark:
    // grouping marks are dropped and the decimal mark becomes a point, so "1.234,5" turns into
    // "1234.5".
    for (const char c : mantissa) {
        if (c == decimal) {
            plain.push_back('.');
        } else if (c != grouping) {
            plain.push_back(c);
        }
    }
    // Two decimal marks have to be caught here by count. For "1.2.3" the conversion would
    // otherwise stop after "1.2".
    if (std::count(plain.begin(), plain.end(), '.') > 1 || plain == ".") {
        return out;
    }
    plain.append(exponent);
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, out.value);
    // The conversion has to use the text to its end, so that no rest is silently lost. A number
    // too large for a double, such as "1e999", sets error; in both cases the kind stays
    // NotANumber.
    if (stop != end || error != std::errc{} || !std::isfinite(out.value)) {
        return out;
    }
    if (number.negative) {
        out.value = -out.value;
    }
    out.kind = NumberKind::Number;
    return out;
}

// ---------------------------------------------------------------------------------------
// Text and lines

struct DecodedText {
    std::string text;
    // Empty when the decoding succeeded; otherwise a sentence for the user, and text is left
    // empty.
    std::string problem;
};

// Takes the bytes after the byte order mark. An odd count is refused at once, which lets unitAt
// read two bytes at every even offset below the size.
DecodedText FromUtf16(std::string_view units, bool bigEndian) {
    DecodedText out;
    if (units.size() % 2 != 0) {
        out.problem = "The listing ends in the middle of a UTF-16 character.";
        return out;
    }
    const auto unitAt = [&](std::size_t i) {
        // The bytes pass through unsigned char because a plain char from 0x80 up may be negative,
        // and its sign bits would then spoil the combined unit.
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const char32_t unit = unitAt(i);
        // A high surrogate and the low one after it make one character above U+FFFF: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit is consumed after it has
        // proved to be a low surrogate, so a high one before an ordinary letter does not swallow
        // that letter.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 2 < units.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                out.text += Utf8Text(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner has no UTF-8 form. It becomes the replacement character
        // U+FFFD, and the rest of the listing can still be read.
        out.text += Utf8Text(unit >= 0xD800 && unit < 0xE000 ? char32_t{0xFFFD} : unit);
    }
    return out;
}

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t lowest = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead bytes C0 and C1 could start nothing but longer forms of ASCII characters, and
        // F5 upwards would lie above U+10FFFF. They end in the last branch together with
        // continuation bytes that have no lead byte.
        if (c >= 0xC2 && c < 0xE0) {
            length = 2;
            lowest = 0x80;
        } else if (c >= 0xE0 && c < 0xF0) {
            length = 3;
            lowest = 0x800;
        } else if (c >= 0xF0 && c < 0xF5) {
            length = 4;
            lowest = 0x10000;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a character cut off at the end of the
        // text is refused and not read past it.
        if (i + length > bytes.size()) {
            return false;
        }
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three
        // and 0x07 for four. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The lower bound refuses longer forms than needed: E0 80 AF decodes to 0x2F, which is
        // below the 0x800 that three bytes start at.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return false;
        }
        i += length;
    }
    return true;
}

DecodedText DecodeListing(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The UTF-32 marks are tested before the UTF-16 ones because FF FE 00 00 begins with the
    // UTF-16 mark FF FE. The sv suffix keeps the zero bytes: as a plain C string, the second mark
    // would end at its first byte, be empty and match every listing.
    if (StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv)) {
        return {{}, "The listing is UTF-32 text, which is not read: save it as UTF-8 text."};
    }
    if (StartsWith(bytes, "\xFF\xFE"sv)) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (StartsWith(bytes, "\xFE\xFF"sv)) {
        return FromUtf16(bytes.substr(2), true);
    }
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // Looks for the zero bytes that ASCII characters have in UTF-16: "F" and "s" are 46 00 73 00
    // in one byte order and 00 46 00 73 in the other. Zero bytes are well-formed UTF-8, so such a
    // file would otherwise go on and be refused for a control byte, which tells the user less.
    if (bytes.size() >= 4 && ((bytes[0] != '\0' && bytes[1] == '\0' && bytes[3] == '\0') ||
                              (bytes[0] == '\0' && bytes[1] != '\0' && bytes[2] == '\0'))) {
        return {{},
                "The listing is UTF-16 text without a byte order mark, which is not read: "
                "save it as UTF-8 text."};
    }
    // UTF-8 is tried before Windows-1252 because accented text in a single-byte code page is
    // rarely well-formed UTF-8: a lone B1, the plus-minus sign there, has no lead byte. In the
    // other order the signs of a UTF-8 listing would come out as wrong letters.
    if (IsUtf8(bytes)) {
        return {std::string(bytes), {}};
    }
    return {DecodeWindows1252(bytes), {}};
}

// The two halves of the byte index the digits: 0x1B has 1 and 11 and gives "0x1B".
std::string HexByte(unsigned char c) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

// A control byte other than tab, vertical tab, form feed and the line ends, naming its
// line; empty when there is none.
std::string ControlByteProblem(std::string_view text) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The text is UTF-8 by now, so bytes from 0x80 up are parts of characters and pass. The
        // zero byte is below 0x20 and is refused.
        const auto c = static_cast<unsigned char>(text[i]);
        // A CR LF pair is counted at its LF and a lone CR by itself. SplitLines ends lines at the
        // same places, so the line number in this message fits the others.
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
        } else if ((c < 0x20 && c != '\t' && c != '\v' && c != '\f' && c != '\r') || c == 0x7F) {
            return "line " + std::to_string(line) + ": the control byte " + HexByte(c) +
                   " is no text; the file is not a listing.";
        }
    }
    return {};
}

// The blanks of other scripts (no-break, thin and narrow no-break spaces) as blanks.
std::string WithPlainBlanks(std::string_view text) {
    // IsSeparator looks at single bytes and would not see these blanks, so a number and its unit
    // with a no-break space between them would stay one token. The replacement comes before the
    // lines are split, which keeps the token offsets true to the text they point into.
    constexpr std::array<std::string_view, 3> blanks = {"\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto* const blank =
            std::find_if(blanks.begin(), blanks.end(),
                         [&](std::string_view b) { return text.substr(i, b.size()) == b; });
        if (blank != blanks.end()) {
            out.push_back(' ');
            i += blank->size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Empty lines are kept, so that index + 1 is the line number in the file; a line end at the very
// end adds no further line. The views point into text, which has to outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size()) {
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
        }
    }
    return lines;
}

// A text as it may stand in the ignored list: at most 60 bytes, cut between characters.
std::string Shortened(std::string_view text) {
    constexpr std::size_t Longest = 60;
    if (text.size() <= Longest) {
        return std::string(text);
    }
    std::size_t cut = Longest;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to that character's
    // first byte. A two-byte sign at offsets 59 and 60 is left out whole and the cut falls at 59.
    // The three dots are added to that length.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

// ---------------------------------------------------------------------------------------
// Tokens

enum class TokenKind {
    Word,       // a name or a unit
    Number,     // a number, perhaps with its unit glued on ("32Hz")
    Bracket,    // "(l)", "[IEC 268-5]"
    Tolerance,  // "±", "+/-", "±15%"
    Condition   // "@", "@1kHz"
};

// A view into the line together with its offset there. The offsets let UnitSpan and SpanText quote
// the line between two tokens as it was written, with the separators the tokens leave out.
struct Token {
    TokenKind kind = TokenKind::Word;
    std::string_view text;
    std::size_t begin = 0;  // offset in the line
};

// The comma and the slash are missing on purpose: a comma may be the decimal mark of "0,38" and a
// slash a part of "mm/N".
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '=' || c == ':' || c == ';' ||
           c == '|';
}

// Judges by the start of the text, which must not be empty. "F(s)" is a Word because its bracket
// stands inside, and "±5.5" is a Tolerance until CollectName finds it straight after a name.
TokenKind KindOf(std::string_view text) {
    if (text[0] == '(' || text[0] == '[' || text[0] == '{') {
        return TokenKind::Bracket;
    }
    if (text[0] == '@') {
        return TokenKind::Condition;
    }
    if (StartsWith(text, "\xC2\xB1") || StartsWith(text, "+/-") || StartsWith(text, "+-")) {
        return TokenKind::Tolerance;
    }
    if (StartsWithNumber(text)) {
        return TokenKind::Number;
    }
    return TokenKind::Word;
}

// Expects one of the three opening marks; whatever is neither a round nor a square one counts as a
// brace.
char Closing(char c) {
    return c == '(' ? ')' : c == '[' ? ']' : '}';
}

// The tokens of a line: runs of characters between separators, a bracket with all it
// holds (blanks too) belonging to the run it starts or stands in. A comma that ends a
// token separates entries ("Fs=32 Hz, Qts=0.38"); runs of dots alone are leaders.
std::vector<Token> Tokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (IsSeparator(line[pos])) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !IsSeparator(line[pos])) {
            const char c = line[pos];
            if (c == '(' || c == '[' || c == '{') {
                // The bracket is passed over in one step, with the separators in it, so "(IEC
                // 268-5)" is one token. Without a closing mark the rest of the line belongs to the
                // bracket.
                const std::size_t close = line.find(Closing(c), pos + 1);
                pos = close == std::string_view::npos ? line.size() : close + 1;
            } else {
                ++pos;
            }
        }
        std::string_view text = line.substr(start, pos - start);
        // Only the end is trimmed, so "32," loses its comma while "0,38" keeps its own, and start
        // remains the right offset.
        while (!text.empty() && (text.back() == ',' || text.back() == ';')) {
            text.remove_suffix(1);
        }
        // An empty text is skipped here as well, so KindOf below gets at least one byte. Because a
        // lone hyphen is dropped, "Fs - 32 Hz" reads like "Fs 32 Hz".
        if (text.find_first_not_of(".,-_*") == std::string_view::npos) {
            continue;  // leaders and stray punctuation
        }
        tokens.push_back({KindOf(text), text, start});
    }
    return tokens;
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsDigit);
}

// Takes off the first byte unseen, so the text must start with its bracket and not be empty. The
// closing mark is optional, as Tokens lets an unclosed bracket run to the end of the line: "(l"
// gives "l" just as "(l)" does.
std::string_view BracketContent(std::string_view bracket) {
    bracket.remove_prefix(1);
    if (!bracket.empty() &&
        (bracket.back() == ')' || bracket.back() == ']' || bracket.back() == '}')) {
        bracket.remove_suffix(1);
    }
    return bracket;
}

// ---------------------------------------------------------------------------------------
// Entries

// What the words before a value say: the name's forms to look up, and a unit given in
// brackets after it ("Vas (l)").
struct NameWords {
    std::string whole;                  // every word of the name, normalised, joined
    std::string plain;                  // the same without the words in brackets
    std::vector<std::string> brackets;  // the words in brackets, each normalised
    std::vector<std::string> words;     // each word, normalised
    std::string_view unit;              // the unit in brackets, as written
    std::size_t begin = 0;              // the name's span in the line
    // Is 0 as long as the name has no piece, which AddNamePiece uses to set begin once.
    std::size_t end = 0;
};

// Files a piece under the forms MatchName tries. For "Power handling (RMS)" whole becomes
// "powerhandlingrms", plain "powerhandling", and brackets holds "rms". The span grows to the end
// of the token, so messages can quote the name as written.
void AddNamePiece(NameWords& name, std::string_view piece, bool bracketed, const Token& token) {
    const std::string normalised = NormalisedName(piece);
    if (normalised.empty()) {
        return;
    }
    (bracketed ? name.brackets : name.words).push_back(normalised);
    name.whole += normalised;
    if (!bracketed) {
        name.plain += normalised;
    }
    if (name.end == 0) {
        name.begin = token.begin;
    }
    name.end = token.begin + token.text.size();
}

// One word or bracket of a name.
void AddNameToken(NameWords& name, const Token& token) {
    std::string_view text = token.text;
    if (token.kind == TokenKind::Bracket) {
        const std::string_view content = BracketContent(text);
        // A unit in brackets is remembered for a value that has none of its own, and a later one
        // replaces it. A bracket with a digit that is no unit, such as "[IEC 268-5]", is dropped,
        // because its text would spoil the match of the name.
        if (IsAnyUnit(NormalisedUnit(content))) {
            name.unit = content;
        } else if (!HasDigit(content)) {
            AddNamePiece(name, content, true, token);
        }
        return;
    }
    // Cuts a glued condition off the word, so that "Le@1kHz" is the name "le" and not "le1khz".
    if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
        text = text.substr(0, at);
    }
    const std::size_t open = text.find_first_of("([{");
    // A bracket glued to the word has three outcomes: "Fs(Hz)" gives the name Fs and the unit Hz,
    // "Le(1kHz)" keeps just Le, and "F(s)" stays whole so that NormalisedName can make "fs" of it.
    if (open != std::string_view::npos && open > 0) {
        const std::string_view content = BracketContent(text.substr(open));
        if (IsAnyUnit(NormalisedUnit(content))) {
            name.unit = content;
            text = text.substr(0, open);
        } else if (HasDigit(content)) {
            text = text.substr(0, open);
        }
    }
    AddNamePiece(name, text, false, token);
}

// The spelling a name is: the whole name, else the name without what it has in
// brackets ("Power handling (RMS)"), else what is in brackets ("Resonance (Fs)"), else
// one of its words from the last, which must then be a symbol ("Voice coil resistance
// Re").
const NameSpelling* MatchName(const NameWords& name) {
    // The form without brackets has to come before the brackets themselves: "Power handling (RMS)"
    // finds "powerhandling" and is Pe, whereas its bracket alone would be read as Rms.
    for (const std::string& form : {name.whole, name.plain}) {
        if (const NameSpelling* s = FindSpelling(form, false)) {
            return s;
        }
    }
    for (const std::string& bracket : name.brackets) {
        if (const NameSpelling* s = FindSpelling(bracket, false)) {
            return s;
        }
    }
    // The index is tested and then lowered, so the body sees size - 1 down to 0 and an empty list
    // is skipped. For "Voice coil resistance Re" the first word tried is "re", which is a symbol
    // and matches.
    for (std::size_t i = name.words.size(); i-- > 0;) {
        if (const NameSpelling* s = FindSpelling(name.words[i], true)) {
            return s;
        }
    }
    return nullptr;
}

// Whether a word starts an entry of its own: a symbol of the table ("Qts", "Znom").
bool StartsEntry(const Token& token) {
    if (token.kind != TokenKind::Word) {
        return false;
    }
    // Runs the word through the same reduction as a real name, so "Fs(Hz)" starts an entry just as
    // "Fs" does. Wordings do not count, since a word like "power" in a remark would otherwise cut
    // the remark in two.
    NameWords name;
    AddNameToken(name, token);
    return name.words.size() == 1 && FindSpelling(name.words.front(), true) != nullptr;
}

// The cursor over one line. next is the index of the first unread token and moves forward only, so
// whoever takes a token has to step past it. The tokens are not const because CollectName may
// change the kind of one.
struct LineReader {
    std::string_view line;
    std::size_t lineNumber = 0;
    std::vector<Token> tokens;
    DecimalMark listingMark = DecimalMark::Unknown;
    std::size_t next = 0;
};

// The rank travels beside the value because AddValue needs it to choose between two names of one
// parameter.
struct Found {
    ListingValue value;
    int rank = 0;
};

// A refusal ends ReadLine. ParseDriverListing then keeps the ignored texts of the line and leaves
// out its values.
struct LineResult {
    std::vector<Found> values;
    std::vector<IgnoredText> ignored;
    std::string refusal;  // the listing is refused for this line
};

std::string LinePrefix(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

bool IsUnitToken(const Token& token) {
    return (token.kind == TokenKind::Word || token.kind == TokenKind::Bracket) &&
           IsAnyUnit(NormalisedUnit(token.kind == TokenKind::Bracket ? BracketContent(token.text)
                                                                     : token.text));
}

std::size_t EndOf(const Token& token) {
    return token.begin + token.text.size();
}

// The text of the count tokens from the next on, when they are all words (or one
// bracket, its content), else nothing.
std::string_view UnitSpan(const LineReader& r, std::size_t count) {
    const std::vector<Token>& t = r.tokens;
    if (r.next + count > t.size()) {
        return {};
    }
    // A bracket counts as a unit when it stands alone: "32 (Hz)" gives "Hz". In a longer span it
    // fails the test for words below, as do numbers and conditions, so a span does not reach into
    // the next value.
    if (count == 1 && t[r.next].kind == TokenKind::Bracket) {
        return BracketContent(t[r.next].text);
    }
    for (std::size_t i = r.next; i < r.next + count; ++i) {
        if (t[i].kind != TokenKind::Word) {
            return {};
        }
    }
    // Cut from the line and not joined from the tokens, so that messages show "mm / N" as written;
    // NormalisedUnit removes the blanks before the comparison.
    const std::size_t from = t[r.next].begin;
    return r.line.substr(from, EndOf(t[r.next + count - 1]) - from);
}

// The unit after a value: glued to it, or in the next one to three tokens ("cu ft",
// "mm / N"). The longest unit of the value's quantity is taken first, else the longest
// unit of any quantity (which the value then refuses to be read in).
std::string_view TakeUnit(LineReader& r, const NumberText& number, Dimension dimension) {
    // A glued unit is returned as it is, known or not, and left for the caller to judge. The
    // cursor stays put, since the number's own token is already behind it.
    if (!number.suffix.empty()) {
        return number.suffix;
    }
    // The second pass lets "Fs 32 mm" take its "mm", so that ReadValue can name it as a unit that
    // does not fit and it is not left over as the first word of the next name. Within a pass the
    // longest span goes first: a nameless "5 mm / N" gives up all three tokens, not just "mm".
    for (const bool ofDimension : {true, false}) {
        for (std::size_t count = 3; count >= 1; --count) {
            const std::string_view text = UnitSpan(r, count);
            const std::string normalised = NormalisedUnit(text);
            if (!text.empty() && (ofDimension ? UnitFactor(dimension, normalised).has_value()
                                              : IsAnyUnit(normalised))) {
                r.next += count;
                return text;
            }
        }
    }
    return {};
}

// Passes over what says more of a value: brackets, a tolerance with its number, a
// condition with its number and unit.
void SkipRemarks(LineReader& r) {
    // Called on a tolerance or a condition this moves by at least one token, on which the loop in
    // CollectName depends. It stops at the first token that is no remark, which may be a second
    // value or the next name.
    const std::vector<Token>& t = r.tokens;
    while (r.next < t.size()) {
        const Token& token = t[r.next];
        if (token.kind == TokenKind::Bracket || NormalisedUnit(token.text) == "%") {
            ++r.next;
        } else if (token.kind == TokenKind::Tolerance || token.kind == TokenKind::Condition) {
            ++r.next;
            // A bare sign has its number in the next token, so "± 15 %" takes three tokens where
            // "±15%" takes one. A number with its unit glued on takes no further word, because the
            // next one may be a name.
            const bool bare = token.text == "@" || token.text == "\xC2\xB1" ||
                              token.text == "+/-" || token.text == "+-";
            if (bare && r.next < t.size() && t[r.next].kind == TokenKind::Number) {
                const bool glued = !SplitNumber(t[r.next].text).suffix.empty();
                ++r.next;
                if (!glued && r.next < t.size() && IsUnitToken(t[r.next])) {
                    ++r.next;
                }
            }
        } else {
            return;
        }
    }
}

std::string SpanText(const LineReader& r, std::size_t begin, std::size_t end) {
    // Tabs and runs of blanks (a pasted table's columns) show as one blank.
    std::string text;
    for (const char c : r.line.substr(begin, end - begin)) {
        const bool blank = c == '\t' || c == ' ' || c == '\v' || c == '\f';
        if (blank) {
            // A blank is written after other text alone, so leading ones vanish and "Re \t 6.18
            // Ohm" becomes "Re 6.18 Ohm". Shortening comes afterwards, so padding does not use up
            // the length.
            if (!text.empty() && text.back() != ' ') {
                text += ' ';
            }
        } else {
            text += c;
        }
    }
    return Shortened(text);
}

// An end of a parameter's range with its unit: "0.5 Hz", "0.01".
std::string BoundText(P parameter, double bound) {
    // Serves the report for values as well as the message for bounds; a parameter without a unit
    // gets the number with no blank behind it.
    std::string text = core::PlainDouble7Zero(bound);
    const std::string_view unit = core::ParameterUnit(parameter);
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

// How far apart, relatively, one value in two units may lie from the rounding of each.
constexpr double OtherUnitsTolerance = 0.02;

// A number that follows a parameter's value: passed over when it is the same value in
// other units, otherwise the listing is refused for two values.
void SecondValue(LineReader& r, LineResult& out, P parameter, const Token& first, double value) {
    // Steps past the number before asking for its unit, as TakeUnit looks from next on.
    const Token& second = r.tokens[r.next++];
    const NumberText number = SplitNumber(second.text);
    const std::string_view unit = TakeUnit(r, number, DimensionOf(parameter));
    const std::size_t end = EndOf(r.tokens[r.next - 1]);
    const ParsedValue parsed = ParseValue(number, r.listingMark);
    // A second number without a unit cannot be a conversion, so it refuses the listing even when
    // it equals the first. The same holds for parameters without a dimension, which have no factor
    // to find.
    const std::optional<double> factor =
        unit.empty() ? std::nullopt : UnitFactor(DimensionOf(parameter), NormalisedUnit(unit));
    // For "Vas 45 l 1.59 cu ft" the second value is about 45.02 and lies 0.02 from 45, within the
    // 0.9 allowed; "Fs 32 Hz 35 Hz" differs by 3 where 0.64 is allowed. The first value has passed
    // its range and is not negative, so the bound on the right is not negative either.
    if (parsed.kind == NumberKind::Number && factor &&
        std::fabs(parsed.value * *factor - value) <= OtherUnitsTolerance * value) {
        SkipRemarks(r);
        out.ignored.push_back(
            {r.lineNumber, SpanText(r, second.begin, end), "the same value in other units"});
        return;
    }
    out.refusal = LinePrefix(r.lineNumber) + std::string(core::ParameterName(parameter)) +
                  " has two values, " + std::string(first.text) + " and " +
                  std::string(second.text) + ": give one.";
}

// One value of a known parameter: its unit, the remarks after it, the range.
void ReadValue(LineReader& r, LineResult& out, const NameSpelling& spelling, const NameWords& name,
               const Token& numberToken) {
    const NumberText number = SplitNumber(numberToken.text);
    const std::string_view unit = TakeUnit(r, number, DimensionOf(spelling.parameter));
    // Taken before the remarks are passed over, so the quoted entry ends with its number or unit
    // and leaves them out.
    const std::size_t valueEnd = r.next > 0 ? EndOf(r.tokens[r.next - 1]) : EndOf(numberToken);
    // Done ahead of the early returns, so that an entry dropped for its number or unit still
    // leaves the cursor behind its remarks.
    SkipRemarks(r);
    const std::string entryText = SpanText(r, name.begin, valueEnd);
    const std::string_view parameterName = core::ParameterName(spelling.parameter);
    const ParsedValue parsed = ParseValue(number, r.listingMark);
    if (parsed.kind == NumberKind::Ambiguous) {
        out.ignored.push_back({r.lineNumber, entryText,
                               "the comma in " + std::string(numberToken.text) +
                                   " may be a decimal mark or a thousands separator"});
        return;
    }
    if (parsed.kind != NumberKind::Number) {
        out.ignored.push_back(
            {r.lineNumber, entryText, "\"" + Shortened(numberToken.text) + "\" is not a number"});
        return;
    }
    // The unit after the value outranks the one in the name's brackets: "Vas (l) 1.59 cu ft" is
    // read in cubic feet. With neither, the factor stays 1, the value counts as being in the
    // program's unit, and the report says that no unit was given.
    const std::string_view written = unit.empty() ? name.unit : unit;
    double factor = 1.0;
    if (!written.empty()) {
        const std::string normalised = NormalisedUnit(written);
        const std::optional<double> known = UnitFactor(DimensionOf(spelling.parameter), normalised);
        // An unfit unit costs this entry alone. The listing goes on, and may still succeed if the
        // parameter can be derived or is not needed.
        if (!known) {
            out.ignored.push_back({r.lineNumber, entryText,
                                   IsAnyUnit(normalised)
                                       ? "\"" + Shortened(written) + "\" is not a unit of " +
                                             std::string(parameterName)
                                       : "unknown unit \"" + Shortened(written) + "\""});
            return;
        }
        factor = *known;
    }
    // Adding 0.0 turns -0 into 0. A negative zero compares equal to 0 and would pass a range that
    // starts there, sign and all.
    const double value = parsed.value * factor + 0.0;  // no -0
    const ListingRange range = ListingRangeOf(spelling.parameter);
    // Both ends belong to the range. A finite number can still overflow when multiplied by its
    // factor, hence the first test. A value outside refuses the whole listing and not just the
    // entry, as it points to a slip in the source.
    if (!std::isfinite(value) || value < range.lowest || value > range.highest) {
        out.refusal = LinePrefix(r.lineNumber) + std::string(parameterName) + " " +
                      core::ParameterValueText(spelling.parameter, value) + " lies outside " +
                      BoundText(spelling.parameter, range.lowest) + " to " +
                      BoundText(spelling.parameter, range.highest) + ".";
        return;
    }
    Found found;
    found.value = {spelling.parameter, value, r.lineNumber,
                   Shortened(r.line.substr(name.begin, name.end - name.begin)),
                   std::string(written)};
    found.rank = spelling.rank;
    out.values.push_back(std::move(found));
    // A second number straight after the value: the same value in other units ("Vas 45 l
    // 1.59 cu ft", "Vas 45 l / 1.59 cu ft"), or two values for one name.
    if (r.next + 1 < r.tokens.size() && r.tokens[r.next].text == "/" &&
        r.tokens[r.next + 1].kind == TokenKind::Number) {
        // The slash is passed over when a number follows it. Otherwise it stays for the next name,
        // where it reduces to nothing and does no harm to the match.
        ++r.next;
    }
    // The value is already stored at this point; if the second number refuses the listing,
    // ParseDriverListing drops it with the rest of the line.
    if (r.next < r.tokens.size() && r.tokens[r.next].kind == TokenKind::Number) {
        SecondValue(r, out, spelling.parameter, numberToken, value);
    }
}

// Passes over an entry whose name is not read: to the next word that starts an entry.
void SkipEntry(LineReader& r, LineResult& out, const NameWords& name, const NameSpelling* s) {
    std::size_t end = EndOf(r.tokens[r.next - 1]);
    // In "Sensitivity 89 dB 1W/1m Fs 32 Hz" the loop passes "dB" and "1W/1m" and stops at "Fs",
    // which is then read. An entry named in words does not stop it and becomes part of the ignored
    // text.
    while (r.next < r.tokens.size() && !StartsEntry(r.tokens[r.next])) {
        end = EndOf(r.tokens[r.next++]);
    }
    const std::string text = SpanText(r, name.begin, end);
    if (s != nullptr) {
        out.ignored.push_back({r.lineNumber, text, std::string(s->reason)});
    } else {
        out.ignored.push_back({r.lineNumber, text,
                               "unknown name \"" +
                                   Shortened(r.line.substr(name.begin, name.end - name.begin)) +
                                   "\""});
    }
}

// The name before a value: its words and brackets, passing over conditions and
// tolerances ("Le @ 1 kHz 0.5 mH").
NameWords CollectName(LineReader& r) {
    NameWords name;
    const std::vector<Token>& t = r.tokens;
    while (r.next < t.size() && t[r.next].kind != TokenKind::Number) {
        const Token& token = t[r.next];
        // "Xmax ±5.5 mm", "Xmax ± 5.5 mm": after a name the sign is the value's.
        if (token.kind == TokenKind::Tolerance && !name.whole.empty() &&
            StartsWith(token.text, "\xC2\xB1")) {
            if (token.text.size() > 2 && StartsWithNumber(token.text.substr(2))) {
                // With the kind changed the loop ends here and ReadLine takes the token as the
                // value; SplitNumber leaves out the sign, so "±5.5" is 5.5. t refers to the same
                // vector and sees the change.
                r.tokens[r.next].kind = TokenKind::Number;
                break;
            }
            if (token.text.size() == 2) {
                // Steps over the sign alone. SkipRemarks would take the number after it along as a
                // tolerance, and the value would be lost.
                ++r.next;
                continue;
            }
        }
        // For "Le @ 1 kHz 0.5 mH" this passes "@", "1" and "kHz", so that the loop stops at 0.5
        // and does not take the 1 for the value.
        if (token.kind == TokenKind::Condition || token.kind == TokenKind::Tolerance) {
            SkipRemarks(r);
            continue;
        }
        AddNameToken(name, token);
        ++r.next;
    }
    return name;
}

// Reads one entry per turn. A turn that does not end the loop has taken at least the number, so
// the cursor moves on and the loop comes to an end.
LineResult ReadLine(LineReader& r) {
    LineResult out;
    const std::vector<Token>& t = r.tokens;
    while (r.next < t.size() && out.refusal.empty()) {
        const std::size_t first = r.next;
        const NameWords name = CollectName(r);
        if (r.next == t.size()) {
            // Words after an entry of the line that name nothing the listing could give
            // describe that entry ("Re  6.18  Ohm  voice coil resistance at DC", as a
            // table pasted from a data sheet has it): passed over, not reported.
            if (first > 0 && MatchName(name) == nullptr) {
                break;
            }
            // Reached by words that open a line without a number, such as a heading, and by a
            // known name further on that has none. Both are reported, so a value the user forgot
            // to write does not go unnoticed.
            const std::size_t begin = t[first].begin;
            out.ignored.push_back({r.lineNumber, SpanText(r, begin, EndOf(t.back())), "no number"});
            break;
        }
        const Token& number = t[r.next++];
        if (name.whole.empty()) {
            // A number without a name, with the unit that may follow it.
            const NumberText split = SplitNumber(number.text);
            // Called to step past the unit, not for its result. No row fits Dimension::None, so
            // the second pass takes a unit of whatever quantity and it does not end up in the next
            // name.
            TakeUnit(r, split, Dimension::None);
            SkipRemarks(r);
            out.ignored.push_back({r.lineNumber, SpanText(r, number.begin, EndOf(t[r.next - 1])),
                                   "a number without a name"});
            continue;
        }
        const NameSpelling* spelling = MatchName(name);
        if (spelling == nullptr || spelling->use != NameUse::Parameter) {
            SkipEntry(r, out, name, spelling);
            continue;
        }
        ReadValue(r, out, *spelling, name, number);
    }
    return out;
}

// The decimal mark of the listing: the one its numbers show, or Unknown when they show
// none or both.
DecimalMark ListingMark(const std::vector<std::vector<Token>>& lines) {
    bool point = false;
    bool comma = false;
    for (const std::vector<Token>& tokens : lines) {
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::Number) {
                // Numbers of entries that will not be read vote too: "Sensitivity 89.5 dB" settles
                // the point for a "1,200" elsewhere in the listing.
                const DecimalMark mark = MarkShown(SplitNumber(token.text).digits);
                point = point || mark == DecimalMark::Point;
                comma = comma || mark == DecimalMark::Comma;
            }
        }
    }
    // Equal means that no number showed a mark, or that the listing uses both, as with "32.5" and
    // "0,38". Neither case can settle an ambiguous comma.
    if (point == comma) {
        return DecimalMark::Unknown;
    }
    return point ? DecimalMark::Point : DecimalMark::Comma;
}

// Clears the derivation so that a refused listing shows no derived values, but keeps what was read
// and ignored, which lets the report show how far the reading got.
DriverListing Refused(DriverListing listing, std::string message) {
    listing.ok = false;
    listing.message = std::move(message);
    listing.derivation = {};
    return listing;
}

bool SameValue(double a, double b) {
    // Wide enough for the rounding of a unit factor, as when 45 l is repeated as 45000 cm3, and no
    // wider. With a equal to 0 nothing but 0 is the same.
    return std::fabs(a - b) <= 1e-9 * std::fabs(a);
}

// Adds a value read, unless the parameter has one: the same again is passed over, a
// lesser name (Pmax beside Pe) gives way, two different values refuse the listing.
std::string AddValue(DriverListing& listing, std::vector<int>& ranks, const Found& found) {
    const ListingValue& v = found.value;
    const auto before =
        std::find_if(listing.read.begin(), listing.read.end(),
                     [&](const ListingValue& r) { return r.parameter == v.parameter; });
    if (before == listing.read.end()) {
        // read and ranks grow together and share their indices. A later replacement happens in
        // place, so the two stay in step until Derive sorts the values.
        listing.read.push_back(v);
        ranks.push_back(found.rank);
        return {};
    }
    const auto index = static_cast<std::size_t>(before - listing.read.begin());
    const std::string name(core::ParameterName(v.parameter));
    const auto describe = [](const ListingValue& x) {
        return Shortened(x.name) + " " + core::ParameterValueText(x.parameter, x.value);
    };
    if (found.rank != ranks[index]) {
        const bool replace = found.rank < ranks[index];
        const ListingValue& kept = replace ? v : *before;
        const ListingValue& dropped = replace ? *before : v;
        // dropped may refer to the stored value itself, so it has to be described before that
        // value is overwritten below.
        listing.ignored.push_back({dropped.line, describe(dropped),
                                   "not used: " + Shortened(kept.name) + " is given on line " +
                                       std::to_string(kept.line)});
        if (replace) {
            *before = v;
            ranks[index] = found.rank;
        }
        return {};
    }
    // This is far stricter than the 2 % allowed inside one entry: 28.3 l on one line and 1 cu ft
    // on another differ by 0.017 l and refuse the listing.
    if (SameValue(before->value, v.value)) {
        listing.ignored.push_back(
            {v.line, describe(v), "the same as line " + std::to_string(before->line)});
        return {};
    }
    return name + " is given twice: " + core::ParameterValueText(v.parameter, before->value) +
           " on line " + std::to_string(before->line) + " and " +
           core::ParameterValueText(v.parameter, v.value) + " on line " + std::to_string(v.line) +
           ".";
}

// The listing's values given to the parameter set and derived; refused naming the
// line of a value the set refuses, or naming what is missing.
DriverListing Derive(DriverListing listing) {
    // A better name may have replaced the value of an earlier line in place, and a dropped one may
    // be noted late, so neither list need be in line order yet. The stable sort keeps the ignored
    // texts of one line in the order they were noted.
    std::sort(listing.read.begin(), listing.read.end(),
              [](const ListingValue& a, const ListingValue& b) { return a.line < b.line; });
    std::stable_sort(listing.ignored.begin(), listing.ignored.end(),
                     [](const IgnoredText& a, const IgnoredText& b) { return a.line < b.line; });
    if (listing.read.empty()) {
        return Refused(std::move(listing), "The listing names no driver parameter.");
    }
    core::DriverParameters given;
    // AddValue has left one value per parameter, so none given here overwrites another.
    for (const ListingValue& v : listing.read) {
        given.Give(v.parameter, v.value);
    }
    core::ParameterDerivation derivation = core::DeriveParameters(given);
    if (!derivation.ok) {
        std::string message;
        for (const std::string& refusal : derivation.refusals) {
            for (const ListingValue& v : listing.read) {
                // Finds the line by the name that starts the refusal. The blank after the name
                // keeps it from matching a longer name with the same beginning. A refusal that
                // starts with no name read from the listing gets no line number.
                if (refusal.rfind(std::string(core::ParameterName(v.parameter)) + " ", 0) == 0) {
                    message += LinePrefix(v.line);
                    break;
                }
            }
            // The address comparison recognises the last refusal, after which no blank is added.
            message += refusal + (&refusal == &derivation.refusals.back() ? "" : " ");
        }
        return Refused(std::move(listing), message);
    }
    const std::vector<core::DriverParameter> missing =
        core::MissingBoxParameters(derivation.parameters);
    // Values can agree with one another and still be too few. This is tested after the derivation,
    // so a parameter that follows from others does not count as missing.
    if (!missing.empty()) {
        return Refused(std::move(listing), core::MissingParametersText(missing));
    }
    listing.derivation = std::move(derivation);
    listing.ok = true;
    return listing;
}

// The bytes of the file at path, or the reason they cannot be read.
std::string ReadBytes(const std::string& path, std::string& bytes) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. Both kinds are turned away
    // below as not being regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return ErrorFromErrno(errno, path).message;
    }
    std::string problem;
    struct stat info {};
    // Asks about the open descriptor and not the path, so the answer holds for the file that is
    // read even if the path is replaced meanwhile. Here and below errno is turned into text before
    // close, which may change it.
    if (::fstat(fd, &info) != 0) {
        problem = ErrorFromErrno(errno, path).message;
    } else if (!S_ISREG(info.st_mode)) {
        problem = ErrorFromErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path).message;
    } else {
        std::string chunk(std::size_t{64} * 1024, '\0');
        for (;;) {
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            // A signal interrupted the read before it delivered bytes; that is no error of the
            // file, so the read is repeated.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                problem = ErrorFromErrno(errno, path).message;
                break;
            }
            if (got == 0) {
                break;
            }
            bytes.append(chunk.data(), static_cast<std::size_t>(got));
            // Ends at most one chunk beyond the limit, so a huge file does not fill the memory. No
            // problem is returned here; the size itself makes ParseDriverListing refuse the bytes.
            if (bytes.size() > MaxListingBytes) {
                break;  // refused by the parser for its size
            }
        }
    }
    ::close(fd);
    return problem;
}

}  // namespace

// The bounds are in the units that the factors of the unit table lead to, so Vas is in litres and
// Vd in cubic centimetres. ReadValue compares after the conversion. No lower bound is negative, on
// which the tolerance in SecondValue depends.
ListingRange ListingRangeOf(core::DriverParameter parameter) {
    switch (parameter) {
        // No driver resonates above the audio band, and a total or electrical Q above 20
        // is a slipped decimal mark ("Qts 38" for 0.38); a mechanical Q runs higher.
        case P::Fs:
            return {0.5, 20000.0};
        case P::Qts:
        case P::Qes:
            return {0.01, 20.0};
        case P::Qms:
            return {0.01, 200.0};
        case P::Vas:
            return {1e-4, 1e5};
        case P::Re:
            return {0.01, 1000.0};
        case P::Le:
            // The one range here that starts at 0, so a listing may state zero for this parameter.
            return {0.0, 1000.0};
        case P::Bl:
            return {0.01, 1000.0};
        case P::Sd:
            return {0.01, 1e5};
        case P::Mms:
            return {0.001, 1e5};
        case P::Cms:
            return {1e-5, 1000.0};
        case P::Rms:
            return {1e-4, 1e4};
        case P::Xmax:
            return {0.001, 1000.0};
        case P::Vd:
            return {1e-4, 1e7};
        case P::Pe:
            return {0.01, 1e6};
        case P::Ebp:
            break;
    }
    return {0.01, 1e6};
}

DriverListing ParseDriverListing(std::string_view bytes) {
    DriverListing listing;
    // Comes before the decoding, which copies the text. ReadBytes stops reading soon after this
    // limit and counts on this refusal.
    if (bytes.size() > MaxListingBytes) {
        listing.message = "The listing is larger than " +
                          std::to_string(MaxListingBytes / (std::size_t{1024} * 1024)) + " MB.";
        return listing;
    }
    DecodedText decoded = DecodeListing(bytes);
    if (!decoded.problem.empty()) {
        listing.message = decoded.problem;
        return listing;
    }
    if (std::string problem = ControlByteProblem(decoded.text); !problem.empty()) {
        listing.message = std::move(problem);
        return listing;
    }
    // The lines and tokens below are views into this string, so it has to stay unchanged and alive
    // until the last line is read.
    const std::string text = WithPlainBlanks(decoded.text);
    if (text.find_first_not_of(" \t\v\f\r\n") == std::string::npos) {
        listing.message = "The listing is empty.";
        return listing;
    }
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::vector<Token>> tokens;
    tokens.reserve(lines.size());
    for (const std::string_view line : lines) {
        tokens.push_back(Tokens(line));
    }
    // Needs the tokens of the whole listing, which is why the lines are cut up in one loop and
    // read in a second: a sure mark on the last line can settle an ambiguous comma on the first.
    const DecimalMark mark = ListingMark(tokens);
    std::vector<int> ranks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines count from 1 in messages. The tokens are moved out, as nothing looks at them again
        // after the mark is known.
        LineReader reader{lines[i], i + 1, std::move(tokens[i]), mark, 0};
        LineResult line = ReadLine(reader);
        // Added before the refusal is looked at, so a refused listing still reports what was
        // passed over on the failing line.
        listing.ignored.insert(listing.ignored.end(), line.ignored.begin(), line.ignored.end());
        if (!line.refusal.empty()) {
            return Refused(std::move(listing), line.refusal);
        }
        for (const Found& found : line.values) {
            if (std::string twice = AddValue(listing, ranks, found); !twice.empty()) {
                return Refused(std::move(listing), twice);
            }
        }
    }
    return Derive(std::move(listing));
}

// The blocks follow in a fixed order, and a heading appears when its block has content. A refused
// listing still shows what was read and ignored under the refusal, but no derived values, as
// Refused has cleared them.
std::vector<std::string> ListingReportLines(const DriverListing& listing) {
    std::vector<std::string> lines;
    if (!listing.ok) {
        lines.push_back("Refused: " + listing.message);
    }
    const auto heading = [&](std::string_view text, bool any) {
        if (any) {
            lines.emplace_back(text);
        }
    };
    heading("Read:", !listing.read.empty());
    for (const ListingValue& v : listing.read) {
        std::string line = "  line " + std::to_string(v.line) + ": " +
                           std::string(core::ParameterName(v.parameter)) + " " +
                           BoundText(v.parameter, v.value);
        // Marks a value that was taken in the program's unit because the listing gave none.
        // Parameters that have no unit are left out, as nothing was assumed for them.
        const bool assumed = v.unit.empty() && !core::ParameterUnit(v.parameter).empty();
        lines.push_back(line + " (" + v.name + (assumed ? "; no unit given" : "") + ")");
    }
    heading("Ignored:", !listing.ignored.empty());
    for (const IgnoredText& i : listing.ignored) {
        lines.push_back("  line " + std::to_string(i.line) + ": " + i.text + ": " + i.reason);
    }
    const core::ParameterDerivation& d = listing.derivation;
    std::vector<std::string> derived;
    for (const core::DriverParameter p : core::AllDriverParameters) {
        const std::optional<core::ParameterValue>& v = d.parameters.Field(p);
        // Given values already stand under "Read:", so this block lists the calculated ones alone,
        // in the order of AllDriverParameters.
        if (v && v->source == core::ParameterSource::Derived) {
            derived.push_back("  " + std::string(core::ParameterName(p)) + " " +
                              core::ParameterValueText(p, v->value) + " from " +
                              core::ParameterNamesText(v->from));
        }
    }
    heading("Derived:", !derived.empty());
    lines.insert(lines.end(), derived.begin(), derived.end());
    heading("Warnings:", !d.warnings.empty());
    for (const std::string& warning : d.warnings) {
        lines.push_back("  " + warning);
    }
    return lines;
}

DriverListing ReadDriverListingFile(const std::string& path) {
    std::string bytes;
    // A file that cannot be read gives a listing with the reason as its message, so callers handle
    // it like other refusals. An empty file is no problem here: its empty bytes go on to the
    // parser, which answers that the listing is empty.
    if (std::string problem = ReadBytes(path, bytes); !problem.empty()) {
        DriverListing listing;
        listing.message = std::move(problem);
        return listing;
    }
    return ParseDriverListing(bytes);
}

}  // namespace vantor::files
