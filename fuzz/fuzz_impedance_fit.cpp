// Any bytes as an impedance file, and as raw numbers, given to the impedance fit: it
// ends (a bounded number of steps), and either gives figures that are all finite and
// in range, or a reason; never a NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/impedance_fit.h"
#include "files/measurement.h"

using namespace vantor;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckFit(const core::CurveFitResult& result) {
    if (!result.ok) {
        Check(!result.message.empty());
        return;
    }
    const core::CurveFit& fit = result.fit;
    const core::ImpedanceModel& m = fit.model;
    Check(std::isfinite(m.re) && m.re > 0.0);
    Check(std::isfinite(m.fs) && m.fs > 0.0);
    Check(std::isfinite(m.qms) && m.qms > 0.0);
    Check(std::isfinite(m.qes) && m.qes > 0.0);
    Check(std::isfinite(m.leMh) && m.leMh >= 0.0);
    Check(std::isfinite(fit.residualOhm) && fit.residualOhm >= 0.0);
    Check(fit.iterations >= 0 && fit.iterations <= core::MaxFitIterations);
}

void CheckMeasure(const core::MeasureRequest& request) {
    const core::MeasureResult result = core::MeasureDriver(request);
    if (!result.ok) {
        Check(!result.message.empty());
        Check(result.driver == core::MeasuredDriver{});
        return;
    }
    Check(result.driver.fs && result.driver.re && result.driver.residualOhm);
    for (const core::MeasuredField& field : core::MeasuredFields(result.driver)) {
        Check(!field.value || (std::isfinite(*field.value) && *field.value >= 0.0));
    }
}

core::ImpedanceCurve CurveOf(const files::Measurement& m, double frequencyFactor) {
    core::ImpedanceCurve curve;
    curve.hasPhase = m.hasPhase;
    for (const files::FrequencyPoint& p : m.points) {
        curve.points.push_back({p.frequency * frequencyFactor, p.value, p.phase});
    }
    return curve;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As a file: the free-air curve alone, with a given Re and a top frequency, and
    // with itself moved down (an added mass) or up (a test box) as the second curve.
    const files::MeasurementResult read =
        files::ParseMeasurement(bytes, files::MeasurementKind::Impedance);
    if (read.ok) {
        const files::Measurement& m = read.measurement;
        core::MeasureRequest request;
        request.freeAir = CurveOf(m, 1.0);
        CheckMeasure(request);
        request.re = m.points.front().value > 0.0 ? m.points.front().value : 1.0;
        request.topHz =
            std::sqrt(m.points.front().frequency) * std::sqrt(m.points.back().frequency);
        request.sdCm2 = 214.0;
        CheckMeasure(request);
        request.re.reset();
        request.topHz.reset();
        request.second = core::AddedMassCurve{20.0, CurveOf(m, 0.8)};
        CheckMeasure(request);
        request.second = core::ClosedBoxCurve{20.0, CurveOf(m, 1.5)};
        CheckMeasure(request);
    }

    // As raw numbers: triples of doubles (frequency, ohms, phase), any bit patterns.
    core::ImpedanceCurve raw;
    raw.hasPhase = size % 2 == 1;
    constexpr std::size_t triple = 3 * sizeof(double);
    for (std::size_t at = 0; at + triple <= size; at += triple) {
        double numbers[3];
        std::memcpy(numbers, data + at, triple);
        raw.points.push_back({numbers[0], numbers[1], numbers[2]});
    }
    CheckFit(core::FitImpedanceCurve(raw));
    return 0;
}
