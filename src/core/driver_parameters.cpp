#include "core/driver_parameters.h"

#include <cmath>

#include "core/air.h"
#include "core/number_text.h"

namespace vantor::core {

namespace {

using P = DriverParameter;

std::size_t IndexOf(DriverParameter parameter) {
    return static_cast<std::size_t>(parameter);
}

// The factor that turns a value in the program's unit into SI: l, mH, cm², g, mm/N, mm
// and cm³ to m³, H, m², kg, m/N, m and m³.
double SiScale(DriverParameter parameter) {
    static const std::array<double, DriverParameterCount> scales = {
        1.0, 1.0, 1e-3, 1.0, 1.0, 1.0, 1e-3, 1.0, 1e-4, 1e-3, 1e-3, 1.0, 1e-3, 1e-6, 1.0, 1.0};
    return scales[IndexOf(parameter)];
}

bool IsQ(DriverParameter parameter) {
    return parameter == P::Qts || parameter == P::Qes || parameter == P::Qms;
}

constexpr std::size_t MaxTerms = 5;

// One relation between parameters. Most are products of powers equal to a constant
// (in SI); the total Q is a sum of reciprocals. The order of the parameters is the
// order a contradiction prefers to name them in: the one data sheets usually derive
// (Qts, Vas, Cms, Bl, Rms, Vd, EBP) first.
struct Relation {
    std::array<DriverParameter, MaxTerms> parameters{};
    std::array<double, MaxTerms> powers{};
    std::size_t count = 0;
    double constant = 1.0;  // the product of the powers, in SI
    bool totalQ = false;    // 1/Qts = 1/Qes + 1/Qms instead of a product
};

std::array<Relation, 7> MakeRelations() {
    const double rhoC2 = AirDensity * SpeedOfSound * SpeedOfSound;
    // Small 1972: Vas = ρc²·Sd²·Cms.
    Relation vas{{P::Vas, P::Cms, P::Sd}, {1.0, -1.0, -2.0}, 3, rhoC2, false};
    // ωs² = 1/(Mms·Cms): fs²·Mms·Cms = 1/(2π)².
    Relation fs{{P::Cms, P::Mms, P::Fs}, {1.0, 1.0, 2.0}, 3, 1.0 / (TwoPi * TwoPi), false};
    // Qes = ωs·Mms·Re/Bl²: Qes·Bl²/(Re·fs·Mms) = 2π.
    Relation bl{
        {P::Bl, P::Re, P::Qes, P::Fs, P::Mms}, {2.0, -1.0, 1.0, -1.0, -1.0}, 5, TwoPi, false};
    // Qms = ωs·Mms/Rms: Qms·Rms/(fs·Mms) = 2π.
    Relation rms{{P::Rms, P::Qms, P::Fs, P::Mms}, {1.0, 1.0, -1.0, -1.0}, 4, TwoPi, false};
    // Vd = Sd·Xmax.
    Relation vd{{P::Vd, P::Sd, P::Xmax}, {1.0, -1.0, -1.0}, 3, 1.0, false};
    // EBP = fs/Qes.
    Relation ebp{{P::Ebp, P::Qes, P::Fs}, {1.0, 1.0, -1.0}, 3, 1.0, false};
    Relation qts{{P::Qts, P::Qes, P::Qms}, {}, 3, 1.0, true};
    return {qts, vas, fs, bl, rms, vd, ebp};
}

const std::array<Relation, 7>& Relations() {
    static const std::array<Relation, 7> relations = MakeRelations();
    return relations;
}

using Values = std::array<std::optional<double>, DriverParameterCount>;

// A finite value above 0, or nothing.
std::optional<double> Positive(double value) {
    if (std::isfinite(value) && value > 0.0) {
        return value;
    }
    return std::nullopt;
}

// 1/(1/a ± 1/b): the total Q from Qes and Qms, or either of them from the total.
std::optional<double> TotalQ(std::size_t index, const Values& values, const Relation& r) {
    const auto at = [&](std::size_t i) { return *values[IndexOf(r.parameters[i])]; };
    if (index == 0) {
        return Positive(1.0 / (1.0 / at(1) + 1.0 / at(2)));
    }
    const double other = at(index == 1 ? 2 : 1);
    return Positive(1.0 / (1.0 / at(0) - 1.0 / other));
}

// The relation solved for its parameter at index from the others (all known). The
// products are taken as sums of logarithms, so that no intermediate leaves the double
// range however large or small the values are; only the result may, and is then refused.
std::optional<double> Solve(const Relation& r, std::size_t index, const Values& values) {
    if (r.totalQ) {
        return TotalQ(index, values, r);
    }
    double logValue = std::log(r.constant);
    for (std::size_t i = 0; i < r.count; ++i) {
        if (i != index) {
            const DriverParameter p = r.parameters[i];
            logValue -= r.powers[i] * (std::log(*values[IndexOf(p)]) + std::log(SiScale(p)));
        }
    }
    const DriverParameter target = r.parameters[index];
    logValue = logValue / r.powers[index] - std::log(SiScale(target));
    return Positive(std::exp(logValue));
}

std::vector<DriverParameter> OthersOf(const Relation& r, std::size_t index) {
    std::vector<DriverParameter> others;
    for (std::size_t i = 0; i < r.count; ++i) {
        if (i != index) {
            others.push_back(r.parameters[i]);
        }
    }
    return others;
}

// The refusals of a set's given values: each value, then the Q that must lie above Qts.
std::vector<std::string> RefusalsOf(const DriverParameters& given) {
    std::vector<std::string> refusals;
    for (DriverParameter p : AllDriverParameters) {
        if (given.IsGiven(p)) {
            if (auto refusal = ParameterRefusal(p, given.Field(p)->value)) {
                refusals.push_back(std::move(*refusal));
            }
        }
    }
    if (!refusals.empty() || !given.IsGiven(P::Qts)) {
        return refusals;
    }
    const double qts = given.Field(P::Qts)->value;
    for (DriverParameter part : {P::Qes, P::Qms}) {
        if (given.IsGiven(part) && !(given.Field(part)->value > qts)) {
            refusals.push_back(std::string(ParameterName(part)) + " must be greater than Qts.");
        }
    }
    return refusals;
}

// Solves every relation with one value missing until none is left (each pass derives
// at least one value, so there are at most DriverParameterCount passes).
void DeriveToFixedPoint(ParameterDerivation& out, Values& values,
                        std::array<int, DriverParameterCount>& derivedBy) {
    const std::array<Relation, 7>& relations = Relations();
    std::array<std::array<bool, MaxTerms>, 7> failed{};
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t k = 0; k < relations.size(); ++k) {
            const Relation& r = relations[k];
            std::size_t missing = 0;
            std::size_t missingIndex = 0;
            for (std::size_t i = 0; i < r.count; ++i) {
                if (!values[IndexOf(r.parameters[i])]) {
                    ++missing;
                    missingIndex = i;
                }
            }
            if (missing != 1) {
                continue;
            }
            const DriverParameter target = r.parameters[missingIndex];
            if (const std::optional<double> value = Solve(r, missingIndex, values)) {
                values[IndexOf(target)] = *value;
                derivedBy[IndexOf(target)] = static_cast<int>(k);
                out.parameters.Field(target) =
                    ParameterValue{*value, ParameterSource::Derived, OthersOf(r, missingIndex)};
                changed = true;
            } else if (!failed[k][missingIndex]) {
                failed[k][missingIndex] = true;
                out.warnings.push_back(std::string(ParameterName(target)) + " is not derived: " +
                                       ParameterNamesText(OthersOf(r, missingIndex)) +
                                       " give no positive finite value.");
            }
        }
    }
}

