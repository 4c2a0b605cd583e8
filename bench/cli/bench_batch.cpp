// A batch of designs as `vantor-cli analyse *.spk` computes it (the alignments, every
// slot's response and f3, the port, and with driver details each box's peak excursion
// and lowest maximum SPL), with and without the details, in one run; the files' reading
// is left out, as it is the same for both.
#include <benchmark/benchmark.h>

#include <vector>

#include "cli/cli_analysis.h"
#include "core/design_state.h"
#include "core/driver_details.h"
#include "support/example_design.h"

namespace {

using namespace vantor;

constexpr int BatchSize = 50;

// Fifty designs of six charted boxes each, the last user box tuned differently in each.
std::vector<core::DesignState> Batch() {
    std::vector<core::DesignState> designs;
    for (int i = 0; i < BatchSize; ++i) {
        designs.push_back(testing::SixChartedBoxes(static_cast<float>(20 + i)));
    }
    return designs;
}

void RunBatch(benchmark::State& run, const core::DriverDetails& details) {
    const std::vector<core::DesignState> designs = Batch();
    for (auto _ : run) {
        for (core::DesignState state : designs) {
            cli::Analysis analysis = cli::Analyse(state, details);
            benchmark::DoNotOptimize(analysis);
        }
    }
    run.counters["designs"] = BatchSize;
}

void BM_BatchWithoutDetails(benchmark::State& run) {
    RunBatch(run, core::DriverDetails{});
}
BENCHMARK(BM_BatchWithoutDetails)->Unit(benchmark::kMillisecond);

void BM_BatchWithDetails(benchmark::State& run) {
    RunBatch(run, testing::ExampleDetails());
}
BENCHMARK(BM_BatchWithDetails)->Unit(benchmark::kMillisecond);

}  // namespace
