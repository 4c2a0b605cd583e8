#include "core/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "case_name.h"

namespace vantor::core {
namespace {

using Complex = std::complex<double>;

constexpr double Pi = 3.141592653589793;

Filter Parsed(std::string_view text) {
    FilterParse parsed = ParseFilter(text);
    EXPECT_TRUE(parsed.filter.has_value()) << text << ": " << parsed.message;
    return parsed.filter.value_or(Filter{});
}

FilterChain ChainOf(const std::vector<std::string>& texts) {
    FilterChainParse parsed = ParseFilterChain(texts);
    EXPECT_TRUE(parsed.chain.has_value()) << parsed.message;
    return parsed.chain.value_or(FilterChain{});
}

// The frequencies of a test: `count` points from `from` to `to`, evenly on a log scale.
std::vector<double> LogSweep(double from, double to, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(from * std::pow(to / from, static_cast<double>(i) / (count - 1)));
    }
    return out;
}

// The phase difference of two responses in degrees, in (−180, 180].
double PhaseApartDegrees(Complex a, Complex b) {
    return std::arg(a / b) * 180.0 / Pi;
}

// ---- Each type against a second computation ---------------------------------------------

// The Butterworth from its poles, s_m = ωc·exp(jπ(2m + n − 1)/(2n)), m = 1 … n:
// low-pass Π(−s_m)/(s − s_m), high-pass Π s/(s − s_m).
Complex ButterworthFromPoles(int order, double fc, bool highPass, double f) {
    const Complex s(0.0, 2.0 * Pi * f);
    const double wc = 2.0 * Pi * fc;
    Complex h = 1.0;
    for (int m = 1; m <= order; ++m) {
        const Complex pole = std::polar(wc, Pi * (2.0 * m + order - 1.0) / (2.0 * order));
        h *= highPass ? s / (s - pole) : -pole / (s - pole);
    }
    return h;
}

struct ButterworthCase {
    const char* name;
    bool highPass;
    int order;
    double fc;
};
VANTOR_PRINT_CASE(ButterworthCase)

class ButterworthTest : public ::testing::TestWithParam<ButterworthCase> {};

TEST_P(ButterworthTest, MatchesTheMagnitudeFormulaAndThePoles) {
    const ButterworthCase& c = GetParam();
    const Filter filter{
        c.highPass ? FilterType::ButterworthHighPass : FilterType::ButterworthLowPass, c.order,
        c.fc};
    ASSERT_FALSE(FilterRefusal(filter));
    for (const double f : LogSweep(c.fc / 100.0, c.fc * 100.0, 61)) {
        const double x = std::pow(f / c.fc, 2.0 * c.order);
        // |H|² = 1/(1 + (f/fc)^2n) for the low-pass, (f/fc)^2n/(1 + (f/fc)^2n) for the high.
        const double power = c.highPass ? x / (1.0 + x) : 1.0 / (1.0 + x);
        const Complex h = ResponseOf(filter, f).h;
        EXPECT_NEAR(MagnitudeDb(h), 10.0 * std::log10(power), 1e-9) << "f " << f;
        const Complex poles = ButterworthFromPoles(c.order, c.fc, c.highPass, f);
        EXPECT_NEAR(std::abs(h / poles - 1.0), 0.0, 1e-9) << "f " << f;
    }
    EXPECT_NEAR(MagnitudeDb(ResponseOf(filter, c.fc).h), -10.0 * std::log10(2.0), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ButterworthTest,
    ::testing::Values(
        ButterworthCase{"HighPass1", true, 1, 20.0}, ButterworthCase{"HighPass2", true, 2, 35.0},
        ButterworthCase{"HighPass3", true, 3, 18.0}, ButterworthCase{"HighPass4", true, 4, 20.0},
        ButterworthCase{"HighPass5", true, 5, 25.0}, ButterworthCase{"HighPass6", true, 6, 15.0},
        ButterworthCase{"HighPass7", true, 7, 30.0}, ButterworthCase{"HighPass8", true, 8, 12.5},
        ButterworthCase{"LowPass1", false, 1, 80.0}, ButterworthCase{"LowPass2", false, 2, 100.0},
        ButterworthCase{"LowPass3", false, 3, 120.0}, ButterworthCase{"LowPass4", false, 4, 200.0},
        ButterworthCase{"LowPass5", false, 5, 90.0}, ButterworthCase{"LowPass6", false, 6, 1000.0},
        ButterworthCase{"LowPass7", false, 7, 60.0}, ButterworthCase{"LowPass8", false, 8, 2000.0}),
    testing::CaseName{});

TEST(LinkwitzRileyTest, IsTheButterworthOfHalfTheOrderSquared) {
    for (const bool highPass : {true, false}) {
        for (const int order : {2, 4, 8}) {
            const Filter filter{
                highPass ? FilterType::LinkwitzRileyHighPass : FilterType::LinkwitzRileyLowPass,
                order, 80.0};
            ASSERT_FALSE(FilterRefusal(filter));
            for (const double f : LogSweep(0.8, 8000.0, 41)) {
                const Complex half = ButterworthFromPoles(order / 2, 80.0, highPass, f);
                EXPECT_NEAR(std::abs(ResponseOf(filter, f).h / (half * half) - 1.0), 0.0, 1e-9)
                    << "order " << order << " f " << f;
            }
            // −6.02 dB at the corner, where the high- and low-pass sum flat in phase.
            EXPECT_NEAR(MagnitudeDb(ResponseOf(filter, 80.0).h), -20.0 * std::log10(2.0), 1e-12);
        }
    }
}

TEST(SecondOrderTest, IsTheQuadraticWithItsQ) {
    for (const double q : {0.5, 0.707, 1.2, 5.0}) {
        for (const double f : LogSweep(2.0, 2000.0, 31)) {
            const Complex s(0.0, 2.0 * Pi * f);
            const double w = 2.0 * Pi * 40.0;
            const Complex d = s * s + s * w / q + w * w;
            EXPECT_NEAR(
                std::abs(ResponseOf(Filter{FilterType::SecondOrderHighPass, 0, 40.0, q}, f).h /
                             (s * s / d) -
                         1.0),
                0.0, 1e-12);
            EXPECT_NEAR(
                std::abs(ResponseOf(Filter{FilterType::SecondOrderLowPass, 0, 40.0, q}, f).h /
                             (w * w / d) -
                         1.0),
                0.0, 1e-12);
        }
        // |H(f0)| = Q for both.
        EXPECT_NEAR(
            std::abs(ResponseOf(Filter{FilterType::SecondOrderHighPass, 0, 40.0, q}, 40.0).h), q,
            1e-12);
    }
}

TEST(LinkwitzTransformTest, MovesTheClosedBoxResonance) {
    const Filter lt = Parsed("lt:30:0.7:20:0.5");
    for (const double f : LogSweep(1.0, 1000.0, 31)) {
        const Complex s(0.0, 2.0 * Pi * f);
        const double w0 = 2.0 * Pi * 30.0;
        const double wp = 2.0 * Pi * 20.0;
        const Complex direct = (s * s + s * w0 / 0.7 + w0 * w0) / (s * s + s * wp / 0.5 + wp * wp);
        EXPECT_NEAR(std::abs(ResponseOf(lt, f).h / direct - 1.0), 0.0, 1e-12) << f;
        // The closed box's own high-pass (f0, Q0) times the transform is the target's (fp, Qp).
        const Complex box = ResponseOf(Filter{FilterType::SecondOrderHighPass, 0, 30.0, 0.7}, f).h;
        const Complex target =
            ResponseOf(Filter{FilterType::SecondOrderHighPass, 0, 20.0, 0.5}, f).h;
        EXPECT_NEAR(std::abs(box * ResponseOf(lt, f).h / target - 1.0), 0.0, 1e-12) << f;
    }
    // Asymptotes: 40·log10(f0/fp) dB far below, 0 dB far above.
    EXPECT_NEAR(MagnitudeDb(ResponseOf(lt, 0.01).h), 40.0 * std::log10(30.0 / 20.0), 1e-3);
    EXPECT_NEAR(MagnitudeDb(ResponseOf(lt, 100000.0).h), 0.0, 1e-3);
}

TEST(PeakingTest, HasItsGainAtItsFrequencyAndNoneFarAway) {
    for (const double gain : {-30.0, -3.0, 6.0, 30.0}) {
        for (const double q : {0.3, 2.0, 10.0}) {
            const Filter peq{FilterType::Peaking, 0, 40.0, q, gain};
            ASSERT_FALSE(FilterRefusal(peq));
            EXPECT_NEAR(MagnitudeDb(ResponseOf(peq, 40.0).h), gain, 1e-9);
            EXPECT_NEAR(PhaseDegrees(ResponseOf(peq, 40.0).h), 0.0, 1e-9);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(peq, 40.0e-4).h), 0.0, 1e-2);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(peq, 40.0e4).h), 0.0, 1e-2);
            // Symmetric on a log scale about its frequency.
            for (const double k : {1.1, 2.0, 7.0}) {
                EXPECT_NEAR(MagnitudeDb(ResponseOf(peq, 40.0 * k).h),
                            MagnitudeDb(ResponseOf(peq, 40.0 / k).h), 1e-9);
            }
        }
    }
}

