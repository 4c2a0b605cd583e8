#include "files/speaker_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/box_types.h"
#include "core/design_state.h"
#include "core/filters.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "core/system.h"
#include "core/tolerances.h"
#include "files/windows_1252.h"

namespace vantor::files {

namespace {

// Lines 9 to 20 and 33 to 35. Line 9 has two blanks so that it lines up with the rest.
constexpr std::array<std::string_view, 12> FirstPlaceholders = {
    "Dummy Line  9", "Dummy Line 10", "Dummy Line 11", "Dummy Line 12",
    "Dummy Line 13", "Dummy Line 14", "Dummy Line 15", "Dummy Line 16",
    "Dummy Line 17", "Dummy Line 18", "Dummy Line 19", "Dummy Line 20"};
constexpr std::array<std::string_view, 3> LastPlaceholders = {"Dummy Line 33", "Dummy Line 34",
                                                              "Dummy Line 35"};

constexpr std::string_view ShowFlag = "Show";
constexpr std::string_view NoShowFlag = "NoShow";
constexpr std::string_view LineEnd = "\r\n";

// Splits off at most maxLines lines. A line ends at CR LF, LF or CR; text after the
// last line end counts as a line of its own, an empty remainder does not.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && lines.size() < maxLines) {
        const char c = bytes[pos];
        if (c == '\r' || c == '\n') {
            lines.push_back(bytes.substr(start, pos - start));
            ++pos;
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') {
                ++pos;
            }
            start = pos;
        } else {
            ++pos;
        }
    }
    if (lines.size() < maxLines && start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

float LineValue(const std::string& text) {
    return core::StoreSingle(core::LeadingNumber(text));
}

// One line of the file under construction, with the name used when it cannot be stored.
struct OutputLine {
    std::string_view text;
    std::string name;  // empty for the fixed lines
};

std::string CannotStore(const std::string& name, const std::string& reason) {
    return "The " + name + " text " + reason + ", which a speaker file cannot store.";
}

// The Qts that a loader commits from line 7, the one the details' Qes is checked against.
double CommittedQts(const std::string& qtsText) {
    return core::StoreSingle(core::CommitNumericField(qtsText).value);
}

// The shortest plain decimal that reads back to the same double: "6.4", "0.25", "32767".
std::string DetailValueText(double value) {
    std::array<char, 512> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), end);
}

// The shortest plain decimal that reads back to the same float: "350", "0.1".
std::string FloatValueText(float value) {
    std::array<char, 128> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), end);
}

// The box types' keys, BoxN.Name, in the order a box writes them.
enum class TypeKeyRule {
    Type,      // pr, bp4 or bp6
    Positive,  // a figure above 0
    Count,     // a whole number 1 to 4
    Mass       // 0 or above, and agreeing with the box's lines; not kept
};

constexpr unsigned TypeBit(core::EnclosureType type) {
    return 1u << static_cast<unsigned>(type);
}
constexpr unsigned RadiatorTypes = TypeBit(core::EnclosureType::PassiveRadiator);
constexpr unsigned BandpassTypes =
    TypeBit(core::EnclosureType::Bandpass4) | TypeBit(core::EnclosureType::Bandpass6);
constexpr unsigned SixthOrderTypes = TypeBit(core::EnclosureType::Bandpass6);

struct TypeKey {
    std::string_view name;  // after "BoxN."
    unsigned types;         // the types whose key it is (TypeBit); 0 for Type
    TypeKeyRule rule;
    float& (*field)(core::BoxTypeSettings&);  // the setting of a Positive key
};

constexpr std::size_t TypeKeyCount = 11;
constexpr double MostRadiators = 4.0;
constexpr std::array<TypeKey, TypeKeyCount> TypeKeys = {{
    {"Type", 0, TypeKeyRule::Type, nullptr},
    {"PrSd", RadiatorTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.radiator.Sd; }},
    {"PrVas", RadiatorTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.radiator.Vas; }},
    {"PrFs", RadiatorTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.radiator.fs; }},
    {"PrQms", RadiatorTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.radiator.Qms; }},
    {"PrXmax", RadiatorTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.radiator.Xmax; }},
    {"PrCount", RadiatorTypes, TypeKeyRule::Count, nullptr},
    {"PrMass", RadiatorTypes, TypeKeyRule::Mass, nullptr},
    {"Front", BandpassTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.front; }},
    {"RearFb", SixthOrderTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.rearFb; }},
    {"RearPortDia", SixthOrderTypes, TypeKeyRule::Positive,
     [](core::BoxTypeSettings& s) -> float& { return s.rearPortDiameter; }},
}};

