#include "cli/cli_box_types.h"

#include <array>
#include <cmath>
#include <limits>
#include <ostream>

#include "cli/cli_options.h"
#include "core/box_types.h"
#include "core/number_text.h"

namespace vantor::cli {

namespace {

struct TypeNames {
    BoxTypeChoice type;
    std::string_view name;
    std::string_view description;
};

constexpr std::array<TypeNames, 5> Types = {{
    {BoxTypeChoice::Closed, "closed", "closed box"},
    {BoxTypeChoice::Vented, "vented", "vented box"},
    {BoxTypeChoice::PassiveRadiator, "pr", "passive radiator box"},
    {BoxTypeChoice::Bandpass4, "bp4", "4th-order bandpass box"},
    {BoxTypeChoice::Bandpass6, "bp6", "6th-order bandpass box"},
}};

const TypeNames& NamesOf(BoxTypeChoice type) {
    return Types.at(static_cast<std::size_t>(type));
}

constexpr std::string_view RadiatorForm = "SD,VAS,FS,QMS,XMAX[,COUNT]";

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// A box number 1 to 4 written plainly ("3").
std::optional<int> UserBoxNumber(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') {
        return std::nullopt;
    }
    return text[0] - '0';
}

// Whether the leading-number rule finds a number at the start of the text (blanks
// aside) rather than reading 0 for want of one.
bool HasLeadingNumber(std::string_view text) {
    std::string clean;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            clean.push_back(c);
        }
    }
    const auto digitAt = [&clean](std::size_t i, bool hexadecimal) {
        if (i >= clean.size()) {
            return false;
        }
        const char c = clean[i];
        return (c >= '0' && c <= '9') ||
               (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    if (clean.size() >= 2 && clean[0] == '&') {
        return digitAt(2, clean[1] == 'H' || clean[1] == 'h');
    }
    std::size_t i = 0;
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) {
        ++i;
    }
    if (i < clean.size() && clean[i] == '.') {
        ++i;
    }
    return digitAt(i, false);
}

// "--front '1=20': " as every message about one option's value begins.
std::string Where(std::string_view option, const std::string& text) {
    return std::string(option) + " '" + text + "': ";
}

// The box number and the value after it of "N=VALUE".
std::pair<int, std::string> SlotAndValue(std::string_view option, const std::string& text,
                                         std::string_view form) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw UsageError(Where(option, text) + "expected N=" + std::string(form));
    }
    const std::optional<int> slot = UserBoxNumber(std::string_view(text).substr(0, equals));
    if (!slot) {
        throw UsageError(Where(option, text) + "the box number must be 1, 2, 3 or 4");
    }
    return {*slot, text.substr(equals + 1)};
}

// One number of an option: a text with no number at all, a value not above 0 (below 0
// where 0 is allowed) and one beyond the range of stored figures are refused.
OptionFigure Figure(const std::string& where, std::string_view name, const std::string& text,
                    bool zeroAllowed = false) {
    const std::string named = where + std::string(name);
    if (!HasLeadingNumber(text)) {
        throw UsageError(named + " '" + text + "' is not a number");
    }
    const double value = core::LeadingNumber(text);
    if (zeroAllowed ? !(value >= 0.0) : !(value > 0.0)) {
        throw UsageError(named + (zeroAllowed ? " must be 0 or above" : " must be above 0"));
    }
    if (!(value <= std::numeric_limits<float>::max())) {
        throw UsageError(named + " '" + text + "' is too large");
    }
    return OptionFigure{text, value};
}

float Stored(const OptionFigure& figure) {
    return core::StoreSingle(figure.value);
}

constexpr std::array<std::string_view, 5> RadiatorFigureNames = {
    "the radiator Sd", "the radiator Vas", "the radiator fs", "the radiator Qms",
    "the radiator Xmax"};

void ReadRadiator(const std::string& text, BoxTypeOption& box) {
    const std::string where = Where("--pr", text);
    const std::vector<std::string> parts = SplitAtCommas(text.substr(text.find('=') + 1));
    if (parts.size() < 5 || parts.size() > 6) {
        throw UsageError(where + "expected N=" + std::string(RadiatorForm));
    }
    std::vector<OptionFigure> figures;
    for (std::size_t i = 0; i < RadiatorFigureNames.size(); ++i) {
        figures.push_back(Figure(where, RadiatorFigureNames.at(i), parts[i]));
    }
    core::PassiveRadiator radiator{Stored(figures[0]), Stored(figures[1]), Stored(figures[2]),
                                   Stored(figures[3]), Stored(figures[4]), 1};
    if (parts.size() == 6) {
        const std::optional<int> count = UserBoxNumber(parts[5]);
        if (!count) {
            throw UsageError(where + "the number of radiators must be 1, 2, 3 or 4");
        }
        radiator.count = *count;
    }
    box.radiator = radiator;
    box.radiatorText = text;
    box.radiatorFigures = std::move(figures);
}

