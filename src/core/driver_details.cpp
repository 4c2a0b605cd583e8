#include "core/driver_details.h"

#include <cmath>

#include "core/air.h"
#include "core/number_text.h"

namespace vantor::core {

namespace {

// The member that holds a detail, for both Field accessors.
std::optional<double> DriverDetails::*FieldMember(DetailField field) {
    switch (field) {
        case DetailField::Re:
            return &DriverDetails::Re;
        case DetailField::Le:
            return &DriverDetails::Le;
        case DetailField::Bl:
            return &DriverDetails::Bl;
        case DetailField::Sd:
            return &DriverDetails::Sd;
        case DetailField::Xmax:
            return &DriverDetails::Xmax;
        case DetailField::Pe:
            return &DriverDetails::Pe;
        case DetailField::Qes:
            return &DriverDetails::Qes;
        case DetailField::Qms:
            return &DriverDetails::Qms;
        case DetailField::Mms:
            return &DriverDetails::Mms;
        case DetailField::Cms:
            return &DriverDetails::Cms;
        case DetailField::Rms:
            return &DriverDetails::Rms;
        case DetailField::Volts:
            break;
    }
    return &DriverDetails::Volts;
}

}  // namespace

std::optional<double>& DriverDetails::Field(DetailField field) {
    return this->*FieldMember(field);
}

const std::optional<double>& DriverDetails::Field(DetailField field) const {
    return this->*FieldMember(field);
}

bool DriverDetails::Empty() const {
    for (DetailField field : AllDetailFields) {
        if (Field(field)) {
            return false;
        }
    }
    return laterKeys.empty();
}

std::string_view DetailName(DetailField field) {
    return field == DetailField::Volts ? "Drive level" : DetailKey(field);
}

std::string_view DetailKey(DetailField field) {
    switch (field) {
        case DetailField::Re:
            return "Re";
        case DetailField::Le:
            return "Le";
        case DetailField::Bl:
            return "Bl";
        case DetailField::Sd:
            return "Sd";
        case DetailField::Xmax:
            return "Xmax";
        case DetailField::Pe:
            return "Pe";
        case DetailField::Qes:
            return "Qes";
        case DetailField::Qms:
            return "Qms";
        case DetailField::Mms:
            return "Mms";
        case DetailField::Cms:
            return "Cms";
        case DetailField::Rms:
            return "Rms";
        case DetailField::Volts:
            break;
    }
    return "Volts";
}

std::optional<DetailField> DetailFieldOfKey(std::string_view key) {
    for (DetailField field : AllDetailFields) {
        if (DetailKey(field) == key) {
            return field;
        }
    }
    return std::nullopt;
}

std::string DetailNamesText(const std::vector<DetailField>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += i + 1 == fields.size() ? " and " : ", ";
        }
        text += DetailName(fields[i]);
    }
    return text;
}

std::optional<std::string> DetailRefusal(DetailField field, double value, double qts) {
    const std::string name(DetailName(field));
    if (!std::isfinite(value)) {
        return name + " must be a number.";
    }
    if (field == DetailField::Le) {
        if (value < 0.0) {
            return name + " must not be negative.";
        }
    } else if (!(value > 0.0)) {
        return name + " must be greater than 0.";
    }
    if (value > FieldMaximum) {
        return name + " must not be greater than 32767.";
    }
    if ((field == DetailField::Qes || field == DetailField::Qms) && qts > 0.0 && !(value > qts)) {
        return name + " must be greater than Qts.";
    }
    return std::nullopt;
}

std::vector<std::string> DetailRefusals(const DriverDetails& details, double qts) {
    std::vector<std::string> refusals;
    for (DetailField field : AllDetailFields) {
        if (const std::optional<double>& value = details.Field(field)) {
            if (auto refusal = DetailRefusal(field, *value, qts)) {
                refusals.push_back(std::move(*refusal));
            }
        }
    }
    return refusals;
}

std::optional<QesCheck> CheckQes(const DesignState& state, const DriverDetails& details) {
    if (!(state.fs > 0.0f && state.Vas > 0.0f) || !details.Qes || !details.Sd || !details.Bl ||
        !details.Re) {
        return std::nullopt;
    }
    const double fs = state.fs;
    const double vas = static_cast<double>(state.Vas) / 1000.0;  // m³
    const double sd = *details.Sd * 1e-4;                        // m²
    const double bl = *details.Bl;
    // Qes = Re/(ωs·Cms·Bl²), Cms = Vas/(ρc²Sd²). Written as a chain of quotients so
    // that no intermediate leaves the double range for details up to 32767 (or down
    // to the smallest double).
    const double rhoC2 = AirDensity * SpeedOfSound * SpeedOfSound;
    const double computed = (*details.Re / bl) * (sd / bl) * (sd / vas) * (rhoC2 / (TwoPi * fs));
    if (!std::isfinite(computed)) {
        return std::nullopt;
    }
    QesCheck check;
    check.givenQes = *details.Qes;
    check.computedQes = computed;
    check.disagree = std::fabs(computed - check.givenQes) > 0.1 * check.givenQes;
    return check;
}

std::string QesWarningText(const QesCheck& check) {
    return "Bl and Qes disagree: fs, Vas, Sd, Bl and Re give Qes " +
           PatternDouble(check.computedQes, "#0.00") + ", the given Qes is " +
           PatternDouble(check.givenQes, "#0.00") + ".";
}

}  // namespace vantor::core
