// Every quantity of one box over the 125 sweep frequencies, for each type: the level
// response with its f3, then the phase, group delay, excursions, air speeds and
// impedance at each frequency. The vented box through the same evaluator is the measure.
#include <benchmark/benchmark.h>

#include "core/box_types.h"
#include "core/design_state.h"
#include "core/quantities.h"
#include "core/response.h"
#include "support/example_design.h"

namespace {

using namespace vantor::core;

const Driver Worked{30.0f, 0.4f, 50.0f};

void SweepEveryQuantity(benchmark::State& run, const Box& box) {
    const DriverDetails details = vantor::testing::LargeDriverDetails();
    for (auto _ : run) {
        auto response = EvaluateBox(Worked, box);
        const BoxEvaluator evaluator(Worked, details, box, 75.0, 60.0);
        for (const Sample& sample : response->samples) {
            auto values = evaluator.At(sample.f);
            benchmark::DoNotOptimize(values);
        }
        benchmark::DoNotOptimize(response);
    }
}

void BM_EveryQuantityVented(benchmark::State& run) {
    SweepEveryQuantity(run, VentedBox{50.0f, 30.0f});
}
BENCHMARK(BM_EveryQuantityVented);

void BM_EveryQuantityPassiveRadiator(benchmark::State& run) {
    SweepEveryQuantity(run,
                       PassiveRadiatorBox{40.0f, {350.0f, 30.0f, 25.0f, 6.0f, 12.0f, 1}, 150.0f});
}
BENCHMARK(BM_EveryQuantityPassiveRadiator);

void BM_EveryQuantityBandpass4(benchmark::State& run) {
    SweepEveryQuantity(run, Bandpass4Box{30.0f, 20.0f, 55.0f});
}
BENCHMARK(BM_EveryQuantityBandpass4);

void BM_EveryQuantityBandpass6(benchmark::State& run) {
    SweepEveryQuantity(run, Bandpass6Box{30.0f, 35.0f, 20.0f, 70.0f});
}
BENCHMARK(BM_EveryQuantityBandpass6);

// The same through the design, as the views and vantor-cli take it: SweepQuantities with
// every quantity for one slot. The vented slot runs the closed and vented boxes' own
// arithmetic; the measure of the other types is that slot.
vantor::core::DesignState TypedSlots() {
    DesignState state = vantor::testing::ExampleDriver();
    const float boxes[4][2] = {{54.2f, 29.2f}, {50.0f, 28.0f}, {30.0f, 55.0f}, {30.0f, 70.0f}};
    for (int slot = 1; slot <= 4; ++slot) {
        state.Vb(slot) = boxes[slot - 1][0];
        state.fb(slot) = boxes[slot - 1][1];
        state.BoxShown(slot) = 1;
    }
    state.TypeOf(2).type = EnclosureType::PassiveRadiator;
    state.TypeOf(2).radiator = {350.0f, 100.0f, 18.0f, 6.0f, 15.0f, 1};
    state.TypeOf(3).type = EnclosureType::Bandpass4;
    state.TypeOf(3).front = 20.0f;
    state.TypeOf(4).type = EnclosureType::Bandpass6;
    state.TypeOf(4).front = 20.0f;
    state.TypeOf(4).rearFb = 35.0f;
    state.TypeOf(4).rearPortDiameter = 60.0f;
    return state;
}

void SweepSlot(benchmark::State& run, int slot) {
    const DesignState state = TypedSlots();
    const DriverDetails details = vantor::testing::ExampleDetails();
    for (auto _ : run) {
        auto sweep = SweepQuantities(state, details, slot, true, EveryQuantity(), 50.8);
        benchmark::DoNotOptimize(sweep);
    }
}

void BM_DesignSweepVented(benchmark::State& run) {
    SweepSlot(run, 1);
}
BENCHMARK(BM_DesignSweepVented);

void BM_DesignSweepPassiveRadiator(benchmark::State& run) {
    SweepSlot(run, 2);
}
BENCHMARK(BM_DesignSweepPassiveRadiator);

void BM_DesignSweepBandpass4(benchmark::State& run) {
    SweepSlot(run, 3);
}
BENCHMARK(BM_DesignSweepBandpass4);

void BM_DesignSweepBandpass6(benchmark::State& run) {
    SweepSlot(run, 4);
}
BENCHMARK(BM_DesignSweepBandpass6);

}  // namespace
