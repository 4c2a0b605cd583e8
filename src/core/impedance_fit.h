// The driver's parameters measured from its impedance: fs, Qms, Qes, Qts, Re and Le from
// a free-air impedance curve, and Vas, Mms, Cms and Bl from a second curve measured with
// a known mass added to the cone or in a known closed test box.
//
// The model is the one the program draws the impedance with (quantities.h): the voice
// coil's resistance and inductance in series with the motional impedance, which in free
// air is a parallel resonant circuit reflected to the coil,
//   Z(f) = Re + j·2πf·Le + Res / (1 + j·Qms·(f/fs − fs/f)),   Res = Re·Qms/Qes,
// that is Res in parallel with Lces = Res/(2π·fs·Qms) and Cmes = Qms/(2π·fs·Res):
//   A. N. Thiele, "Loudspeakers in Vented Boxes", Proc. IRE Australia 22 (1961),
//      reprinted in J. Audio Eng. Soc. 19 (1971);
//   R. H. Small, "Direct-Radiator Loudspeaker System Analysis", J. Audio Eng. Soc. 20
//      (1972) (the driver's electrical equivalent, Qes = 2π·fs·Mms·Re/Bl²).
//
// The fit of one curve:
// 1. The classical three-point estimates from the curve's resonance peak: Re (given, or
//    the curve's floor: the smallest magnitude, or the smallest resistive part when the
//    curve has phase; the impedance never falls below Re), Zmax at fs, r0 = Zmax/Re, the
//    two frequencies f1 < fs < f2 where |Z| = √r0·Re, Qms = fs·√r0/(f2 − f1),
//    Qes = Qms/(r0 − 1), Qts = Qms·Qes/(Qms + Qes). The peak is the highest local
//    maximum with the impedance falling to √r0·Re on both sides inside the curve, so
//    the rise of the voice coil's inductance at the top of the range is not taken for it.
// 2. From there a damped least-squares fit (Levenberg–Marquardt with Marquardt's
//    scaling) of the model to the whole curve (or up to FitSettings::topHz), on the
//    magnitude, or on the complex impedance (magnitude and phase) when the curve has
//    phase. Each point weighs its share of the curve's logarithmic frequency span, so
//    that a curve sampled on a linear grid is not fitted to its top octaves alone. Re,
//    fs, Qms and Res are fitted as logarithms (they stay positive), Le as itself, never
//    below 0 (a parameter at its bound sits out the steps that push it further out).
//    Le starts from the reactance at the top of the curve and, in a second fit, from 0;
//    the better fit is kept. Each fit takes at most MaxFitIterations steps, accepts only
//    steps that lower the misfit, and ends.
//   K. Levenberg, "A Method for the Solution of Certain Non-Linear Problems in Least
//      Squares", Quart. Appl. Math. 2 (1944);
//   D. W. Marquardt, "An Algorithm for Least-Squares Estimation of Nonlinear
//      Parameters", J. SIAM 11 (1963).
// 3. The residual: the root mean square of the difference between model and curve in
//    ohms (|Z| differences, or complex differences with phase), with the same weights.
//
// The three-point estimates and the two methods of the second curve are the measurement
// of a driver's small-signal parameters from its impedance described by Thiele (1961)
// and by R. H. Small, "Closed-Box Loudspeaker Systems, Part I: Analysis", J. Audio Eng.
// Soc. 20 (1972) and "Vented-Box Loudspeaker Systems, Part I: Small-Signal Analysis",
// J. Audio Eng. Soc. 21 (1973); see also J. D'Appolito, "Testing Loudspeakers" (1998).
// The second curve is fitted as the first:
// - added mass M (g): the resonance falls to fs'; Mms = M/((fs/fs')² − 1),
//   Cms = 1/((2π·fs)²·Mms), Vas = ρc²·Sd²·Cms, Bl = √(2π·fs·Mms·Re/Qes). Mms, Cms and
//   Bl need no Sd; Vas does.
// - closed test box Vb (l): the resonance rises to fc with the electrical Q Qec;
//   Vas = Vb·((fc·Qec)/(fs·Qes) − 1), then Cms = Vas/(ρc²·Sd²), Mms = 1/((2π·fs)²·Cms)
//   and Bl as above, which need Sd.
// ρ and c are the program's air (air.h): 1.18 kg/m³, 344 m/s.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantor::core {