// The value of BoxN.Type for a type ("" for Standard, which writes none).
std::string_view TypeValue(core::EnclosureType type) {
    switch (type) {
        case core::EnclosureType::PassiveRadiator:
            return "pr";
        case core::EnclosureType::Bandpass4:
            return "bp4";
        case core::EnclosureType::Bandpass6:
            return "bp6";
        case core::EnclosureType::Standard:
            break;
    }
    return {};
}

std::optional<core::EnclosureType> TypeOfValue(std::string_view value) {
    for (const core::EnclosureType type :
         {core::EnclosureType::PassiveRadiator, core::EnclosureType::Bandpass4,
          core::EnclosureType::Bandpass6}) {
        if (value == TypeValue(type)) {
            return type;
        }
    }
    return std::nullopt;
}

// "pr", "bp4 or bp6", "bp6": the types whose key it is, for a message.
std::string TypeValuesText(unsigned types) {
    std::string text;
    for (const core::EnclosureType type :
         {core::EnclosureType::PassiveRadiator, core::EnclosureType::Bandpass4,
          core::EnclosureType::Bandpass6}) {
        if ((types & TypeBit(type)) != 0) {
            text += (text.empty() ? "" : " or ") + std::string(TypeValue(type));
        }
    }
    return text;
}

std::string BoxKeyText(int box, std::string_view name) {
    return "Box" + core::PlainDouble(box, false) + "." + std::string(name);
}

// A key of the form BoxN.Name whose Name is one of TypeKeys: the key's index, and the
// box 1 to 4 that N names (0 when it names none of them: "Box5", "Box02", "BoxA").
struct BoxKey {
    std::size_t index = 0;
    int box = 0;
};

std::optional<BoxKey> BoxKeyOf(std::string_view key) {
    constexpr std::string_view Prefix = "Box";
    if (key.substr(0, Prefix.size()) != Prefix) {
        return std::nullopt;
    }
    const std::size_t dot = key.find('.', Prefix.size());
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = key.substr(dot + 1);
    for (std::size_t k = 0; k < TypeKeys.size(); ++k) {
        if (TypeKeys[k].name == name) {
            const std::string_view number = key.substr(Prefix.size(), dot - Prefix.size());
            BoxKey out{k, 0};
            if (number.size() == 1 && number[0] >= '1' && number[0] <= '0' + UserBoxes) {
                out.box = number[0] - '0';
            }
            return out;
        }
    }
    return std::nullopt;
}

// Whether a radiator box's PrMass agrees with the volume and tuning of its lines, within
// their rounding (BoxLineRounding): false as well when the tuning cannot be computed.
bool MassAgrees(const core::PassiveRadiator& radiator, double vb, double fb, double grams) {
    // The larger the volume, the lower the tuning.
    const double lowest = core::RadiatorTuningHz(radiator, vb + BoxLineRounding, grams);
    const double highest = vb > BoxLineRounding
                               ? core::RadiatorTuningHz(radiator, vb - BoxLineRounding, grams)
                               : std::numeric_limits<double>::infinity();
    const double slack = BoxLineRounding + 1e-6 * std::abs(fb);
    return fb >= lowest - slack && fb <= highest + slack;
}

// The PrMass a radiator box writes: the grams per radiator that its lines' Vb and fb
// give, as a float; nothing when that tuning cannot be reached.
std::optional<float> WrittenMass(const core::PassiveRadiator& radiator, const BoxLines& lines) {
    // Only a radiator whose every figure is written has a mass that reads back.
    if (!(lines.vb > 0.0f) || !std::isfinite(lines.vb) ||
        core::CheckBox(core::PassiveRadiatorBox{lines.vb, radiator, 0.0f})) {
        return std::nullopt;
    }
    const core::AddedMass mass = core::RadiatorAddedMassFor(radiator, lines.vb, lines.fb);
    if (!mass.grams) {
        return std::nullopt;
    }
    const auto grams = static_cast<float>(*mass.grams);
    if (!std::isfinite(grams) || !MassAgrees(radiator, lines.vb, lines.fb, grams)) {
        return std::nullopt;
    }
    return grams;
}

// The system's keys, in the order they are written.
constexpr std::string_view DriversKey = "Drivers";
constexpr std::string_view WiringKey = "Wiring";
constexpr std::string_view WattsKey = "Watts";
constexpr std::string_view AmpVoltsKey = "AmpVolts";
constexpr std::string_view AmpWattsKey = "AmpWatts";
constexpr std::string_view FiltersOnKey = "FiltersOn";
constexpr std::string_view FilterKeyPrefix = "Filter";  // Filter1 to Filter8

constexpr std::string_view ParallelValue = "parallel";
constexpr std::string_view SeriesValue = "series";

std::string FilterKeyText(int number) {
    return std::string(FilterKeyPrefix) + core::PlainDouble(number, false);
}

