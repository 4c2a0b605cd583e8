#include "core/alignments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/alignment.h"
#include "support/example_design.h"

namespace vantor::core {
namespace {

using vantor::testing::Driver;

// The driver alone, as the alignments take it.
core::Driver DriverOnly(float fs, float qts, float vas) {
    return {fs, qts, vas};
}

constexpr double Lossless = std::numeric_limits<double>::infinity();

// 10 log10 |H(jw)|^2 from the magnitude coefficients, w normalised to sqrt(fb fs).
double MagnitudeDb(const MagnitudeCoefficients& m, double w) {
    const double w2 = w * w;
    const double w8 = w2 * w2 * w2 * w2;
    return 10.0 * std::log10(w8 / (w8 + m.A1 * w2 * w2 * w2 + m.A2 * w2 * w2 + m.A3 * w2 + 1.0));
}

TEST(BoxPolynomial, DescribesTheResponseLevel) {
    // The normalised polynomial, expanded into |H|^2, gives the level the designer draws.
    DesignState state = Driver(30.0f, 0.4f, 50.0f);
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    const double h = 29.2f / 30.0;
    const double alpha = 50.0 / static_cast<double>(54.2f);
    const MagnitudeCoefficients m = MagnitudeOf(BoxPolynomial(0.4f, BoxLossQ, alpha, h));
    for (float f : {12.0f, 25.0f, 29.2f, 40.0f, 300.0f}) {
        const double w = f / 30.0 / std::sqrt(h);
        EXPECT_NEAR(MagnitudeDb(m, w), ResponseLevel(state, 1, f), 1e-4) << f;
    }
}

TEST(VentedFamilies, PublishedValues) {
    // B4 with QL = 7: Qts 0.4048, alpha 1.0613, h = 1 (published lossy table); lossless
    // B4: Qts = 1 / sqrt(4 + 2 sqrt 2) = 0.3827, alpha = sqrt 2 (Thiele 1971).
    EXPECT_NEAR(ButterworthQts(7.0), 0.4048, 5e-5);
    EXPECT_NEAR(ButterworthQts(Lossless), 0.38268, 5e-6);
    for (bool sub : {false, true}) {
        const auto b4 = SolveChebyshev(ButterworthQts(7.0), 7.0, sub);
        ASSERT_TRUE(b4) << sub;
        EXPECT_NEAR(b4->alpha, 1.0613, 5e-4);
        EXPECT_NEAR(b4->h, 1.0, 1e-6);
        EXPECT_NEAR(b4->parameter, 1.0, 1e-6);
    }
    const auto lossless = SolveQuasiButterworth(ButterworthQts(Lossless), Lossless, false);
    ASSERT_TRUE(lossless);
    EXPECT_NEAR(lossless->alpha, std::sqrt(2.0), 1e-6);
    // QB3 with QL = 10, solved elsewhere by a fixed-point recursion on A1 = A2 = 0.
    struct Row {
        double qts, h, alpha;
    };
    for (const Row& row :
         {Row{0.31, 1.2505, 2.6469}, Row{0.35, 1.1197, 1.8342}, Row{0.40, 0.9955, 1.1389}}) {
        const auto qb3 = SolveQuasiButterworth(row.qts, 10.0, row.qts > ButterworthQts(10.0));
        ASSERT_TRUE(qb3) << row.qts;
        EXPECT_NEAR(qb3->h, row.h, 1e-4) << row.qts;
        EXPECT_NEAR(qb3->alpha, row.alpha, 1e-4) << row.qts;
    }
}

TEST(VentedFamilies, QuasiButterworthMeetsItsConditions) {
    for (double qts : {0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55}) {
        const bool super = qts > ButterworthQts(BoxLossQ);
        const auto s = SolveQuasiButterworth(qts, BoxLossQ, super);
        ASSERT_TRUE(s) << qts;
        EXPECT_FALSE(SolveQuasiButterworth(qts, BoxLossQ, !super)) << qts;
        const MagnitudeCoefficients m = MagnitudeOf(BoxPolynomial(qts, BoxLossQ, s->alpha, s->h));
        EXPECT_NEAR(m.A1, 0.0, 1e-9) << qts;
        EXPECT_NEAR(m.A2, 0.0, 1e-9) << qts;
        EXPECT_EQ(m.A3 < 0.0, super) << qts;
    }
}

TEST(VentedFamilies, ChebyshevIsEquiripple) {
    // Against the Chebyshev form itself: 1/|H|^2 = (1 + e^2 T4(x)^2) / (1 + e^2),
    // x = wc / w, T4(x) = 8x^4 - 8x^2 + 1, with e from the ripple and wc fixed by the
    // polynomial's constant term (|H|^2 -> w^8 as w -> 0).
    for (double qts : {0.42, 0.5, 0.55, 0.7}) {
        const auto c4 = SolveChebyshev(qts, BoxLossQ, false);
        ASSERT_TRUE(c4) << qts;
        EXPECT_LT(c4->parameter, 1.0);
        const MagnitudeCoefficients m = MagnitudeOf(BoxPolynomial(qts, BoxLossQ, c4->alpha, c4->h));
        const double ripple = ChebyshevRippleDb(c4->parameter);
        const double e2 = std::pow(10.0, ripple / 10.0) - 1.0;
        const double wc = std::pow((1.0 + e2) / (64.0 * e2), 1.0 / 8.0);
        for (double w : {0.3, 0.7, 1.0, 1.3, 2.0, 5.0}) {
            const double x = wc / w;
            const double t4 = 8.0 * x * x * x * x - 8.0 * x * x + 1.0;
            const double expected = -10.0 * std::log10((1.0 + e2 * t4 * t4) / (1.0 + e2));
            EXPECT_NEAR(MagnitudeDb(m, w), expected, 1e-6) << qts << " " << w;
        }
    }
    // Below the B4 Qts the same poles with k > 1 (SC4) never rise above 0 dB.
    for (double qts : {0.25, 0.3, 0.4}) {
        const auto sc4 = SolveChebyshev(qts, BoxLossQ, true);
        ASSERT_TRUE(sc4) << qts;
        EXPECT_GT(sc4->parameter, 1.0);
        const MagnitudeCoefficients m =
            MagnitudeOf(BoxPolynomial(qts, BoxLossQ, sc4->alpha, sc4->h));
        for (double w = 0.1; w < 20.0; w *= 1.05) {
            EXPECT_LE(MagnitudeDb(m, w), 1e-9) << qts << " " << w;
        }
    }
}

TEST(VentedFamilies, BoomBoxClosedForm) {
    for (double qts : {0.22, 0.3, 0.37, 0.45, 0.6}) {
        const double edge = 1.0 / (2.0 * std::sqrt(2.0) - 1.0 / BoxLossQ);
        const auto s = SolveBoomBox(qts, BoxLossQ, qts <= edge);
        ASSERT_TRUE(s) << qts;
        EXPECT_FALSE(SolveBoomBox(qts, BoxLossQ, qts > edge)) << qts;
        const double expected = (1.0 / qts - 1.0 / BoxLossQ) * (1.0 / qts - 1.0 / BoxLossQ) / 4.0;
        EXPECT_NEAR(s->h, 1.0, 1e-9) << qts;
        EXPECT_NEAR(s->alpha, expected, 1e-9) << qts;
    }
}

const AlignmentRow& Row(const std::vector<AlignmentRow>& rows, const std::string& name) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const AlignmentRow& r) { return r.name == name; });
    EXPECT_NE(it, rows.end()) << name;
    return *it;
}