TEST(ShelfTest, HasItsGainOnOneSideHalfAtItsFrequencyAndNoneOnTheOther) {
    for (const double gain : {-30.0, -6.0, 4.5, 30.0}) {
        for (const double q : {0.4, 0.7071, 2.0}) {
            const Filter low{FilterType::LowShelf, 0, 100.0, q, gain};
            const Filter high{FilterType::HighShelf, 0, 100.0, q, gain};
            EXPECT_NEAR(MagnitudeDb(ResponseOf(low, 100.0e-4).h), gain, 1e-3);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(low, 100.0e4).h), 0.0, 1e-3);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(high, 100.0e-4).h), 0.0, 1e-3);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(high, 100.0e4).h), gain, 1e-3);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(low, 100.0).h), gain / 2.0, 1e-9);
            EXPECT_NEAR(MagnitudeDb(ResponseOf(high, 100.0).h), gain / 2.0, 1e-9);
        }
    }
    // Q = 1/√2 (slope 1) does not overshoot: the low shelf's boost never exceeds its gain.
    const Filter steep{FilterType::LowShelf, 0, 100.0, 1.0 / std::sqrt(2.0), 12.0};
    for (const double f : LogSweep(1.0, 10000.0, 200)) {
        const double db = MagnitudeDb(ResponseOf(steep, f).h);
        EXPECT_LE(db, 12.0 + 1e-9);
        EXPECT_GE(db, -1e-9);
    }
}