// One point of an impedance curve: frequency in Hz, magnitude in ohms, phase in degrees
// (positive when inductive; read only when the curve has phase, and any number of
// turns may be added).
struct ImpedancePoint {
    double frequency = 0.0;
    double ohms = 0.0;
    double phaseDegrees = 0.0;

    bool operator==(const ImpedancePoint&) const = default;
};

// A measured impedance curve, in ascending frequency (a ZMA file's points).
struct ImpedanceCurve {
    std::vector<ImpedancePoint> points;
    bool hasPhase = false;

    bool operator==(const ImpedanceCurve&) const = default;
};

// Fewer points cannot place a resonance, its two side frequencies and the voice coil's
// rise, nor give twice as many values as the model has parameters.
inline constexpr std::size_t MinimumFitPoints = 10;
// The most steps the fit takes from each of its two starts (each step evaluates the
// model once on every point).
inline constexpr int MaxFitIterations = 200;
// The least Zmax/Re that counts as a resonance.
inline constexpr double MinimumPeakRatio = 1.2;
// A fit whose residual exceeds this share of the resonance's height (Res) fails.
inline constexpr double MaxResidualShare = 0.2;

// The fitted model of one curve.
struct ImpedanceModel {
    double re = 0.0;    // ohms
    double leMh = 0.0;  // mH
    double fs = 0.0;    // Hz, the resonance of the curve (fs, fs' or fc)
    double qms = 0.0;
    double qes = 0.0;

    double Res() const { return re * qms / qes; }
    double Qts() const { return qms * qes / (qms + qes); }

    bool operator==(const ImpedanceModel&) const = default;
};

// The model's impedance at frequency f (Hz), as the fit computes it: for drawing the
// fitted curve over the measured one.
std::complex<double> ModelImpedance(const ImpedanceModel& model, double f);

// The classical three-point estimates the fit starts from.
struct ThreePointEstimate {
    double re = 0.0;    // ohms: given, or the curve's floor
    double zmax = 0.0;  // ohms, the peak's magnitude
    double r0 = 0.0;    // Zmax/Re
    double fs = 0.0;    // Hz, the peak's frequency
    double f1 = 0.0;    // Hz, below fs where |Z| = √r0·Re
    double f2 = 0.0;    // Hz, above fs where |Z| = √r0·Re
    double qms = 0.0;
    double qes = 0.0;
    double qts = 0.0;
};

struct CurveFit {
    ImpedanceModel model;
    ThreePointEstimate start;
    double residualOhm = 0.0;  // weighted RMS misfit, ohms
    int iterations = 0;        // steps taken from the start kept, at most MaxFitIterations
    bool usedPhase = false;    // fitted on the complex impedance
    bool reGiven = false;      // Re held at the given value
};

struct CurveFitResult {
    bool ok = false;
    CurveFit fit;         // only meaningful when ok
    std::string message;  // why the curve gave no fit, when not ok
};

// What is wrong with a curve before any fit, or nothing: no points, fewer than
// MinimumFitPoints, a frequency, magnitude or (with phase) phase that is not a finite
// number, a frequency not above 0 Hz or not above the one before it, a negative
// magnitude. Messages name the point by its number from 1 ("Point 7: ...").
std::optional<std::string> CurveProblem(const ImpedanceCurve& curve);

// The three-point estimates of a curve alone, as the fit starts from them: with Re held
// at `re` when given, else from the curve's floor. Nothing when the curve has one of
// CurveProblem's problems or holds no resonance. Lets a caller choose the fit's top
// frequency from the resonance before fitting.
std::optional<ThreePointEstimate> EstimateThreePoints(const ImpedanceCurve& curve,
                                                      std::optional<double> re = std::nullopt);