// Every relation that holds only known values and derived none of them checks its
// first given value against what the others give.
void CheckContradictions(ParameterDerivation& out, const Values& values,
                         const std::array<int, DriverParameterCount>& derivedBy) {
    const std::array<Relation, 7>& relations = Relations();
    for (std::size_t k = 0; k < relations.size(); ++k) {
        const Relation& r = relations[k];
        bool complete = true;
        std::optional<std::size_t> named;
        for (std::size_t i = 0; i < r.count; ++i) {
            const DriverParameter p = r.parameters[i];
            if (!values[IndexOf(p)] || derivedBy[IndexOf(p)] == static_cast<int>(k)) {
                complete = false;
                break;
            }
            if (!named && out.parameters.IsGiven(p)) {
                named = i;
            }
        }
        if (!complete || !named) {
            continue;
        }
        const DriverParameter p = r.parameters[*named];
        const double given = *values[IndexOf(p)];
        const std::optional<double> derived = Solve(r, *named, values);
        if (derived && std::fabs(*derived - given) > ContradictionTolerance * given) {
            ParameterContradiction c{p, given, *derived, OthersOf(r, *named)};
            out.warnings.push_back(ContradictionText(c));
            out.contradictions.push_back(std::move(c));
        }
    }
}

// A value rounded to three significant digits, in the plain form of the captions.
std::string ThreeDigits(double value) {
    if (!(value != 0.0) || !std::isfinite(value)) {
        return PlainDouble7Zero(value);
    }
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 2.0);
    const double rounded = std::round(value / scale) * scale;
    return PlainDouble7Zero(std::isfinite(rounded) ? rounded : value);
}

}  // namespace

std::string_view ParameterName(DriverParameter parameter) {
    switch (parameter) {
        case P::Fs:
            return "fs";
        case P::Qts:
            return "Qts";
        case P::Vas:
            return "Vas";
        case P::Qes:
            return "Qes";
        case P::Qms:
            return "Qms";
        case P::Re:
            return "Re";
        case P::Le:
            return "Le";
        case P::Bl:
            return "Bl";
        case P::Sd:
            return "Sd";
        case P::Mms:
            return "Mms";
        case P::Cms:
            return "Cms";
        case P::Rms:
            return "Rms";
        case P::Xmax:
            return "Xmax";
        case P::Vd:
            return "Vd";
        case P::Pe:
            return "Pe";
        case P::Ebp:
            break;
    }
    return "EBP";
}