// ---- Group delay and the chain ----------------------------------------------------------

const std::vector<std::string> EveryTypeTexts = {
    "hp:5:20",     "lp:3:150",    "hp-lr:8:25",     "lp-lr:2:300",     "hp2:30:1.5",
    "lp2:200:0.6", "peq:45:4:-6", "ls:60:8:0.7071", "hs:500:-4.5:0.9", "lt:35:1.1:18:0.6"};

TEST(GroupDelayTest, IsTheSlopeOfThePhase) {
    for (const std::string& text : EveryTypeTexts) {
        const Filter filter = Parsed(text);
        for (const double f : LogSweep(2.0, 5000.0, 40)) {
            // −dφ/dω from the phase at ω(1 ± 1e-5), the ratio's argument needing no unwrap.
            const double step = f * 1e-5;
            const Complex above = ResponseOf(filter, f + step).h;
            const Complex below = ResponseOf(filter, f - step).h;
            const double slope = -std::arg(above / below) / (2.0 * Pi * 2.0 * step);
            const double delay = ResponseOf(filter, f).groupDelay;
            EXPECT_NEAR(delay, slope, 1e-6 * std::abs(slope) + 1e-9) << text << " at " << f;
        }
    }
}

TEST(ChainTest, MultipliesItsFiltersAndAddsTheirDelays) {
    const FilterChain chain =
        ChainOf(std::vector<std::string>(EveryTypeTexts.begin() + 2, EveryTypeTexts.end()));
    ASSERT_EQ(chain.filters.size(), 8u);
    const ChainEvaluator evaluator(chain);
    for (const double f : LogSweep(5.0, 20000.0, 50)) {
        Complex h = 1.0;
        double delay = 0.0;
        for (const Filter& filter : chain.filters) {
            h *= ResponseOf(filter, f).h;
            delay += ResponseOf(filter, f).groupDelay;
        }
        const FilterResponse at = evaluator.At(f);
        EXPECT_NEAR(std::abs(at.h / h - 1.0), 0.0, 1e-12);
        EXPECT_NEAR(at.groupDelay, delay, 1e-12 * std::abs(delay) + 1e-15);
        EXPECT_EQ(ChainResponse(chain, f).h, at.h);
    }
    // All the sweep's frequencies at once give each frequency's values bit for bit.
    const std::vector<double> sweep = LogSweep(0.001, 1.0e7, 125);
    const std::vector<FilterResponse> each = evaluator.AtEach(sweep);
    ASSERT_EQ(each.size(), sweep.size());
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        EXPECT_EQ(each[i].h, evaluator.At(sweep[i]).h);
        EXPECT_EQ(each[i].groupDelay, evaluator.At(sweep[i]).groupDelay);
    }
    // Switched off, or empty, the chain passes the drive unchanged.
    FilterChain off = chain;
    off.on = false;
    for (const FilterChain& idle : {off, FilterChain{}}) {
        EXPECT_FALSE(idle.Acts());
        EXPECT_EQ(ChainResponse(idle, 50.0).h, Complex(1.0, 0.0));
        EXPECT_EQ(ChainResponse(idle, 50.0).groupDelay, 0.0);
    }
}

