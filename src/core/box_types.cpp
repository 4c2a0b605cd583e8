#include "core/box_types.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/air.h"
#include "core/number_text.h"

namespace vantor::core {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Degrees = 180.0 / Pi;
constexpr double RhoC2 = AirDensity * SpeedOfSound * SpeedOfSound;

// The acoustic compliance of an air volume in litres.
double ComplianceOfLitres(double litres) {
    return litres / 1000.0 / RhoC2;
}

Polynomial PolynomialOf(std::initializer_list<double> coefficients) {
    Polynomial p;
    int k = 0;
    for (double c : coefficients) {
        p.c[static_cast<std::size_t>(k++)] = c;
    }
    p.degree = k - 1;
    return p;
}

Polynomial Sum(const Polynomial& a, const Polynomial& b) {
    Polynomial out;
    out.degree = a.degree > b.degree ? a.degree : b.degree;
    for (int k = 0; k <= out.degree; ++k) {
        out.c[static_cast<std::size_t>(k)] = a[k] + b[k];
    }
    return out;
}

Polynomial Product(const Polynomial& a, const Polynomial& b) {
    Polynomial out;
    out.degree = a.degree + b.degree;
    for (int i = 0; i <= a.degree; ++i) {
        for (int j = 0; j <= b.degree; ++j) {
            out.c[static_cast<std::size_t>(i) + static_cast<std::size_t>(j)] += a[i] * b[j];
        }
    }
    return out;
}

Polynomial Scaled(const Polynomial& p, double factor) {
    Polynomial out = p;
    for (double& c : out.c) {
        c *= factor;
    }
    return out;
}

// s² + s/Q + 1 (the driver's mass, loss and compliance over its compliance).
Polynomial DriverPolynomial(const ResonanceLoss& loss) {
    return PolynomialOf({1.0, loss.Reciprocal(), 1.0});
}

// A vented chamber's admittance times α·s: s² + (h/QL)·s + h².
Polynomial ChamberPolynomial(double h) {
    return PolynomialOf({h * h, h / BoxLossQ, 1.0});
}

std::complex<double> ValueAt(const Polynomial& p, double u) {
    const ImaginaryValue v = ValueAtImaginary(p, u);
    return {v.re, v.im};
}

// The polynomial without its factors s (whose phase is a constant 90° each).
Polynomial WithoutFactorsOfS(const Polynomial& p) {
    int low = 0;
    while (low < p.degree && p[low] == 0.0) {
        ++low;
    }
    Polynomial out;
    out.degree = p.degree - low;
    for (int k = low; k <= p.degree; ++k) {
        out.c[static_cast<std::size_t>(k - low)] = p[k];
    }
    return out;
}

bool Positive(float x) {
    return x > 0.0f && std::isfinite(x);
}

std::optional<BoxRefusal> NotAboveZero(BoxParameter parameter) {
    return BoxRefusal{parameter, std::string(BoxParameterName(parameter)) + " must be above 0"};
}

std::optional<BoxRefusal> CheckRadiator(const PassiveRadiatorBox& box) {
    const PassiveRadiator& r = box.radiator;
    const std::array<std::pair<float, BoxParameter>, 5> figures = {
        {{r.Sd, BoxParameter::RadiatorSd},
         {r.Vas, BoxParameter::RadiatorVas},
         {r.fs, BoxParameter::RadiatorFs},
         {r.Qms, BoxParameter::RadiatorQms},
         {r.Xmax, BoxParameter::RadiatorXmax}}};
    for (const auto& figure : figures) {
        if (!Positive(figure.first)) {
            return NotAboveZero(figure.second);
        }
    }
    if (r.count < 1 || r.count > 4) {
        return BoxRefusal{BoxParameter::RadiatorCount, "the number of radiators must be 1 to 4"};
    }
    if (!(box.addedMass >= 0.0f) || !std::isfinite(box.addedMass)) {
        return BoxRefusal{BoxParameter::RadiatorMass, "the added mass must be 0 or above"};
    }
    return std::nullopt;
}

}  // namespace

RadiatorElements RadiatorElementsOf(const PassiveRadiator& radiator, double addedMassG) {
    const double sd = static_cast<double>(radiator.Sd) * 1e-4;  // m²
    const double omega = TwoPi * static_cast<double>(radiator.fs);
    const double cmp = static_cast<double>(radiator.Vas) / 1000.0 / RhoC2 / (sd * sd);
    const double mmp0 = 1.0 / (omega * omega * cmp);
    const double mmp = mmp0 + addedMassG / 1000.0;
    const double rmp = omega * mmp0 / static_cast<double>(radiator.Qms);
    const auto n = static_cast<double>(radiator.count);
    return {cmp * sd * sd * n, mmp / (sd * sd) / n, rmp / (sd * sd) / n};
}