std::string_view ParameterKey(DriverParameter parameter) {
    static const std::array<std::string_view, DriverParameterCount> keys = {
        "fs", "qts", "vas", "qes", "qms",  "re", "le", "bl",
        "sd", "mms", "cms", "rms", "xmax", "vd", "pe", "ebp"};
    return keys[IndexOf(parameter)];
}

std::string_view ParameterUnit(DriverParameter parameter) {
    static const std::array<std::string_view, DriverParameterCount> units = {
        "Hz",         "",  "l",    "",     "",   "\xCE\xA9",   "mH", "T\xC2\xB7m",
        "cm\xC2\xB2", "g", "mm/N", "kg/s", "mm", "cm\xC2\xB3", "W",  "Hz"};
    return units[IndexOf(parameter)];
}

std::optional<ParameterValue>& DriverParameters::Field(DriverParameter parameter) {
    return values[IndexOf(parameter)];
}

const std::optional<ParameterValue>& DriverParameters::Field(DriverParameter parameter) const {
    return values[IndexOf(parameter)];
}

std::optional<double> DriverParameters::Value(DriverParameter parameter) const {
    if (const std::optional<ParameterValue>& field = Field(parameter)) {
        return field->value;
    }
    return std::nullopt;
}

bool DriverParameters::IsGiven(DriverParameter parameter) const {
    const std::optional<ParameterValue>& field = Field(parameter);
    return field && field->source == ParameterSource::Given;
}

void DriverParameters::Give(DriverParameter parameter, double value) {
    Field(parameter) = ParameterValue{value, ParameterSource::Given, {}};
}

std::optional<std::string> ParameterRefusal(DriverParameter parameter, double value) {
    const std::string name(ParameterName(parameter));
    if (!std::isfinite(value)) {
        return name + " must be a number.";
    }
    if (parameter == P::Le) {
        if (value < 0.0) {
            return name + " must not be negative.";
        }
    } else if (!(value > 0.0)) {
        return name + " must be greater than 0.";
    }
    return std::nullopt;
}

ParameterDerivation DeriveParameters(const DriverParameters& given) {
    ParameterDerivation out;
    out.refusals = RefusalsOf(given);
    if (!out.refusals.empty()) {
        return out;
    }
    Values values{};
    for (DriverParameter p : AllDriverParameters) {
        if (given.IsGiven(p)) {
            out.parameters.Give(p, given.Field(p)->value);
            values[IndexOf(p)] = given.Field(p)->value;
        }
    }
    // Le takes part in no relation; a given 0 there is never a logarithm's argument.
    std::array<int, DriverParameterCount> derivedBy{};
    derivedBy.fill(-1);
    DeriveToFixedPoint(out, values, derivedBy);
    CheckContradictions(out, values, derivedBy);
    out.ok = true;
    return out;
}

std::string ParameterValueText(DriverParameter parameter, double value) {
    if (IsQ(parameter) && std::fabs(value) >= 0.1) {
        return PatternDouble(value, "#0.00");
    }
    std::string text = ThreeDigits(value);
    const std::string_view unit = ParameterUnit(parameter);
    if (!unit.empty()) {
        text += ' ';
        text += unit;
    }
    return text;
}

std::string ContradictionText(const ParameterContradiction& contradiction) {
    return std::string(ParameterName(contradiction.parameter)) + " " +
           ParameterValueText(contradiction.parameter, contradiction.given) + " given, " +
           ParameterValueText(contradiction.parameter, contradiction.derived) + " from " +
           ParameterNamesText(contradiction.from) + ".";
}

std::string ParameterNamesText(const std::vector<DriverParameter>& parameters) {
    std::string text;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) {
            text += i + 1 == parameters.size() ? " and " : ", ";
        }
        text += ParameterName(parameters[i]);
    }
    return text;
}

std::vector<DriverParameter> MissingBoxParameters(const DriverParameters& parameters) {
    std::vector<DriverParameter> missing;
    for (DriverParameter p : {P::Fs, P::Qts, P::Vas}) {
        if (!parameters.Has(p)) {
            missing.push_back(p);
        }
    }
    return missing;
}

std::string MissingParametersText(const std::vector<DriverParameter>& missing) {
    if (missing.empty()) {
        return {};
    }
    std::string sources;
    for (DriverParameter p : missing) {
        if (!sources.empty()) {
            sources += "; ";
        }
        sources += ParameterName(p);
        sources += p == P::Fs    ? " from Mms and Cms"
                   : p == P::Qts ? " from Qes and Qms"
                                 : " from Cms and Sd";
    }
    const bool one = missing.size() == 1;
    return ParameterNamesText(missing) +
           (one ? " is missing: give it" : " are missing: give them") + ", or what " +
           (one ? "it follows" : "they follow") + " from (" + sources + ").";
}

}  // namespace vantor::core