// Every filter at the ends of its ranges stays finite from 0 Hz to 10 MHz.
TEST(ChainTest, StaysFiniteAtTheEndsOfTheRanges) {
    const std::vector<std::string> extremes = {"hp:8:0.001",
                                               "hp:8:1000000",
                                               "lp:8:0.001",
                                               "lp-lr:8:1000000",
                                               "hp2:0.001:100",
                                               "lp2:1000000:0.01",
                                               "peq:0.001:100:30",
                                               "peq:1000000:0.01:-30",
                                               "ls:0.001:30:100",
                                               "hs:1000000:-30:0.01",
                                               "lt:0.001:0.01:1000000:100",
                                               "lt:1000000:100:0.001:0.01"};
    for (const std::string& text : extremes) {
        const Filter filter = Parsed(text);
        std::vector<double> frequencies = LogSweep(0.001, 1.0e7, 100);
        frequencies.push_back(0.0);
        for (const double f : frequencies) {
            const FilterResponse at = ResponseOf(filter, f);
            EXPECT_TRUE(std::isfinite(at.h.real()) && std::isfinite(at.h.imag()) &&
                        std::isfinite(at.groupDelay))
                << text << " at " << f;
        }
    }
}

// ---- The text form ------------------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::string text;
    std::string written;  // the text FormatFilter gives back
};
VANTOR_PRINT_CASE(RoundTripCase)

class FilterTextTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(FilterTextTest, ReadsAndWritesBack) {
    const RoundTripCase& c = GetParam();
    const Filter filter = Parsed(c.text);
    EXPECT_EQ(FormatFilter(filter), c.written);
    EXPECT_EQ(Parsed(FormatFilter(filter)), filter);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FilterTextTest,
    ::testing::Values(RoundTripCase{"Butterworth", "hp:4:20", "hp:4:20"},
                      RoundTripCase{"ButterworthLow", "lp:1:80.5", "lp:1:80.5"},
                      RoundTripCase{"LinkwitzRiley", "hp-lr:8:25", "hp-lr:8:25"},
                      RoundTripCase{"LinkwitzRileyLow", "lp-lr:2:2500", "lp-lr:2:2500"},
                      RoundTripCase{"SecondOrder", "hp2:30:0.5", "hp2:30:0.5"},
                      RoundTripCase{"SecondOrderLow", "lp2:150:0.707", "lp2:150:0.707"},
                      RoundTripCase{"Transform", "lt:30:0.7:20:0.5", "lt:30:0.7:20:0.5"},
                      RoundTripCase{"Peaking", "peq:40:2:-3", "peq:40:2:-3"},
                      RoundTripCase{"LowShelf", "ls:60:6:0.7071", "ls:60:6:0.7071"},
                      RoundTripCase{"HighShelf", "hs:3000:-2.5:0.9", "hs:3000:-2.5:0.9"},
                      RoundTripCase{"Exponent", "hp:4:2e1", "hp:4:20"},
                      RoundTripCase{"PlusSign", "peq:40:2:+3", "peq:40:2:3"},
                      RoundTripCase{"MinusZeroGain", "peq:40:2:-0", "peq:40:2:0"},
                      RoundTripCase{"TrailingZeros", "hp2:30.000:0.50", "hp2:30:0.5"},
                      RoundTripCase{"LeadingPoint", "hp2:30:.5", "hp2:30:0.5"},
                      RoundTripCase{"BlanksAround", "  hp:4:20\t", "hp:4:20"},
                      RoundTripCase{"ManyDigits", "hp2:31.622776601683793:0.5411961001461969",
                                    "hp2:31.622776601683793:0.5411961001461969"},
                      RoundTripCase{"Smallest", "hp:1:0.001", "hp:1:0.001"},
                      RoundTripCase{"Largest", "lp:1:1000000", "lp:1:1000000"},
                      RoundTripCase{"OrderWrittenAsDecimal", "hp:4.0:20", "hp:4:20"}),
    testing::CaseName{});

struct RefusalCase {
    const char* name;
    std::string text;
    std::string message;
};
VANTOR_PRINT_CASE(RefusalCase)

class FilterRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FilterRefusalTest, NamesTheField) {
    const RefusalCase& c = GetParam();
    const FilterParse parsed = ParseFilter(c.text);
    EXPECT_FALSE(parsed.filter.has_value());
    EXPECT_EQ(parsed.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FilterRefusalTest,
    ::testing::Values(
        RefusalCase{"OrderZero", "hp:0:20", "the order must be 1 to 8"},
        RefusalCase{"OrderNine", "lp:9:20", "the order must be 1 to 8"},
        RefusalCase{"OrderNegative", "lp:-2:20", "the order must be 1 to 8"},
        RefusalCase{"OrderFraction", "hp:2.5:20", "the order must be 1 to 8"},
        RefusalCase{"OrderHuge", "hp:1e300:20", "the order must be 1 to 8"},
        RefusalCase{"RileyOrderOdd", "hp-lr:3:20", "the order must be 2, 4 or 8"},
        RefusalCase{"RileyOrderSix", "lp-lr:6:20", "the order must be 2, 4 or 8"},
        RefusalCase{"CornerZero", "hp:4:0", "the corner frequency must be above 0 Hz"},
        RefusalCase{"CornerNegative", "hp2:-20:0.5", "the corner frequency must be above 0 Hz"},
        RefusalCase{"CornerInfinite", "lp:2:inf", "the corner frequency must be above 0 Hz"},
        RefusalCase{"CornerNotANumber", "lp:2:nan", "the corner frequency must be above 0 Hz"},
        RefusalCase{"CornerTiny", "lp:2:0.0001", "the corner frequency must be at least 0.001 Hz"},
        RefusalCase{"CornerHuge", "lp:2:2e6", "the corner frequency must not be above 1000000 Hz"},
        RefusalCase{"FrequencyZero", "peq:0:2:3", "the frequency must be above 0 Hz"},
        RefusalCase{"QZero", "hp2:20:0", "the Q must be above 0"},
        RefusalCase{"QNegative", "peq:40:-1:3", "the Q must be above 0"},
        RefusalCase{"QTiny", "ls:40:3:0.001", "the Q must be at least 0.01"},
        RefusalCase{"QHuge", "hs:40:3:101", "the Q must not be above 100"},
        RefusalCase{"TransformF0", "lt:0:0.7:20:0.5", "f0 must be above 0 Hz"},
        RefusalCase{"TransformQ0", "lt:30:0:20:0.5", "Q0 must be above 0"},
        RefusalCase{"TransformFp", "lt:30:0.7:-20:0.5", "fp must be above 0 Hz"},
        RefusalCase{"TransformQp", "lt:30:0.7:20:-0.5", "Qp must be above 0"},
        RefusalCase{"GainHigh", "peq:40:2:30.5", "the gain must be from -30 to 30 dB"},
        RefusalCase{"GainLow", "ls:40:-31:0.7", "the gain must be from -30 to 30 dB"},
        RefusalCase{"GainInfinite", "hs:40:-inf:0.7", "the gain must be from -30 to 30 dB"},
        RefusalCase{"TooFewFields", "hp:20", "hp takes 2 values (hp:ORDER:FC), not 1"},
        RefusalCase{"TooManyFields", "peq:40:2:-3:1", "peq takes 3 values (peq:F:Q:GAIN), not 4"},
        RefusalCase{"TransformShort", "lt:30:0.7:20", "lt takes 4 values (lt:F0:Q0:FP:QP), not 3"},
        RefusalCase{"TypeAlone", "ls", "ls takes 3 values (ls:F:GAIN:Q), not 0"},
        RefusalCase{"UnknownType", "bp:4:20",
                    "the type \"bp\" is not a filter type (hp, lp, hp-lr, lp-lr, hp2, lp2, lt, "
                    "peq, ls or hs)"},
        RefusalCase{"TypeInCapitals", "HP:4:20",
                    "the type \"HP\" is not a filter type (hp, lp, hp-lr, lp-lr, hp2, lp2, lt, "
                    "peq, ls or hs)"},
        RefusalCase{"Empty", "", "the filter is empty"},
        RefusalCase{"Blank", "   ", "the filter is empty"},
        RefusalCase{"EmptyField", "hp:4:", "the corner frequency is missing"},
        RefusalCase{"TrailingJunk", "hp:4:20Hz", "the corner frequency \"20Hz\" is not a number"},
        RefusalCase{"BlankInside", "hp:4: 20", "the corner frequency \" 20\" is not a number"},
        RefusalCase{"CommaDecimal", "hp2:20:0,5", "the Q \"0,5\" is not a number"},
        RefusalCase{"DoubleSign", "peq:40:2:+-3", "the gain \"+-3\" is not a number"},
        RefusalCase{"OrderWord", "hp:four:20", "the order \"four\" is not a number"}),
    testing::CaseName{});

TEST(FilterChainTextTest, NumbersTheRefusedFilterAndRefusesANinth) {
    const FilterChainParse refused = ParseFilterChain({"hp:4:20", "peq:40:2:-3", "hp:0:20"});
    EXPECT_FALSE(refused.chain.has_value());
    EXPECT_EQ(refused.message, "filter 3 (hp:0:20): the order must be 1 to 8");

    std::vector<std::string> eight(8, "peq:40:2:-3");
    EXPECT_EQ(ParseFilterChain(eight).chain->filters.size(), 8u);
    EXPECT_TRUE(ParseFilterChain(eight).chain->on);
    eight.push_back("hp:4:20");
    EXPECT_EQ(ParseFilterChain(eight).message, "a chain holds at most 8 filters, not 9");
    EXPECT_TRUE(ParseFilterChain({}).chain->filters.empty());

    // The same refusals of a chain built in code.
    FilterChain chain = *ParseFilterChain({"hp:4:20", "peq:40:2:-3"}).chain;
    EXPECT_FALSE(FilterChainRefusal(chain));
    chain.filters[1].q = -1.0;
    EXPECT_EQ(FilterChainRefusal(chain), "filter 2 (peq:40:-1:-3): the Q must be above 0");
    chain.filters.assign(9, Filter{FilterType::ButterworthHighPass, 4, 20.0});
    EXPECT_EQ(FilterChainRefusal(chain), "a chain holds at most 8 filters, not 9");
}

// ---- Digital biquads against the analog chain ------------------------------------------

// H(z) of the cascade at z = e^{jωT}, straight from the coefficients.
Complex DigitalResponse(const std::vector<Biquad>& biquads, double f, double rate) {
    const Complex zInverse = std::polar(1.0, -2.0 * Pi * f / rate);
    Complex h = 1.0;
    for (const Biquad& b : biquads) {
        h *= (b.b0 + zInverse * (b.b1 + zInverse * b.b2)) /
             (1.0 + zInverse * (b.a1 + zInverse * b.a2));
    }
    return h;
}

// The order the biquads build: 2 for a section with b2 or a2, else 1.
int DigitalOrder(const std::vector<Biquad>& biquads) {
    int order = 0;
    for (const Biquad& b : biquads) {
        order += b.b2 != 0.0 || b.a2 != 0.0 ? 2 : 1;
    }
    return order;
}

struct DigitalCase {
    const char* name;
    std::vector<std::string> chain;
    int order;  // of the analog chain
};
VANTOR_PRINT_CASE(DigitalCase)

class DigitalTest : public ::testing::TestWithParam<DigitalCase> {};

TEST_P(DigitalTest, FollowsTheAnalogChainBelow1kHzAt48kHz) {
    const DigitalCase& c = GetParam();
    const FilterChain chain = ChainOf(c.chain);
    const BiquadDesign design = ChainBiquads(chain);
    ASSERT_TRUE(design.ok) << design.message;
    EXPECT_EQ(DigitalOrder(design.biquads), c.order);
    double worstDb = 0.0;
    double worstDegrees = 0.0;
    for (const double f : LogSweep(1.0, 1000.0, 300)) {
        const Complex analog = ChainResponse(chain, f).h;
        const Complex digital = DigitalResponse(design.biquads, f, 48000.0);
        worstDb = std::max(worstDb, std::abs(MagnitudeDb(digital) - MagnitudeDb(analog)));
        worstDegrees = std::max(worstDegrees, std::abs(PhaseApartDegrees(digital, analog)));
    }
    EXPECT_LE(worstDb, 0.1);
    EXPECT_LE(worstDegrees, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, DigitalTest,
    ::testing::Values(
        DigitalCase{"Butterworth1", {"hp:1:20"}, 1}, DigitalCase{"Butterworth2", {"hp:2:25"}, 2},
        DigitalCase{"Butterworth3", {"hp:3:18"}, 3}, DigitalCase{"Butterworth4", {"hp:4:20"}, 4},
        DigitalCase{"Butterworth5", {"hp:5:30"}, 5}, DigitalCase{"Butterworth6", {"hp:6:15"}, 6},
        DigitalCase{"Butterworth7", {"hp:7:40"}, 7}, DigitalCase{"Butterworth8", {"hp:8:100"}, 8},
        DigitalCase{"ButterworthLow1", {"lp:1:80"}, 1},
        DigitalCase{"ButterworthLow3", {"lp:3:300"}, 3},
        DigitalCase{"ButterworthLow4", {"lp:4:1000"}, 4},
        DigitalCase{"ButterworthLow8", {"lp:8:2000"}, 8},
        DigitalCase{"LinkwitzRiley2", {"hp-lr:2:80"}, 2},
        DigitalCase{"LinkwitzRiley4", {"hp-lr:4:120"}, 4},
        DigitalCase{"LinkwitzRiley8", {"hp-lr:8:30"}, 8},
        DigitalCase{"LinkwitzRileyLow2", {"lp-lr:2:150"}, 2},
        DigitalCase{"LinkwitzRileyLow4", {"lp-lr:4:2500"}, 4},
        DigitalCase{"LinkwitzRileyLow8", {"lp-lr:8:500"}, 8},
        DigitalCase{"SecondOrderLowQ", {"hp2:25:0.5"}, 2},
        DigitalCase{"SecondOrderHighQ", {"hp2:40:5"}, 2},
        DigitalCase{"SecondOrderLow", {"lp2:800:0.707"}, 2},
        DigitalCase{"Transform", {"lt:30:0.7:20:0.5"}, 2},
        DigitalCase{"TransformUp", {"lt:45:1.2:25:0.707"}, 2},
        DigitalCase{"TransformDown", {"lt:20:0.5:40:0.9"}, 2},
        DigitalCase{"PeakingCut", {"peq:40:2:-3"}, 2},
        DigitalCase{"PeakingNarrow", {"peq:63:20:-30"}, 2},
        DigitalCase{"PeakingWide", {"peq:200:0.3:12"}, 2},
        DigitalCase{"PeakingAbove1k", {"peq:3000:1:6"}, 2},
        DigitalCase{"LowShelf", {"ls:80:6:0.7071"}, 2},
        DigitalCase{"LowShelfSoft", {"ls:40:-12:0.4"}, 2},
        DigitalCase{"HighShelf", {"hs:500:-6:0.7071"}, 2},
        DigitalCase{"HighShelfAbove1k", {"hs:2000:30:1"}, 2},
        DigitalCase{"Subwoofer", {"hp:4:20", "peq:40:2:-3", "lt:30:0.7:20:0.5"}, 8},
        DigitalCase{"EightFilters",
                    {"hp-lr:8:18", "lp-lr:4:120", "lt:35:1.1:18:0.6", "peq:45:4:-6", "peq:70:1.5:3",
                     "ls:60:8:0.7071", "hs:500:-4.5:0.9", "hp2:15:0.6"},
                    24}),
    testing::CaseName{});

TEST(BiquadTest, ASectionIsNormalisedAndAFirstOrderOneHasNoSecondTerms) {
    const BiquadDesign hp = ChainBiquads(ChainOf({"hp:3:20"}));
    ASSERT_TRUE(hp.ok);
    ASSERT_EQ(hp.biquads.size(), 2u);
    EXPECT_EQ(hp.biquads[1].b2, 0.0);
    EXPECT_EQ(hp.biquads[1].a2, 0.0);
    // The cookbook's high-pass at 20 Hz, Q 1 (its pole pair of the third order).
    const double w0 = 2.0 * Pi * 20.0 / 48000.0;
    const double alpha = std::sin(w0) / 2.0;
    const double a0 = 1.0 + alpha;
    const Biquad& pair = hp.biquads[0];
    EXPECT_NEAR(pair.b0, (1.0 + std::cos(w0)) / 2.0 / a0, 1e-12);
    EXPECT_NEAR(pair.b1, -(1.0 + std::cos(w0)) / a0, 1e-12);
    EXPECT_NEAR(pair.a1, -2.0 * std::cos(w0) / a0, 1e-12);
    EXPECT_NEAR(pair.a2, (1.0 - alpha) / a0, 1e-12);
    // A chain that does not act has no biquads.
    FilterChain off = ChainOf({"hp:3:20"});
    off.on = false;
    EXPECT_TRUE(ChainBiquads(off).ok);
    EXPECT_TRUE(ChainBiquads(off).biquads.empty());
}

TEST(BiquadTest, RefusesARateThatCannotHoldTheChain) {
    const FilterChain chain = ChainOf({"hp:4:20", "peq:30000:1:3"});
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "the sample rate must be above 0 Hz"},
        {-48000.0, "the sample rate must be above 0 Hz"},
        {std::numeric_limits<double>::quiet_NaN(), "the sample rate must be above 0 Hz"},
        {std::numeric_limits<double>::infinity(), "the sample rate must be above 0 Hz"},
        {2.0e7, "the sample rate must not be above 10000000 Hz"},
        {48000.0,
         "filter 2 (peq:30000:1:3): the frequency 30000 Hz must be below half the sample rate "
         "(24000 Hz)"},
        {60000.0,
         "filter 2 (peq:30000:1:3): the frequency 30000 Hz must be below half the sample rate "
         "(30000 Hz)"},
    };
    for (const auto& [rate, message] : cases) {
        const BiquadDesign design = ChainBiquads(chain, rate);
        EXPECT_FALSE(design.ok);
        EXPECT_EQ(design.message, message);
    }
    EXPECT_TRUE(ChainBiquads(chain, 96000.0).ok);
    EXPECT_EQ(ChainBiquads(ChainOf({"lt:30:0.7:30000:0.5"})).message,
              "filter 1 (lt:30:0.7:30000:0.5): fp 30000 Hz must be below half the sample rate "
              "(24000 Hz)");
}

}  // namespace
}  // namespace vantor::core
