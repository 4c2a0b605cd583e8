// The quantities beside the level response: every quantity of six charted boxes on the
// 125 sweep frequencies, against the level-only pass of today, in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/alignment.h"
#include "core/design_state.h"
#include "core/quantities.h"
#include "core/response.h"
#include "support/example_design.h"

namespace {

using namespace vantor::core;

// Four user boxes (two sealed, two vented) and both alignments, all charted.
DesignState SixBoxes() {
    return vantor::testing::SixChartedBoxes(0.0f);
}

// Today's curve pass: the level response of six slots.
void BM_LevelOnlySixSlots(benchmark::State& run) {
    const DesignState state = SixBoxes();
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto response = EvaluateBox(state, slot, true);
            benchmark::DoNotOptimize(response);
        }
    }
}
BENCHMARK(BM_LevelOnlySixSlots);

// The level and all eight quantities of six slots, through the one sweep helper.
void BM_AllQuantitiesSixSlots(benchmark::State& run) {
    const DesignState state = SixBoxes();
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const QuantitySet every = EveryQuantity();
    for (auto _ : run) {
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            auto quantities = SweepQuantities(state, details, slot, true, every, 50.8);
            benchmark::DoNotOptimize(quantities);
        }
    }
}
BENCHMARK(BM_AllQuantitiesSixSlots);

// One quantity at one frequency, as a frequency-response export asks for it.
void BM_PhaseAtOneFrequency(benchmark::State& run) {
    const DesignState state = SixBoxes();
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    double f = 20.0;
    for (auto _ : run) {
        auto phase = PhaseDegrees(state, details, 2, f);
        benchmark::DoNotOptimize(phase);
        f = f < 20000.0 ? f * 1.01 : 20.0;
    }
}
BENCHMARK(BM_PhaseAtOneFrequency);

// The two columns of an FRD export of one box, 10 Hz to 20 kHz at 48 to the octave (527
// points): one frequency at a time, each checking the box and forming its model again,
// against all frequencies at once.
std::vector<double> ExportFrequencies() {
    std::vector<double> frequencies;
    for (int k = 0; k < 527; ++k) {
        frequencies.push_back(10.0 * std::exp2(k / 48.0));
    }
    return frequencies;
}

void BM_ExportColumnsPointByPoint(benchmark::State& run) {
    const DesignState state = SixBoxes();
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const std::vector<double> frequencies = ExportFrequencies();
    for (auto _ : run) {
        for (double f : frequencies) {
            auto spl = SplDb(state, details, 2, f);
            auto phase = PhaseDegrees(state, details, 2, f);
            benchmark::DoNotOptimize(spl);
            benchmark::DoNotOptimize(phase);
        }
    }
}
BENCHMARK(BM_ExportColumnsPointByPoint);

void BM_ExportColumnsAtOnce(benchmark::State& run) {
    const DesignState state = SixBoxes();
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    const std::vector<double> frequencies = ExportFrequencies();
    for (auto _ : run) {
        auto spl = QuantityAtEach(Quantity::Spl, state, details, 2, frequencies);
        auto phase = QuantityAtEach(Quantity::Phase, state, details, 2, frequencies);
        benchmark::DoNotOptimize(spl);
        benchmark::DoNotOptimize(phase);
    }
}
BENCHMARK(BM_ExportColumnsAtOnce);

}  // namespace
