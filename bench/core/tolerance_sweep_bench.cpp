// The band of the tolerances: the envelopes of six charted slots over the nominal driver
// and its eight corners, beside the nominal sweep alone on the same frequencies, in one
// run: what the band adds to a view, the report and vantor-cli response.
#include <benchmark/benchmark.h>

#include "core/design_state.h"
#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/tolerances.h"
#include "support/example_design.h"

namespace {

using namespace vantor::core;

DesignState SixBoxes(const DriverTolerances& tolerances) {
    DesignState state = vantor::testing::SixChartedBoxes(0.0f);
    state.tolerances = tolerances;
    return state;
}

const DriverTolerances Spread{15.0, 10.0, 20.0};

// One quantity of six slots on the views' frequencies, as a view other than the
// Response computes it: the nominal curves, and with tolerances their bands too.
void ViewOfSixSlots(benchmark::State& run, Quantity q, const DriverTolerances& tolerances) {
    const DesignState state = SixBoxes(tolerances);
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const QuantitySet wanted = QuantitiesOf({q});
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto curves =
                SweepQuantitiesAt(state, details, slot, true, wanted, ViewFrequencies(), 50.8);
            benchmark::DoNotOptimize(curves);
            if (HasSpread(state.tolerances)) {
                auto bands =
                    EnvelopesAt(state, details, slot, true, wanted, ViewFrequencies(), 50.8);
                benchmark::DoNotOptimize(bands);
            }
        }
    }
}

void BM_ExcursionViewSixSlots(benchmark::State& run) {
    ViewOfSixSlots(run, Quantity::Excursion, {});
}
BENCHMARK(BM_ExcursionViewSixSlots);

void BM_ExcursionViewSixSlotsWithBands(benchmark::State& run) {
    ViewOfSixSlots(run, Quantity::Excursion, Spread);
}
BENCHMARK(BM_ExcursionViewSixSlotsWithBands);

void BM_MaxSplViewSixSlotsWithBands(benchmark::State& run) {
    ViewOfSixSlots(run, Quantity::MaxSpl, Spread);
}
BENCHMARK(BM_MaxSplViewSixSlotsWithBands);

// The Response view's bands: nine level responses of six slots on the sweep.
void BM_ResponseBandsSixSlots(benchmark::State& run) {
    const DesignState state = SixBoxes(Spread);
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto band = LevelEnvelope(state, slot, true);
            benchmark::DoNotOptimize(band);
        }
    }
}
BENCHMARK(BM_ResponseBandsSixSlots);

// Every quantity's envelope of six slots at once (vantor-cli, a report of every view).
void BM_EveryEnvelopeSixSlots(benchmark::State& run) {
    const DesignState state = SixBoxes(Spread);
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const QuantitySet every = EveryQuantity();
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto bands = EnvelopesAt(state, details, slot, true, every, ViewFrequencies(), 50.8);
            benchmark::DoNotOptimize(bands);
        }
    }
}
BENCHMARK(BM_EveryEnvelopeSixSlots);

}  // namespace
