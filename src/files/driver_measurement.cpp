#include "files/driver_measurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <variant>

#include "core/number_text.h"

namespace vantor::files {

core::ImpedanceCurve CurveOf(const Measurement& measurement) {
    core::ImpedanceCurve curve;
    curve.hasPhase = measurement.hasPhase;
    curve.points.reserve(measurement.points.size());
    for (const FrequencyPoint& point : measurement.points) {
        curve.points.push_back({point.frequency, point.value, point.phase});
    }
    return curve;
}

std::optional<double> DefaultTopHz(const core::ImpedanceCurve& curve, std::optional<double> re) {
    const std::optional<core::ThreePointEstimate> start = core::EstimateThreePoints(curve, re);
    if (!start) {
        return std::nullopt;
    }
    const double top = DefaultTopFactor * start->fs;
    // A sparse curve keeps at least the points the fit needs.
    const std::vector<core::ImpedancePoint>& points = curve.points;
    return std::max(top, points[std::min(points.size(), core::MinimumFitPoints) - 1].frequency);
}

namespace {

// Reads one file as an impedance; a refusal goes into the result under the file's name.
bool ReadCurve(const std::string& path, core::ImpedanceCurve& curve, MeasureFilesResult& result) {
    const MeasurementResult read = ReadMeasurementFile(path, MeasurementKind::Impedance);
    if (!read.ok) {
        result.failedFile = path;
        result.message = read.message;
        return false;
    }
    if (!read.note.empty()) {
        result.notes.push_back(path + ": " + read.note);
    }
    curve = CurveOf(read.measurement);
    return true;
}

// Noise can be fitted by a narrow resonance far above anything the curve holds, with a
// residual small beside that resonance's height: a fit whose peak is not the curve's
// peak (within MaxPeakMismatch either way) is no measurement.
constexpr double MaxPeakMismatch = 1.5;

std::optional<std::string> PeakMismatch(const core::CurveFit& fit) {
    const double modelPeak = std::abs(core::ModelImpedance(fit.model, fit.model.fs));
    const double curvePeak = fit.start.zmax;
    if (modelPeak <= MaxPeakMismatch * curvePeak && curvePeak <= MaxPeakMismatch * modelPeak) {
        return std::nullopt;
    }
    return "The fit failed: its resonance peaks at " + MeasuredValueText(modelPeak) +
           " ohms, the curve's at " + MeasuredValueText(curvePeak) +
           " ohms; the curve is too noisy or not a driver's impedance.";
}

}  // namespace

MeasureFilesResult MeasureFromFiles(const MeasureFilesRequest& request) {
    MeasureFilesResult result;
    if (!ReadCurve(request.freeAirFile, result.freeAir, result)) {
        return result;
    }
    if (request.second != SecondMeasurement::None &&
        !ReadCurve(request.secondFile, result.second, result)) {
        return result;
    }
    core::MeasureRequest measure;
    measure.freeAir = result.freeAir;
    measure.re = request.re;
    measure.sdCm2 = request.sdCm2;
    result.topGiven = request.topHz.has_value();
    measure.topHz = request.topHz ? request.topHz : DefaultTopHz(result.freeAir, request.re);
    if (request.second == SecondMeasurement::AddedMass) {
        measure.second = core::AddedMassCurve{request.secondFigure, result.second};
    } else if (request.second == SecondMeasurement::TestBox) {
        measure.second = core::ClosedBoxCurve{request.secondFigure, result.second};
    }
    result.measured = core::MeasureDriver(measure);
    if (!result.measured.ok) {
        result.message = result.measured.message;
        if (result.measured.failedCurve) {
            result.failedFile = *result.measured.failedCurve == core::MeasuredCurve::FreeAir
                                    ? request.freeAirFile
                                    : request.secondFile;
        }
        return result;
    }
    std::optional<std::string> mismatch = PeakMismatch(result.measured.freeAir);
    if (mismatch) {
        result.failedFile = request.freeAirFile;
    } else if (result.measured.second) {
        mismatch = PeakMismatch(*result.measured.second);
        result.failedFile = request.secondFile;
    }
    if (mismatch) {
        result.message = std::move(*mismatch);
        result.measured = core::MeasureResult{};
        return result;
    }
    result.failedFile.clear();
    // Without a top the whole curve was fitted.
    result.topHz = measure.topHz.value_or(result.freeAir.points.back().frequency);
    result.ok = true;
    return result;
}

namespace {

// Four significant digits.
double Rounded(double value) {
    if (!(value != 0.0) || !std::isfinite(value)) {
        return value;
    }
    const double scale =
        std::pow(10.0, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return std::round(value * scale) / scale;
}

}  // namespace

std::string MeasuredValueText(double value) {
    return core::PlainDouble7Zero(Rounded(value));
}

std::string ResidualText(double ohms) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.4f", ohms);
    return text.data();
}

SpeakerFile MeasuredSpeakerFile(const FieldTexts& design, const core::DriverDetails& details,
                                const core::MeasuredDriver& driver, std::optional<double> sdCm2) {
    SpeakerFile file;
    file.model = design.Model;
    file.manufacturer = design.Manuf;
    file.description = design.Desc;
    file.serial = design.Serial;
    file.fsText = driver.fs ? MeasuredValueText(*driver.fs) : design.fs_text;
    file.qtsText = driver.qts ? MeasuredValueText(*driver.qts) : design.Qts_text;
    file.vasText = driver.vas ? MeasuredValueText(*driver.vas) : design.Vas_text;
    core::DriverDetails used = details;
    const auto put = [](std::optional<double>& field, const std::optional<double>& value) {
        field = value ? std::optional<double>(Rounded(*value)) : std::nullopt;
    };
    put(used.Re, driver.re);
    put(used.Le, driver.le);
    put(used.Qes, driver.qes);
    put(used.Qms, driver.qms);
    put(used.Mms, driver.mms);
    put(used.Cms, driver.cms);
    put(used.Bl, driver.bl);
    used.Rms.reset();
    if (sdCm2) {
        used.Sd = sdCm2;
    }
    file.details = std::move(used);
    return file;
}

}  // namespace vantor::files
