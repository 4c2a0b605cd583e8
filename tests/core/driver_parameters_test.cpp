#include "core/driver_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "case_name.h"
#include "core/air.h"
#include "core/driver_details.h"

namespace vantor::core {
namespace {

using P = DriverParameter;
using Parameters = std::vector<P>;

constexpr double Pi = 3.141592653589793;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// An 8-inch woofer made up from its mechanical and electrical figures, and every other
// parameter worked out here by the textbook forms that the program does not use
// (Qes = Re/(ωs·Cms·Bl²) rather than ωs·Mms·Re/Bl², Qms = √(Mms/Cms)/Rms, Qts as the
// product over the sum), in SI and with ρ = 1.18 kg/m³ and c = 344 m/s written out.
struct Reference {
    double mms = 0.040;   // kg
    double cms = 0.8e-3;  // m/N
    double sd = 0.0220;   // m²
    double re = 5.8;      // ohms
    double bl = 8.5;      // T·m
    double rms = 1.6;     // kg/s
    double xmax = 6e-3;   // m
    double le = 0.7;      // mH
    double pe = 80.0;     // W

    double Omega() const { return 1.0 / std::sqrt(mms * cms); }
    double Fs() const { return Omega() / (2.0 * Pi); }
    double Vas() const { return 1.18 * 344.0 * 344.0 * sd * sd * cms; }
    double Qes() const { return re / (Omega() * cms * bl * bl); }
    double Qms() const { return std::sqrt(mms / cms) / rms; }
    double Qts() const { return Qes() * Qms() / (Qes() + Qms()); }

    // In the program's units.
    double Value(P p) const {
        switch (p) {
            case P::Fs:
                return Fs();
            case P::Qts:
                return Qts();
            case P::Vas:
                return Vas() * 1e3;
            case P::Qes:
                return Qes();
            case P::Qms:
                return Qms();
            case P::Re:
                return re;
            case P::Le:
                return le;
            case P::Bl:
                return bl;
            case P::Sd:
                return sd * 1e4;
            case P::Mms:
                return mms * 1e3;
            case P::Cms:
                return cms * 1e3;
            case P::Rms:
                return rms;
            case P::Xmax:
                return xmax * 1e3;
            case P::Vd:
                return sd * xmax * 1e6;
            case P::Pe:
                return pe;
            case P::Ebp:
                return Fs() / Qes();
        }
        return 0.0;
    }

