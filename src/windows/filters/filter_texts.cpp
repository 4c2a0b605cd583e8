#include "windows/filters/filter_texts.h"

#include <array>

namespace vantor::windows {

namespace {

std::string Number(double value) {
    return core::FilterNumberText(value);
}

// "1st", "2nd", "3rd", "4th" ... "8th".
std::string Ordinal(int order) {
    static constexpr std::array<const char*, 4> endings{"th", "st", "nd", "rd"};
    const int last = order % 10;
    const bool teen = order % 100 >= 11 && order % 100 <= 13;
    const char* ending =
        !teen && last >= 1 && last <= 3 ? endings.at(static_cast<std::size_t>(last)) : endings[0];
    return std::to_string(order) + ending + " order";
}

std::string Gain(double db) {
    return (db > 0.0 ? "+" : "") + Number(db) + " dB";
}

}  // namespace

std::string FilterDescription(const core::Filter& f) {
    using core::FilterType;
    const std::string hz = Number(f.hz) + " Hz";
    switch (f.type) {
        case FilterType::ButterworthHighPass:
            return "Butterworth high-pass, " + Ordinal(f.order) + ", " + hz;
        case FilterType::ButterworthLowPass:
            return "Butterworth low-pass, " + Ordinal(f.order) + ", " + hz;
        case FilterType::LinkwitzRileyHighPass:
            return "Linkwitz\u2013Riley high-pass, " + Ordinal(f.order) + ", " + hz;
        case FilterType::LinkwitzRileyLowPass:
            return "Linkwitz\u2013Riley low-pass, " + Ordinal(f.order) + ", " + hz;
        case FilterType::SecondOrderHighPass:
            return "2nd-order high-pass, " + hz + ", Q " + Number(f.q);
        case FilterType::SecondOrderLowPass:
            return "2nd-order low-pass, " + hz + ", Q " + Number(f.q);
        case FilterType::LinkwitzTransform:
            return "Linkwitz transform, " + hz + " Q " + Number(f.q) + " to " + Number(f.targetHz) +
                   " Hz Q " + Number(f.targetQ);
        case FilterType::Peaking:
            return "Peaking EQ, " + hz + ", Q " + Number(f.q) + ", " + Gain(f.gainDb);
        case FilterType::LowShelf:
            return "Low shelf, " + hz + ", " + Gain(f.gainDb) + ", Q " + Number(f.q);
        case FilterType::HighShelf:
            break;
    }
    return "High shelf, " + hz + ", " + Gain(f.gainDb) + ", Q " + Number(f.q);
}

std::string ChainNote(const core::FilterChain& chain, std::size_t maxCharacters) {
    if (!chain.Acts()) {
        return std::string();
    }
    std::string note = "Filters on: ";
    for (std::size_t n = 0; n < chain.filters.size(); ++n) {
        note += (n == 0 ? "" : ", ") + core::FormatFilter(chain.filters[n]);
    }
    if (note.size() <= maxCharacters) {
        return note;
    }
    return "Filters: " + std::to_string(chain.filters.size()) + " on";
}

}  // namespace vantor::windows