// A key of the form FilterK, K nothing or digits only: the filter 1 to 8 that K names,
// or 0 when it names none of them ("Filter", "Filter0", "Filter9", "Filter01").
std::optional<int> FilterKeyOf(std::string_view key) {
    if (key.substr(0, FilterKeyPrefix.size()) != FilterKeyPrefix) {
        return std::nullopt;
    }
    const std::string_view number = key.substr(FilterKeyPrefix.size());
    for (const char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '0' + core::MaxChainFilters) {
        return number[0] - '0';
    }
    return 0;
}

bool IsSystemKey(std::string_view key) {
    for (const std::string_view name :
         {DriversKey, WiringKey, WattsKey, AmpVoltsKey, AmpWattsKey, FiltersOnKey}) {
        if (key == name) {
            return true;
        }
    }
    return FilterKeyOf(key).has_value();
}

// The tolerance that a key TolFs, TolQts or TolVas names.
std::optional<core::ToleranceField> ToleranceFieldOfKey(std::string_view key) {
    for (const core::ToleranceField field : core::AllToleranceFields) {
        if (key == core::ToleranceKey(field)) {
            return field;
        }
    }
    return std::nullopt;
}

using KeyLines = std::vector<std::pair<std::string, std::string>>;  // key, value text

// The box types' lines of a record, or the reason they cannot be written.
struct TypesOutput {
    KeyLines lines;
    std::string refusal;
};

TypesOutput TypeLines(const SpeakerFile& file) {
    TypesOutput out;
    for (int box = 1; box <= UserBoxes; ++box) {
        core::BoxTypeSettings settings = file.TypeOfBox(box);
        if (settings.type == core::EnclosureType::Standard) {
            continue;
        }
        // A box whose type is chosen but not yet filled in is saved as it stands: the
        // settings that have a value, the others left out (a load leaves them empty and
        // the box uncharted until they are given), so that no work is lost.
        for (const TypeKey& key : TypeKeys) {
            std::string value;
            switch (key.rule) {
                case TypeKeyRule::Type:
                    value = TypeValue(settings.type);
                    break;
                case TypeKeyRule::Positive:
                    if ((key.types & TypeBit(settings.type)) != 0 && key.field(settings) > 0.0f &&
                        std::isfinite(key.field(settings))) {
                        value = FloatValueText(key.field(settings));
                    }
                    break;
                case TypeKeyRule::Count:
                    if ((key.types & TypeBit(settings.type)) != 0 && settings.radiator.count >= 1 &&
                        settings.radiator.count <= 4) {
                        value = core::PlainDouble(settings.radiator.count, false);
                    }
                    break;
                case TypeKeyRule::Mass:
                    if ((key.types & TypeBit(settings.type)) != 0) {
                        if (const std::optional<float> grams =
                                WrittenMass(settings.radiator, file.Box(box))) {
                            value = FloatValueText(*grams);
                        }
                    }
                    break;
            }
            if (!value.empty()) {
                out.lines.emplace_back(BoxKeyText(box, key.name), value);
            }
        }
    }
    return out;
}

// The system's lines of a record, or the reason they cannot be written.
struct SystemOutput {
    KeyLines lines;
    std::string refusal;
};

SystemOutput SystemLines(const core::SystemSettings& system) {
    SystemOutput out;
    if (const std::optional<core::SystemRefusal> refusal = core::CheckSystem(system)) {
        out.refusal = "The system settings cannot be saved: " + refusal->message + ".";
        return out;
    }
    if (const std::optional<std::string> refusal = core::FilterChainRefusal(system.filters)) {
        out.refusal = "The filters cannot be saved: " + *refusal + ".";
        return out;
    }
    // One driver is wired neither way: its wiring is not written.
    if (system.drivers > 1) {
        out.lines.emplace_back(DriversKey, core::PlainDouble(system.drivers, false));
        out.lines.emplace_back(WiringKey,
                               system.wiring == core::Wiring::Series ? SeriesValue : ParallelValue);
    }
    if (system.watts) {
        out.lines.emplace_back(WattsKey, DetailValueText(*system.watts));
    }
    // The voltage is the limit that acts when both are held (core::AmplifierLimitVolts).
    if (system.ampVolts) {
        out.lines.emplace_back(AmpVoltsKey, DetailValueText(*system.ampVolts));
    } else if (system.ampWatts) {
        out.lines.emplace_back(AmpWattsKey, DetailValueText(*system.ampWatts));
    }
    // The switch of an empty chain changes nothing: it is written with the filters only.
    if (!system.filters.filters.empty()) {
        out.lines.emplace_back(FiltersOnKey, system.filters.on ? "1" : "0");
        int number = 0;
        for (const core::Filter& filter : system.filters.filters) {
            out.lines.emplace_back(FilterKeyText(++number), core::FormatFilter(filter));
        }
    }
    return out;
}

