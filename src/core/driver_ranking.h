// The best driver for a space: the box optimiser run for each of many drivers, and the
// drivers ranked by the f3 their best box reaches within the same limits. The drivers
// are shared out over every core; the work can be watched and cancelled.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "core/box_model.h"
#include "core/optimiser.h"

namespace vantor::core {

// One driver's place in the ranking.
struct RankedDriver {
    std::size_t index = 0;  // into the drivers given
    float vb = 0.0f;        // litres
    float fb = 0.0f;        // Hz, 0 for a closed box
    double f3 = 0.0;        // Hz
    double peakDb = 0.0;    // the highest level of the response, dB
};

struct RankingResult {
    // Best first: the lowest f3 (then the optimiser's order of two boxes, then the
    // index, so that the ranking is the same on any number of cores).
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
// one per core. control may be nullptr.
RankingResult RankDrivers(const std::vector<Driver>& drivers, const OptimiserRequest& request,
                          RankingControl* control = nullptr, unsigned threads = 0);

}  // namespace vantor::core