std::string BoxNumber(int slot) {
    return core::PlainDouble(slot, false);
}

// "box 2 is a vented box (give --box-type 2=pr)": a setting of another type's box.
std::string NotOfType(int slot, const core::DesignState& state, std::string_view wanted) {
    const std::string number = BoxNumber(slot);
    return "box " + number + " is a " + std::string(BoxTypeDescription(BoxTypeOf(state, slot))) +
           " (give --box-type " + number + "=" + std::string(wanted) + ")";
}

// "(--box 2=VB,FB)": where a box's volume and tuning come from.
std::string BoxHint(int slot) {
    const std::string number = BoxNumber(slot);
    return " (--box " + number + "=VB,FB)";
}

// The checks of a box of one of the types beyond the standard box, each naming what is
// missing or refused.
void CheckTypedBox(const core::DesignState& state, int slot, const BoxTypeOption* given) {
    const std::string number = BoxNumber(slot);
    const std::string box = "box " + number;
    const BoxTypeChoice type = BoxTypeOf(state, slot);
    const std::string description(BoxTypeDescription(type));
    const core::BoxTypeSettings& settings = state.TypeOf(slot);
    const float vb = state.Vb(slot);
    const float fb = state.fb(slot);
    // A standard box named vented: its tuning is what makes it so (at fb 0 it reads as
    // closed).
    if (given != nullptr && given->type == BoxTypeChoice::Vented && !(fb > 0.0f)) {
        throw UsageError(Where("--box-type", given->typeText) + box + " needs a tuning above 0 Hz" +
                         BoxHint(slot));
    }
    switch (type) {
        case BoxTypeChoice::Closed:
        case BoxTypeChoice::Vented:
            return;
        case BoxTypeChoice::PassiveRadiator: {
            if (!(vb > 0.0f)) {
                throw UsageError(box + ", a " + description + ", needs its net volume above 0 l" +
                                 BoxHint(slot));
            }
            const core::PassiveRadiatorBox unloaded{vb, settings.radiator, 0.0f};
            if (const auto refusal = core::CheckBox(unloaded)) {
                if (given == nullptr || !given->radiator) {
                    throw UsageError(box + " is a " + description + " without its radiator (--pr " +
                                     number + "=" + std::string(RadiatorForm) + ")");
                }
                throw UsageError(box + ": " + refusal->message);
            }
            const double highest = core::RadiatorHighestTuningHz(settings.radiator, vb);
            if (!std::isfinite(highest) || !(highest > 0.0)) {
                throw UsageError(box + ": the radiator's figures give no tuning in " +
                                 core::PlainSingle(vb, false) + " l");
            }
            if (!(fb > 0.0f)) {
                throw UsageError(box + ", a " + description + ", needs a tuning above 0 Hz" +
                                 " (--box " + number + "=VB,FB or --pr-mass " + number + "=G)");
            }
            if (const auto refusal = core::CheckRadiatorTuning(settings.radiator, vb, fb)) {
                throw UsageError(box + ": " + refusal->message);
            }
            break;
        }
        case BoxTypeChoice::Bandpass4:
        case BoxTypeChoice::Bandpass6:
            if (!(vb > 0.0f)) {
                throw UsageError(box + ", a " + description +
                                 ", needs its rear chamber volume above 0 l" + BoxHint(slot));
            }
            if (!(settings.front > 0.0f)) {
                throw UsageError(box + " is a " + description +
                                 " without its front chamber volume (--front " + number + "=L)");
            }
            if (!(fb > 0.0f)) {
                throw UsageError(box + ", a " + description +
                                 ", needs the front chamber's tuning above 0 Hz" + BoxHint(slot));
            }
            if (type == BoxTypeChoice::Bandpass6 && !(settings.rearFb > 0.0f)) {
                throw UsageError(box + " is a " + description +
                                 " without its rear chamber's tuning (--rear-fb " + number +
                                 "=HZ)");
            }
            break;
    }
    // What the checks above leave to the model's own check.
    if (const auto refusal = core::CheckBox(state.BoxIn(slot))) {
        throw UsageError(box + ": " + refusal->message);
    }
}