// The details lines of a record (without the header line), or the reason they cannot
// be written: the known details, and the keys of a later version.
struct DetailsOutput {
    KeyLines known;
    KeyLines later;
    std::string refusal;
};

DetailsOutput DetailsLines(const core::DriverDetails& details, double qts) {
    DetailsOutput out;
    const std::vector<std::string> refusals = core::DetailRefusals(details, qts);
    if (!refusals.empty()) {
        out.refusal = "The driver details cannot be saved: " + refusals.front();
        return out;
    }
    for (core::DetailField field : core::AllDetailFields) {
        if (const std::optional<double>& value = details.Field(field)) {
            out.known.emplace_back(std::string(core::DetailKey(field)), DetailValueText(*value));
        }
    }
    std::set<std::string> laterKeys;
    for (const auto& [key, value] : details.laterKeys) {
        if (key.empty() || key.find('=') != std::string::npos ||
            core::DetailFieldOfKey(key).has_value() || BoxKeyOf(key).has_value() ||
            IsSystemKey(key) || ToleranceFieldOfKey(key).has_value() ||
            !laterKeys.insert(key).second) {
            out.refusal = "The driver detail \"" + key + "\" cannot be stored in a speaker file.";
            out.known.clear();
            out.later.clear();
            return out;
        }
        out.later.emplace_back(key, value);
    }
    return out;
}

}  // namespace

int SpeakerFile::PortBoxChoice() const {
    for (int box = 1; box <= UserBoxes; ++box) {
        if (portBoxValue == static_cast<double>(box)) {
            return box;
        }
    }
    return 0;
}

bool PassesHeaderTest(std::string_view firstLine) {
    return firstLine.substr(0, HeaderTag.size()) == HeaderTag;
}

SerialiseResult Serialise(const SpeakerFile& file) {
    std::vector<OutputLine> lines;
    lines.reserve(SpeakerFileLines);
    lines.push_back({SpeakerFileHeader, {}});
    lines.push_back({file.model, "model"});
    lines.push_back({file.manufacturer, "manufacturer"});
    lines.push_back({file.description, "description"});
    lines.push_back({file.serial, "serial number"});
    lines.push_back({file.fsText, "fs"});
    lines.push_back({file.qtsText, "Qts"});
    lines.push_back({file.vasText, "Vas"});
    for (const std::string_view placeholder : FirstPlaceholders) {
        lines.push_back({placeholder, {}});
    }
    for (int box = 1; box <= UserBoxes; ++box) {
        const BoxLines& lines3 = file.Box(box);
        const std::string boxName = "box " + core::PlainDouble(box, false);
        lines.push_back({lines3.vbText, boxName + " volume"});
        lines.push_back({lines3.fbText, boxName + " tuning"});
        lines.push_back({lines3.shown ? ShowFlag : NoShowFlag, {}});
    }
    for (const std::string_view placeholder : LastPlaceholders) {
        lines.push_back({placeholder, {}});
    }
    lines.push_back({file.portBoxText, "port box"});
    lines.push_back({file.portDiameterText, "port diameter"});

    SerialiseResult result;
    DetailsOutput details;
    if (!file.details.Empty()) {
        details = DetailsLines(file.details, CommittedQts(file.qtsText));
        if (!details.refusal.empty()) {
            result.error = {Unnumbered, details.refusal};
            return result;
        }
    }
    KeyLines toleranceLines;
    if (const std::optional<std::string> refusal = core::TolerancesRefusal(file.tolerances)) {
        result.error = {Unnumbered, "The tolerances cannot be saved: " + *refusal};
        return result;
    }
    for (const core::ToleranceField field : core::AllToleranceFields) {
        if (const std::optional<double>& percent = core::ToleranceOf(file.tolerances, field)) {
            toleranceLines.emplace_back(std::string(core::ToleranceKey(field)),
                                        DetailValueText(*percent));
        }
    }
    const TypesOutput types = TypeLines(file);
    if (!types.refusal.empty()) {
        result.error = {Unnumbered, types.refusal};
        return result;
    }
    const SystemOutput systemLines = SystemLines(file.system);
    if (!systemLines.refusal.empty()) {
        result.error = {Unnumbered, systemLines.refusal};
        return result;
    }
    // The known details, the tolerances, the box types, the system, then the keys of a
    // later version.
    KeyLines keyLines = details.known;
    keyLines.insert(keyLines.end(), toleranceLines.begin(), toleranceLines.end());
    keyLines.insert(keyLines.end(), types.lines.begin(), types.lines.end());
    keyLines.insert(keyLines.end(), systemLines.lines.begin(), systemLines.lines.end());
    keyLines.insert(keyLines.end(), details.later.begin(), details.later.end());
    // cppcheck-suppress variableScope ; lines keeps views of these texts until the end
    std::vector<std::string> keyTexts;
    if (!keyLines.empty()) {
        lines.push_back({DetailsHeader, {}});
        keyTexts.reserve(keyLines.size());
        for (const auto& [key, value] : keyLines) {
            keyTexts.emplace_back(key).append("=").append(value);
        }
        for (std::size_t i = 0; i < keyTexts.size(); ++i) {
            lines.push_back({keyTexts[i], "driver detail " + keyLines[i].first});
        }
    }
    for (const OutputLine& line : lines) {
        if (line.text.find_first_of("\r\n") != std::string_view::npos) {
            result.error = {Unnumbered, CannotStore(line.name, "holds a line break")};
            result.bytes.clear();
            return result;
        }
        const EncodedText encoded = EncodeWindows1252(line.text);
        if (!encoded.ok) {
            const std::string reason =
                encoded.refusedCharacter
                    ? "holds the character \"" + Utf8Text(*encoded.refusedCharacter) + "\""
                    : "is not valid UTF-8 text";
            result.error = {Unnumbered, CannotStore(line.name, reason)};
            result.bytes.clear();
            return result;
        }
        result.bytes += encoded.bytes;
        result.bytes += LineEnd;
    }
    result.ok = true;
    return result;
}