TEST(ClassicAlignments, WhichExist) {
    struct Case {
        float qts;
        std::vector<std::string> existing;
    };
    const std::vector<std::string> always = {"Keele's Alignment", "Dovan's Alignment"};
    for (const Case& c :
         {Case{0.25f,
               {"QB3", "SC4", "SBB4", "Closed Qtc 0.5", "Closed Qtc 0.577", "Closed Qtc 0.707",
                "Closed Qtc 1.0"}},
          Case{0.4f,
               {"QB3", "SC4", "BB4", "Closed Qtc 0.5", "Closed Qtc 0.577", "Closed Qtc 0.707",
                "Closed Qtc 1.0"}},
          Case{0.405f,
               {"SQB3", "B4", "C4", "BB4", "Closed Qtc 0.5", "Closed Qtc 0.577", "Closed Qtc 0.707",
                "Closed Qtc 1.0"}},
          Case{0.55f,
               {"SQB3", "C4", "BB4", "Closed Qtc 0.577", "Closed Qtc 0.707", "Closed Qtc 1.0"}}}) {
        const std::vector<AlignmentRow> rows = ClassicAlignments(DriverOnly(30.0f, c.qts, 50.0f));
        ASSERT_EQ(rows.size(), 13u);
        std::vector<std::string> existing;
        for (const AlignmentRow& row : rows) {
            if (row.exists) {
                if (row.name.find("Alignment") == std::string::npos) {
                    existing.push_back(row.name);
                }
            } else {
                EXPECT_FALSE(row.note.empty()) << row.name << " has no reason";
            }
        }
        EXPECT_EQ(existing, c.existing) << c.qts;
        for (const std::string& name : always) {
            EXPECT_TRUE(Row(rows, name).exists);
        }
    }
}