double RadiatorTuningHz(const PassiveRadiator& radiator, double vb, double addedMassG) {
    const RadiatorElements e = RadiatorElementsOf(radiator, addedMassG);
    const double cab = ComplianceOfLitres(vb);
    return std::sqrt((1.0 / cab + 1.0 / e.cap) / e.map) / TwoPi;
}

double RadiatorTuningHz(const PassiveRadiatorBox& box) {
    return RadiatorTuningHz(box.radiator, box.Vb, box.addedMass);
}

double RadiatorHighestTuningHz(const PassiveRadiator& radiator, double vb) {
    return RadiatorTuningHz(radiator, vb, 0.0);
}

float RadiatorPanelTuning(const PassiveRadiator& radiator, double vb, double addedMassG) {
    const double tuning = RadiatorTuningHz(radiator, vb, addedMassG);
    const double highest = RadiatorHighestTuningHz(radiator, vb);
    double hundredths = std::round(tuning * 100.0) / 100.0;
    if (hundredths > highest) {
        hundredths = std::floor(highest * 100.0) / 100.0;
    }
    float fb = StoreSingle(hundredths);
    if (static_cast<double>(fb) > highest) {
        fb = std::nextafter(fb, 0.0f);
    }
    return fb;
}

double RadiatorNotchHz(const PassiveRadiatorBox& box) {
    const RadiatorElements e = RadiatorElementsOf(box.radiator, box.addedMass);
    return 1.0 / (TwoPi * std::sqrt(e.map * e.cap));
}

AddedMass RadiatorAddedMassFor(const PassiveRadiator& radiator, double vb, double fbHz) {
    AddedMass out;
    out.highestTuningHz = RadiatorHighestTuningHz(radiator, vb);
    if (!(fbHz > 0.0) || !(fbHz <= out.highestTuningHz)) {
        return out;
    }
    // M_AP = (1/C_AB + 1/C_AP)/ωb² for all radiators; one radiator's mechanical mass is
    // n·M_AP·Sd², less its own moving mass.
    const RadiatorElements e = RadiatorElementsOf(radiator, 0.0);
    const double cab = ComplianceOfLitres(vb);
    const double omega = TwoPi * fbHz;
    const double map = (1.0 / cab + 1.0 / e.cap) / (omega * omega);
    const double sd = static_cast<double>(radiator.Sd) * 1e-4;
    const auto n = static_cast<double>(radiator.count);
    const double grams = (map - e.map) * n * sd * sd * 1000.0;
    out.grams = grams > 0.0 ? grams : 0.0;
    return out;
}

std::string_view BoxParameterName(BoxParameter parameter) {
    switch (parameter) {
        case BoxParameter::Vb:
            return "Vb";
        case BoxParameter::Fb:
            return "fb";
        case BoxParameter::RadiatorSd:
            return "radiator Sd";
        case BoxParameter::RadiatorVas:
            return "radiator Vas";
        case BoxParameter::RadiatorFs:
            return "radiator fs";
        case BoxParameter::RadiatorQms:
            return "radiator Qms";
        case BoxParameter::RadiatorXmax:
            return "radiator Xmax";
        case BoxParameter::RadiatorCount:
            return "number of radiators";
        case BoxParameter::RadiatorMass:
            return "added mass";
        case BoxParameter::Front:
            return "front chamber";
        case BoxParameter::RearFb:
            break;
    }
    return "rear fb";
}

std::optional<BoxRefusal> CheckBox(const Box& box) {
    if (!Positive(VolumeOf(box))) {
        return NotAboveZero(BoxParameter::Vb);
    }
    if (const auto* vented = std::get_if<VentedBox>(&box); vented && !Positive(vented->fb)) {
        return NotAboveZero(BoxParameter::Fb);
    }
    if (const auto* radiator = std::get_if<PassiveRadiatorBox>(&box)) {
        return CheckRadiator(*radiator);
    }
    if (const auto* bandpass = std::get_if<Bandpass4Box>(&box)) {
        if (!Positive(bandpass->front)) {
            return NotAboveZero(BoxParameter::Front);
        }
        if (!Positive(bandpass->fb)) {
            return NotAboveZero(BoxParameter::Fb);
        }
    }
    if (const auto* bandpass = std::get_if<Bandpass6Box>(&box)) {
        if (!Positive(bandpass->rearFb)) {
            return NotAboveZero(BoxParameter::RearFb);
        }
        if (!Positive(bandpass->front)) {
            return NotAboveZero(BoxParameter::Front);
        }
        if (!Positive(bandpass->fb)) {
            return NotAboveZero(BoxParameter::Fb);
        }
    }
    return std::nullopt;
}

