// The driver's whole parameter set as a design holds it: fs, Qts and Vas of the main
// window's fields and the driver's details, with everything that follows from them.
// A design whose fs, Qts or Vas is left out takes the value the details give, so that
// a data sheet's Qes and Qms (or Mms, Cms and Sd) are enough to design a box.
#pragma once

#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/driver_parameters.h"

namespace vantor::core {

// The given values of a design: fs, Qts and Vas when above 0, and the details' Re, Le,
// Bl, Sd, Xmax, Pe, Qes, Qms, Mms, Cms and Rms when present (the drive level is no
// parameter of the driver).
DriverParameters DesignDriverParameters(double fs, double qts, double vas,
                                        const DriverDetails& details);

// DeriveParameters of those values.
ParameterDerivation DeriveDesignParameters(double fs, double qts, double vas,
                                           const DriverDetails& details);

// True when the details give Qms, Mms, Cms or Rms: the details that a design had no
// use for before the whole set was derived. Without any of them a design keeps fs, Qts
// and Vas as typed, and only the Qes and Bl check warns about the details.
bool GivesWholeSetDetail(const DriverDetails& details);

// One of fs, Qts and Vas that the design leaves out and the details give.
struct DerivedBoxParameter {
    DriverParameter parameter = DriverParameter::Fs;
    double value = 0.0;
    // The text the user would type for it, with four significant digits ("0.4186").
    std::string text;
    std::vector<DriverParameter> from;

    bool operator==(const DerivedBoxParameter&) const = default;
};

// Of fs, Qts and Vas, in that order, the ones the derivation holds as derived; none when
// the details give none of Qms, Mms, Cms and Rms (GivesWholeSetDetail) or the
// derivation was refused.
std::vector<DerivedBoxParameter> DerivedBoxParameters(const ParameterDerivation& derivation,
                                                      const DriverDetails& details);

// A value with four significant digits in the plain form a field shows ("0.4186",
// "30.12", "1235").
std::string FourDigitText(double value);

// "Derived from Re, Qes, fs and Mms"
std::string DerivedFromText(const std::vector<DriverParameter>& from);

}  // namespace vantor::core
