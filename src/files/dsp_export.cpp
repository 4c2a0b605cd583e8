#include "files/dsp_export.h"

#include <array>
#include <vector>

namespace vantor::files {

namespace {

using core::AnalogSection;
using core::Biquad;
using core::Filter;
using core::FilterChain;
using core::FilterType;

std::string Number(double value) {
    return core::FilterNumberText(value);
}

// The chain's own texts, for the header comments: "hp:4:20, peq:40:2:-3".
std::string ChainText(const FilterChain& chain) {
    std::string text;
    for (const Filter& filter : chain.filters) {
        if (!text.empty()) {
            text += ", ";
        }
        text += core::FormatFilter(filter);
    }
    return text;
}

// The checks every format makes before it writes anything; on success the biquads.
DspExport Refusal(const FilterChain& chain, double sampleRate, core::BiquadDesign& design) {
    DspExport out;
    if (chain.filters.empty()) {
        out.message = "There are no filters to export.";
        return out;
    }
    if (!chain.on) {
        out.message = "The filter chain is switched off.";
        return out;
    }
    if (std::optional<std::string> refusal = core::FilterChainRefusal(chain)) {
        out.message = *refusal;
        return out;
    }
    design = core::ChainBiquads(chain, sampleRate);
    if (!design.ok) {
        out.message = design.message;
        return out;
    }
    out.ok = true;
    return out;
}

// ---- CamillaDSP ---------------------------------------------------------------------

std::string_view CamillaPassType(FilterType type) {
    switch (type) {
        case FilterType::ButterworthHighPass:
            return "ButterworthHighpass";
        case FilterType::ButterworthLowPass:
            return "ButterworthLowpass";
        case FilterType::LinkwitzRileyHighPass:
            return "LinkwitzRileyHighpass";
        case FilterType::LinkwitzRileyLowPass:
            return "LinkwitzRileyLowpass";
        case FilterType::SecondOrderHighPass:
            return "Highpass";
        case FilterType::SecondOrderLowPass:
            return "Lowpass";
        case FilterType::LinkwitzTransform:
            return "LinkwitzTransform";
        case FilterType::Peaking:
            return "Peaking";
        case FilterType::LowShelf:
            return "Lowshelf";
        case FilterType::HighShelf:
            return "Highshelf";
    }
    return {};
}

void AppendCamillaFilter(std::string& text, const Filter& filter, int number) {
    const auto parameter = [&](std::string_view key, const std::string& value) {
        text.append("      ").append(key).append(": ").append(value).append("\n");
    };
    text += "  vantor_" + std::to_string(number) + ":\n";
    const bool combo = filter.type == FilterType::ButterworthHighPass ||
                       filter.type == FilterType::ButterworthLowPass ||
                       filter.type == FilterType::LinkwitzRileyHighPass ||
                       filter.type == FilterType::LinkwitzRileyLowPass;
    text += combo ? "    type: BiquadCombo\n" : "    type: Biquad\n";
    text += "    parameters:\n";
    parameter("type", std::string(CamillaPassType(filter.type)));
    switch (filter.type) {
        case FilterType::ButterworthHighPass:
        case FilterType::ButterworthLowPass:
        case FilterType::LinkwitzRileyHighPass:
        case FilterType::LinkwitzRileyLowPass:
            parameter("freq", Number(filter.hz));
            parameter("order", std::to_string(filter.order));
            break;
        case FilterType::SecondOrderHighPass:
        case FilterType::SecondOrderLowPass:
            parameter("freq", Number(filter.hz));
            parameter("q", Number(filter.q));
            break;
        case FilterType::LinkwitzTransform:
            parameter("freq_act", Number(filter.hz));
            parameter("q_act", Number(filter.q));
            parameter("freq_target", Number(filter.targetHz));
            parameter("q_target", Number(filter.targetQ));
            break;
        case FilterType::Peaking:
        case FilterType::LowShelf:
        case FilterType::HighShelf:
            parameter("freq", Number(filter.hz));
            parameter("gain", Number(filter.gainDb));
            parameter("q", Number(filter.q));
            break;
    }
}

// ---- Equalizer APO -------------------------------------------------------------------

constexpr std::string_view CrLf = "\r\n";

// A frequency as the reader takes it: "20.125" would be read as 20125 Hz (three
// decimals are taken for a thousands separator), so such a text gets a fourth, "0".
std::string ApoFrequency(double hz) {
    std::string text = Number(hz);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 == 3) {
        text += '0';
    }
    return text;
}

std::string IirLine(const Biquad& biquad, bool firstOrder) {
    std::string line = firstOrder ? "IIR Order 1 Coefficients " : "IIR Order 2 Coefficients ";
    if (firstOrder) {
        line += Number(biquad.b0) + " " + Number(biquad.b1) + " 1 " + Number(biquad.a1);
    } else {
        line += Number(biquad.b0) + " " + Number(biquad.b1) + " " + Number(biquad.b2) + " 1 " +
                Number(biquad.a1) + " " + Number(biquad.a2);
    }
    return line;
}

// The lines of one filter (without "Filter N: ON "), one per section.
std::vector<std::string> ApoLines(const Filter& filter, double sampleRate) {
    std::vector<std::string> lines;
    const std::string fc = "Fc " + ApoFrequency(filter.hz) + " Hz";
    switch (filter.type) {
        case FilterType::ButterworthHighPass:
        case FilterType::ButterworthLowPass:
        case FilterType::LinkwitzRileyHighPass:
        case FilterType::LinkwitzRileyLowPass: {
            const bool high = filter.type == FilterType::ButterworthHighPass ||
                              filter.type == FilterType::LinkwitzRileyHighPass;
            const std::string word = high ? "HPQ " : "LPQ ";
            const bool riley = filter.type == FilterType::LinkwitzRileyHighPass ||
                               filter.type == FilterType::LinkwitzRileyLowPass;
            if (riley && filter.order == 2) {
                lines.push_back(word + fc + " Q 0.5");
                break;
            }
            const int order = riley ? filter.order / 2 : filter.order;
            const std::vector<AnalogSection> sections = core::SectionsOf(filter);
            for (int copy = 0; copy < (riley ? 2 : 1); ++copy) {
                for (int pair = 1; pair <= order / 2; ++pair) {
                    lines.push_back(word + fc + " Q " + Number(core::ButterworthQ(order, pair)));
                }
                if (order % 2 == 1) {
                    // No first-order line: the section's coefficients.
                    const AnalogSection& first = sections[static_cast<std::size_t>(order / 2)];
                    lines.push_back(IirLine(core::BiquadOf(first, sampleRate), true));
                }
            }
            break;
        }
        case FilterType::SecondOrderHighPass:
            lines.push_back("HPQ " + fc + " Q " + Number(filter.q));
            break;
        case FilterType::SecondOrderLowPass:
            lines.push_back("LPQ " + fc + " Q " + Number(filter.q));
            break;
        case FilterType::LinkwitzTransform:
            lines.push_back(
                IirLine(core::BiquadOf(core::SectionsOf(filter).front(), sampleRate), false));
            break;
        case FilterType::Peaking:
        case FilterType::LowShelf:
        case FilterType::HighShelf: {
            const std::string word = filter.type == FilterType::Peaking    ? "PK "
                                     : filter.type == FilterType::LowShelf ? "LSC "
                                                                           : "HSC ";
            lines.push_back(word + fc + " Gain " + Number(filter.gainDb) + " dB Q " +
                            Number(filter.q));
            break;
        }
    }
    return lines;
}

}  // namespace

