// The filters in front of the amplifier: a chain of up to eight analog filters acting on
// the drive voltage, their text form ("hp:4:20"), their analog response H(jω) with its
// group delay, and the digital biquads that build the chain in a DSP.
//
// Every filter is held as second-order (or first-order) sections, each a ratio of two
// polynomials in a normalised frequency variable, u = s/ωn for the numerator and
// u = s/ωd for the denominator (ωn = ωd but for the Linkwitz transform):
//   H(s) = k · Π N_i(s/ωn_i) / D_i(s/ωd_i).
// The sections of each type:
//   Butterworth, order n, corner ωc: the poles lie on the circle |s| = ωc at
//     s_m = ωc·exp(jπ(2m + n − 1)/(2n)), m = 1 … n (S. Butterworth, "On the Theory of
//     Filter Amplifiers", Wireless Engineer 7 (1930)); a conjugate pair gives the
//     section D(u) = u² + u/Q_m + 1 with Q_m = 1/(2·sin((2m − 1)π/(2n))), m = 1 … ⌊n/2⌋,
//     an odd order adds D(u) = u + 1. Low-pass N(u) = 1, high-pass N(u) = uⁿ per section.
//   Linkwitz–Riley, order 2n: the Butterworth of order n squared, |H| = −6 dB at fc
//     (S. H. Linkwitz, "Active Crossover Networks for Noncoincident Drivers", J. Audio
//     Eng. Soc. 24 (1976)); order 2 is one section with Q = 0.5.
//   Second order with Q: D(u) = u² + u/Q + 1, N(u) = u² (high-pass) or 1 (low-pass).
//   Linkwitz transform (f0, Q0 → fp, Qp): H(s) = (s² + (ω0/Q0)·s + ω0²) /
//     (s² + (ωp/Qp)·s + ωp²), 0 dB far above both, ω0²/ωp² far below: the closed box's
//     own second-order high-pass at f0, Q0 becomes one at fp, Qp (S. H. Linkwitz,
//     "Loudspeaker System Design", Electronics World, 1978).
//   Peaking and shelves: the analog prototypes behind R. Bristow-Johnson's "Cookbook
//     formulae for audio EQ biquad filter coefficients" (the Audio EQ Cookbook), with
//     A = 10^(gain/40) and u = s/ω0:
//       peaking     H(u) = (u² + (A/Q)·u + 1) / (u² + u/(A·Q) + 1), the full gain at f0;
//       low shelf   H(u) = A·(u² + (√A/Q)·u + A) / (A·u² + (√A/Q)·u + 1);
//       high shelf  H(u) = A·(A·u² + (√A/Q)·u + 1) / (u² + (√A/Q)·u + A).
//     The shelves' Q is the cookbook's Q (its α = sin(ω0)/(2Q) form, not the slope S):
//     the gain is half the shelf's at f0 for any Q, and Q = 1/√2 is the steepest shelf
//     without overshoot (S = 1).
//
// The group delay is −dφ/dω = −Re(H′(s)/H(s)) at s = jω, the sum over the sections of
// −Re(N′/N)/ωn + Re(D′/D)/ωd: it adds to the group delay of the box.
//
// Digital biquads: each section through the bilinear transform s → c·(1 − z⁻¹)/(1 + z⁻¹)
// with the frequency pre-warped, c = ω/tan(ωT/2), at the section's own frequency (each
// polynomial of the Linkwitz transform at its own), which is exactly what the cookbook
// formulas give for the peaking and shelf filters and for the second-order high- and
// low-pass (A. V. Oppenheim and R. W. Schafer, "Discrete-Time Signal Processing",
// section 7.1, the bilinear transformation). An odd Butterworth's first-order section
// becomes a biquad with b2 = a2 = 0.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::core {

enum class FilterType {
    ButterworthHighPass,    // hp:ORDER:FC
    ButterworthLowPass,     // lp:ORDER:FC
    LinkwitzRileyHighPass,  // hp-lr:ORDER:FC
    LinkwitzRileyLowPass,   // lp-lr:ORDER:FC
    SecondOrderHighPass,    // hp2:FC:Q
    SecondOrderLowPass,     // lp2:FC:Q
    LinkwitzTransform,      // lt:F0:Q0:FP:QP
    Peaking,                // peq:F:Q:GAIN
    LowShelf,               // ls:F:GAIN:Q
    HighShelf               // hs:F:GAIN:Q
};
inline constexpr int FilterTypeCount = 10;

