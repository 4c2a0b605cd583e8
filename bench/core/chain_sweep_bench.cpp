// The sweep of every quantity of six charted slots with a chain of eight filters acting
// on the drive of the four user boxes, beside the same sweep without a chain, in one
// run: the share the chain adds to the figures every view and the report draw.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/filters.h"
#include "core/quantities.h"
#include "support/example_design.h"

namespace {

using namespace vantor::core;

// Four user boxes (two sealed, two vented) and both alignments, all charted, with the
// chain given.
DesignState SixBoxes(const std::vector<std::string>& chain) {
    DesignState state = vantor::testing::SixChartedBoxes(0.0f);
    state.system.filters = ParseFilterChain(chain).chain.value_or(FilterChain{});
    return state;
}

void SweepSixSlots(benchmark::State& run, const DesignState& state) {
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const QuantitySet every = EveryQuantity();
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto quantities = SweepQuantities(state, details, slot, true, every, 50.8);
            benchmark::DoNotOptimize(quantities);
        }
    }
}

void BM_AllQuantitiesSixSlotsWithoutChain(benchmark::State& run) {
    SweepSixSlots(run, SixBoxes({}));
}
BENCHMARK(BM_AllQuantitiesSixSlotsWithoutChain);

// The eight filters of every kind the chain takes, 13 sections in all.
void BM_AllQuantitiesSixSlotsChainOfEight(benchmark::State& run) {
    SweepSixSlots(run, SixBoxes({"hp-lr:8:18", "lp-lr:4:120", "lt:35:1.1:18:0.6", "peq:45:4:-6",
                                 "peq:70:1.5:3", "ls:60:8:0.7071", "hs:500:-4.5:0.9", "hp:5:15"}));
}
BENCHMARK(BM_AllQuantitiesSixSlotsChainOfEight);

}  // namespace