    DriverParameters Given(const Parameters& given) const {
        DriverParameters set;
        for (P p : given) {
            set.Give(p, Value(p));
        }
        return set;
    }
};

TEST(DriverParameters, TheReferenceIsAPlausibleWoofer) {
    const Reference r;
    EXPECT_NEAR(r.Fs(), 28.13, 0.01);
    EXPECT_NEAR(r.Vas() * 1e3, 54.07, 0.01);
    EXPECT_NEAR(r.Qes(), 0.568, 0.001);
    EXPECT_NEAR(r.Qms(), 4.42, 0.01);
    EXPECT_NEAR(r.Qts(), 0.503, 0.001);
}

TEST(DriverParameters, TheAirIsTheProgramsAir) {
    // The relations take ρ and c of core/air.h; Vas then agrees with the box model's.
    EXPECT_EQ(AirDensity, 1.18);
    EXPECT_EQ(SpeedOfSound, 344.0);
}

// Each relation on its own, against a figure worked out by hand or a second relation.
TEST(DriverParameters, EachRelationAgainstAnIndependentForm) {
    // fs = 1/(2π√(Mms·Cms)): 30 g and 1 mm/N resonate at 29.06 Hz.
    DriverParameters resonance;
    resonance.Give(P::Mms, 30.0);
    resonance.Give(P::Cms, 1.0);
    const ParameterDerivation fs = DeriveParameters(resonance);
    ASSERT_TRUE(fs.ok);
    EXPECT_NEAR(*fs.parameters.Value(P::Fs), 1.0 / (2.0 * Pi * std::sqrt(30e-3 * 1e-3)), 1e-9);
    EXPECT_NEAR(*fs.parameters.Value(P::Fs), 29.058, 1e-3);

    // Vas = ρc²Sd²Cms: 500 cm² and 1 mm/N give 139636.48 · 0.0025 · 0.001 m³ = 349.09 l.
    DriverParameters volume;
    volume.Give(P::Sd, 500.0);
    volume.Give(P::Cms, 1.0);
    EXPECT_NEAR(*DeriveParameters(volume).parameters.Value(P::Vas), 349.0912, 1e-4);

    // The total Q: 0.5 and 4 in parallel are 0.4444; 1/Qts − 1/Qes gives Qms back.
    DriverParameters q;
    q.Give(P::Qes, 0.5);
    q.Give(P::Qms, 4.0);
    EXPECT_NEAR(*DeriveParameters(q).parameters.Value(P::Qts), 0.5 * 4.0 / 4.5, 1e-12);
    DriverParameters qms;
    qms.Give(P::Qts, 0.4);
    qms.Give(P::Qes, 0.5);
    EXPECT_NEAR(*DeriveParameters(qms).parameters.Value(P::Qms), 2.0, 1e-12);
    DriverParameters qes;
    qes.Give(P::Qts, 0.4);
    qes.Give(P::Qms, 2.0);
    EXPECT_NEAR(*DeriveParameters(qes).parameters.Value(P::Qes), 0.5, 1e-12);

    // Vd = Sd·Xmax, EBP = fs/Qes.
    DriverParameters vd;
    vd.Give(P::Sd, 200.0);
    vd.Give(P::Xmax, 5.0);
    vd.Give(P::Fs, 30.0);
    vd.Give(P::Qes, 0.4);
    const ParameterDerivation small = DeriveParameters(vd);
    EXPECT_NEAR(*small.parameters.Value(P::Vd), 100.0, 1e-9);
    EXPECT_NEAR(*small.parameters.Value(P::Ebp), 75.0, 1e-9);
}

// Bl from fs, Vas, Sd, Re and Qes (through Cms and Mms), checked by the Driver Details'
// own Qes check, which computes Qes from Bl along Qes = Re·ρc²Sd²/(2π·fs·Vas·Bl²).
TEST(DriverParameters, BlFromQesAgreesWithTheDetailsQesCheck) {
    DriverParameters given;
    given.Give(P::Fs, 30.0);
    given.Give(P::Vas, 50.0);
    given.Give(P::Sd, 500.0);
    given.Give(P::Re, 6.4);
    given.Give(P::Qes, 0.45);
    const ParameterDerivation derived = DeriveParameters(given);
    ASSERT_TRUE(derived.ok);
    ASSERT_TRUE(derived.parameters.Has(P::Bl));
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.3f;
    state.Vas = 50.0f;
    DriverDetails details;
    details.Re = 6.4;
    details.Sd = 500.0;
    details.Qes = 0.45;
    details.Bl = *derived.parameters.Value(P::Bl);
    const std::optional<QesCheck> check = CheckQes(state, details);
    ASSERT_TRUE(check);
    EXPECT_NEAR(check->computedQes, 0.45, 1e-12);
    // The round trip Vas → Cms → fs: the derived Mms and Cms resonate at the given fs.
    const double mms = *derived.parameters.Value(P::Mms) * 1e-3;
    const double cms = *derived.parameters.Value(P::Cms) * 1e-3;
    EXPECT_NEAR(1.0 / (2.0 * Pi * std::sqrt(mms * cms)), 30.0, 1e-9);
    EXPECT_NEAR(1.18 * 344.0 * 344.0 * 0.05 * 0.05 * cms * 1e3, 50.0, 1e-9);
    EXPECT_TRUE(derived.warnings.empty());
}

struct FixedPointCase {
    const char* name;
    Parameters given;
    Parameters derived;  // every one that must follow; nothing else may
};
VANTOR_PRINT_CASE(FixedPointCase)

class FixedPointTable : public ::testing::TestWithParam<FixedPointCase> {};

TEST_P(FixedPointTable, DerivesEveryValueThatFollowsAndNoOther) {
    const FixedPointCase& c = GetParam();
    const Reference r;
    const ParameterDerivation out = DeriveParameters(r.Given(c.given));
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.warnings.empty()) << out.warnings.front();
    for (P p : AllDriverParameters) {
        const bool given = std::find(c.given.begin(), c.given.end(), p) != c.given.end();
        const bool derived = std::find(c.derived.begin(), c.derived.end(), p) != c.derived.end();
        const std::optional<ParameterValue>& value = out.parameters.Field(p);
        ASSERT_EQ(value.has_value(), given || derived) << ParameterName(p);
        if (!value) {
            continue;
        }
        EXPECT_EQ(value->source, given ? ParameterSource::Given : ParameterSource::Derived)
            << ParameterName(p);
        EXPECT_EQ(value->from.empty(), given) << ParameterName(p);
        EXPECT_NEAR(value->value, r.Value(p), 1e-9 * r.Value(p)) << ParameterName(p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CompleteSets, FixedPointTable,
    ::testing::Values(
        FixedPointCase{"fs Qts Vas alone", {P::Fs, P::Qts, P::Vas}, {}},
        FixedPointCase{"Qes and Qms for Qts", {P::Fs, P::Vas, P::Qes, P::Qms}, {P::Qts, P::Ebp}},
        FixedPointCase{
            "Mms Cms Sd without fs and Vas", {P::Mms, P::Cms, P::Sd, P::Qts}, {P::Fs, P::Vas}},
        FixedPointCase{"the motor and the suspension",
                       {P::Mms, P::Cms, P::Sd, P::Re, P::Bl, P::Rms, P::Xmax, P::Le, P::Pe},
                       {P::Fs, P::Vas, P::Qes, P::Qms, P::Qts, P::Vd, P::Ebp}},
        FixedPointCase{"a data sheet's small-signal set",
                       {P::Fs, P::Qts, P::Qes, P::Vas, P::Re, P::Sd, P::Xmax},
                       {P::Qms, P::Cms, P::Mms, P::Bl, P::Rms, P::Vd, P::Ebp}},
        FixedPointCase{"Mms from Bl without Sd",
                       {P::Fs, P::Vas, P::Qes, P::Re, P::Bl},
                       {P::Mms, P::Cms, P::Sd, P::Ebp}},
        FixedPointCase{
            "Qms from Rms", {P::Fs, P::Mms, P::Rms, P::Qes}, {P::Qms, P::Qts, P::Cms, P::Ebp}},
        FixedPointCase{"fs from EBP and Qes", {P::Ebp, P::Qes}, {P::Fs}},
        FixedPointCase{"Xmax from Vd", {P::Vd, P::Sd}, {P::Xmax}}),
    testing::CaseName{});

TEST(DriverParameters, DerivedValuesNameWhatTheyCameFrom) {
    DriverParameters given;
    given.Give(P::Qes, 0.5);
    given.Give(P::Qms, 4.0);
    given.Give(P::Mms, 30.0);
    given.Give(P::Cms, 1.0);
    const ParameterDerivation out = DeriveParameters(given);
    EXPECT_EQ(out.parameters.Field(P::Qts)->from, (Parameters{P::Qes, P::Qms}));
    EXPECT_EQ(out.parameters.Field(P::Fs)->from, (Parameters{P::Cms, P::Mms}));
    EXPECT_EQ(ParameterNamesText(out.parameters.Field(P::Rms)->from), "Qms, fs and Mms");
}

// A set derived before is derived afresh: its derived values are dropped, not taken as
// given, so a changed given value changes them.
TEST(DriverParameters, DerivedValuesAreDerivedAgain) {
    DriverParameters given;
    given.Give(P::Qes, 0.5);
    given.Give(P::Qms, 4.0);
    ParameterDerivation first = DeriveParameters(given);
    first.parameters.Give(P::Qms, 2.0);
    const ParameterDerivation again = DeriveParameters(first.parameters);
    EXPECT_NEAR(*again.parameters.Value(P::Qts), 0.4, 1e-12);
    EXPECT_FALSE(again.parameters.IsGiven(P::Qts));
    EXPECT_TRUE(again.warnings.empty());
}

struct ContradictionCase {
    const char* name;
    std::vector<std::pair<P, double>> given;
    const char* warning;  // nullptr: none
};
VANTOR_PRINT_CASE(ContradictionCase)

class ContradictionTable : public ::testing::TestWithParam<ContradictionCase> {};

TEST_P(ContradictionTable, WarnsNamingBothAndKeepsTheGivenValue) {
    const ContradictionCase& c = GetParam();
    DriverParameters given;
    for (const auto& value : c.given) {
        given.Give(value.first, value.second);
    }
    const ParameterDerivation out = DeriveParameters(given);
    ASSERT_TRUE(out.ok);
    for (const auto& value : c.given) {
        EXPECT_EQ(out.parameters.Value(value.first), value.second);
    }
    if (c.warning == nullptr) {
        EXPECT_TRUE(out.warnings.empty()) << out.warnings.front();
        EXPECT_TRUE(out.contradictions.empty());
    } else {
        EXPECT_EQ(out.warnings, std::vector<std::string>{c.warning});
        ASSERT_EQ(out.contradictions.size(), 1U);
        EXPECT_EQ(ContradictionText(out.contradictions.front()), c.warning);
    }
}

// Qes 0.5 and Qms 3 give Qts 0.4286; fs 30 Hz and Mms 30 g go with Cms 0.938 mm/N;
// 214 cm² and 1 mm/N give Vas 63.9 l.
INSTANTIATE_TEST_SUITE_P(
    Table, ContradictionTable,
    ::testing::Values(
        ContradictionCase{"Qts 7 percent low",
                          {{P::Qts, 0.40}, {P::Qes, 0.5}, {P::Qms, 3.0}},
                          "Qts 0.40 given, 0.43 from Qes and Qms."},
        ContradictionCase{"Qts 4.5 percent low",
                          {{P::Qts, 0.42857 * 0.955}, {P::Qes, 0.5}, {P::Qms, 3.0}},
                          nullptr},
        ContradictionCase{"Qts 4.5 percent high",
                          {{P::Qts, 0.42857 * 1.045}, {P::Qes, 0.5}, {P::Qms, 3.0}},
                          nullptr},
        ContradictionCase{"Qts 6 percent high",
                          {{P::Qts, 0.42857 * 1.06}, {P::Qes, 0.5}, {P::Qms, 3.0}},
                          "Qts 0.45 given, 0.43 from Qes and Qms."},
        ContradictionCase{"Vas against Cms and Sd",
                          {{P::Vas, 80.0}, {P::Cms, 1.0}, {P::Sd, 214.0}},
                          "Vas 80 l given, 63.9 l from Cms and Sd."},
        ContradictionCase{"Cms against Mms and fs",
                          {{P::Fs, 30.0}, {P::Mms, 30.0}, {P::Cms, 1.2}},
                          "Cms 1.2 mm/N given, 0.938 mm/N from Mms and fs."},
        ContradictionCase{
            "Bl against Re Qes fs and Mms",
            {{P::Fs, 30.0}, {P::Mms, 30.0}, {P::Re, 6.0}, {P::Qes, 0.5}, {P::Bl, 12.0}},
            "Bl 12 T\xC2\xB7m given, 8.24 T\xC2\xB7m from Re, Qes, fs and Mms."},
        ContradictionCase{"EBP against fs and Qes",
                          {{P::Fs, 30.0}, {P::Qes, 0.5}, {P::Ebp, 100.0}},
                          "EBP 100 Hz given, 60 Hz from Qes and fs."},
        ContradictionCase{"a consistent data sheet",
                          {{P::Fs, 29.06},
                           {P::Mms, 30.0},
                           {P::Cms, 1.0},
                           {P::Qes, 0.5},
                           {P::Qms, 3.0},
                           {P::Qts, 0.43}},
                          nullptr}),
    testing::CaseName{});

// A contradiction among given values and a value derived from given ones: Vas and Sd
// give Cms, which with the given Mms resonates far from the given fs.
TEST(DriverParameters, AContradictionThroughADerivedValue) {
    DriverParameters given;
    given.Give(P::Fs, 40.0);
    given.Give(P::Vas, 63.9);
    given.Give(P::Sd, 214.0);
    given.Give(P::Mms, 30.0);
    const ParameterDerivation out = DeriveParameters(given);
    ASSERT_EQ(out.warnings.size(), 1U);
    EXPECT_EQ(out.warnings.front(), "Mms 30 g given, 15.8 g from Cms and fs.");
    EXPECT_EQ(out.parameters.Value(P::Fs), 40.0);
}

struct RefusalCase {
    const char* name;
    std::vector<std::pair<P, double>> given;
    std::vector<std::string> refusals;  // empty: accepted
};
VANTOR_PRINT_CASE(RefusalCase)

class ParameterRefusalTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ParameterRefusalTable, NamesEveryParameterAndDerivesNothing) {
    const RefusalCase& c = GetParam();
    DriverParameters given;
    for (const auto& value : c.given) {
        given.Give(value.first, value.second);
    }
    const ParameterDerivation out = DeriveParameters(given);
    EXPECT_EQ(out.refusals, c.refusals);
    EXPECT_EQ(out.ok, c.refusals.empty());
    if (!out.ok) {
        EXPECT_EQ(out.parameters, DriverParameters{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParameterRefusalTable,
    ::testing::Values(
        RefusalCase{"Qts zero", {{P::Qts, 0.0}, {P::Fs, 30.0}}, {"Qts must be greater than 0."}},
        RefusalCase{"Vas negative", {{P::Vas, -1.0}}, {"Vas must be greater than 0."}},
        RefusalCase{"fs NaN", {{P::Fs, Nan}}, {"fs must be a number."}},
        RefusalCase{"Mms infinite", {{P::Mms, Inf}}, {"Mms must be a number."}},
        RefusalCase{"Cms minus infinity", {{P::Cms, -Inf}}, {"Cms must be a number."}},
        RefusalCase{"Le zero accepted", {{P::Le, 0.0}, {P::Re, 6.0}}, {}},
        RefusalCase{"Le negative", {{P::Le, -0.1}}, {"Le must not be negative."}},
        RefusalCase{
            "several in order",
            {{P::Ebp, 0.0}, {P::Bl, -2.0}, {P::Fs, Nan}},
            {"fs must be a number.", "Bl must be greater than 0.", "EBP must be greater than 0."}},
        RefusalCase{
            "Qes not above Qts", {{P::Qts, 0.5}, {P::Qes, 0.5}}, {"Qes must be greater than Qts."}},
        RefusalCase{"Qms below Qts",
                    {{P::Qts, 0.5}, {P::Qms, 0.3}, {P::Qes, 0.6}},
                    {"Qms must be greater than Qts."}}),
    testing::CaseName{});

// Values at the ends of the double range: whatever follows is finite and above 0, and
// what would not be is left out with a warning instead.
TEST(DriverParameters, NothingBecomesNaNOrInfinite) {
    const std::vector<double> extremes = {std::numeric_limits<double>::denorm_min(),
                                          std::numeric_limits<double>::min(),
                                          1e-300,
                                          1e-9,
                                          1.0,
                                          32767.0,
                                          1e300,
                                          std::numeric_limits<double>::max()};
    for (double a : extremes) {
        for (double b : extremes) {
            // Every parameter given one of two values, some left out, in turn.
            for (std::size_t leftOut = 0; leftOut < DriverParameterCount; ++leftOut) {
                DriverParameters given;
                for (std::size_t i = 0; i < DriverParameterCount; ++i) {
                    if (i % 3 != leftOut % 3 && i != leftOut) {
                        given.Give(AllDriverParameters[i], i % 2 == 0 ? a : b);
                    }
                }
                const ParameterDerivation out = DeriveParameters(given);
                for (const std::optional<ParameterValue>& value : out.parameters.values) {
                    if (value) {
                        EXPECT_TRUE(std::isfinite(value->value) && value->value > 0.0)
                            << a << " " << b << " " << leftOut;
                    }
                }
                for (const ParameterContradiction& c : out.contradictions) {
                    EXPECT_TRUE(std::isfinite(c.derived));
                }
            }
        }
    }
}

TEST(DriverParameters, AValueOutOfRangeIsNotDerived) {
    DriverParameters tiny;
    tiny.Give(P::Mms, std::numeric_limits<double>::denorm_min());
    tiny.Give(P::Cms, std::numeric_limits<double>::denorm_min());
    const ParameterDerivation out = DeriveParameters(tiny);
    EXPECT_FALSE(out.parameters.Has(P::Fs));
    EXPECT_EQ(out.warnings, std::vector<std::string>{
                                "fs is not derived: Cms and Mms give no positive finite value."});

    // Re, Bl, fs and Mms give Qes 0.35, below the given Qts: no Qms is positive.
    DriverParameters low;
    low.Give(P::Qts, 0.5);
    low.Give(P::Fs, 30.0);
    low.Give(P::Mms, 30.0);
    low.Give(P::Re, 6.0);
    low.Give(P::Bl, std::sqrt(TwoPi * 30.0 * 0.030 * 6.0 / 0.35));
    const ParameterDerivation q = DeriveParameters(low);
    EXPECT_NEAR(*q.parameters.Value(P::Qes), 0.35, 1e-12);
    EXPECT_FALSE(q.parameters.Has(P::Qms));
    EXPECT_EQ(q.warnings, std::vector<std::string>{
                              "Qms is not derived: Qts and Qes give no positive finite value."});
}

TEST(DriverParameters, TextsOfValuesAndWhatIsMissing) {
    EXPECT_EQ(ParameterValueText(P::Qts, 0.4), "0.40");
    EXPECT_EQ(ParameterValueText(P::Qms, 12.345), "12.35");
    EXPECT_EQ(ParameterValueText(P::Qes, 0.0456), "0.0456");
    EXPECT_EQ(ParameterValueText(P::Fs, 30.0), "30 Hz");
    EXPECT_EQ(ParameterValueText(P::Vas, 45.24), "45.2 l");
    EXPECT_EQ(ParameterValueText(P::Sd, 1234.0), "1230 cm\xC2\xB2");
    EXPECT_EQ(ParameterValueText(P::Re, 6.4), "6.4 \xCE\xA9");
    EXPECT_EQ(ParameterValueText(P::Cms, 0.000123456), "0.000123 mm/N");

    EXPECT_EQ(MissingParametersText({}), "");
    EXPECT_EQ(MissingParametersText({P::Qts}),
              "Qts is missing: give it, or what it follows from (Qts from Qes and Qms).");
    EXPECT_EQ(MissingParametersText({P::Fs, P::Vas}),
              "fs and Vas are missing: give them, or what they follow from (fs from Mms and "
              "Cms; Vas from Cms and Sd).");

    DriverParameters some;
    some.Give(P::Qts, 0.4);
    EXPECT_EQ(MissingBoxParameters(some), (Parameters{P::Fs, P::Vas}));
    EXPECT_EQ(ParameterKey(P::Ebp), "ebp");
    EXPECT_EQ(ParameterName(P::Ebp), "EBP");
    EXPECT_EQ(ParameterKey(P::Xmax), "xmax");
}

}  // namespace
}  // namespace vantor::core