namespace {

// The first `needed` lines of a file, once the header test and the line count passed.
struct HeadedLines {
    ReadStatus status = ReadStatus::Failed;
    FileError error;
    std::vector<std::string_view> raw;
};

HeadedLines SplitHeadedLines(std::string_view bytes, int needed) {
    HeadedLines out;
    out.raw = SplitLines(bytes, needed);
    if (!out.raw.empty() && !PassesHeaderTest(out.raw[0])) {
        out.status = ReadStatus::Rejected;
    } else if (out.raw.size() < static_cast<std::size_t>(needed)) {
        // Too few lines, or not even line 1: reading them runs past the end.
        out.error = ErrorNumbered(InputPastEndOfFile);
    } else {
        out.status = ReadStatus::Loaded;
    }
    return out;
}

}  // namespace

namespace {

std::string LineName(std::size_t number) {
    return "Line " + core::PlainDouble(static_cast<double>(number), false);
}

// The number of a details line's value: a plain decimal or one with an exponent, the
// whole value and finite; -0 reads as 0.
std::optional<double> ValueNumber(std::string_view value) {
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number + 0.0;
}

// The float a box type's figure keeps: the value text rounded once to a float (so that
// the shortest text of a float reads back as that float); infinite beyond the floats.
float ValueFloat(std::string_view value, double number) {
    float single = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), single);
    if (error == std::errc{} && end == value.data() + value.size()) {
        return single + 0.0f;
    }
    return static_cast<float>(number);  // out of the float range: 0 or infinite
}

// What the lines of one box's type have given so far.
struct TypeRead {
    std::size_t typeLine = 0;  // the line of BoxN.Type, 0 before it
    std::array<bool, TypeKeyCount> given{};
    std::size_t massLine = 0;  // the line of BoxN.PrMass, 0 without it
    float mass = 0.0f;
    std::string massText;
};

// Reads one box type's line: the key is BoxKeyOf(key), its box 1 to 4. Nothing on
// success, else the message after "Line n: ".
std::optional<std::string> ReadTypeLine(const BoxKey& boxKey, std::string_view key,
                                        std::string_view value, std::size_t lineNumber,
                                        TypeRead& read, core::BoxTypeSettings& settings) {
    const TypeKey& typeKey = TypeKeys.at(boxKey.index);
    const std::string name = std::string(key);
    if (typeKey.rule == TypeKeyRule::Type) {
        const std::optional<core::EnclosureType> type = TypeOfValue(value);
        if (!type) {
            return "the value of " + name + " is not a box type: pr, bp4 or bp6.";
        }
        settings.type = *type;
        read.typeLine = lineNumber;
        read.given.at(boxKey.index) = true;
        return std::nullopt;
    }
    if (read.typeLine == 0 || (typeKey.types & TypeBit(settings.type)) == 0) {
        return name + " needs " + BoxKeyText(boxKey.box, "Type") + "=" +
               TypeValuesText(typeKey.types) + " before it.";
    }
    const std::optional<double> number = ValueNumber(value);
    const float single = number ? ValueFloat(value, *number) : 0.0f;
    if (!number || !std::isfinite(single)) {
        return "the value of " + name + " is not a number.";
    }
    switch (typeKey.rule) {
        case TypeKeyRule::Positive:
            if (!(single > 0.0f)) {
                return name + " must be greater than 0.";
            }
            typeKey.field(settings) = single;
            break;
        case TypeKeyRule::Count:
            if (!(*number >= 1.0 && *number <= MostRadiators) || std::floor(*number) != *number) {
                return name + " must be a whole number from 1 to 4.";
            }
            settings.radiator.count = static_cast<int>(*number);
            break;
        case TypeKeyRule::Mass:
            if (*number < 0.0) {
                return name + " must not be negative.";
            }
            read.mass = single;
            read.massLine = lineNumber;
            read.massText = DecodeWindows1252(value);
            break;
        case TypeKeyRule::Type:
            break;
    }
    read.given.at(boxKey.index) = true;
    return std::nullopt;
}