TEST(ClassicAlignments, MeasuredAsTheDesignerMeasures) {
    const DesignState driver = Driver(30.0f, 0.4f, 50.0f);
    const std::vector<AlignmentRow> rows = ClassicAlignments(driver.DriverValues());
    DesignState reference = driver;
    ComputeAlignments(reference);
    EXPECT_EQ(Row(rows, "Keele's Alignment").vb, reference.Vb(KeeleBox));
    EXPECT_EQ(Row(rows, "Keele's Alignment").fb, reference.fb(KeeleBox));
    EXPECT_EQ(Row(rows, "Dovan's Alignment").vb, reference.Vb(DovanBox));
    EXPECT_EQ(Row(rows, "Dovan's Alignment").fb, reference.fb(DovanBox));
    for (const AlignmentRow& row : rows) {
        if (!row.exists) {
            continue;
        }
        // The same box in a designer slot: f3 and the highest sample level.
        DesignState designer = driver;
        designer.Vb(3) = row.vb;
        designer.fb(3) = row.fb;
        const auto response = EvaluateBox(designer, 3, true);
        ASSERT_TRUE(response) << row.name;
        float peak = -1000.0f;
        for (const Sample& s : response->samples) {
            peak = std::max(peak, s.L);
        }
        EXPECT_EQ(row.f3Kind, response->kind) << row.name;
        EXPECT_EQ(row.f3, response->f3) << row.name;
        EXPECT_EQ(row.peakDb, peak) << row.name;
        EXPECT_EQ(row.kind == BoxKind::Sealed, row.fb == 0.0f) << row.name;
    }
    // The worked box of the designer (54.2 l, 29.2 Hz) lies close to Keele's.
    EXPECT_NEAR(Row(rows, "Keele's Alignment").f3, 28.5, 0.1);
}

TEST(ClassicAlignments, ClosedBoxes) {
    // Qtc = Qts sqrt(1 + Vas/Vb); f3 of the Qtc 0.707 box is its resonance fs Qtc/Qts;
    // the peak of Qtc 1 is 20 log10(Q^2 / sqrt(Q^2 - 1/4)) = 1.249 dB.
    const std::vector<AlignmentRow> rows = ClassicAlignments(DriverOnly(30.0f, 0.4f, 50.0f));
    for (double qtc : ClosedBoxQtcs) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const AlignmentRow& r) {
            return r.kind == BoxKind::Sealed && r.qtc == qtc;
        });
        ASSERT_NE(it, rows.end());
        EXPECT_NEAR(0.4 * std::sqrt(1.0 + 50.0 / it->vb), qtc, 1e-6);
    }
    EXPECT_NEAR(Row(rows, "Closed Qtc 0.707").f3, 30.0 * 0.707 / 0.4, 0.1);
    EXPECT_NEAR(Row(rows, "Closed Qtc 1.0").peakDb, 1.249, 0.01);
    EXPECT_LE(Row(rows, "Closed Qtc 1.0").peakDb, 1.2494);
}

