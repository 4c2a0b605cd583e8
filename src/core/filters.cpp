#include "core/filters.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

namespace vantor::core {

namespace {

using Complex = std::complex<double>;

constexpr double Pi = std::numbers::pi;

struct TypeWord {
    FilterType type;
    std::string_view word;
};
constexpr std::array<TypeWord, FilterTypeCount> TypeWords = {{
    {FilterType::ButterworthHighPass, "hp"},
    {FilterType::ButterworthLowPass, "lp"},
    {FilterType::LinkwitzRileyHighPass, "hp-lr"},
    {FilterType::LinkwitzRileyLowPass, "lp-lr"},
    {FilterType::SecondOrderHighPass, "hp2"},
    {FilterType::SecondOrderLowPass, "lp2"},
    {FilterType::LinkwitzTransform, "lt"},
    {FilterType::Peaking, "peq"},
    {FilterType::LowShelf, "ls"},
    {FilterType::HighShelf, "hs"},
}};

// The figures of a filter in the order of its text form.
enum class Field { Order, Hz, Q, GainDb, TargetHz, TargetQ };

struct Layout {
    std::string_view fields;  // the text form after the type word, for messages
    std::vector<Field> order;
};

Layout LayoutOf(FilterType type) {
    switch (type) {
        case FilterType::ButterworthHighPass:
        case FilterType::ButterworthLowPass:
        case FilterType::LinkwitzRileyHighPass:
        case FilterType::LinkwitzRileyLowPass:
            return {"ORDER:FC", {Field::Order, Field::Hz}};
        case FilterType::SecondOrderHighPass:
        case FilterType::SecondOrderLowPass:
            return {"FC:Q", {Field::Hz, Field::Q}};
        case FilterType::LinkwitzTransform:
            return {"F0:Q0:FP:QP", {Field::Hz, Field::Q, Field::TargetHz, Field::TargetQ}};
        case FilterType::Peaking:
            return {"F:Q:GAIN", {Field::Hz, Field::Q, Field::GainDb}};
        case FilterType::LowShelf:
        case FilterType::HighShelf:
            return {"F:GAIN:Q", {Field::Hz, Field::GainDb, Field::Q}};
    }
    return {};
}

bool IsButterworth(FilterType type) {
    return type == FilterType::ButterworthHighPass || type == FilterType::ButterworthLowPass;
}
bool IsLinkwitzRiley(FilterType type) {
    return type == FilterType::LinkwitzRileyHighPass || type == FilterType::LinkwitzRileyLowPass;
}
bool IsHighPass(FilterType type) {
    return type == FilterType::ButterworthHighPass || type == FilterType::LinkwitzRileyHighPass ||
           type == FilterType::SecondOrderHighPass;
}

// The name of a field in messages.
std::string_view FieldName(FilterType type, Field field) {
    const bool transform = type == FilterType::LinkwitzTransform;
    switch (field) {
        case Field::Order:
            return "the order";
        case Field::Hz:
            if (transform) {
                return "f0";
            }
            return type == FilterType::Peaking || type == FilterType::LowShelf ||
                           type == FilterType::HighShelf
                       ? "the frequency"
                       : "the corner frequency";
        case Field::Q:
            return transform ? "Q0" : "the Q";
        case Field::GainDb:
            return "the gain";
        case Field::TargetHz:
            return "fp";
        case Field::TargetQ:
            return "Qp";
    }
    return {};
}

double ValueOf(const Filter& filter, Field field) {
    switch (field) {
        case Field::Order:
            return filter.order;
        case Field::Hz:
            return filter.hz;
        case Field::Q:
            return filter.q;
        case Field::GainDb:
            return filter.gainDb;
        case Field::TargetHz:
            return filter.targetHz;
        case Field::TargetQ:
            return filter.targetQ;
    }
    return 0.0;
}

std::string NumberText(double value) {
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0,
                                      std::chars_format::fixed);
    if (result.ec != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), result.ptr);
}

std::string Joined(std::string_view a, std::string_view b) {
    std::string text(a);
    text.append(b);
    return text;
}

