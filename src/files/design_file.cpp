#include "files/design_file.h"

#include <utility>

#include "core/number_text.h"
#include "core/numeric_entry.h"

namespace vantor::files {

namespace {

// Commits a parameter text as its field does on losing the focus.
void CommitParameter(std::string& text, float& value) {
    const core::CommittedNumber committed = core::CommitNumericField(text);
    text = committed.text;
    value = core::StoreSingle(committed.value);
}

// The seven texts into the fields, and fs, Qts and Vas committed from theirs.
void ApplyDriverTexts(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields) {
    fields.Model = file.model;
    fields.Manuf = file.manufacturer;
    fields.Desc = file.description;
    fields.Serial = file.serial;
    fields.fs_text = file.fsText;
    CommitParameter(fields.fs_text, state.fs);
    fields.Qts_text = file.qtsText;
    CommitParameter(fields.Qts_text, state.Qts);
    fields.Vas_text = file.vasText;
    CommitParameter(fields.Vas_text, state.Vas);
}

// The settings of a box's own type, the others as BoxTypeSettings{} has them: what the
// file keeps of them.
core::BoxTypeSettings OwnTypeSettings(const core::BoxTypeSettings& settings) {
    core::BoxTypeSettings own;
    own.type = settings.type;
    switch (settings.type) {
        case core::EnclosureType::PassiveRadiator:
            own.radiator = settings.radiator;
            break;
        case core::EnclosureType::Bandpass6:
            own.rearFb = settings.rearFb;
            // No diameter is written unless it is above 0.
            own.rearPortDiameter =
                settings.rearPortDiameter > 0.0f ? settings.rearPortDiameter : 0.0f;
            own.front = settings.front;
            break;
        case core::EnclosureType::Bandpass4:
            own.front = settings.front;
            break;
        case core::EnclosureType::Standard:
            break;
    }
    return own;
}

}  // namespace

SpeakerFile MakeSpeakerFile(const core::DesignState& state, const FieldTexts& fields) {
    SpeakerFile file;
    file.model = fields.Model;
    file.manufacturer = fields.Manuf;
    file.description = fields.Desc;
    file.serial = fields.Serial;
    file.fsText = fields.fs_text;
    file.qtsText = fields.Qts_text;
    file.vasText = fields.Vas_text;
    for (int box = 1; box <= UserBoxes; ++box) {
        BoxLines& lines = file.Box(box);
        lines.vbText = core::PatternSingle(state.Vb(box), "#0.00");
        lines.fbText = core::PatternSingle(state.fb(box), "#0.00");
        // The values a reader will find in these lines.
        lines.vb = core::StoreSingle(core::LeadingNumber(lines.vbText));
        lines.fb = core::StoreSingle(core::LeadingNumber(lines.fbText));
        lines.shown = state.BoxShown(box) == 1;
        file.TypeOfBox(box) = OwnTypeSettings(state.TypeOf(box));
    }
    file.portBoxText = core::PatternDouble(state.PortBox, "#");
    file.portBoxValue = core::LeadingNumber(file.portBoxText);
    file.portDiameterText = state.PortDiameterText;
    file.system = state.system;
    file.tolerances = state.tolerances;
    return file;
}

SpeakerFile MakeSpeakerFile(const core::DesignState& state, const FieldTexts& fields,
                            const core::DriverDetails& details) {
    SpeakerFile file = MakeSpeakerFile(state, fields);
    file.details = details;
    return file;
}

void ApplySpeakerFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields,
                      core::DriverDetails& details) {
    ApplySpeakerFile(file, state, fields);
    details = file.details;
}

void ApplyDriverFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields,
                     core::DriverDetails& details) {
    ApplyDriverTexts(file, state, fields);
    core::DriverDetails used = file.details;
    used.Volts = details.Volts;
    used.laterKeys = details.laterKeys;
    details = std::move(used);
}

void ApplySpeakerFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields) {
    ApplyDriverTexts(file, state, fields);
    for (int box = 1; box <= UserBoxes; ++box) {
        const BoxLines& lines = file.Box(box);
        state.Vb(box) = lines.vb;
        state.fb(box) = lines.fb;
        state.BoxShown(box) = lines.shown ? 1 : 0;
        // Every user box takes the file's type: Standard, with no settings kept from the
        // design before, when the file gives none.
        state.TypeOf(box) = file.TypeOfBox(box);
    }
    if (const int portBox = file.PortBoxChoice(); portBox != 0) {
        state.PortBox = static_cast<std::int16_t>(portBox);
    }
    state.PortDiameterText = file.portDiameterText;
    // The file's drivers, amplifier and filters: the defaults when it gives none, so
    // nothing of the design before stays.
    state.system = file.system;
    // The file's tolerances, none when it gives none.
    state.tolerances = file.tolerances;
}

}  // namespace vantor::files
