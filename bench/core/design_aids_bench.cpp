// The design aids: the alignment table and one optimisation (fs 30 Hz, Qts 0.4, Vas 50 l,
// largest box 60 l, highest level 1 dB).
#include <benchmark/benchmark.h>

#include "core/alignments.h"
#include "core/optimiser.h"

namespace {

using namespace vantor::core;

DesignState WorkedDriver() {
    DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    return state;
}

void BM_ClassicAlignments(benchmark::State& run) {
    const DesignState state = WorkedDriver();
    for (auto _ : run) {
        std::vector<AlignmentRow> rows = ClassicAlignments(state.DriverValues());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ClassicAlignments);

void BM_OptimiseVented(benchmark::State& run) {
    const DesignState state = WorkedDriver();
    OptimiserRequest request;
    request.maxVb = 60.0;
    int boxes = 0;
    for (auto _ : run) {
        const OptimiserResult result = OptimiseBox(state.DriverValues(), request);
        boxes = result.evaluations;
        benchmark::DoNotOptimize(result.measures.f3);
    }
    run.counters["boxes"] = boxes;
}
BENCHMARK(BM_OptimiseVented)->Unit(benchmark::kMillisecond);

void BM_OptimiseSealed(benchmark::State& run) {
    const DesignState state = WorkedDriver();
    OptimiserRequest request;
    request.maxVb = 60.0;
    request.kind = BoxKind::Sealed;
    for (auto _ : run) {
        const OptimiserResult result = OptimiseBox(state.DriverValues(), request);
        benchmark::DoNotOptimize(result.measures.f3);
    }
}
BENCHMARK(BM_OptimiseSealed)->Unit(benchmark::kMillisecond);

}  // namespace