std::optional<std::string> OrderRefusal(const Filter& filter) {
    if (IsButterworth(filter.type)) {
        if (filter.order < 1 || filter.order > MaxButterworthOrder) {
            return "the order must be 1 to 8";
        }
    } else if (IsLinkwitzRiley(filter.type)) {
        if (filter.order != 2 && filter.order != 4 && filter.order != 8) {
            return "the order must be 2, 4 or 8";
        }
    }
    return std::nullopt;
}

std::optional<std::string> FieldRefusal(FilterType type, Field field, double value) {
    const std::string name(FieldName(type, field));
    switch (field) {
        case Field::Order:
            return std::nullopt;
        case Field::Hz:
        case Field::TargetHz:
            if (!(value > 0.0) || !std::isfinite(value)) {
                return Joined(name, " must be above 0 Hz");
            }
            if (value < MinFilterHz) {
                return Joined(name, " must be at least 0.001 Hz");
            }
            if (value > MaxFilterHz) {
                return Joined(name, " must not be above 1000000 Hz");
            }
            return std::nullopt;
        case Field::Q:
        case Field::TargetQ:
            if (!(value > 0.0) || !std::isfinite(value)) {
                return Joined(name, " must be above 0");
            }
            if (value < MinFilterQ) {
                return Joined(name, " must be at least 0.01");
            }
            if (value > MaxFilterQ) {
                return Joined(name, " must not be above 100");
            }
            return std::nullopt;
        case Field::GainDb:
            if (!std::isfinite(value) || std::abs(value) > MaxFilterGainDb) {
                return Joined(name, " must be from -30 to 30 dB");
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// A number field: an optional sign, then what std::from_chars reads as a decimal, and
// nothing after it.
std::optional<double> ReadNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

std::string TypeList() {
    std::string list;
    for (std::size_t i = 0; i < TypeWords.size(); ++i) {
        if (i > 0) {
            list += i + 1 == TypeWords.size() ? " or " : ", ";
        }
        list += TypeWords[i].word;
    }
    return list;
}

// ---- Sections ---------------------------------------------------------------------------

void AppendButterworth(std::vector<AnalogSection>& sections, int order, double hz, bool highPass) {
    for (int pair = 1; pair <= order / 2; ++pair) {
        AnalogSection section;
        section.n =
            highPass ? std::array<double, 3>{0.0, 0.0, 1.0} : std::array<double, 3>{1.0, 0.0, 0.0};
        section.d = {1.0, 1.0 / ButterworthQ(order, pair), 1.0};
        section.nHz = section.dHz = hz;
        sections.push_back(section);
    }
    if (order % 2 == 1) {
        AnalogSection section;
        section.n =
            highPass ? std::array<double, 3>{0.0, 1.0, 0.0} : std::array<double, 3>{1.0, 0.0, 0.0};
        section.d = {1.0, 1.0, 0.0};
        section.nHz = section.dHz = hz;
        sections.push_back(section);
    }
}

// p0 + p1·u + p2·u² at u = jx as re + j·im, and Re(P′(u)·conj(P(u))) = p1·(p0 + p2·x²),
// from which −Re(P′/P), the polynomial's part of the group delay in units of 1/ω of its
// frequency, follows without a complex division.
struct PolynomialAt {
    double re;
    double im;
    double slope;
};
inline PolynomialAt AtImaginary(const std::array<double, 3>& p, double x) {
    const double x2 = x * x;
    return {p[0] - p[2] * x2, p[1] * x, p[1] * (p[0] + p[2] * x2)};
}

ChainEvaluator::Prepared Prepare(const AnalogSection& section) {
    ChainEvaluator::Prepared out;
    out.n = section.n;
    out.nPerHz = 1.0 / section.nHz;
    out.nPerRadian = 1.0 / (2.0 * Pi * section.nHz);
    out.d = section.d;
    out.dPerHz = 1.0 / section.dHz;
    out.dPerRadian = 1.0 / (2.0 * Pi * section.dHz);
    out.gain = section.gain;
    return out;
}

// The product of the sections at f: each section's N/D by real arithmetic (one
// reciprocal of |D|² and one of |N|²), the delays summed.
FilterResponse ResponseOfPrepared(const std::vector<ChainEvaluator::Prepared>& sections, double f) {
    double hRe = 1.0;
    double hIm = 0.0;
    double delay = 0.0;
    for (const ChainEvaluator::Prepared& s : sections) {
        const PolynomialAt n = AtImaginary(s.n, f * s.nPerHz);
        const PolynomialAt d = AtImaginary(s.d, f * s.dPerHz);
        const double perD = 1.0 / (d.re * d.re + d.im * d.im);
        const double scale = s.gain * perD;
        // N/D = N·conj(D)/|D|².
        const double re = (n.re * d.re + n.im * d.im) * scale;
        const double im = (n.im * d.re - n.re * d.im) * scale;
        const double nextRe = hRe * re - hIm * im;
        hIm = hRe * im + hIm * re;
        hRe = nextRe;
        delay += d.slope * perD * s.dPerRadian;
        // A numerator of a power of u alone (a high- or low-pass's) has slope 0: its
        // phase is constant.
        if (n.slope != 0.0) {
            delay -= n.slope / (n.re * n.re + n.im * n.im) * s.nPerRadian;
        }
    }
    return {{hRe, hIm}, delay};
}

std::string TooManyFilters(std::size_t count) {
    return "a chain holds at most 8 filters, not " + std::to_string(count);
}

std::optional<std::string> RateRefusal(double sampleRate) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) {
        return "the sample rate must be above 0 Hz";
    }
    if (sampleRate > MaxSampleRate) {
        return "the sample rate must not be above 10000000 Hz";
    }
    return std::nullopt;
}

}  // namespace

