// The impedance fit: the worked driver measured from a free-air curve of 300 points,
// on the magnitude and on magnitude and phase, and with a second curve (20 g added).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "core/impedance_fit.h"

namespace {

using namespace vantor::core;

// The worked driver's curve from 10 Hz to 20 kHz; a mass lowers its resonance.
ImpedanceCurve WorkedCurve(bool phase, double fs) {
    ImpedanceModel driver;
    driver.re = 6.2;
    driver.leMh = 0.5;
    driver.fs = fs;
    driver.qms = 3.6;
    driver.qes = 0.45 * fs / 30.0;
    ImpedanceCurve curve;
    curve.hasPhase = phase;
    for (int k = 0; k < 300; ++k) {
        const double f = 10.0 * std::pow(2000.0, k / 299.0);
        const std::complex<double> z = ModelImpedance(driver, f);
        // A little ripple, so that the fit does not end at an exact answer.
        const double ripple = 1.0 + 0.005 * std::sin(7.0 * k);
        curve.points.push_back({f, std::abs(z) * ripple, std::arg(z) * 57.29577951308232});
    }
    return curve;
}

void BM_FitFreeAirMagnitude(benchmark::State& run) {
    const ImpedanceCurve curve = WorkedCurve(false, 30.0);
    for (auto _ : run) {
        CurveFitResult fit = FitImpedanceCurve(curve);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitFreeAirMagnitude);

void BM_FitFreeAirWithPhase(benchmark::State& run) {
    const ImpedanceCurve curve = WorkedCurve(true, 30.0);
    for (auto _ : run) {
        CurveFitResult fit = FitImpedanceCurve(curve);
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_FitFreeAirWithPhase);

void BM_MeasureWithAddedMass(benchmark::State& run) {
    MeasureRequest request;
    request.freeAir = WorkedCurve(true, 30.0);
    request.sdCm2 = 214.0;
    request.second = AddedMassCurve{20.0, WorkedCurve(true, 24.05)};
    for (auto _ : run) {
        MeasureResult result = MeasureDriver(request);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_MeasureWithAddedMass);

}  // namespace
