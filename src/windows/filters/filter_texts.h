// The texts the Filters window and the designer's canvas show of a filter chain: a
// filter's readable description and the short note that a chain acts.
#pragma once

#include <string>

#include "core/filters.h"

namespace vantor::windows {

// A filter in words: "Butterworth high-pass, 4th order, 20 Hz", "Linkwitz–Riley
// low-pass, 4th order, 80 Hz", "2nd-order high-pass, 25 Hz, Q 0.7", "Linkwitz transform,
// 44.8 Hz Q 0.6 to 20 Hz Q 0.5", "Peaking EQ, 40 Hz, Q 2, -3 dB", "Low shelf, 100 Hz,
// +3 dB, Q 0.7".
std::string FilterDescription(const core::Filter& filter);

// The canvas's note of a chain that acts: "Filters on: hp:4:20, peq:40:2:-3"; when that
// is longer than `maxCharacters`, "Filters: 3 on". Empty when the chain does not act
// (switched off or empty).
std::string ChainNote(const core::FilterChain& chain, std::size_t maxCharacters = 48);

}  // namespace vantor::windows
