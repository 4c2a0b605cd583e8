#include "core/driver_ranking.h"

#include <algorithm>
#include <thread>

namespace vantor::core {

namespace {

// One worker's share: whatever drivers it took from the shared counter.
struct WorkerResult {
    std::vector<RankedDriver> ranked;
    std::size_t leftOut = 0;
};

void RankShare(const std::vector<Driver>& drivers, const OptimiserRequest& request,
               std::atomic<std::size_t>& next, RankingControl* control, WorkerResult& out) {
    for (;;) {
        if (control != nullptr && control->cancel.load(std::memory_order_relaxed)) {
            return;
        }
        const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= drivers.size()) {
            return;
        }
        const OptimiserResult result = OptimiseBox(drivers[index], request);
        if (result.found) {
            RankedDriver ranked;
            ranked.index = index;
            ranked.vb = result.vb;
            ranked.fb = result.fb;
            ranked.f3Kind = result.measures.f3Kind;
            ranked.f3 = result.measures.f3;
            ranked.peakDb = result.measures.highestDb;
            ranked.measures = result.measures;
            out.ranked.push_back(ranked);
        } else {
            ++out.leftOut;
        }
        if (control != nullptr) {
            control->done.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

}  // namespace

RankingResult RankDrivers(const std::vector<Driver>& drivers, const OptimiserRequest& request,
                          RankingControl* control, unsigned threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    const auto workerCount = static_cast<std::size_t>(
        std::min<std::size_t>(threads, std::max<std::size_t>(drivers.size(), 1)));
    std::atomic<std::size_t> next{0};
    std::vector<WorkerResult> shares(workerCount);
    {
        std::vector<std::jthread> workers;
        workers.reserve(workerCount > 0 ? workerCount - 1 : 0);
        for (std::size_t w = 1; w < workerCount; ++w) {
            workers.emplace_back([&drivers, &request, &next, control, &shares, w] {
                RankShare(drivers, request, next, control, shares[w]);
            });
        }
        RankShare(drivers, request, next, control, shares.front());
    }
    RankingResult result;
    for (WorkerResult& share : shares) {
        result.leftOut += share.leftOut;
        result.ranking.insert(result.ranking.end(), share.ranked.begin(), share.ranked.end());
    }
    const double maxPeakDb = request.maxPeakDb;
    std::sort(result.ranking.begin(), result.ranking.end(),
              [maxPeakDb](const RankedDriver& a, const RankedDriver& b) {
                  if (BetterBox(a.measures, b.measures, maxPeakDb)) {
                      return true;
                  }
                  if (BetterBox(b.measures, a.measures, maxPeakDb)) {
                      return false;
                  }
                  return a.index < b.index;
              });
    result.cancelled = control != nullptr && control->cancel.load() &&
                       result.ranking.size() + result.leftOut < drivers.size();
    return result;
}

}  // namespace vantor::core