std::string_view DspFormatName(DspFormat format) {
    switch (format) {
        case DspFormat::CamillaDsp:
            return "camilladsp";
        case DspFormat::EqualizerApo:
            return "apo";
        case DspFormat::Biquads:
            return "biquads";
    }
    return {};
}

std::optional<DspFormat> DspFormatOfName(std::string_view name) {
    for (const DspFormat format :
         {DspFormat::CamillaDsp, DspFormat::EqualizerApo, DspFormat::Biquads}) {
        if (DspFormatName(format) == name) {
            return format;
        }
    }
    return std::nullopt;
}

DspExport FormatCamillaDsp(const FilterChain& chain, double sampleRate) {
    core::BiquadDesign design;
    DspExport out = Refusal(chain, sampleRate, design);
    if (!out.ok) {
        return out;
    }
    std::string text = "# Vantor filter chain: " + ChainText(chain) + "\n";
    text += "filters:\n";
    for (std::size_t i = 0; i < chain.filters.size(); ++i) {
        AppendCamillaFilter(text, chain.filters[i], static_cast<int>(i) + 1);
    }
    text += "pipeline:\n";
    text += "  - type: Filter\n";
    text += "    channels: [0, 1]\n";
    text += "    names:\n";
    for (std::size_t i = 0; i < chain.filters.size(); ++i) {
        text += "      - vantor_" + std::to_string(i + 1) + "\n";
    }
    out.text = std::move(text);
    return out;
}

DspExport FormatEqualizerApo(const FilterChain& chain, double sampleRate) {
    core::BiquadDesign design;
    DspExport out = Refusal(chain, sampleRate, design);
    if (!out.ok) {
        return out;
    }
    std::string text = "# Vantor filter chain: " + ChainText(chain);
    text.append(CrLf);
    text += "# IIR coefficients for a sample rate of " + Number(sampleRate) + " Hz";
    text.append(CrLf);
    int number = 0;
    for (const Filter& filter : chain.filters) {
        for (const std::string& line : ApoLines(filter, sampleRate)) {
            text += "Filter " + std::to_string(++number) + ": ON " + line;
            text.append(CrLf);
        }
    }
    out.text = std::move(text);
    return out;
}

DspExport FormatBiquadsJson(const FilterChain& chain, double sampleRate) {
    core::BiquadDesign design;
    DspExport out = Refusal(chain, sampleRate, design);
    if (!out.ok) {
        return out;
    }
    std::string text = "{\"rate\":" + Number(sampleRate) + ",\"biquads\":[";
    for (std::size_t i = 0; i < design.biquads.size(); ++i) {
        const Biquad& b = design.biquads[i];
        if (i > 0) {
            text += ',';
        }
        text += "{\"b0\":" + Number(b.b0) + ",\"b1\":" + Number(b.b1) + ",\"b2\":" + Number(b.b2) +
                ",\"a1\":" + Number(b.a1) + ",\"a2\":" + Number(b.a2) + "}";
    }
    text += "]}\n";
    out.text = std::move(text);
    return out;
}

DspExport FormatDspExport(DspFormat format, const FilterChain& chain, double sampleRate) {
    switch (format) {
        case DspFormat::CamillaDsp:
            return FormatCamillaDsp(chain, sampleRate);
        case DspFormat::EqualizerApo:
            return FormatEqualizerApo(chain, sampleRate);
        case DspFormat::Biquads:
            return FormatBiquadsJson(chain, sampleRate);
    }
    return {};
}

}  // namespace vantor::files