// The checks of one box's type once every line is read: a key of its type that is
// missing, and a PrMass that its radiators cannot give or that disagrees with the Vb and
// fb lines. Nothing when it passes, else the message naming the line.
std::optional<std::string> CheckTypeRead(int box, const TypeRead& read,
                                         const core::BoxTypeSettings& settings,
                                         const BoxLines& lines) {
    if (read.typeLine == 0) {
        return std::nullopt;
    }
    // A key of the type that is not given leaves its setting empty: the box is then not
    // charted until it is given, as in the design that was saved.
    if (read.massLine == 0) {
        return std::nullopt;
    }
    bool radiatorComplete = true;
    for (std::size_t k = 0; k < TypeKeys.size(); ++k) {
        const TypeKey& key = TypeKeys.at(k);
        if ((key.types & TypeBit(core::EnclosureType::PassiveRadiator)) != 0 &&
            key.rule != TypeKeyRule::Mass && key.rule != TypeKeyRule::Type && !read.given.at(k)) {
            radiatorComplete = false;
        }
    }
    const std::string massWhere = LineName(read.massLine) + ": " + BoxKeyText(box, "PrMass");
    if (!radiatorComplete) {
        return massWhere + " is given, but not every figure of the radiator is.";
    }
    const std::size_t vbLine = 21 + 3 * static_cast<std::size_t>(box - 1);
    const std::string vbWhere = "line " + core::PlainDouble(static_cast<double>(vbLine), false);
    const std::string fbWhere = "line " + core::PlainDouble(static_cast<double>(vbLine + 1), false);
    if (!(lines.vb > 0.0f) || !std::isfinite(lines.vb)) {
        return massWhere + " is given, but the box's Vb (" + vbWhere + ") is not above 0.";
    }
    if (const std::optional<core::BoxRefusal> refusal =
            core::CheckRadiatorTuning(settings.radiator, lines.vb, lines.fb)) {
        return massWhere + " is given, but the radiators cannot reach the box's tuning (" +
               fbWhere + "): " + refusal->message + ".";
    }
    if (!MassAgrees(settings.radiator, lines.vb, lines.fb, read.mass)) {
        const double tuning = core::RadiatorTuningHz(settings.radiator, lines.vb, read.mass);
        return massWhere + " " + read.massText + " g tunes the " +
               core::PatternDouble(lines.vb, "#0.00") + " l of " + vbWhere + " to " +
               core::PatternDouble(tuning, "#0.00") + " Hz, not to the " +
               core::PatternDouble(lines.fb, "#0.00") + " Hz of " + fbWhere + ".";
    }
    return std::nullopt;
}

// What the system's lines have given so far.
struct SystemRead {
    int lastFilter = 0;            // the number of the last FilterK line, 0 before the first
    std::size_t ampVoltsLine = 0;  // the line of AmpVolts, 0 without it
    std::size_t ampWattsLine = 0;  // the line of AmpWatts, 0 without it
};

// core::CheckSystem's refusal of settings that hold the one value of a line, as the
// message of that line.
std::optional<std::string> SystemRefusalText(const core::SystemSettings& system) {
    if (const std::optional<core::SystemRefusal> refusal = core::CheckSystem(system)) {
        return refusal->message + ".";
    }
    return std::nullopt;
}

