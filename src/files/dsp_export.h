// The filter chain as the settings of the DSP that builds it, three texts from a chain
// and a sample rate:
//
// - CamillaDSP: a `filters` mapping and a `pipeline` list in YAML, with CamillaDSP's own
//   filter types, which compute their coefficients at CamillaDSP's own sample rate:
//   Butterworth and Linkwitz–Riley high- and low-pass as `BiquadCombo`
//   (ButterworthHighpass ... with `freq` and `order`), the second-order filters as
//   `Biquad` Highpass/Lowpass with `q`, the Linkwitz transform as `Biquad`
//   LinkwitzTransform (`freq_act`, `q_act`, `freq_target`, `q_target`), peaking as
//   Peaking and the shelves as Lowshelf/Highshelf with `freq`, `gain` and `q` (the
//   cookbook's Q, as the chain's). Every type of the chain has one, so no filter is
//   written as coefficients. The filters are named vantor_1, vantor_2 ... in chain
//   order, and one pipeline step applies them, in that order, to channels 0 and 1 (the
//   left and right speaker). Lines end in LF.
// - Equalizer APO: its configuration text, one `Filter N: ON ...` line per section:
//   HPQ/LPQ with Fc and Q for every second-order high- and low-pass section
//   (Butterworth, Linkwitz–Riley, second order with Q), PK with Fc, Gain and Q for the
//   peaking filter, LSC/HSC with Fc, Gain and Q for the shelves (the centre frequency
//   and the cookbook's Q), and `IIR Order N Coefficients b0 .. bN a0 .. aN` where it
//   has no such line (an odd Butterworth's first-order section, the Linkwitz transform),
//   with coefficients for the given rate. A frequency is never written with exactly
//   three decimals (its reader takes "20.125" for 20125 Hz). Lines end in CR LF.
// - Biquads: {"rate":48000,"biquads":[{"b0":…,"b1":…,"b2":…,"a1":…,"a2":…}]} and a line
//   feed, a0 = 1, the sections in chain order (core::ChainBiquads).
//
// Numbers are the shortest plain decimals that read back as the same double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/filters.h"

namespace vantor::files {

enum class DspFormat { CamillaDsp, EqualizerApo, Biquads };

// "camilladsp", "apo", "biquads": the names vantor-cli takes.
std::string_view DspFormatName(DspFormat format);
std::optional<DspFormat> DspFormatOfName(std::string_view name);

struct DspExport {
    bool ok = false;
    std::string text;     // the whole file, when ok
    std::string message;  // why nothing was written, when not ok
};

// Refused: a chain without filters ("There are no filters to export."), a chain switched
// off ("The filter chain is switched off."), a chain core::FilterChainRefusal refuses, a
// sample rate core::ChainBiquads refuses, or a frequency not below half the rate (every
// format: CamillaDSP refuses it too), the last three as core::ChainBiquads words them
// ("filter 2 (peq:30000:1:3): the frequency 30000 Hz must be below half the sample
// rate (24000 Hz)").
DspExport FormatCamillaDsp(const core::FilterChain& chain,
                           double sampleRate = core::DefaultSampleRate);
DspExport FormatEqualizerApo(const core::FilterChain& chain,
                             double sampleRate = core::DefaultSampleRate);
DspExport FormatBiquadsJson(const core::FilterChain& chain,
                            double sampleRate = core::DefaultSampleRate);
DspExport FormatDspExport(DspFormat format, const core::FilterChain& chain,
                          double sampleRate = core::DefaultSampleRate);

}  // namespace vantor::files