// The ranges a filter's figures must keep.
inline constexpr int MaxButterworthOrder = 8;  // 1 to 8
inline constexpr double MinFilterHz = 0.001;   // every frequency, Hz
inline constexpr double MaxFilterHz = 1000000.0;
inline constexpr double MinFilterQ = 0.01;  // every Q
inline constexpr double MaxFilterQ = 100.0;
inline constexpr double MaxFilterGainDb = 30.0;  // ±30 dB
inline constexpr int MaxChainFilters = 8;

struct Filter {
    FilterType type = FilterType::ButterworthHighPass;
    int order = 2;          // Butterworth 1 to 8, Linkwitz–Riley 2, 4 or 8; others: unused
    double hz = 0.0;        // the corner, the centre (peaking, shelves) or f0 (transform)
    double q = 0.0;         // Q (second order, peaking, shelves) or Q0 (transform)
    double gainDb = 0.0;    // peaking and shelves
    double targetHz = 0.0;  // fp of the transform
    double targetQ = 0.0;   // Qp of the transform

    bool operator==(const Filter&) const = default;
};

// The filters in chain order and the switch of the whole chain. An empty chain, or one
// switched off, passes the drive unchanged.
struct FilterChain {
    std::vector<Filter> filters;
    bool on = true;

    // On and holding at least one filter.
    bool Acts() const { return on && !filters.empty(); }

    bool operator==(const FilterChain&) const = default;
};

// The type's word in the text form: "hp", "lp", "hp-lr", "lp-lr", "hp2", "lp2", "lt",
// "peq", "ls", "hs".
std::string_view FilterTypeWord(FilterType type);

// Why a filter's figures are refused, naming the field, or nothing when they are
// accepted: "the order must be 1 to 8", "the order must be 2, 4 or 8", "the corner
// frequency must be above 0 Hz", "the Q must be at least 0.01", "the gain must be from
// -30 to 30 dB" ... (frequencies 0.001 Hz to 1 MHz, Q 0.01 to 100, gains ±30 dB).
std::optional<std::string> FilterRefusal(const Filter& filter);

// The shortest plain decimal that reads back as the same double ("20", "0.7", "-3",
// "0.5411961001461969"), as the text form and the exports write numbers.
std::string FilterNumberText(double value);

// The text form, each number the shortest plain decimal that reads back as the same
// double ("hp:4:20", "peq:40:2:-3", "lt:30:0.7:20:0.5").
std::string FormatFilter(const Filter& filter);

// A text read as a filter: the filter, or why it was refused (a message naming the
// field, without the filter's number: "the order must be 1 to 8"). Blanks around the
// whole text are ignored; the fields are separated by ":" and nothing else. A number is
// a plain or exponent decimal with an optional sign; anything after it is refused.
struct FilterParse {
    std::optional<Filter> filter;
    std::string message;  // when refused
};
FilterParse ParseFilter(std::string_view text);

// Texts read as a chain, in order: the chain (switched on), or the first refusal as
// "filter 3 (hp:0:20): the order must be 1 to 8", or, for more than eight texts,
// "a chain holds at most 8 filters, not 9".
struct FilterChainParse {
    std::optional<FilterChain> chain;
    std::string message;  // when refused
};
FilterChainParse ParseFilterChain(const std::vector<std::string>& texts);

// Why a chain built in code is refused, or nothing: more than eight filters ("a chain
// holds at most 8 filters, not 9") or a filter FilterRefusal refuses ("filter 2
// (peq:40:0:-3): the Q must be above 0").
std::optional<std::string> FilterChainRefusal(const FilterChain& chain);

// The refusal of filter `number` (1-based) as the chain's messages write it.
std::string FilterRefusalText(int number, std::string_view text, std::string_view message);

// ---- Analog response --------------------------------------------------------------------