std::string FilterNumberText(double value) {
    return NumberText(value);
}

double ButterworthQ(int order, int pair) {
    return 1.0 / (2.0 * std::sin((2.0 * pair - 1.0) * Pi / (2.0 * order)));
}

std::string_view FilterTypeWord(FilterType type) {
    for (const TypeWord& word : TypeWords) {
        if (word.type == type) {
            return word.word;
        }
    }
    return {};
}

std::optional<std::string> FilterRefusal(const Filter& filter) {
    if (std::optional<std::string> order = OrderRefusal(filter)) {
        return order;
    }
    for (const Field field : LayoutOf(filter.type).order) {
        if (std::optional<std::string> refusal =
                FieldRefusal(filter.type, field, ValueOf(filter, field))) {
            return refusal;
        }
    }
    return std::nullopt;
}

std::string FormatFilter(const Filter& filter) {
    std::string text(FilterTypeWord(filter.type));
    for (const Field field : LayoutOf(filter.type).order) {
        text += ':';
        text += field == Field::Order ? std::to_string(filter.order)
                                      : NumberText(ValueOf(filter, field));
    }
    return text;
}

FilterParse ParseFilter(std::string_view text) {
    FilterParse out;
    text = Trimmed(text);
    if (text.empty()) {
        out.message = "the filter is empty";
        return out;
    }
    const std::vector<std::string_view> fields = SplitFields(text);
    const TypeWord* word = nullptr;
    for (const TypeWord& candidate : TypeWords) {
        if (candidate.word == fields.front()) {
            word = &candidate;
        }
    }
    if (word == nullptr) {
        out.message = "the type \"" + std::string(fields.front()) + "\" is not a filter type (" +
                      TypeList() + ")";
        return out;
    }
    Filter filter;
    filter.type = word->type;
    const Layout layout = LayoutOf(filter.type);
    if (fields.size() - 1 != layout.order.size()) {
        out.message = std::string(word->word) + " takes " + std::to_string(layout.order.size()) +
                      " values (" + std::string(word->word) + ":" + std::string(layout.fields) +
                      "), not " + std::to_string(fields.size() - 1);
        return out;
    }
    for (std::size_t i = 0; i < layout.order.size(); ++i) {
        const Field field = layout.order[i];
        const std::string_view fieldText = fields[i + 1];
        const std::string name(FieldName(filter.type, field));
        if (fieldText.empty()) {
            out.message = name + " is missing";
            return out;
        }
        const std::optional<double> value = ReadNumber(fieldText);
        if (!value) {
            out.message = name + " \"" + std::string(fieldText) + "\" is not a number";
            return out;
        }
        switch (field) {
            case Field::Order:
                if (*value != std::floor(*value) || *value < 0.0 || *value > 1000.0) {
                    filter.order = 0;  // refused below as out of range
                } else {
                    filter.order = static_cast<int>(*value);
                }
                if (std::optional<std::string> refusal = OrderRefusal(filter)) {
                    out.message = *refusal;
                    return out;
                }
                break;
            case Field::Hz:
                filter.hz = *value;
                break;
            case Field::Q:
                filter.q = *value;
                break;
            case Field::GainDb:
                filter.gainDb = *value;
                break;
            case Field::TargetHz:
                filter.targetHz = *value;
                break;
            case Field::TargetQ:
                filter.targetQ = *value;
                break;
        }
        if (std::optional<std::string> refusal = FieldRefusal(filter.type, field, *value)) {
            out.message = *refusal;
            return out;
        }
    }
    out.filter = filter;
    return out;
}