std::optional<BoxRefusal> CheckRadiatorTuning(const PassiveRadiator& radiator, double vb,
                                              double fbHz) {
    if (!(fbHz > 0.0) || !std::isfinite(fbHz)) {
        return NotAboveZero(BoxParameter::Fb);
    }
    const double highest = RadiatorHighestTuningHz(radiator, vb);
    if (fbHz <= highest) {
        return std::nullopt;
    }
    return BoxRefusal{BoxParameter::Fb, "fb " + PatternDouble(fbHz, "#.0") +
                                            " Hz is above the highest tuning of the radiators, " +
                                            PatternDouble(highest, "#.0") + " Hz"};
}

bool IsChamberBoxAccepted(const Driver& driver, const Box& box) {
    return driver.Vas > 0.0f && std::isfinite(driver.Vas) && !CheckBox(box).has_value();
}

// The circuit reduced to polynomials in s = j·f/fs, in units of the driver's compliance
// C_AS (admittances over ωs·C_AS):
//   the driver    D(s) = s² + s/Q + 1,
//   a chamber     its admittance y(s); its load on the cone z(s) = s/y(s),
//   the cone      U_D/(p_g·ωs·C_AS) = s/(D + z_rear + z_front) = s·N(s)/P(s),
// so that P = D·N + (the loads over N) and the cone excursion is x0·N/P. A vented chamber
// of α = Vas/V and h = fb/fs has y = (s² + (h/QL)·s + h²)/(α·s); a radiator branch of
// normalised mass m = ωs²·C_AS·M_AP, loss r = ωs·C_AS·R_AP and stiffness
// k = C_AS/C_AP has the admittance s/(m·s² + r·s + k). The radiated volume velocity U_0
// gives the pressure s·U_0/(p_g·ωs·C_AS), which is 1 in the infinite baffle's pass band.
ResponseCoefficients ChamberCoefficientsOf(const Driver& driver, const Box& box,
                                           const ResonanceLoss& loss) {
    const double fs = driver.fs;
    const double vas = driver.Vas;
    const Polynomial d = DriverPolynomial(loss);
    const Polynomial s1 = PolynomialOf({0.0, 1.0});
    const Polynomial s2 = PolynomialOf({0.0, 0.0, 1.0});
    ResponseCoefficients r;
    Polynomial p;
    if (const auto* pr = std::get_if<PassiveRadiatorBox>(&box)) {
        r.type = BoxType::PassiveRadiator;
        const double alpha = vas / static_cast<double>(pr->Vb);
        const RadiatorElements e = RadiatorElementsOf(pr->radiator, pr->addedMass);
        const double cas = ComplianceOfLitres(vas);
        const double omegaS = TwoPi * fs;
        const double h = RadiatorTuningHz(*pr) / fs;
        // The radiator branch's impedance times s: m·s² + r·s + k.
        const Polynomial branch =
            PolynomialOf({cas / e.cap, omegaS * cas * e.rap, omegaS * omegaS * cas * e.map});
        // α·y_box·branch = (s + h/QL)·branch + α·s: compliance, leak and radiator.
        const Polynomial n =
            Sum(Product(PolynomialOf({h / BoxLossQ, 1.0}), branch), Scaled(s1, alpha));
        p = Sum(Product(d, n), Product(s1, Scaled(branch, alpha)));
        r.excursion = n;
        // U_0 = U_D·(s/α)/y_box: the cone, the leak and the radiators radiate.
        r.pressure = Product(s2.TimesPowerOfS(1), branch);
        // The radiators' volume velocity, U_D·(−y_radiator/y_box).
        r.frontPort = Scaled(s2, -alpha);
        r.h = h;
    } else if (const auto* bp4 = std::get_if<Bandpass4Box>(&box)) {
        r.type = BoxType::Bandpass4;
        const double rear = vas / static_cast<double>(bp4->Vb);
        const double front = vas / static_cast<double>(bp4->front);
        const double h = static_cast<double>(bp4->fb) / fs;
        const Polynomial n = ChamberPolynomial(h);
        // z = α_rear (closed) + α_front·s²/N.
        p = Sum(Product(Sum(d, PolynomialOf({rear})), n), Scaled(s2, front));
        r.excursion = n;
        // The port's volume velocity, U_D·h²/N; it alone radiates.
        r.frontPort = Scaled(s1, h * h);
        r.pressure = r.frontPort.TimesPowerOfS(1);
        r.h = h;
    } else if (const auto* bp6 = std::get_if<Bandpass6Box>(&box)) {
        r.type = BoxType::Bandpass6;
        const double rear = vas / static_cast<double>(bp6->Vb);
        const double front = vas / static_cast<double>(bp6->front);
        const double hr = static_cast<double>(bp6->rearFb) / fs;
        const double hf = static_cast<double>(bp6->fb) / fs;
        const Polynomial nr = ChamberPolynomial(hr);
        const Polynomial nf = ChamberPolynomial(hf);
        const Polynomial n = Product(nr, nf);
        p = Sum(Product(d, n), Sum(Product(Scaled(s2, rear), nf), Product(Scaled(s2, front), nr)));
        r.excursion = n;
        // Out of the front port in phase with the cone's front, out of the rear port with
        // its back.
        r.frontPort = Product(Scaled(s1, hf * hf), nr);
        r.rearPort = Product(Scaled(s1, -hr * hr), nf);
        r.pressure = Sum(r.frontPort, r.rearPort).TimesPowerOfS(1);
        r.h = hf;
    } else {
        // The closed and the vented box are ResponseCoefficientsOf's own cases.
        return r;
    }
    // P monic: every numerator over the same leading coefficient.
    const double lead = 1.0 / p[p.degree];
    r.denominator = Scaled(p, lead);
    r.denominator.c[static_cast<std::size_t>(p.degree)] = 1.0;
    r.excursion = Scaled(r.excursion, lead);
    r.pressure = Scaled(r.pressure, lead);
    r.frontPort = Scaled(r.frontPort, lead);
    r.rearPort = Scaled(r.rearPort, lead);
    r.order = p.degree;
    return r;
}