TEST(ClassicAlignments, ChebyshevPeakIsItsRipple) {
    const std::vector<AlignmentRow> rows = ClassicAlignments(DriverOnly(30.0f, 0.55f, 50.0f));
    const auto c4 = SolveChebyshev(0.55f, BoxLossQ, false);
    ASSERT_TRUE(c4);
    const AlignmentRow& row = Row(rows, "C4");
    EXPECT_NEAR(row.peakDb, ChebyshevRippleDb(c4->parameter), 0.02);
    EXPECT_NE(row.note.find("ripple"), std::string::npos);
}

TEST(ClassicAlignments, NotesSayWhyARowIsMissingOrImpractical) {
    struct Case {
        float qts;
        const char* name;
        bool exists;
        const char* note;
    };
    const char* const noSqb3 = "None above Qts 0.563, where its box grows without limit";
    for (const Case& c : {
             // The limits in three decimals: a Qts of 0.40 is below the B4 Qts 0.4048.
             Case{0.40f, "B4", false, "Only for Qts 0.405 (within 1 %)"},
             Case{0.40f, "SQB3", false, "Only for Qts above 0.405 (B4); below it see QB3"},
             Case{0.55f, "QB3", false, "Only for Qts up to 0.405 (B4); above it see SQB3"},
             Case{0.40f, "SBB4", false, "Only for Qts up to 0.372; above it see BB4"},
             Case{0.55f, "Closed Qtc 0.5", false, "Only for Qts below 0.500"},
             // SQB3's box grows without limit towards Qts 0.563.
             Case{0.565f, "SQB3", false, noSqb3},
             Case{0.9f, "SQB3", false, noSqb3},
             // Rows that exist but that no one builds: above +3 dB, or above 10 x Vas.
             Case{0.55f, "SQB3", true,
                  "Impractical: peaks above +3 dB, box above 10 x Vas. Super quasi-Butterworth "
                  "3rd order, with a peak"},
             Case{0.6f, "BB4", true,
                  "Impractical: peaks above +3 dB. Boom-box 4th order, fb = fs, with a peak"},
             Case{0.56f, "Closed Qtc 0.577", true, "Impractical: box above 10 x Vas. Closed box"},
             Case{0.9f, "Keele's Alignment", true,
                  "Impractical: box above 10 x Vas. Reference box, slot 5"},
             Case{0.55f, "BB4", true, "Boom-box 4th order, fb = fs, with a peak"},
             Case{0.55f, "C4", true, "Chebyshev 4th order, ripple 0.23 dB"},
             Case{0.40f, "Closed Qtc 1.0", true, "Closed box"},
             // A driver just past a limit that rounds to its own Qts: the limit in as many
             // decimals as tell them apart.
             Case{0.405f, "QB3", false, "Only for Qts up to 0.4048 (B4); above it see SQB3"},
             Case{0.405f, "SC4", false, "Only for Qts up to 0.4048 (B4)"},
             Case{0.405f, "B4", true, "Butterworth 4th order, maximally flat"},
             // Just past B4, SQB3 is all but flat: no peak to speak of.
             Case{0.405f, "SQB3", true, "Super quasi-Butterworth 3rd order"},
         }) {
        const std::vector<AlignmentRow> rows = ClassicAlignments(DriverOnly(30.0f, c.qts, 50.0f));
        const AlignmentRow& row = Row(rows, c.name);
        EXPECT_EQ(row.exists, c.exists) << c.qts << " " << c.name;
        EXPECT_EQ(row.note, c.note) << c.qts << " " << c.name;
        if (row.exists) {
            // The note says impractical exactly when a criterion holds.
            const bool impractical = static_cast<double>(row.peakDb) > ImpracticalPeakDb ||
                                     static_cast<double>(row.vb) > ImpracticalVolumeRatio * 50.0;
            EXPECT_EQ(row.note.rfind("Impractical: ", 0) == 0, impractical) << c.name;
        }
    }
}