std::string FilterRefusalText(int number, std::string_view text, std::string_view message) {
    std::string out = "filter " + std::to_string(number) + " (";
    out.append(text).append("): ").append(message);
    return out;
}

std::optional<std::string> FilterChainRefusal(const FilterChain& chain) {
    if (chain.filters.size() > static_cast<std::size_t>(MaxChainFilters)) {
        return TooManyFilters(chain.filters.size());
    }
    for (std::size_t i = 0; i < chain.filters.size(); ++i) {
        if (std::optional<std::string> refusal = FilterRefusal(chain.filters[i])) {
            return FilterRefusalText(static_cast<int>(i) + 1, FormatFilter(chain.filters[i]),
                                     *refusal);
        }
    }
    return std::nullopt;
}

FilterChainParse ParseFilterChain(const std::vector<std::string>& texts) {
    FilterChainParse out;
    if (texts.size() > static_cast<std::size_t>(MaxChainFilters)) {
        out.message = TooManyFilters(texts.size());
        return out;
    }
    FilterChain chain;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        FilterParse parsed = ParseFilter(texts[i]);
        if (!parsed.filter) {
            out.message = FilterRefusalText(static_cast<int>(i) + 1, texts[i], parsed.message);
            return out;
        }
        chain.filters.push_back(*parsed.filter);
    }
    out.chain = std::move(chain);
    return out;
}