TransferForm::TransferForm(const ResponseCoefficients& r)
    : denominator(r.denominator),
      pressure(r.pressure),
      excursion(r.excursion),
      frontPort(r.frontPort),
      rearPort(r.rearPort),
      denominatorPhase(WithoutFactorsOfS(r.denominator)),
      denominatorPhaseSlope(denominatorPhase.Derivative()),
      pressurePhase(WithoutFactorsOfS(r.pressure)),
      pressurePhaseSlope(pressurePhase.Derivative()) {}

namespace {

// The real part of a/b, without the checks of a complex division (b is never 0 where a
// box is evaluated; a value that is not finite is refused by the caller).
double RealOfRatio(const std::complex<double>& a, const std::complex<double>& b) {
    return (a.real() * b.real() + a.imag() * b.imag()) / std::norm(b);
}

// d/du arg p(ju) = Re(p'(ju)/p(ju)), from p without its factors s and its derivative.
double PhaseSlopeOf(const Polynomial& withoutS, const Polynomial& slope, double u) {
    if (withoutS.degree == 0) {
        return 0.0;
    }
    return RealOfRatio(ValueAt(slope, u), ValueAt(withoutS, u));
}

}  // namespace

Transfer TransferForm::At(double u) const {
    Transfer t;
    const std::complex<double> p = ValueAt(denominator, u);
    // One reciprocal for the four quotients.
    const std::complex<double> inverse = std::conj(p) / std::norm(p);
    t.pressure = ValueAt(pressure, u) * inverse;
    t.excursion = ValueAt(excursion, u) * inverse;
    t.frontPort = ValueAt(frontPort, u) * inverse;
    t.rearPort = ValueAt(rearPort, u) * inverse;
    t.groupDelayU = PhaseSlopeOf(denominatorPhase, denominatorPhaseSlope, u) -
                    PhaseSlopeOf(pressurePhase, pressurePhaseSlope, u);
    return t;
}

Transfer TransferAt(const ResponseCoefficients& r, double u) {
    return TransferForm(r).At(u);
}

std::complex<double> MotionalAt(const ResponseCoefficients& withQms, double u) {
    return ValueAt(withQms.excursion.TimesPowerOfS(1), u) / ValueAt(withQms.denominator, u);
}