TEST(ClassicAlignments, SuperQuasiButterworthEndsWhereItsBoxHasNoEnd) {
    const double edge = SuperQuasiButterworthEdgeQts(BoxLossQ);
    EXPECT_NEAR(edge, 0.5627, 0.0005);
    // Just below the edge the box is many times Vas (alpha = Vas / Vb near 0); above it
    // there is none.
    const auto below = SolveQuasiButterworth(edge - 1e-4, BoxLossQ, true);
    ASSERT_TRUE(below);
    EXPECT_GT(below->alpha, 0.0);
    EXPECT_LT(below->alpha, 1e-3);
    EXPECT_FALSE(SolveQuasiButterworth(edge + 1e-4, BoxLossQ, true));
    // alpha falls steadily towards the edge.
    double previous = 1e9;
    for (double qts = 0.41; qts < edge; qts += 0.01) {
        const auto s = SolveQuasiButterworth(qts, BoxLossQ, true);
        ASSERT_TRUE(s) << qts;
        EXPECT_LT(s->alpha, previous) << qts;
        previous = s->alpha;
    }
}

TEST(ClassicAlignments, UnusableDriver) {
    for (const core::Driver& d : {DriverOnly(0.0f, 0.4f, 50.0f), DriverOnly(30.0f, 0.0f, 50.0f),
                                  DriverOnly(30.0f, 0.4f, -1.0f)}) {
        const std::vector<AlignmentRow> rows = ClassicAlignments(d);
        ASSERT_EQ(rows.size(), 13u);
        for (const AlignmentRow& row : rows) {
            EXPECT_FALSE(row.exists) << row.name;
            EXPECT_EQ(row.note, "fs, Qts and Vas must be above 0");
        }
    }
}

// Prints the tables for fs 30 Hz, Vas 50 l when VANTOR_PRINT_ALIGNMENTS is set.
TEST(ClassicAlignments, PrintTables) {
    if (std::getenv("VANTOR_PRINT_ALIGNMENTS") == nullptr) {
        GTEST_SKIP() << "set VANTOR_PRINT_ALIGNMENTS to print the tables";
    }
    for (float qts : {0.25f, 0.4f, 0.55f}) {
        std::printf("\nfs 30 Hz, Qts %.2f, Vas 50 l\n", static_cast<double>(qts));
        std::printf("%-18s %-6s %9s %8s %9s %8s %6s  %s\n", "name", "kind", "Vb l", "fb Hz",
                    "f3 Hz", "peak dB", "Qtc", "note");
        for (const AlignmentRow& r : ClassicAlignments(DriverOnly(30.0f, qts, 50.0f))) {
            const char* kind = r.kind == BoxKind::Sealed ? "sealed" : "vented";
            if (!r.exists) {
                std::printf("%-18s %-6s %9s %8s %9s %8s %6s  %s\n", r.name.c_str(), kind, "-", "-",
                            "-", "-", "-", r.note.c_str());
                continue;
            }
            char f3[16];
            if (r.f3Kind == F3Kind::Crossing) {
                std::snprintf(f3, sizeof f3, "%.2f", r.f3);
            } else {
                std::snprintf(f3, sizeof f3, "%s", r.f3Kind == F3Kind::Below10Hz ? "<10" : ">800");
            }
            char qtc[16] = "-";
            if (r.kind == BoxKind::Sealed) {
                std::snprintf(qtc, sizeof qtc, "%.3f", r.qtc);
            }
            std::printf("%-18s %-6s %9.2f %8.2f %9s %8.2f %6s  %s\n", r.name.c_str(), kind,
                        static_cast<double>(r.vb), static_cast<double>(r.fb), f3,
                        static_cast<double>(r.peakDb), qtc, r.note.c_str());
        }
    }
}

}  // namespace
}  // namespace vantor::core