std::vector<AnalogSection> SectionsOf(const Filter& filter) {
    std::vector<AnalogSection> sections;
    const double hz = filter.hz;
    switch (filter.type) {
        case FilterType::ButterworthHighPass:
        case FilterType::ButterworthLowPass:
            AppendButterworth(sections, filter.order, hz, IsHighPass(filter.type));
            break;
        case FilterType::LinkwitzRileyHighPass:
        case FilterType::LinkwitzRileyLowPass: {
            const bool highPass = IsHighPass(filter.type);
            if (filter.order == 2) {
                // The first-order Butterworth squared: one section with Q = 0.5.
                AnalogSection section;
                section.n = highPass ? std::array<double, 3>{0.0, 0.0, 1.0}
                                     : std::array<double, 3>{1.0, 0.0, 0.0};
                section.d = {1.0, 2.0, 1.0};
                section.nHz = section.dHz = hz;
                sections.push_back(section);
            } else {
                AppendButterworth(sections, filter.order / 2, hz, highPass);
                AppendButterworth(sections, filter.order / 2, hz, highPass);
            }
            break;
        }
        case FilterType::SecondOrderHighPass:
        case FilterType::SecondOrderLowPass: {
            AnalogSection section;
            section.n = IsHighPass(filter.type) ? std::array<double, 3>{0.0, 0.0, 1.0}
                                                : std::array<double, 3>{1.0, 0.0, 0.0};
            section.d = {1.0, 1.0 / filter.q, 1.0};
            section.nHz = section.dHz = hz;
            sections.push_back(section);
            break;
        }
        case FilterType::LinkwitzTransform: {
            // (s² + (ω0/Q0)s + ω0²)/(s² + (ωp/Qp)s + ωp²) = (ω0/ωp)²·N(s/ω0)/D(s/ωp).
            AnalogSection section;
            section.n = {1.0, 1.0 / filter.q, 1.0};
            section.nHz = hz;
            section.d = {1.0, 1.0 / filter.targetQ, 1.0};
            section.dHz = filter.targetHz;
            section.gain = (hz / filter.targetHz) * (hz / filter.targetHz);
            sections.push_back(section);
            break;
        }
        case FilterType::Peaking: {
            const double a = std::pow(10.0, filter.gainDb / 40.0);
            AnalogSection section;
            section.n = {1.0, a / filter.q, 1.0};
            section.d = {1.0, 1.0 / (a * filter.q), 1.0};
            section.nHz = section.dHz = hz;
            sections.push_back(section);
            break;
        }
        case FilterType::LowShelf:
        case FilterType::HighShelf: {
            const double a = std::pow(10.0, filter.gainDb / 40.0);
            const double middle = std::sqrt(a) / filter.q;
            AnalogSection section;
            if (filter.type == FilterType::LowShelf) {
                section.n = {a, middle, 1.0};
                section.d = {1.0, middle, a};
            } else {
                section.n = {1.0, middle, a};
                section.d = {a, middle, 1.0};
            }
            section.gain = a;
            section.nHz = section.dHz = hz;
            sections.push_back(section);
            break;
        }
    }
    return sections;
}

FilterResponse ResponseOf(const std::vector<AnalogSection>& sections, double f) {
    return ChainEvaluator(sections).At(f);
}

FilterResponse ResponseOf(const Filter& filter, double f) {
    return ResponseOf(SectionsOf(filter), f);
}

FilterResponse ChainResponse(const FilterChain& chain, double f) {
    return ChainEvaluator(chain).At(f);
}

ChainEvaluator::ChainEvaluator(const FilterChain& chain) {
    if (!chain.Acts()) {
        return;
    }
    for (const Filter& filter : chain.filters) {
        for (const AnalogSection& section : SectionsOf(filter)) {
            sections_.push_back(Prepare(section));
        }
    }
}

ChainEvaluator::ChainEvaluator(const std::vector<AnalogSection>& sections) {
    sections_.reserve(sections.size());
    for (const AnalogSection& section : sections) {
        sections_.push_back(Prepare(section));
    }
}

FilterResponse ChainEvaluator::At(double f) const {
    return ResponseOfPrepared(sections_, f);
}

std::vector<FilterResponse> ChainEvaluator::AtEach(std::span<const double> frequencies) const {
    const std::size_t count = frequencies.size();
    std::vector<double> hRe(count, 1.0);
    std::vector<double> hIm(count, 0.0);
    std::vector<double> delay(count, 0.0);
    for (const Prepared& s : sections_) {
        // The same steps as ResponseOfPrepared, one frequency after another.
        for (std::size_t i = 0; i < count; ++i) {
            const double f = frequencies[i];
            const PolynomialAt n = AtImaginary(s.n, f * s.nPerHz);
            const PolynomialAt d = AtImaginary(s.d, f * s.dPerHz);
            const double perD = 1.0 / (d.re * d.re + d.im * d.im);
            const double scale = s.gain * perD;
            const double re = (n.re * d.re + n.im * d.im) * scale;
            const double im = (n.im * d.re - n.re * d.im) * scale;
            const double nextRe = hRe[i] * re - hIm[i] * im;
            hIm[i] = hRe[i] * im + hIm[i] * re;
            hRe[i] = nextRe;
            delay[i] += d.slope * perD * s.dPerRadian;
        }
        if (s.n[1] != 0.0) {
            for (std::size_t i = 0; i < count; ++i) {
                const PolynomialAt n = AtImaginary(s.n, frequencies[i] * s.nPerHz);
                if (n.slope != 0.0) {
                    delay[i] -= n.slope / (n.re * n.re + n.im * n.im) * s.nPerRadian;
                }
            }
        }
    }
    std::vector<FilterResponse> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = {{hRe[i], hIm[i]}, delay[i]};
    }
    return out;
}

