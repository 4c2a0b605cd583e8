// A driver measured from impedance files: the ZMA files read with the measurement
// reader, the fit's top frequency chosen, core::MeasureDriver run, and every refusal
// put in the words of the file it concerns. vantor-cli measure and the Measure window
// both measure through here, so that they choose and refuse alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/driver_details.h"
#include "core/impedance_fit.h"
#include "files/design_file.h"
#include "files/measurement.h"
#include "files/speaker_file.h"

namespace vantor::files {

// The top frequency of the fit when none is given: this many times the free-air
// resonance of the three-point estimate. Up to there the resonance and the rise of the
// voice coil's inductance decide the model; above it a real voice coil's losses, which
// the model does not hold, would pull Re and Qes up.
inline constexpr double DefaultTopFactor = 10.0;

// The impedance curve of a measurement file's points.
core::ImpedanceCurve CurveOf(const Measurement& measurement);

// DefaultTopFactor times the curve's three-point fs (Re held at `re` when given), or
// higher when fewer than core::MinimumFitPoints points lie below that: the frequency of
// the last of them. Nothing when the curve holds no resonance (the fit then says why).
std::optional<double> DefaultTopHz(const core::ImpedanceCurve& curve, std::optional<double> re);

enum class SecondMeasurement { None, AddedMass, TestBox };

struct MeasureFilesRequest {
    std::string freeAirFile;
    std::optional<double> re;     // ohms
    std::optional<double> sdCm2;  // cm²
    std::optional<double> topHz;  // not given: DefaultTopHz of the free-air curve
    SecondMeasurement second = SecondMeasurement::None;
    double secondFigure = 0.0;  // the added mass in g, or the test box in litres
    std::string secondFile;
};

struct MeasureFilesResult {
    bool ok = false;
    core::MeasureResult measured;  // the fits and the driver, when ok
    core::ImpedanceCurve freeAir;  // the curves read, for drawing (empty when unread)
    core::ImpedanceCurve second;
    double topHz = 0.0;              // the top frequency fitted, when ok
    bool topGiven = false;           // the request gave it
    std::string failedFile;          // the file a refusal is about; empty for a figure's
    std::string message;             // why nothing was measured: "line 7: ..." or the fit's
    std::vector<std::string> notes;  // "FILE: what the reader left out"
};

// Reads the files (as impedances, whatever their names) and measures the driver.
MeasureFilesResult MeasureFromFiles(const MeasureFilesRequest& request);

// A measured value as a field's text: four significant digits, the point's leading
// zero written ("30.02", "0.4011", "50.04").
std::string MeasuredValueText(double value);

// The residual in ohms with four decimals ("0.0001", "0.1234"): a misfit is read
// against the ohms of the curve, not in significant digits.
std::string ResidualText(double ohms);

// The measured driver as a speaker file for MainWindow::UseDriver (files::ApplyDriverFile):
// the design's seven texts with fs and Qts replaced by the measured ones, and Vas when it
// was measured (else the design's stays). The details are the design's with Re, Le,
// Qes and Qms replaced by the measured ones, Mms, Cms and Bl by the measured ones or
// cleared when the files could not give them (they belonged to the driver measured
// over), Rms cleared (it follows from fs, Mms and Qms), Sd the one measured with (the
// design's when none); Xmax, Pe and the drive level stay. The values are rounded as
// MeasuredValueText writes them.
SpeakerFile MeasuredSpeakerFile(const FieldTexts& design, const core::DriverDetails& details,
                                const core::MeasuredDriver& driver, std::optional<double> sdCm2);

}  // namespace vantor::files
