// The best driver for a space: the box optimiser run for each of many drivers, and the
// drivers ranked by the f3 their best box reaches within the same limits. The drivers
// are shared out over every core; the work can be watched and cancelled.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "core/alignments.h"
#include "core/box_model.h"
#include "core/optimiser.h"
#include "core/response.h"

namespace vantor::core {

// One driver's place in the ranking.
struct RankedDriver {
    std::size_t index = 0;  // into the drivers given
    float vb = 0.0f;        // litres
    float fb = 0.0f;        // Hz, 0 for a closed box
    F3Kind f3Kind = F3Kind::Crossing;
    double f3 = 0.0;       // Hz, when f3Kind is Crossing
    double peakDb = 0.0;   // the highest level of the response at any frequency, dB
    BoxMeasures measures;  // the best box as the optimiser measured it
};

struct RankingResult {
    // Best first, in the optimiser's order of two boxes (core::BetterBox: an f3 below
    // the sweep first, then the lowest f3), ties by index, so that the ranking is the
    // same on any number of cores.
    std::vector<RankedDriver> ranking;
    std::size_t leftOut = 0;  // drivers that cannot meet the limits or be evaluated
    bool cancelled = false;   // stopped before every driver was done: ranking partial
};

// Shared between the ranking and whoever watches it, from any thread.
struct RankingControl {
    std::atomic<std::size_t> done{0};  // drivers finished
    std::atomic<bool> cancel{false};   // set to stop soon
};

// Ranks the drivers by the optimiser's request (the same limits for each). threads 0:
// one per core. control may be nullptr. A driver the optimiser finds no box for (its fs,
// Qts or Vas unusable, or no box within the limits) is left out and counted.
RankingResult RankDrivers(const std::vector<Driver>& drivers, const OptimiserRequest& request,
                          RankingControl* control = nullptr, unsigned threads = 0);

}  // namespace vantor::core
