// Every quantity of one box over the 125 sweep frequencies, for each type: the level
// response with its f3, then the phase, group delay, excursions, air speeds and
// impedance at each frequency. The vented box through the same evaluator is the measure.
#include <benchmark/benchmark.h>

#include "core/box_types.h"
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

}  // namespace
