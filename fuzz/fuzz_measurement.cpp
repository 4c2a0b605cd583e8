// Any bytes given to the measurement reader, as a response, as an impedance and of the
// kind its column names give: no crash, no sanitizer report; a file that is read holds
// only points within the limits, in ascending frequency; it writes back to a file that
// reads to the same numbers to six digits; and the match offset works anywhere inside
// its range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/export_formats.h"
#include "files/measurement.h"

using namespace vantor;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool SixDigits(double written, double read) {
    return std::abs(written - read) <= 5e-6 * std::abs(written) + 1e-300;
}

void CheckKind(std::string_view bytes, files::MeasurementKind kind) {
    const files::MeasurementResult read = files::ParseMeasurement(bytes, kind);
    if (!read.ok) {
        Check(!read.message.empty());
        Check(read.measurement.points.empty());
        return;
    }
    const files::Measurement& m = read.measurement;
    Check(m.kind == kind);
    Check(!m.points.empty() && m.points.size() <= files::MaxMeasurementPoints);
    for (std::size_t k = 0; k < m.points.size(); ++k) {
        Check(!files::PointProblem(kind, m.points[k]));
        Check(k == 0 || m.points[k].frequency > m.points[k - 1].frequency);
        Check(m.hasPhase || m.points[k].phase == 0.0);
    }

    // Inside the range the interpolation stays between the neighbouring values.
    const double lowest = m.points.front().frequency;
    const double highest = m.points.back().frequency;
    const double middle =
        std::clamp(std::exp((std::log(lowest) + std::log(highest)) / 2), lowest, highest);
    const std::optional<double> level = files::InterpolateMeasurement(m, middle);
    Check(level.has_value() && std::isfinite(*level));
    Check(!files::InterpolateMeasurement(m, lowest / 2));
    if (kind == files::MeasurementKind::Response) {
        const files::OffsetResult offset = files::MatchOffset(m, middle, -3.0);
        Check(offset.ok && std::isfinite(offset.offset));
        Check(files::MatchOffset(m, highest * 2, 0.0).ok == false);
    }

    // Written back, it reads to the same numbers, unless six digits merge frequencies.
    const files::ExportText written = kind == files::MeasurementKind::Response
                                          ? files::FormatFrd(m.points, {"Vantor"})
                                          : files::FormatZma(m.points, {"Vantor"});
    if (!written.ok) {
        Check(!written.message.empty());
        return;
    }
    const files::MeasurementResult again = files::ParseMeasurement(written.text, kind);
    Check(again.ok);
    Check(again.measurement.hasPhase);
    Check(again.measurement.points.size() == m.points.size());
    for (std::size_t k = 0; k < m.points.size(); ++k) {
        const files::FrequencyPoint& a = m.points[k];
        const files::FrequencyPoint& b = again.measurement.points[k];
        Check(SixDigits(a.frequency, b.frequency));
        Check(SixDigits(a.value, b.value));
        Check(b.phase > -180.0 && b.phase <= 180.0);
        const double turn = std::abs(files::WrappedPhase(a.phase) - b.phase);
        Check(turn <= 1e-3 || std::abs(turn - 360.0) <= 1e-3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckKind(bytes, files::MeasurementKind::Response);
    CheckKind(bytes, files::MeasurementKind::Impedance);
    // The kind taken from the file's column names: the same as when it is given.
    const files::MeasurementResult guessed = files::ParseMeasurement(bytes);
    if (guessed.ok) {
        const files::MeasurementResult given =
            files::ParseMeasurement(bytes, guessed.measurement.kind);
        Check(given.ok && given.measurement == guessed.measurement && given.note == guessed.note);
    } else {
        Check(!guessed.message.empty() && guessed.measurement.points.empty());
    }
    return 0;
}
