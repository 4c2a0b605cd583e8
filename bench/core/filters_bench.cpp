// The filter chain's analog response: a chain of eight filters over the 125 sweep
// frequencies, its sections formed once and each frequency's H and group delay, the
// figure the sweep of every quantity adds per box when a chain acts. Beside it the same
// with the sections formed at every frequency, and the digital biquads of the chain.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/filters.h"
#include "core/response.h"

namespace {

using namespace vantor::core;

FilterChain EightFilters() {
    const std::vector<std::string> texts = {"hp-lr:8:18",      "lp-lr:4:120",  "lt:35:1.1:18:0.6",
                                            "peq:45:4:-6",     "peq:70:1.5:3", "ls:60:8:0.7071",
                                            "hs:500:-4.5:0.9", "hp:5:15"};
    return ParseFilterChain(texts).chain.value_or(FilterChain{});
}

void BM_ChainOfEightOverTheSweep(benchmark::State& run) {
    const FilterChain chain = EightFilters();
    const std::vector<float>& sweep = SweepFrequencies();
    for (auto _ : run) {
        const ChainEvaluator evaluator(chain);
        for (const float f : sweep) {
            FilterResponse at = evaluator.At(f);
            benchmark::DoNotOptimize(at);
        }
    }
}
BENCHMARK(BM_ChainOfEightOverTheSweep);

void BM_ChainOfEightOverTheSweepAtOnce(benchmark::State& run) {
    const FilterChain chain = EightFilters();
    const std::vector<float>& sweep = SweepFrequencies();
    for (auto _ : run) {
        const ChainEvaluator evaluator(chain);
        std::vector<FilterResponse> at = evaluator.AtEach(sweep);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_ChainOfEightOverTheSweepAtOnce);

void BM_ChainOfEightEachFrequencyAlone(benchmark::State& run) {
    const FilterChain chain = EightFilters();
    const std::vector<float>& sweep = SweepFrequencies();
    for (auto _ : run) {
        for (const float f : sweep) {
            FilterResponse at = ChainResponse(chain, f);
            benchmark::DoNotOptimize(at);
        }
    }
}
BENCHMARK(BM_ChainOfEightEachFrequencyAlone);

void BM_ChainOfEightBiquads(benchmark::State& run) {
    const FilterChain chain = EightFilters();
    for (auto _ : run) {
        BiquadDesign design = ChainBiquads(chain);
        benchmark::DoNotOptimize(design);
    }
}
BENCHMARK(BM_ChainOfEightBiquads);

}  // namespace