// What the fit of a curve may be told.
struct FitSettings {
    // Re in ohms, held at this value; fitted when not given. Above 0 and finite.
    std::optional<double> re;
    // The highest frequency fitted, in Hz: the points above it are left out (after the
    // whole curve is checked). Not given: the whole curve. A real voice coil is not a
    // pure inductance (its eddy currents add resistance and lower the inductance as the
    // frequency rises), and the model's one Le fitted up to 20 kHz pulls Re and Qes up;
    // fitted up to a few hundred Hz the resonance decides them. Above 0 and finite.
    std::optional<double> topHz;
};

// The model fitted to one curve. Refused: CurveProblem's problems, settings out of
// range, fewer than MinimumFitPoints up to topHz, a curve without a resonance in its
// (fitted) range, a fit whose resonance lies outside that range or whose residual
// exceeds MaxResidualShare of the resonance's height. Every number of a fit that is ok
// is finite and above 0 (Le may be 0).
CurveFitResult FitImpedanceCurve(const ImpedanceCurve& curve, const FitSettings& settings = {});

// The second curve: measured with a mass added to the cone, or in a closed test box.
struct AddedMassCurve {
    double grams = 0.0;
    ImpedanceCurve curve;
};
struct ClosedBoxCurve {
    double litres = 0.0;
    ImpedanceCurve curve;
};

struct MeasureRequest {
    ImpedanceCurve freeAir;
    std::optional<double> re;     // ohms; fitted when not given
    std::optional<double> topHz;  // the highest frequency fitted (FitSettings), both curves
    std::optional<double> sdCm2;  // cm²; Vas (and with a test box Mms, Cms, Bl) need it
    std::variant<std::monostate, AddedMassCurve, ClosedBoxCurve> second;
};

// The measured driver, in the units of the driver's fields: each value is nothing when
// the curves cannot give it.
struct MeasuredDriver {
    std::optional<double> fs;  // Hz
    std::optional<double> qms;
    std::optional<double> qes;
    std::optional<double> qts;
    std::optional<double> re;           // ohms
    std::optional<double> le;           // mH
    std::optional<double> vas;          // l
    std::optional<double> mms;          // g
    std::optional<double> cms;          // mm/N
    std::optional<double> bl;           // T·m
    std::optional<double> residualOhm;  // the free-air fit's residual, ohms RMS

    bool operator==(const MeasuredDriver&) const = default;
};

enum class MeasuredCurve { FreeAir, Second };

struct MeasureResult {
    bool ok = false;
    MeasuredDriver driver;  // all nothing when not ok
    CurveFit freeAir;       // the fits, when ok
    std::optional<CurveFit> second;
    std::string message;  // why nothing was measured, when not ok
    // The curve the message is about, so that it can be named by its file; nothing
    // when a figure of the request (Re, Sd, the mass, the box volume) was refused.
    std::optional<MeasuredCurve> failedCurve;
};

// The driver measured from the request's curves. The request's figures are checked
// first: Re and Sd as the driver's details are ("Sd must be greater than 0."), the
// added mass, the box volume and the top frequency finite and above 0 (and the mass
// and the volume not above 32767). The second curve must resonate
// below the free-air fs with the added mass and above it in the test box. Either every
// value that the curves can give is given, finite, or the result is not ok.
MeasureResult MeasureDriver(const MeasureRequest& request);

// The measured values under their keys, in the order a JSON object lists them: fs,
// qms, qes, qts, re, le, vas, mms, cms, bl, residual_ohm (nothing is written as null).
struct MeasuredField {
    std::string_view key;
    std::optional<double> value;
};
inline constexpr std::size_t MeasuredFieldCount = 11;
std::array<MeasuredField, MeasuredFieldCount> MeasuredFields(const MeasuredDriver& driver);

}  // namespace vantor::core