// A box's type; closed also sets its tuning to 0, unless an option gave it another.
void ApplyType(core::DesignState& state, int slot, const BoxTypeOption& box,
               const std::map<int, float>& tuned) {
    if (!box.type) {
        return;
    }
    core::BoxTypeSettings& settings = state.TypeOf(slot);
    switch (*box.type) {
        case BoxTypeChoice::Closed: {
            const auto given = tuned.find(slot);
            if (given != tuned.end() && given->second != 0.0f) {
                throw UsageError(Where("--box-type", box.typeText) + "box " + BoxNumber(slot) +
                                 " is given the tuning " + core::PlainSingle(given->second, false) +
                                 " Hz; a closed box has fb 0");
            }
            settings.type = core::EnclosureType::Standard;
            state.fb(slot) = 0.0f;
            break;
        }
        case BoxTypeChoice::Vented:
            settings.type = core::EnclosureType::Standard;
            break;
        case BoxTypeChoice::PassiveRadiator:
            settings.type = core::EnclosureType::PassiveRadiator;
            break;
        case BoxTypeChoice::Bandpass4:
            settings.type = core::EnclosureType::Bandpass4;
            break;
        case BoxTypeChoice::Bandpass6:
            settings.type = core::EnclosureType::Bandpass6;
            break;
    }
}

// A box's settings, each for a box of the type that has it.
void ApplySettings(core::DesignState& state, int slot, const BoxTypeOption& box) {
    core::BoxTypeSettings& settings = state.TypeOf(slot);
    const BoxTypeChoice type = BoxTypeOf(state, slot);
    const auto refuseUnless = [&state, slot](bool fits, std::string_view option,
                                             const std::string& text, std::string_view wanted) {
        if (!fits) {
            throw UsageError(Where(option, text) + NotOfType(slot, state, wanted));
        }
    };
    const bool radiator = type == BoxTypeChoice::PassiveRadiator;
    const bool sixth = type == BoxTypeChoice::Bandpass6;
    if (box.radiator) {
        refuseUnless(radiator, "--pr", box.radiatorText, "pr");
        settings.radiator = *box.radiator;
    }
    if (box.mass) {
        refuseUnless(radiator, "--pr-mass", box.massText, "pr");
    }
    if (box.front) {
        refuseUnless(sixth || type == BoxTypeChoice::Bandpass4, "--front", box.frontText,
                     "bp4 or bp6");
        settings.front = Stored(*box.front);
    }
    if (box.rearFb) {
        refuseUnless(sixth, "--rear-fb", box.rearFbText, "bp6");
        settings.rearFb = Stored(*box.rearFb);
    }
    if (box.rearPortDiameter) {
        refuseUnless(sixth, "--rear-port-dia", box.rearPortDiameterText, "bp6");
        settings.rearPortDiameter = Stored(*box.rearPortDiameter);
    }
}

// The added mass of a radiator box: it sets the tuning of the box's volume and radiator.
void ApplyMass(core::DesignState& state, int slot, const BoxTypeOption& box) {
    if (!box.mass) {
        return;
    }
    const core::BoxTypeSettings& settings = state.TypeOf(slot);
    const std::string where = Where("--pr-mass", box.massText);
    const float vb = state.Vb(slot);
    if (!(vb > 0.0f)) {
        throw UsageError(where + "box " + BoxNumber(slot) + " needs its net volume above 0 l" +
                         BoxHint(slot));
    }
    if (core::CheckBox(core::PassiveRadiatorBox{vb, settings.radiator, 0.0f})) {
        // The check of the box names what is missing.
        return;
    }
    const double tuning = core::RadiatorTuningHz(settings.radiator, vb, box.mass->value);
    if (!std::isfinite(tuning) || !(tuning > 0.0)) {
        throw UsageError(where + "the added mass gives no tuning");
    }
    // To 0.01 Hz as the speaker file keeps it, so that a saved design reads back with
    // the mass it shows; never above the highest tuning.
    state.fb(slot) = core::RadiatorPanelTuning(settings.radiator, vb, box.mass->value);
}

}  // namespace

