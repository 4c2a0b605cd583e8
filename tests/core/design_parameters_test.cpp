#include "core/design_parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/driver_details.h"

namespace vantor::core {
namespace {

using P = DriverParameter;

// The worked driver: fs 30 Hz, Vas 50 l typed, Qts left out; Qes 0.45 and Qms 4 in the
// details with the electrical and mechanical figures.
DriverDetails WorkedDetails() {
    DriverDetails details;
    details.Re = 6.2;
    details.Le = 0.5;
    details.Bl = 9.5;
    details.Sd = 214.0;
    details.Xmax = 6.0;
    details.Pe = 100.0;
    details.Qes = 0.45;
    details.Qms = 4.0;
    details.Volts = 4.0;
    return details;
}

// fs, Qts and Vas count only above 0; every detail but the drive level is given.
TEST(DesignParametersTest, GivenValuesOfADesign) {
    const DriverParameters given = DesignDriverParameters(30.0, 0.0, -1.0, WorkedDetails());
    EXPECT_EQ(given.Value(P::Fs), 30.0);
    EXPECT_FALSE(given.Has(P::Qts));
    EXPECT_FALSE(given.Has(P::Vas));
    for (const auto& [parameter, value] :
         std::initializer_list<std::pair<P, double>>{{P::Re, 6.2},
                                                     {P::Le, 0.5},
                                                     {P::Bl, 9.5},
                                                     {P::Sd, 214.0},
                                                     {P::Xmax, 6.0},
                                                     {P::Pe, 100.0},
                                                     {P::Qes, 0.45},
                                                     {P::Qms, 4.0}}) {
        EXPECT_TRUE(given.IsGiven(parameter)) << ParameterName(parameter);
        EXPECT_EQ(given.Value(parameter), value) << ParameterName(parameter);
    }
    for (const P derivedOnly : {P::Mms, P::Cms, P::Rms, P::Vd, P::Ebp}) {
        EXPECT_FALSE(given.Has(derivedOnly)) << ParameterName(derivedOnly);
    }
    // A drive level alone gives no parameter at all.
    DriverDetails volts;
    volts.Volts = 4.0;
    EXPECT_EQ(DesignDriverParameters(0.0, 0.0, 0.0, volts), DriverParameters{});
}

// Qts from Qes and Qms, checked against the product over the sum; fs and Vas from Mms,
// Cms and Sd, checked against the closed forms of the resonance and the volume.
TEST(DesignParametersTest, BoxParametersFromTheDetails) {
    const DriverDetails worked = WorkedDetails();
    const ParameterDerivation qts = DeriveDesignParameters(30.0, 0.0, 50.0, worked);
    const std::vector<DerivedBoxParameter> fromQ = DerivedBoxParameters(qts, worked);
    ASSERT_EQ(fromQ.size(), 1U);
    EXPECT_EQ(fromQ[0].parameter, P::Qts);
    EXPECT_NEAR(fromQ[0].value, 0.45 * 4.0 / 4.45, 1e-12);
    EXPECT_EQ(fromQ[0].text, "0.4045");
    EXPECT_EQ(fromQ[0].from, (std::vector<P>{P::Qes, P::Qms}));

    DriverDetails mechanical;
    mechanical.Mms = 40.0;  // g
    mechanical.Cms = 0.8;   // mm/N
    mechanical.Sd = 220.0;  // cm²
    const ParameterDerivation fsVas = DeriveDesignParameters(0.0, 0.4, 0.0, mechanical);
    const std::vector<DerivedBoxParameter> fromM = DerivedBoxParameters(fsVas, mechanical);
    ASSERT_EQ(fromM.size(), 2U);
    EXPECT_EQ(fromM[0].parameter, P::Fs);
    EXPECT_NEAR(fromM[0].value, 1.0 / (2.0 * M_PI * std::sqrt(0.040 * 0.8e-3)), 1e-9);
    EXPECT_EQ(fromM[0].text, "28.13");
    EXPECT_EQ(fromM[1].parameter, P::Vas);
    EXPECT_NEAR(fromM[1].value, 1.18 * 344.0 * 344.0 * 0.022 * 0.022 * 0.8e-3 * 1000.0, 1e-9);
    EXPECT_EQ(fromM[1].text, "54.07");
}

// A typed value is never replaced; without Qms, Mms, Cms or Rms the design keeps its
// fields as they are, even where the first eight details would give a value (Vas from
// fs, Re, Bl, Qes and Sd); a refused set gives nothing.
TEST(DesignParametersTest, WhenNothingIsDerivedIntoTheDesign) {
    const DriverDetails worked = WorkedDetails();
    EXPECT_TRUE(
        DerivedBoxParameters(DeriveDesignParameters(30.0, 0.4, 50.0, worked), worked).empty());

    DriverDetails firstEight = worked;
    firstEight.Qms.reset();
    const ParameterDerivation derivation = DeriveDesignParameters(30.0, 0.4, 0.0, firstEight);
    EXPECT_TRUE(derivation.parameters.Has(P::Vas));
    EXPECT_FALSE(GivesWholeSetDetail(firstEight));
    EXPECT_TRUE(DerivedBoxParameters(derivation, firstEight).empty());

    DriverDetails refused = worked;
    refused.Qes = 0.3;  // not above the given Qts
    const ParameterDerivation refusal = DeriveDesignParameters(30.0, 0.4, 50.0, refused);
    EXPECT_FALSE(refusal.ok);
    EXPECT_TRUE(DerivedBoxParameters(refusal, refused).empty());
}

TEST(DesignParametersTest, Texts) {
    EXPECT_EQ(FourDigitText(0.418604651), "0.4186");
    EXPECT_EQ(FourDigitText(30.0), "30");
    EXPECT_EQ(FourDigitText(1234.56), "1235");
    EXPECT_EQ(FourDigitText(12345.6), "12350");
    EXPECT_EQ(FourDigitText(0.0012345), "0.001235");
    EXPECT_EQ(DerivedFromText({P::Re, P::Qes, P::Fs, P::Mms}), "Derived from Re, Qes, fs and Mms");
}

}  // namespace
}  // namespace vantor::core