BoxEvaluator::BoxEvaluator(const Driver& driver, const DriverDetails& details, const Box& box,
                           double frontPortDiameterMm, double rearPortDiameterMm, int drivers)
    : r_(ResponseCoefficientsOf(driver, box)), form_(r_), fs_(driver.fs) {
    const double omegaS = TwoPi * fs_;
    const double n = drivers > 1 ? static_cast<double>(drivers) : 1.0;
    const double vas = static_cast<double>(driver.Vas) / 1000.0 / n;  // one driver's
    const auto portArea = [](double diameterMm) {
        const double radius = diameterMm / 2000.0;
        return Pi * radius * radius;
    };
    if (details.Re && details.Bl && details.Sd && vas > 0.0) {
        const double sd = *details.Sd * 1e-4;
        const double factor = std::sqrt(2.0) * details.DriveVolts() * (*details.Bl / *details.Re);
        x0Mm_ = factor * ((vas / RhoC2) / sd / sd) * 1000.0;
        const double displacement = factor * (vas / RhoC2) / sd * n;  // n·Sd·x0, m³
        if (frontPortDiameterMm > 0.0) {
            frontSpeedScale_ = displacement * omegaS / portArea(frontPortDiameterMm);
        }
        if (rearPortDiameterMm > 0.0) {
            rearSpeedScale_ = displacement * omegaS / portArea(rearPortDiameterMm);
        }
        if (const auto* pr = std::get_if<PassiveRadiatorBox>(&box)) {
            radiatorScale_ =
                n * *details.Sd /
                (static_cast<double>(pr->radiator.Sd) * static_cast<double>(pr->radiator.count));
        }
    }
    const double qts = driver.Qts;
    if (details.Re && details.Le && details.Qes && *details.Qes > qts) {
        re_ = *details.Re;
        motionalScale_ = *details.Re / *details.Qes;
        leOmegaS_ = *details.Le * 1e-3 * omegaS;
        impedance_ = ResponseCoefficientsOf(
            driver, box, ResonanceLoss::OfReciprocal(1.0 / qts - 1.0 / *details.Qes));
        motionalNumerator_ = impedance_->excursion.TimesPowerOfS(1);
    }
}

std::optional<BoxValues> BoxEvaluator::At(double f) const {
    if (!(f > 0.0) || !std::isfinite(f)) {
        return std::nullopt;
    }
    const double u = f / fs_;
    const Transfer t = form_.At(u);
    BoxValues v;
    v.levelDb = 20.0 * std::log10(std::abs(t.pressure));
    v.phaseDegrees = std::arg(t.pressure) * Degrees;
    if (v.phaseDegrees <= -180.0) {
        v.phaseDegrees += 360.0;
    }
    v.groupDelayMs = t.groupDelayU / (TwoPi * fs_) * 1000.0;
    if (x0Mm_ > 0.0) {
        v.excursionMm = x0Mm_ * std::abs(t.excursion);
        if (radiatorScale_ > 0.0) {
            v.radiatorExcursionMm = x0Mm_ * radiatorScale_ * std::abs(t.frontPort) / u;
        }
    }
    const bool ported = r_.type != BoxType::Closed && r_.type != BoxType::PassiveRadiator;
    if (frontSpeedScale_ > 0.0 && ported) {
        v.frontPortSpeed = frontSpeedScale_ * std::abs(t.frontPort);
    }
    if (rearSpeedScale_ > 0.0 && r_.type == BoxType::Bandpass6) {
        v.rearPortSpeed = rearSpeedScale_ * std::abs(t.rearPort);
    }
    if (impedance_) {
        v.impedance =
            re_ + std::complex<double>(0.0, u * leOmegaS_) +
            motionalScale_ * (ValueAt(motionalNumerator_, u) / ValueAt(impedance_->denominator, u));
    }
    const auto finite = [](const std::optional<double>& x) { return !x || std::isfinite(*x); };
    if (!std::isfinite(v.levelDb) || !std::isfinite(v.phaseDegrees) ||
        !std::isfinite(v.groupDelayMs) || !finite(v.excursionMm) ||
        !finite(v.radiatorExcursionMm) || !finite(v.frontPortSpeed) || !finite(v.rearPortSpeed) ||
        (v.impedance &&
         !(std::isfinite(v.impedance->real()) && std::isfinite(v.impedance->imag())))) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> UpperF3(const BoxResponse& response) {
    const std::vector<Sample>& samples = response.samples;
    if (samples.empty()) {
        return std::nullopt;
    }
    std::size_t highest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].L > samples[highest].L) {
            highest = i;
        }
    }
    if (samples[highest].L < -3.0f) {
        return std::nullopt;
    }
    for (std::size_t i = highest + 1; i < samples.size(); ++i) {
        if (samples[i].L < -3.0f) {
            const double f1 = samples[i - 1].f;
            const double l1 = samples[i - 1].L;
            const double f2 = samples[i].f;
            const double l2 = samples[i].L;
            return f1 + (f2 - f1) * (l1 + 3.0) / (l1 - l2);
        }
    }
    return std::nullopt;
}

}  // namespace vantor::core