std::string_view BoxTypeName(BoxTypeChoice type) {
    return NamesOf(type).name;
}

std::optional<BoxTypeChoice> BoxTypeOfName(std::string_view name) {
    for (const TypeNames& names : Types) {
        if (names.name == name) {
            return names.type;
        }
    }
    return std::nullopt;
}

std::string_view BoxTypeDescription(BoxTypeChoice type) {
    return NamesOf(type).description;
}

bool BoxTypeOptions::Take(Arguments& args) {
    if (auto value = args.Value("--box-type")) {
        auto [slot, name] = SlotAndValue("--box-type", *value, "closed|vented|pr|bp4|bp6");
        const std::optional<BoxTypeChoice> type = BoxTypeOfName(name);
        if (!type) {
            throw UsageError(Where("--box-type", *value) +
                             "the type must be closed, vented, pr, bp4 or bp6");
        }
        boxes_[slot].type = type;
        boxes_[slot].typeText = *value;
    } else if (auto radiator = args.Value("--pr")) {
        const int slot = SlotAndValue("--pr", *radiator, RadiatorForm).first;
        ReadRadiator(*radiator, boxes_[slot]);
    } else if (auto mass = args.Value("--pr-mass")) {
        auto [slot, text] = SlotAndValue("--pr-mass", *mass, "G");
        boxes_[slot].mass = Figure(Where("--pr-mass", *mass), "the added mass", text, true);
        boxes_[slot].massText = *mass;
    } else if (auto front = args.Value("--front")) {
        auto [slot, text] = SlotAndValue("--front", *front, "L");
        boxes_[slot].front = Figure(Where("--front", *front), "the front chamber volume", text);
        boxes_[slot].frontText = *front;
    } else if (auto rearFb = args.Value("--rear-fb")) {
        auto [slot, text] = SlotAndValue("--rear-fb", *rearFb, "HZ");
        boxes_[slot].rearFb = Figure(Where("--rear-fb", *rearFb), "the rear chamber tuning", text);
        boxes_[slot].rearFbText = *rearFb;
    } else if (auto diameter = args.Value("--rear-port-dia")) {
        auto [slot, text] = SlotAndValue("--rear-port-dia", *diameter, "MM");
        boxes_[slot].rearPortDiameter =
            Figure(Where("--rear-port-dia", *diameter), "the rear port diameter", text);
        boxes_[slot].rearPortDiameterText = *diameter;
    } else {
        return false;
    }
    return true;
}

void BoxTypeOptions::CheckNumbers(std::ostream& err, bool strict) const {
    const auto check = [&err, strict](std::string_view option, const std::string& text,
                                      std::string_view name, const OptionFigure& figure) {
        OptionNumber(err, strict, Where(option, text) + std::string(name) + " ", figure.text);
    };
    for (const auto& entry : boxes_) {
        const BoxTypeOption& box = entry.second;
        for (std::size_t i = 0; i < box.radiatorFigures.size(); ++i) {
            check("--pr", box.radiatorText, RadiatorFigureNames.at(i), box.radiatorFigures[i]);
        }
        if (box.mass) {
            check("--pr-mass", box.massText, "the added mass", *box.mass);
        }
        if (box.front) {
            check("--front", box.frontText, "the front chamber volume", *box.front);
        }
        if (box.rearFb) {
            check("--rear-fb", box.rearFbText, "the rear chamber tuning", *box.rearFb);
        }
        if (box.rearPortDiameter) {
            check("--rear-port-dia", box.rearPortDiameterText, "the rear port diameter",
                  *box.rearPortDiameter);
        }
    }
}

void BoxTypeOptions::ApplyTo(core::DesignState& state, const std::map<int, float>& tuned,
                             std::set<int> touched) const {
    // The type first: the settings and the mass are checked against it.
    for (const auto& [slot, box] : boxes_) {
        touched.insert(slot);
        ApplyType(state, slot, box, tuned);
    }
    for (const auto& [slot, box] : boxes_) {
        ApplySettings(state, slot, box);
    }
    for (const auto& [slot, box] : boxes_) {
        ApplyMass(state, slot, box);
    }
    for (const int slot : touched) {
        if (!core::IsUserSlot(slot)) {
            continue;
        }
        const auto given = boxes_.find(slot);
        CheckTypedBox(state, slot, given == boxes_.end() ? nullptr : &given->second);
    }
}

}  // namespace vantor::cli
