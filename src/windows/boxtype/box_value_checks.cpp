#include "windows/boxtype/box_value_checks.h"

#include <cmath>
#include <string>

#include "core/number_text.h"

namespace vantor::windows {

namespace {

// A radiator whose every figure is accepted, into which the one figure checked goes.
core::PassiveRadiator AcceptedRadiator() {
    core::PassiveRadiator radiator;
    radiator.Sd = 1.0f;
    radiator.Vas = 1.0f;
    radiator.fs = 1.0f;
    radiator.Qms = 1.0f;
    radiator.Xmax = 1.0f;
    radiator.count = 1;
    return radiator;
}

// The refusal CheckBox gives of a box that differs from an accepted one only in the
// value checked, when it is that value's.
std::optional<core::BoxRefusal> Own(const core::Box& box, core::BoxParameter parameter) {
    std::optional<core::BoxRefusal> refusal = core::CheckBox(box);
    if (refusal && refusal->parameter != parameter) {
        return std::nullopt;
    }
    return refusal;
}

}  // namespace

std::optional<core::BoxRefusal> RadiatorRefusal(const core::PassiveRadiator& radiator) {
    return core::CheckBox(core::PassiveRadiatorBox{1.0f, radiator, 0.0f});
}

namespace {

std::optional<core::BoxRefusal> OwnRefusal(const core::DesignState& state, int slot,
                                           core::BoxParameter parameter, double value);

// A radiator box's volume or radiator figure that would leave its tuning out of the
// radiators' reach: refused naming the field and the highest tuning it would leave.
std::optional<core::BoxRefusal> TuningRefusal(const core::DesignState& state, int slot,
                                              core::BoxParameter parameter, double value) {
    using core::BoxParameter;
    const core::BoxTypeSettings& settings = state.TypeOf(slot);
    if (settings.type != core::EnclosureType::PassiveRadiator || !(state.fb(slot) > 0.0f)) {
        return std::nullopt;
    }
    const float single = core::StoreSingle(value);
    core::PassiveRadiator radiator = settings.radiator;
    float vb = state.Vb(slot);
    switch (parameter) {
        case BoxParameter::Vb:
            vb = single;
            break;
        case BoxParameter::RadiatorSd:
            radiator.Sd = single;
            break;
        case BoxParameter::RadiatorVas:
            radiator.Vas = single;
            break;
        case BoxParameter::RadiatorFs:
            radiator.fs = single;
            break;
        case BoxParameter::RadiatorQms:
            radiator.Qms = single;
            break;
        case BoxParameter::RadiatorCount:
            radiator.count = static_cast<int>(value);
            break;
        default:
            return std::nullopt;
    }
    if (RadiatorRefusal(radiator) || !(vb > 0.0f)) {
        return std::nullopt;  // the box is not complete yet: nothing to reach
    }
    std::optional<core::BoxRefusal> refusal =
        core::CheckRadiatorTuning(radiator, vb, state.fb(slot));
    if (refusal) {
        refusal->parameter = parameter;
        refusal->message = std::string(core::BoxParameterName(parameter)) + " " +
                           core::PlainDouble(single, false) + " would leave the tuning out of reach: " +
                           refusal->message;
    }
    return refusal;
}

}  // namespace

std::optional<core::BoxRefusal> RefusedBoxValue(const core::DesignState& state, int slot,
                                                core::BoxParameter parameter, double value) {
    std::optional<core::BoxRefusal> refusal = OwnRefusal(state, slot, parameter, value);
    if (!refusal) {
        refusal = TuningRefusal(state, slot, parameter, value);
    }
    if (refusal) {
        refusal->message = Sentence(refusal->message);
    }
    return refusal;
}

std::string Sentence(std::string message) {
    // A message box's sentence starts with a capital, unless it starts with a symbol
    // whose case is its meaning (fb, fs).
    const bool symbol = message.rfind("fb ", 0) == 0 || message.rfind("fs ", 0) == 0;
    if (!symbol && !message.empty() && message[0] >= 'a' && message[0] <= 'z') {
        message[0] = static_cast<char>(message[0] - 'a' + 'A');
    }
    return message;
}

namespace {

std::optional<core::BoxRefusal> OwnRefusal(const core::DesignState& state, int slot,
                                           core::BoxParameter parameter, double value) {
    using core::BoxParameter;
    const float single = core::StoreSingle(value);
    const core::BoxTypeSettings& settings = state.TypeOf(slot);
    core::PassiveRadiator radiator = AcceptedRadiator();
    switch (parameter) {
        case BoxParameter::Vb:
            return Own(core::ClosedBox{single}, parameter);
        case BoxParameter::Fb:
            if (settings.type == core::EnclosureType::PassiveRadiator &&
                !RadiatorRefusal(settings.radiator) && state.Vb(slot) > 0.0f) {
                return core::CheckRadiatorTuning(settings.radiator, state.Vb(slot), value);
            }
            return Own(core::VentedBox{1.0f, single}, parameter);
        case BoxParameter::RadiatorSd:
            radiator.Sd = single;
            break;
        case BoxParameter::RadiatorVas:
            radiator.Vas = single;
            break;
        case BoxParameter::RadiatorFs:
            radiator.fs = single;
            break;
        case BoxParameter::RadiatorQms:
            radiator.Qms = single;
            break;
        case BoxParameter::RadiatorXmax:
            radiator.Xmax = single;
            break;
        case BoxParameter::RadiatorCount:
            // A count that is no whole number is as far outside 1 to 4 as 0.
            radiator.count =
                value == std::floor(value) && std::abs(value) <= 8.0 ? static_cast<int>(value) : 0;
            break;
        case BoxParameter::RadiatorMass: {
            if (std::optional<core::BoxRefusal> own =
                    Own(core::PassiveRadiatorBox{1.0f, radiator, single}, parameter)) {
                return own;
            }
            // The mass is turned into the tuning, which needs the rest of the box.
            std::optional<core::BoxRefusal> missing = RadiatorRefusal(settings.radiator);
            if (!missing && !(state.Vb(slot) > 0.0f)) {
                missing = core::CheckBox(core::ClosedBox{state.Vb(slot)});
            }
            if (missing) {
                missing->message += " to set the tuning from the added mass";
                missing->parameter = parameter;
            }
            return missing;
        }
        case BoxParameter::Front:
            return Own(core::Bandpass4Box{1.0f, single, 1.0f}, parameter);
        case BoxParameter::RearFb:
            return Own(core::Bandpass6Box{1.0f, single, 1.0f, 1.0f}, parameter);
    }
    return Own(core::PassiveRadiatorBox{1.0f, radiator, 0.0f}, parameter);
}

}  // namespace

}  // namespace vantor::windows