// Reads one of the system's lines (IsSystemKey(key)). Nothing on success, else the
// message after "Line n: ".
std::optional<std::string> ReadSystemLine(std::string_view key, std::string_view value,
                                          std::size_t lineNumber, SystemRead& read,
                                          core::SystemSettings& system) {
    const std::string name = DecodeWindows1252(key);
    if (const std::optional<int> filter = FilterKeyOf(key)) {
        if (*filter == 0) {
            return name + " does not name one of the filters 1 to " +
                   core::PlainDouble(core::MaxChainFilters, false) + ".";
        }
        if (*filter != read.lastFilter + 1) {
            return name + " is given before " + FilterKeyText(read.lastFilter + 1) + ".";
        }
        const core::FilterParse parsed = core::ParseFilter(value);
        if (!parsed.filter) {
            return name + " (" + DecodeWindows1252(value) + "): " + parsed.message + ".";
        }
        system.filters.filters.push_back(*parsed.filter);
        read.lastFilter = *filter;
        return std::nullopt;
    }
    if (key == WiringKey) {
        if (value == ParallelValue) {
            system.wiring = core::Wiring::Parallel;
        } else if (value == SeriesValue) {
            system.wiring = core::Wiring::Series;
        } else {
            return "the value of " + name + " is not a wiring: parallel or series.";
        }
        return std::nullopt;
    }
    if (key == FiltersOnKey) {
        if (value != "1" && value != "0") {
            return "the value of " + name + " is not 1 or 0.";
        }
        system.filters.on = value == "1";
        return std::nullopt;
    }
    const std::optional<double> number = ValueNumber(value);
    if (!number) {
        return "the value of " + name + " is not a number.";
    }
    core::SystemSettings checked;
    if (key == DriversKey) {
        // A count that is not whole, or far outside the int range, is as refused as 9.
        checked.drivers = *number == std::floor(*number) && std::abs(*number) <= 1000.0
                              ? static_cast<int>(*number)
                              : 0;
        if (auto refusal = SystemRefusalText(checked)) {
            return refusal;
        }
        system.drivers = checked.drivers;
        return std::nullopt;
    }
    if (key == WattsKey) {
        checked.watts = *number;
        if (auto refusal = SystemRefusalText(checked)) {
            return refusal;
        }
        system.watts = *number;
        return std::nullopt;
    }
    const bool volts = key == AmpVoltsKey;
    (volts ? checked.ampVolts : checked.ampWatts) = *number;
    if (auto refusal = SystemRefusalText(checked)) {
        return refusal;
    }
    const std::size_t otherLine = volts ? read.ampWattsLine : read.ampVoltsLine;
    if (otherLine != 0) {
        return name + " is given beside " + std::string(volts ? AmpWattsKey : AmpVoltsKey) +
               " (line " + core::PlainDouble(static_cast<double>(otherLine), false) +
               "): the amplifier's limit is a voltage or a power, not both.";
    }
    (volts ? read.ampVoltsLine : read.ampWattsLine) = lineNumber;
    (volts ? system.ampVolts : system.ampWatts) = *number;
    return std::nullopt;
}

// Reads the details lines, with the box types' and the system's lines among them;
// lines[0] is the file's line `firstNumber`. The details go to file.details, the types
// to file.types, the system to file.system. Nothing on success, else the message naming
// the line.
std::optional<std::string> ParseDetails(const std::vector<std::string_view>& lines,
                                        std::size_t firstNumber, double qts, SpeakerFile& file) {
    core::DriverDetails& details = file.details;
    std::array<TypeRead, UserBoxes> typeReads{};
    SystemRead systemRead;
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string where = LineName(firstNumber + i);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return where + " is not a driver detail: it has no \"=\".";
        }
        if (equals == 0) {
            return where + " is not a driver detail: it has no name before \"=\".";
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (!seen.insert(key).second) {
            return where + ": " + DecodeWindows1252(key) + " is given a second time.";
        }
        if (IsSystemKey(key)) {
            if (auto message =
                    ReadSystemLine(key, value, firstNumber + i, systemRead, file.system)) {
                return where + ": " + *message;
            }
            continue;
        }
        if (const std::optional<core::ToleranceField> tolerance = ToleranceFieldOfKey(key)) {
            const std::optional<double> number = ValueNumber(value);
            if (!number) {
                return where + ": the value of " + std::string(key) + " is not a number.";
            }
            if (auto refusal = core::ToleranceRefusal(*tolerance, *number)) {
                return where + ": " + *refusal;
            }
            core::ToleranceOf(file.tolerances, *tolerance) = *number;
            continue;
        }
        if (const std::optional<BoxKey> boxKey = BoxKeyOf(key)) {
            if (boxKey->box == 0) {
                return where + ": " + DecodeWindows1252(key) +
                       " does not name one of the boxes 1 to 4.";
            }
            const auto index = static_cast<std::size_t>(boxKey->box - 1);
            if (auto message = ReadTypeLine(*boxKey, key, value, firstNumber + i,
                                            typeReads.at(index), file.types.at(index))) {
                return where + ": " + *message;
            }
            continue;
        }
        const std::optional<core::DetailField> field = core::DetailFieldOfKey(key);
        if (!field) {
            details.laterKeys.emplace_back(DecodeWindows1252(key), DecodeWindows1252(value));
            continue;
        }
        const std::optional<double> number = ValueNumber(value);
        if (!number) {
            return where + ": the value of " + std::string(key) + " is not a number.";
        }
        if (auto refusal = core::DetailRefusal(*field, *number, qts)) {
            return where + ": " + *refusal;
        }
        details.Field(*field) = *number;
    }
    for (int box = 1; box <= UserBoxes; ++box) {
        const auto index = static_cast<std::size_t>(box - 1);
        if (auto message =
                CheckTypeRead(box, typeReads.at(index), file.types.at(index), file.Box(box))) {
            return message;
        }
    }
    // What has no effect is not written, so it is not kept either: the record read is
    // the one its bytes give again. One driver is wired neither way, and the switch of
    // a chain without filters switches nothing.
    if (file.system.drivers == 1) {
        file.system.wiring = core::Wiring::Parallel;
    }
    if (file.system.filters.filters.empty()) {
        file.system.filters.on = true;
    }
    return std::nullopt;
}

}  // namespace

