// Measured responses and impedances from other programs: the plain text files with one
// frequency point a line (frequency, level in dB or impedance in ohms, optional phase
// in degrees), and the offset that lays a measured response over the model's curve.
//
// What the reader accepts:
// - Text in UTF-8 (a byte order mark at the start is skipped), in any encoding that
//   writes digits, blanks and line ends as ASCII does, or in UTF-16 with a byte order
//   mark. UTF-16 without the mark and UTF-32 are refused with a message naming them.
// - Line ends CR LF, LF or CR.
// - Blank lines, and comment lines whose first non-blank character is '*', '#' or ';'.
// - Data lines of two or three numbers separated by blanks or tabs, or by one comma or
//   semicolon (with blanks around it if wanted). Two separators in a row, or one at the
//   end of the line, leave an empty field and are refused. The decimal mark is the
//   point, whatever the system's language; on a line whose columns are separated by
//   semicolons or tabs a comma is a decimal mark too ("20,5;85,25"). An exponent (1.5e3)
//   and a leading + are fine.
// - Lines of text before the data (a title, settings, the column names "Freq(Hz)
//   SPL(dB) Phase"): every line before the first data line whose first field is no
//   number is skipped. Once the data started, a line without numbers is refused.
// - A first data line at 0 Hz (the direct-current row of a linear export) is skipped
//   whatever its other numbers, and the result's note says so.
// - Every data line has as many numbers as the first one.
// - Frequencies are above 0 Hz and at most 1 MHz, and strictly ascending: a file out of
//   order is refused rather than sorted, since it is more likely a different layout
//   than a measurement written backwards. Numbers must be finite ("nan", "inf" are
//   refused) and within the ranges below, which no real measurement leaves.
// A refused file gives a message naming the line ("line 7: ...") and no points.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::files {

enum class MeasurementKind {
    Response,  // level in dB (FRD files)
    Impedance  // magnitude in ohms, never negative (ZMA files)
};

// One line of a measurement file: frequency in Hz, level in dB or impedance in ohms,
// phase in degrees (0 when the file has no phase column).
struct FrequencyPoint {
    double frequency = 0.0;
    double value = 0.0;
    double phase = 0.0;

    bool operator==(const FrequencyPoint&) const = default;
};

inline constexpr double MaxMeasurementFrequency = 1.0e6;  // Hz
inline constexpr double MaxMeasurementLevel = 1.0e4;      // |dB|
inline constexpr double MaxMeasurementOhms = 1.0e9;
inline constexpr double MaxMeasurementPhase = 1.0e7;  // |degrees|; unwrapped phase fits
inline constexpr std::size_t MaxMeasurementPoints = 200000;
inline constexpr std::size_t MaxMeasurementBytes = std::size_t{32} * 1024 * 1024;

struct Measurement {
    MeasurementKind kind = MeasurementKind::Response;
    std::vector<FrequencyPoint> points;  // at least one, ascending frequency
    bool hasPhase = false;               // the file had a third column

    bool operator==(const Measurement&) const = default;
};

struct MeasurementResult {
    bool ok = false;
    Measurement measurement;  // only meaningful when ok
    std::string message;      // why the file was refused, when not ok
    std::string note;         // what of a file that was read is left out, or empty
};

// The problem with one point's numbers, or nothing when the point is within the
// ranges above (the order of the points is not looked at).
std::optional<std::string> PointProblem(MeasurementKind kind, const FrequencyPoint& point);

// Bytes of a measurement file to points of the given kind.
MeasurementResult ParseMeasurement(std::string_view bytes, MeasurementKind kind);
// The same, the kind taken from the lines of text before the data: an impedance when
// one of them names "Impedance", "Ohm" or the ohm sign and neither "dB" nor "SPL"
// ("Freq(Hz) Impedance(Ohm) Phase(deg)"), otherwise a response. Comments are not
// looked at: a response's comment may well name the ohms it was driven into.
MeasurementResult ParseMeasurement(std::string_view bytes);

// The kind a file's name gives: ".frd" a response, ".zma" an impedance (in any case);
// nothing for other names.
std::optional<MeasurementKind> MeasurementKindOfName(std::string_view path);

// Reads and parses the file at path. A file that cannot be read gives the file error's
// text ("File not found", "Permission denied", ...); only regular files are read.
MeasurementResult ReadMeasurementFile(const std::string& path, MeasurementKind kind);
// The same, of the kind its name gives, else of the kind its text gives.
MeasurementResult ReadMeasurementFile(const std::string& path);

// The measured value at frequency f, interpolated linearly in log frequency between the
// two points around it (a point's own value at its frequency). Nothing when f lies
// outside the measured range; a frequency that misses an end point by rounding only
// (a relative 1e-9) counts as that end point.
std::optional<double> InterpolateMeasurement(const Measurement& measurement, double f);

// Where a measured response is matched to the model by default.
inline constexpr double DefaultMatchHz = 200.0;
// The graph's highest frequency, the fallback for a measurement that starts above
// 200 Hz: the model is flat there, so the match does not depend on the box.
inline constexpr double GraphTopHz = 800.0;

// 200 Hz when the measurement covers it, otherwise 800 Hz when it covers that;
// nothing when it covers neither (the user then chooses the frequency).
std::optional<double> DefaultMatchFrequency(const Measurement& measurement);

struct OffsetResult {
    bool ok = false;
    double offset = 0.0;    // dB to add to every measured level
    double measured = 0.0;  // the measured level at the frequency
    std::string message;    // why there is no offset, when not ok
};

// The offset that makes the measured response meet the model's level modelLevel (dB)
// at frequency f: modelLevel minus the interpolated measured level. A frequency outside
// the measured range is refused rather than matched to the nearest end point, since a
// level held flat beyond the measurement would give an offset that looks right and is
// not.
OffsetResult MatchOffset(const Measurement& measurement, double f, double modelLevel);

}  // namespace vantor::files
