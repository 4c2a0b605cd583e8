#include "core/design_parameters.h"

#include <cmath>
#include <utility>

#include "core/number_text.h"

namespace vantor::core {

namespace {

using P = DriverParameter;

// The detail that gives each parameter of the set, where a detail does.
struct DetailOfParameter {
    DriverParameter parameter;
    DetailField field;
};

constexpr std::array<DetailOfParameter, 11> DetailParameters{{
    {P::Re, DetailField::Re},
    {P::Le, DetailField::Le},
    {P::Bl, DetailField::Bl},
    {P::Sd, DetailField::Sd},
    {P::Xmax, DetailField::Xmax},
    {P::Pe, DetailField::Pe},
    {P::Qes, DetailField::Qes},
    {P::Qms, DetailField::Qms},
    {P::Mms, DetailField::Mms},
    {P::Cms, DetailField::Cms},
    {P::Rms, DetailField::Rms},
}};

}  // namespace

DriverParameters DesignDriverParameters(double fs, double qts, double vas,
                                        const DriverDetails& details) {
    DriverParameters given;
    const std::array<std::pair<DriverParameter, double>, 3> box{
        {{P::Fs, fs}, {P::Qts, qts}, {P::Vas, vas}}};
    for (const auto& [parameter, value] : box) {
        if (value > 0.0) {
            given.Give(parameter, value);
        }
    }
    for (const DetailOfParameter& detail : DetailParameters) {
        if (const std::optional<double>& value = details.Field(detail.field)) {
            given.Give(detail.parameter, *value);
        }
    }
    return given;
}

ParameterDerivation DeriveDesignParameters(double fs, double qts, double vas,
                                           const DriverDetails& details) {
    return DeriveParameters(DesignDriverParameters(fs, qts, vas, details));
}

bool GivesWholeSetDetail(const DriverDetails& details) {
    return details.Qms || details.Mms || details.Cms || details.Rms;
}

std::vector<DerivedBoxParameter> DerivedBoxParameters(const ParameterDerivation& derivation,
                                                      const DriverDetails& details) {
    std::vector<DerivedBoxParameter> derived;
    if (!derivation.ok || !GivesWholeSetDetail(details)) {
        return derived;
    }
    for (const DriverParameter parameter : {P::Fs, P::Qts, P::Vas}) {
        const std::optional<ParameterValue>& value = derivation.parameters.Field(parameter);
        if (value && value->source == ParameterSource::Derived) {
            derived.push_back({parameter, value->value, FourDigitText(value->value), value->from});
        }
    }
    return derived;
}

std::string FourDigitText(double value) {
    if (!(value != 0.0) || !std::isfinite(value)) {
        return "0";
    }
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 3.0);
    const double rounded = std::round(value / scale) * scale;
    return PlainDouble7Zero(std::isfinite(rounded) ? rounded : value);
}

std::string DerivedFromText(const std::vector<DriverParameter>& from) {
    return "Derived from " + ParameterNamesText(from);
}

}  // namespace vantor::core