ReadResult Parse(std::string_view bytes) {
    ReadResult result;
    const HeadedLines headed = SplitHeadedLines(bytes, SpeakerFileLines);
    if (headed.status != ReadStatus::Loaded) {
        result.status = headed.status;
        result.error = headed.error;
        return result;
    }
    const std::vector<std::string_view>& raw = headed.raw;
    // Line n of the file, decoded.
    auto line = [&raw](int n) { return DecodeWindows1252(raw[static_cast<std::size_t>(n - 1)]); };

    SpeakerFile& file = result.file;
    file.model = line(2);
    file.manufacturer = line(3);
    file.description = line(4);
    file.serial = line(5);
    file.fsText = line(6);
    file.qtsText = line(7);
    file.vasText = line(8);
    for (int box = 1; box <= UserBoxes; ++box) {
        const int first = 21 + 3 * (box - 1);
        BoxLines& lines3 = file.Box(box);
        lines3.vbText = line(first);
        lines3.vb = LineValue(lines3.vbText);
        lines3.fbText = line(first + 1);
        lines3.fb = LineValue(lines3.fbText);
        lines3.shown = raw[static_cast<std::size_t>(first) + 1] == ShowFlag;
    }
    file.portBoxText = line(36);
    file.portBoxValue = core::LeadingNumber(file.portBoxText);
    file.portDiameterText = line(37);

    const std::vector<std::string_view> withHeader =
        SplitLines(bytes, static_cast<std::size_t>(DetailsHeaderLine));
    if (withHeader.size() == static_cast<std::size_t>(DetailsHeaderLine) &&
        withHeader.back() == DetailsHeader) {
        std::vector<std::string_view> detailLines =
            SplitLines(bytes, std::numeric_limits<std::size_t>::max());
        detailLines.erase(detailLines.begin(), detailLines.begin() + DetailsHeaderLine);
        if (auto message = ParseDetails(detailLines, DetailsHeaderLine + 1,
                                        CommittedQts(file.qtsText), file)) {
            ReadResult refused;
            refused.error = {Unnumbered, *message};
            return refused;
        }
    }
    result.status = ReadStatus::Loaded;
    return result;
}

PreviewResult ParsePreview(std::string_view bytes) {
    PreviewResult result;
    const HeadedLines headed = SplitHeadedLines(bytes, PreviewLines);
    if (headed.status != ReadStatus::Loaded) {
        result.status = headed.status;
        result.error = headed.error;
        return result;
    }
    const std::vector<std::string_view>& raw = headed.raw;
    result.model = DecodeWindows1252(raw[1]);
    result.manufacturer = DecodeWindows1252(raw[2]);
    result.description = DecodeWindows1252(raw[3]);
    result.status = ReadStatus::Loaded;
    return result;
}

FileError ErrorNumbered(int number) {
    switch (number) {
        case OutOfMemory:
            return {OutOfMemory, "Out of memory"};
        case FileNotFound:
            return {FileNotFound, "File not found"};
        case DeviceIoError:
            return {DeviceIoError, "Device I/O error"};
        case DiskFull:
            return {DiskFull, "Disk full"};
        case InputPastEndOfFile:
            return {InputPastEndOfFile, "Input past end of file"};
        case PermissionDenied:
            return {PermissionDenied, "Permission denied"};
        case PathFileAccessError:
            return {PathFileAccessError, "Path/File access error"};
        case PathNotFound:
            return {PathNotFound, "Path not found"};
        default:
            return {number, "Application-defined or object-defined error"};
    }
}

std::string ShowReadErrorText(int number) {
    return "Error no " + core::PlainDouble(number, true) + " reading file";
}

std::string ReadErrorText(const FileError& error) {
    if (error.number == 0) {
        return error.message;
    }
    return ShowReadErrorText(error.number);
}

std::string WriteErrorText(const FileError& error) {
    if (error.number == 0) {
        return error.message;
    }
    return "Error no " + core::PlainDouble(error.number, true) + " writing file: " + error.message;
}

std::string RejectionText(std::string_view path) {
    const std::size_t end = path.find_last_not_of(' ');
    const std::string_view trimmed =
        end == std::string_view::npos ? std::string_view{} : path.substr(0, end + 1);
    return std::string(trimmed) + " is not a valid Vantor data file !!";
}

std::string RejectionTitle() {
    return std::string(core::ProductName) + "- File Opener";
}

}  // namespace vantor::files