std::vector<FilterResponse> ChainEvaluator::AtEach(std::span<const float> frequencies) const {
    const std::vector<double> wide(frequencies.begin(), frequencies.end());
    return AtEach(std::span<const double>(wide));
}

double MagnitudeDb(std::complex<double> h) {
    return 20.0 * std::log10(std::abs(h));
}

double PhaseDegrees(std::complex<double> h) {
    double degrees = std::arg(h) * 180.0 / Pi;
    if (degrees <= -180.0) {
        degrees += 360.0;
    }
    return degrees;
}

Biquad BiquadOf(const AnalogSection& section, double sampleRate) {
    // u = c·(1 − z⁻¹)/(1 + z⁻¹), c = 1/tan(π·f/fs), times (1 + z⁻¹)^m, m the section's
    // order: p0 + p1·u + p2·u² becomes
    //   second order: (p0 + p1·c + p2·c²) + 2(p0 − p2·c²)·z⁻¹ + (p0 − p1·c + p2·c²)·z⁻²,
    //   first order:  (p0 + p1·c) + (p0 − p1·c)·z⁻¹.
    const bool second = section.n[2] != 0.0 || section.d[2] != 0.0;
    const auto digital = [&](const std::array<double, 3>& p, double hz) {
        const double c = 1.0 / std::tan(Pi * hz / sampleRate);
        if (second) {
            return std::array<double, 3>{p[0] + p[1] * c + p[2] * c * c,
                                         2.0 * (p[0] - p[2] * c * c),
                                         p[0] - p[1] * c + p[2] * c * c};
        }
        return std::array<double, 3>{p[0] + p[1] * c, p[0] - p[1] * c, 0.0};
    };
    const std::array<double, 3> b = digital(section.n, section.nHz);
    const std::array<double, 3> a = digital(section.d, section.dHz);
    const double k = section.gain / a[0];
    return {b[0] * k, b[1] * k, b[2] * k, a[1] / a[0], a[2] / a[0]};
}

BiquadDesign BiquadsOf(const Filter& filter, double sampleRate) {
    BiquadDesign out;
    if (std::optional<std::string> refusal = RateRefusal(sampleRate)) {
        out.message = *refusal;
        return out;
    }
    const double half = sampleRate / 2.0;
    for (const Field field : {Field::Hz, Field::TargetHz}) {
        if (field == Field::TargetHz && filter.type != FilterType::LinkwitzTransform) {
            continue;
        }
        const double hz = ValueOf(filter, field);
        if (!(hz < half)) {
            out.message = std::string(FieldName(filter.type, field)) + " " + NumberText(hz) +
                          " Hz must be below half the sample rate (" + NumberText(half) + " Hz)";
            return out;
        }
    }
    for (const AnalogSection& section : SectionsOf(filter)) {
        out.biquads.push_back(BiquadOf(section, sampleRate));
    }
    out.ok = true;
    return out;
}

BiquadDesign ChainBiquads(const FilterChain& chain, double sampleRate) {
    BiquadDesign out;
    if (std::optional<std::string> refusal = RateRefusal(sampleRate)) {
        out.message = *refusal;
        return out;
    }
    if (!chain.Acts()) {
        out.ok = true;
        return out;
    }
    for (std::size_t i = 0; i < chain.filters.size(); ++i) {
        BiquadDesign one = BiquadsOf(chain.filters[i], sampleRate);
        if (!one.ok) {
            out.message = FilterRefusalText(static_cast<int>(i) + 1, FormatFilter(chain.filters[i]),
                                            one.message);
            return out;
        }
        out.biquads.insert(out.biquads.end(), one.biquads.begin(), one.biquads.end());
    }
    out.ok = true;
    return out;
}

}  // namespace vantor::core