// A section H(s) = gain · N(s/ωn) / D(s/ωd), the polynomials by rising power
// (n[0] + n[1]·u + n[2]·u²), n[2] = d[2] = 0 for a first-order section.
struct AnalogSection {
    std::array<double, 3> n{1.0, 0.0, 0.0};
    double nHz = 1.0;
    std::array<double, 3> d{1.0, 0.0, 0.0};
    double dHz = 1.0;
    double gain = 1.0;

    bool operator==(const AnalogSection&) const = default;
};

// The Q of pole pair m (1 … ⌊n/2⌋) of a Butterworth of order n: 1/(2·sin((2m − 1)π/(2n))).
double ButterworthQ(int order, int pair);

// The sections of a filter in cascade order: ⌈n/2⌉ for a Butterworth of order n, n/2
// for a Linkwitz–Riley, one for each other type. The filter must be one FilterRefusal
// accepts.
std::vector<AnalogSection> SectionsOf(const Filter& filter);

// The response at one frequency: H(j·2πf) and its group delay −dφ/dω in seconds.
struct FilterResponse {
    std::complex<double> h{1.0, 0.0};
    double groupDelay = 0.0;  // s
};

// At f in Hz, 0 or above. Every filter must be one FilterRefusal accepts; the results
// are then finite for any f up to 10 MHz (at 0 Hz a high-pass's H is 0, whose phase and
// level in dB mean nothing: MagnitudeDb gives −∞ there).
FilterResponse ResponseOf(const Filter& filter, double f);
FilterResponse ResponseOf(const std::vector<AnalogSection>& sections, double f);

// The chain's response: the product of its filters' (1 and 0 s when it does not act).
FilterResponse ChainResponse(const FilterChain& chain, double f);

// The chain prepared once for many frequencies: its sections, with the same values as
// ChainResponse at each frequency.
class ChainEvaluator {
public:
    explicit ChainEvaluator(const FilterChain& chain);
    explicit ChainEvaluator(const std::vector<AnalogSection>& sections);
    FilterResponse At(double f) const;
    // The same at many frequencies, each value At's bit for bit, the sections taken in
    // turn over all the frequencies (a sweep's 125 at once).
    std::vector<FilterResponse> AtEach(std::span<const double> frequencies) const;
    std::vector<FilterResponse> AtEach(std::span<const float> frequencies) const;
    bool Acts() const { return !sections_.empty(); }

    // A section as it is evaluated: each polynomial's coefficients, the reciprocal of
    // its frequency and of its angular frequency.
    struct Prepared {
        std::array<double, 3> n{};
        double nPerHz = 1.0;
        double nPerRadian = 1.0;
        std::array<double, 3> d{};
        double dPerHz = 1.0;
        double dPerRadian = 1.0;
        double gain = 1.0;
    };

private:
    std::vector<Prepared> sections_;
};

// 20·log10|H| and arg H in degrees, in (−180, 180].
double MagnitudeDb(std::complex<double> h);
double PhaseDegrees(std::complex<double> h);

// ---- Digital biquads --------------------------------------------------------------------

inline constexpr double DefaultSampleRate = 48000.0;
inline constexpr double MaxSampleRate = 10000000.0;

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²) / (1 + a1·z⁻¹ + a2·z⁻²).
struct Biquad {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator==(const Biquad&) const = default;
};

// The biquads of one filter or of the chain in chain order at a sample rate, or why
// they cannot be made: a rate not above 0 Hz, above 10 MHz or not finite ("the sample
// rate must be above 0 Hz"), or a frequency of a filter not below half the rate
// ("filter 2 (peq:30000:1:3): the frequency 30000 Hz must be below half the sample
// rate (24000 Hz)"). A chain that does not act has no biquads. The filters must be ones
// FilterRefusal accepts.
struct BiquadDesign {
    bool ok = false;
    std::vector<Biquad> biquads;
    std::string message;  // when not ok
};
BiquadDesign BiquadsOf(const Filter& filter, double sampleRate);
BiquadDesign ChainBiquads(const FilterChain& chain, double sampleRate = DefaultSampleRate);

// One section through the bilinear transform at a rate above twice its frequencies.
Biquad BiquadOf(const AnalogSection& section, double sampleRate);

}  // namespace vantor::core
