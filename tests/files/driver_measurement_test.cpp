// The driver measured from impedance files: the worked driver's curves, made by the
// program's impedance model, measured back; the refusals named by their files; the
// measured driver as a speaker file for the design.
#include "files/driver_measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/air.h"
#include "files/export_formats.h"
#include "files/file_io.h"

namespace vantor::files {
namespace {

namespace fs = std::filesystem;

// The worked driver: fs 30 Hz, Qts 0.4, Vas 50 l, Re 6.2 ohms, Qes 0.45, Le 0.5 mH,
// Sd 214 cm². Qms = Qts·Qes/(Qes − Qts) = 3.6; Cms = Vas/(ρc²·Sd²), Mms = 1/((2π·fs)²·Cms)
// and Bl = √(2π·fs·Mms·Re/Qes) follow.
constexpr double Fs = 30.0;
constexpr double Qts = 0.4;
constexpr double Qes = 0.45;
constexpr double Qms = Qts * Qes / (Qes - Qts);
constexpr double VasLitres = 50.0;
constexpr double Re = 6.2;
constexpr double LeMh = 0.5;
constexpr double SdCm2 = 214.0;
constexpr double AddedGrams = 20.0;

double CmsMetresPerNewton() {
    const double sd = SdCm2 * 1e-4;
    return VasLitres * 1e-3 /
           (core::AirDensity * core::SpeedOfSound * core::SpeedOfSound * sd * sd);
}
double MmsKg() {
    return 1.0 / (std::pow(core::TwoPi * Fs, 2) * CmsMetresPerNewton());
}
double Bl() {
    return std::sqrt(core::TwoPi * Fs * MmsKg() * Re / Qes);
}

// The driver with `grams` added to its cone: fs falls by √(Mms/(Mms + m)), Qms and Qes
// rise by √((Mms + m)/Mms); Cms, Bl, Re and Le stay.
core::ImpedanceModel WorkedModel(double grams) {
    const double mms = MmsKg() * 1e3;
    const double scale = std::sqrt((mms + grams) / mms);
    return {Re, LeMh, Fs / scale, Qms * scale, Qes * scale};
}

// The model's impedance from 10 Hz to 20 kHz, 24 points to the octave, as a ZMA file.
std::string WorkedZma(double grams) {
    const core::ImpedanceModel model = WorkedModel(grams);
    const FrequencyList frequencies = ExportFrequencies({10.0, 20000.0, 24});
    std::vector<FrequencyPoint> points;
    for (const double f : frequencies.frequencies) {
        const std::complex<double> z = core::ModelImpedance(model, f);
        points.push_back({f, std::abs(z), std::arg(z) * 180.0 / M_PI});
    }
    const std::string what = grams > 0.0 ? "with 20 g added to the cone" : "in free air";
    return FormatZma(points, {"Vantor impedance model: fs 30 Hz, Qts 0.4, Vas 50 l, Re 6.2, "
                              "Qes 0.45, Le 0.5 mH, Sd 214 cm2, " +
                                  what,
                              "Hz Ohm phase: impedance; phase in degrees"})
        .text;
}

std::string DataFile(const std::string& name) {
    return std::string(VANTOR_TEST_DATA) + "/measure/" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files in tests/data are the model's curves byte for byte (VANTOR_WRITE_TEST_DATA=1
// writes them anew).
TEST(DriverMeasurement, TheWorkedDriversFilesAreTheModelsCurves) {
    for (const double grams : {0.0, AddedGrams}) {
        const std::string name = grams > 0.0 ? "worked_20g.zma" : "worked_free.zma";
        const std::string made = WorkedZma(grams);
        if (std::getenv("VANTOR_WRITE_TEST_DATA") != nullptr) {
            std::ofstream(DataFile(name), std::ios::binary) << made;
        }
        EXPECT_EQ(ReadAll(DataFile(name)), made) << name;
    }
}

// Measured back from its two files, every parameter within 0.2 % (the files hold six
// digits); the errors are printed for the record.
TEST(DriverMeasurement, MeasuresTheWorkedDriverBackFromFreeAirAndAddedMass) {
    MeasureFilesRequest request;
    request.freeAirFile = DataFile("worked_free.zma");
    request.sdCm2 = SdCm2;
    request.second = SecondMeasurement::AddedMass;
    request.secondFigure = AddedGrams;
    request.secondFile = DataFile("worked_20g.zma");
    const MeasureFilesResult result = MeasureFromFiles(request);
    ASSERT_TRUE(result.ok) << result.failedFile << ": " << result.message;
    EXPECT_FALSE(result.topGiven);
    EXPECT_NEAR(result.topHz, 10.0 * result.measured.freeAir.start.fs, 1e-9);
    EXPECT_NEAR(result.topHz, 300.0, 15.0);

    const core::MeasuredDriver& d = result.measured.driver;
    struct Expected {
        const char* name;
        std::optional<double> measured;
        double truth;
    };
    const Expected cases[] = {{"fs", d.fs, Fs},
                              {"Qms", d.qms, Qms},
                              {"Qes", d.qes, Qes},
                              {"Qts", d.qts, Qts},
                              {"Re", d.re, Re},
                              {"Le", d.le, LeMh},
                              {"Vas", d.vas, VasLitres},
                              {"Mms", d.mms, MmsKg() * 1e3},
                              {"Cms", d.cms, CmsMetresPerNewton() * 1e3},
                              {"Bl", d.bl, Bl()}};
    for (const Expected& c : cases) {
        ASSERT_TRUE(c.measured.has_value()) << c.name;
        const double error = (*c.measured - c.truth) / c.truth;
        std::cout << c.name << " true " << c.truth << " measured " << *c.measured << " error "
                  << error * 100.0 << " %\n";
        EXPECT_LT(std::fabs(error), 0.002) << c.name;
    }
    ASSERT_TRUE(d.residualOhm.has_value());
    EXPECT_LT(*d.residualOhm, 1e-3);
    std::cout << "residual " << *d.residualOhm << " ohms\n";
}

// The default top: 10 times the three-point fs, or as far as the fit's least number of
// points reaches on a sparse curve; nothing without a resonance.
TEST(DriverMeasurement, TheDefaultTopFrequency) {
    const core::ImpedanceModel model = WorkedModel(0.0);
    const auto curve = [&model](double pointsPerOctave) {
        core::ImpedanceCurve made;
        for (double k = 0; k < 11.0 * pointsPerOctave; ++k) {
            const double f = 10.0 * std::pow(2.0, k / pointsPerOctave);
            made.points.push_back({f, std::abs(core::ModelImpedance(model, f)), 0.0});
        }
        return made;
    };
    const core::ImpedanceCurve dense = curve(24.0);
    const std::optional<double> top = DefaultTopHz(dense, std::nullopt);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(*top, 10.0 * core::EstimateThreePoints(dense)->fs, 1e-9);
    EXPECT_NEAR(*top, 300.0, 10.0);
    // One point to the octave: 300 Hz holds six points, the tenth is at 5120 Hz.
    const core::ImpedanceCurve sparse = curve(1.0);
    EXPECT_EQ(DefaultTopHz(sparse, std::nullopt), sparse.points[9].frequency);
    core::ImpedanceCurve flat = dense;
    for (core::ImpedancePoint& p : flat.points) {
        p.ohms = 6.2;
    }
    EXPECT_EQ(DefaultTopHz(flat, std::nullopt), std::nullopt);
}

// Every refusal says which file it is about: the reader's with its line, the fit's
// of either curve; a figure's names none.
TEST(DriverMeasurement, RefusalsNameTheirFile) {
    const fs::path dir = fs::temp_directory_path() / "vantor-measure-test";
    fs::create_directories(dir);
    const std::string bad = (dir / "bad.zma").string();
    std::ofstream(bad, std::ios::binary) << "10 6.2\n20 7\n30 x\n";
    const std::string flat = (dir / "flat.zma").string();
    {
        std::ofstream out(flat, std::ios::binary);
        for (int k = 0; k < 40; ++k) {
            out << 10.0 * std::pow(2.0, k / 4.0) << " 6.2\n";
        }
    }
    struct Case {
        const char* what;
        std::string freeAir;
        std::string second;
        double figure;
        std::string failedFile;
        std::string messageStart;
    };
    const std::string good = DataFile("worked_free.zma");
    const Case cases[] = {
        {"unreadable free-air file", bad, "", 0.0, bad, "line 3: "},
        {"unreadable second file", good, bad, 20.0, bad, "line 3: "},
        {"free air without resonance", flat, "", 0.0, flat, "The curve holds no resonance"},
        {"second without resonance", good, flat, 20.0, flat, "The curve holds no resonance"},
        {"a mass that is no mass", good, DataFile("worked_20g.zma"), -1.0, "", ""},
    };
    for (const Case& c : cases) {
        MeasureFilesRequest request;
        request.freeAirFile = c.freeAir;
        if (!c.second.empty()) {
            request.second = SecondMeasurement::AddedMass;
            request.secondFigure = c.figure;
            request.secondFile = c.second;
        }
        const MeasureFilesResult result = MeasureFromFiles(request);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.failedFile, c.failedFile) << c.what;
        EXPECT_EQ(result.message.rfind(c.messageStart, 0), 0u) << c.what << ": " << result.message;
        EXPECT_FALSE(result.message.empty()) << c.what;
    }
    fs::remove_all(dir);
}

// The measured driver replaces the design's fs, Qts and the details the measurement
// concerns; what it cannot give of Vas stays the design's, what it cannot give of the
// mechanics is cleared, Xmax, Pe and the drive level stay.
TEST(DriverMeasurement, TheMeasuredDriverAsASpeakerFile) {
    FieldTexts design{"W8", "Maker", "8 inch", "1", "28", "0.5", "40"};
    core::DriverDetails details;
    details.Re = 5.0;
    details.Bl = 7.0;
    details.Mms = 20.0;
    details.Cms = 1.0;
    details.Rms = 2.0;
    details.Xmax = 6.0;
    details.Pe = 100.0;
    details.Sd = 200.0;
    details.Volts = 4.0;

    core::MeasuredDriver freeAir;
    freeAir.fs = 30.01234;
    freeAir.qms = 3.61234;
    freeAir.qes = 0.451234;
    freeAir.qts = 0.401234;
    freeAir.re = 6.201234;
    freeAir.le = 0.501234;
    const SpeakerFile only = MeasuredSpeakerFile(design, details, freeAir, std::nullopt);
    EXPECT_EQ(only.model, "W8");
    EXPECT_EQ(only.serial, "1");
    EXPECT_EQ(only.fsText, "30.01");
    EXPECT_EQ(only.qtsText, "0.4012");
    EXPECT_EQ(only.vasText, "40");
    EXPECT_EQ(only.details.Re, 6.201);
    EXPECT_EQ(only.details.Le, 0.5012);
    EXPECT_EQ(only.details.Qes, 0.4512);
    EXPECT_EQ(only.details.Qms, 3.612);
    EXPECT_EQ(only.details.Bl, std::nullopt);
    EXPECT_EQ(only.details.Mms, std::nullopt);
    EXPECT_EQ(only.details.Cms, std::nullopt);
    EXPECT_EQ(only.details.Rms, std::nullopt);
    EXPECT_EQ(only.details.Sd, 200.0);
    EXPECT_EQ(only.details.Xmax, 6.0);
    EXPECT_EQ(only.details.Pe, 100.0);
    EXPECT_EQ(only.details.Volts, 4.0);

    core::MeasuredDriver both = freeAir;
    both.vas = 50.04321;
    both.mms = 36.04321;
    both.cms = 0.7814321;
    both.bl = 9.674321;
    const SpeakerFile full = MeasuredSpeakerFile(design, details, both, 214.0);
    EXPECT_EQ(full.vasText, "50.04");
    EXPECT_EQ(full.details.Mms, 36.04);
    EXPECT_EQ(full.details.Cms, 0.7814);
    EXPECT_EQ(full.details.Bl, 9.674);
    EXPECT_EQ(full.details.Sd, 214.0);
}

}  // namespace
}  // namespace vantor::files
