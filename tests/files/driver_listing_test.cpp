/*
 * Feeds short texts, byte strings and files to the driver listing parser and checks the values
 * read, the text passed over, the derived parameters and the wording of refusals. Three tables
 * drive the parameterised tests: lines that yield one value, lines that yield none, and inputs
 * that are refused. The single tests cover what takes several lines or sources: repeats, the
 * decimal mark, contradictions, the report, encodings and files. A parse result carries its values
 * and ignored entries even when the listing as a whole is refused, so several tests look at those
 * without asking for ok.
 */
#include "files/driver_listing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace vantor::files {

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the printed type. This
// one and the next therefore stand outside the unnamed namespace below; moved into it they would
// no longer be found.
void PrintTo(const IgnoredText& ignored, std::ostream* out) {
    *out << "line " << ignored.line << " \"" << ignored.text << "\": " << ignored.reason;
}

// The value is in the program's unit, while name and unit are as the listing writes them, so a
// failed conversion shows both sides. With a stream's default six digits, 1.6 cu ft appears as
// 45.307 beside "cu ft".
void PrintTo(const ListingValue& v, std::ostream* out) {
    *out << "line " << v.line << " " << core::ParameterName(v.parameter) << " " << v.value << " (\""
         << v.name << "\", \"" << v.unit << "\")";
}

namespace {

using P = core::DriverParameter;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Names the rows of a table after their name, in letters and digits only.
struct RowName {
    // Works for each table whose row type has a `name` member. GoogleTest wants test names that
    // are not empty and differ within a table, so two rows may not differ in punctuation or blanks
    // alone: "Qts" and "Q(ts)" would both become Qts.
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        std::string name;
        for (char c : std::string(row.param.name)) {
            // isalnum is undefined for negative arguments, and char may be signed, hence the cast.
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name.push_back(c);
            }
        }
        return name;
    }
};

// One line in one spelling: the parameter and the value in the program's unit.
struct SpellingCase {
    const char* name;
    // The whole input of one parse, with no line break at its end.
    std::string line;
    P parameter;
    // Must be above zero, since the test takes its tolerance as a fraction of it.
    double value;
};

// Stands inside the unnamed namespace because the row type does; the lookup goes by the type's
// namespace.
void PrintTo(const SpellingCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class ListingSpellings : public ::testing::TestWithParam<SpellingCase> {};

// Each row is parsed as a listing of its own. One parameter is not enough for a complete listing,
// so ok is left unchecked and the test looks at what was read.
TEST_P(ListingSpellings, ReadsTheValueInTheProgramsUnit) {
    const SpellingCase& c = GetParam();
    const DriverListing listing = ParseDriverListing(c.line);
    // Has to be an ASSERT: front() on an empty vector, two lines down, is undefined.
    ASSERT_EQ(listing.read.size(), 1U) << listing.message;
    const ListingValue& v = listing.read.front();
    EXPECT_EQ(v.parameter, c.parameter);
    // The relative tolerance leaves room for the rounding of a unit conversion and no more: for
    // 45.2 l it is about 4.5e-8 l.
    EXPECT_NEAR(v.value, c.value, 1e-9 * c.value);
    EXPECT_EQ(v.line, 1U);
    // What surrounds the value must leave no entry either: the "15 %" after a tolerance sign, the
    // "1 kHz" at which Le holds, the remark "(IEC 268-5)".
    EXPECT_TRUE(listing.ignored.empty()) << ::testing::PrintToString(listing.ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListingSpellings,
    ::testing::Values(
        SpellingCase{"Fs", "Fs 32 Hz", P::Fs, 32.0},
        SpellingCase{"fs equals glued", "fs=32Hz", P::Fs, 32.0},
        SpellingCase{"F(s) colon", "F(s): 32", P::Fs, 32.0},
        SpellingCase{"words and tabs", "Resonance frequency\t32\tHz", P::Fs, 32.0},
        SpellingCase{"f0 in kHz", "f0 = 0.032 kHz", P::Fs, 32.0},
        SpellingCase{"leaders", "Fs ............ 32 Hz", P::Fs, 32.0},
        SpellingCase{"tolerance after", "Fs 32 Hz \xC2\xB1 15 %", P::Fs, 32.0},
        SpellingCase{"symbol in brackets", "Resonance (Fs) 32 Hz", P::Fs, 32.0},
        SpellingCase{"Qts", "Qts 0.38", P::Qts, 0.38},
        SpellingCase{"Q(ts) decimal comma", "Q(ts) = 0,38", P::Qts, 0.38},
        SpellingCase{"Total Q", "Total Q: 0.38", P::Qts, 0.38},
        SpellingCase{"Qes", "Qes: 0.42", P::Qes, 0.42},
        SpellingCase{"Qms", "QMS = 4.1", P::Qms, 4.1},
        SpellingCase{"Vas litres", "Vas 45.2 l", P::Vas, 45.2},
        SpellingCase{"Vas decimal comma", "Vas = 45,2 litres", P::Vas, 45.2},
        SpellingCase{"Vas unit in brackets", "Vas (l) 45.2", P::Vas, 45.2},
        SpellingCase{"VAS liters in square brackets", "VAS [liters]\t45.2", P::Vas, 45.2},
        SpellingCase{"Vas cu ft", "Vas 1.6 cu ft", P::Vas, 1.6 * 28.316846592},
        SpellingCase{"Vas ft cubed", "Vas 1.6 ft\xC2\xB3", P::Vas, 1.6 * 28.316846592},
        SpellingCase{"Vas cubic metres", "Vas 0.0452 m\xC2\xB3", P::Vas, 45.2},
        SpellingCase{"Vas cubic centimetres", "Vas 45200 cm3", P::Vas, 45.2},
        SpellingCase{"Equivalent volume", "Equivalent volume 45.2 L", P::Vas, 45.2},
        SpellingCase{"Re ohm sign", "Re 5.6 \xCE\xA9", P::Re, 5.6},
        SpellingCase{"Re ohm sign glued", "Re 5.6\xE2\x84\xA6", P::Re, 5.6},
        SpellingCase{"Revc ohms", "Revc = 5.6 ohms", P::Re, 5.6},
        SpellingCase{"Rdc Ohm", "Rdc: 5.6 Ohm", P::Re, 5.6},
        SpellingCase{"Re after words", "Voice coil resistance Re 5.6", P::Re, 5.6},
        SpellingCase{"Re unit in brackets", "Re (\xCE\xA9) 5.6", P::Re, 5.6},
        SpellingCase{"Le mH", "Le 0.45 mH", P::Le, 0.45},
        SpellingCase{"Le at 1 kHz", "Le @ 1 kHz 0.45 mH", P::Le, 0.45},
        SpellingCase{"Le at glued", "Le@1kHz 0.45 mH", P::Le, 0.45},
        SpellingCase{"Le in brackets", "Le (1 kHz) 0.45 mH", P::Le, 0.45},
        SpellingCase{"Le microhenry", "Le 450 \xC2\xB5H", P::Le, 0.45},
        SpellingCase{"Le henry", "Le 0.00045 H", P::Le, 0.45},
        SpellingCase{"Bl", "Bl 7.3 T\xC2\xB7m", P::Bl, 7.3},
        SpellingCase{"BL Tm", "BL = 7.3 Tm", P::Bl, 7.3},
        SpellingCase{"B dot l N per A", "B\xC2\xB7l 7.3 N/A", P::Bl, 7.3},
        SpellingCase{"Force factor", "Force factor 7.3 T*m", P::Bl, 7.3},
        SpellingCase{"Sd square centimetres", "Sd 214 cm\xC2\xB2", P::Sd, 214.0},
        SpellingCase{"Sd cm2", "Sd 214 cm2", P::Sd, 214.0},
        SpellingCase{"Sd square metres", "Sd = 0.0214 m\xC2\xB2", P::Sd, 214.0},
        SpellingCase{"Sd square inches", "Sd 33.17 in\xC2\xB2", P::Sd, 33.17 * 6.4516},
        SpellingCase{"Sd sq in", "Sd 33.17 sq. in.", P::Sd, 33.17 * 6.4516},
        SpellingCase{"Effective piston area", "Effective piston area 214 cm^2", P::Sd, 214.0},
        SpellingCase{"Xmax", "Xmax 5.5 mm", P::Xmax, 5.5},
        SpellingCase{"Xmax plus minus",
                     "Xmax \xC2\xB1"
                     "5.5 mm",
                     P::Xmax, 5.5},
        SpellingCase{"Xmax plus minus apart", "Xmax = \xC2\xB1 5.5 mm", P::Xmax, 5.5},
        SpellingCase{"Xmax inches", "Xmax 0.22 in", P::Xmax, 0.22 * 25.4},
        SpellingCase{"Xmax metres", "Xmax = 0.0055 m", P::Xmax, 5.5},
        SpellingCase{"Pe", "Pe 100 W", P::Pe, 100.0},
        SpellingCase{"Pe with a remark", "Pe 100 W (IEC 268-5)", P::Pe, 100.0},
        SpellingCase{"Power handling RMS", "Power handling (RMS) 100 W", P::Pe, 100.0},
        SpellingCase{"Pmax alone", "Pmax 200 W", P::Pe, 200.0},
        SpellingCase{"Mms", "Mms 33.5 g", P::Mms, 33.5},
        SpellingCase{"Mms kg", "Mms 0.0335 kg", P::Mms, 33.5},
        SpellingCase{"Moving mass grams", "Moving mass 33.5 grams", P::Mms, 33.5},
        SpellingCase{"Cms", "Cms 0.95 mm/N", P::Cms, 0.95},
        SpellingCase{"Cms m per N exponent", "Cms = 0.95e-3 m/N", P::Cms, 0.95},
        SpellingCase{"Cms micrometres", "Cms 950 \xC2\xB5m/N", P::Cms, 0.95},
        SpellingCase{"Cms um", "Cms 950 um/N", P::Cms, 0.95},
        SpellingCase{"Cms unit spaced", "Cms 0.95 mm / N", P::Cms, 0.95},
        SpellingCase{"Rms", "Rms 1.2 kg/s", P::Rms, 1.2},
        SpellingCase{"Rms N s per m", "Rms 1.2 N\xC2\xB7s/m", P::Rms, 1.2},
        SpellingCase{"Rms comma", "Rms = 1,2 Ns/m", P::Rms, 1.2},
        SpellingCase{"Rms unit spaced", "Rms 1.2 N s/m", P::Rms, 1.2},
        SpellingCase{"Vd", "Vd 118 cm\xC2\xB3", P::Vd, 118.0},
        SpellingCase{"Vd litres", "Vd 0.118 l", P::Vd, 118.0},
        SpellingCase{"EBP", "EBP 76", P::Ebp, 76.0},
        SpellingCase{"Windows-1252 square", "Sd 214 cm\xB2", P::Sd, 214.0},
        SpellingCase{"Windows-1252 micro", "Cms 950 \xB5m/N", P::Cms, 0.95},
        SpellingCase{"no-break space",
                     "Fs\xC2\xA0"
                     "32\xC2\xA0Hz",
                     P::Fs, 32.0},
        SpellingCase{"thousands with a point listing", "Sd 1,200.5 cm2", P::Sd, 1200.5},
        SpellingCase{"comma listing with a point grouping", "Sd 1.200,5 cm2", P::Sd, 1200.5}),
    RowName{});

// The name and unit as the listing writes them.
TEST(DriverListing, KeepsTheNameAndUnitAsWritten) {
    // Brackets play two parts here: "[cu. ft.]" holds a unit, so it leaves the name and becomes
    // the unit, while "(Fs)" holds a symbol and stays in the name. A value without a unit has an
    // empty one, not an assumed Hz.
    const DriverListing listing = ParseDriverListing("Vas [cu. ft.] 1.6\nResonance (Fs) 32\n");
    ASSERT_EQ(listing.read.size(), 2U);
    EXPECT_EQ(listing.read[0].name, "Vas");
    EXPECT_EQ(listing.read[0].unit, "cu. ft.");
    EXPECT_EQ(listing.read[1].name, "Resonance (Fs)");
    EXPECT_EQ(listing.read[1].unit, "");
    EXPECT_EQ(listing.read[1].line, 2U);
}

TEST(DriverListing, SeveralValuesOnOneLine) {
    const DriverListing listing =
        ParseDriverListing("Fs 32 Hz   Qts 0.38   Vas 45.2 l\nFs=32, Qts=0.38, Sd=214 cm2");
    ASSERT_TRUE(listing.ok) << listing.message;
    ASSERT_EQ(listing.read.size(), 4U);
    EXPECT_EQ(listing.read[0].parameter, P::Fs);
    EXPECT_EQ(listing.read[1].parameter, P::Qts);
    EXPECT_EQ(listing.read[2].parameter, P::Vas);
    EXPECT_EQ(listing.read[3].parameter, P::Sd);
    EXPECT_EQ(listing.read[3].line, 2U);
    // The repeated fs and Qts are passed over as the same values.
    ASSERT_EQ(listing.ignored.size(), 2U);
    EXPECT_EQ(listing.ignored[0].reason, "the same as line 1");
}

// A comma after up to three digits with three after it: what the other numbers say.
TEST(DriverListing, AnAmbiguousCommaFollowsTheListingsOtherNumbers) {
    // Fs 30 and Vas 50 carry neither mark, so the Qts line added to this base decides how 1,200 is
    // read. The base already holds fs and Vas, which lets each of the three listings be complete.
    const std::string base = "Fs 30\nVas 50\nSd 1,200 cm2\n";
    const DriverListing points = ParseDriverListing(base + "Qts 0.40\n");
    ASSERT_TRUE(points.ok) << points.message;
    // The point in 0.40 is the decimal mark, which leaves the comma to group thousands.
    EXPECT_EQ(*points.derivation.parameters.Value(P::Sd), 1200.0);
    const DriverListing commas = ParseDriverListing(base + "Qts 0,40\n");
    ASSERT_TRUE(commas.ok) << commas.message;
    // With 0,40 in the listing the comma is the decimal mark, and the same text is a thousandth of
    // the value above.
    EXPECT_EQ(*commas.derivation.parameters.Value(P::Sd), 1.2);
    // 4e-1 is the same Qts written with no mark at all, so nothing settles the question. Sd is
    // then left out and reported rather than guessed, and the listing still passes because it can
    // do without Sd.
    const DriverListing neither = ParseDriverListing(base + "Qts 4e-1\n");
    ASSERT_TRUE(neither.ok) << neither.message;
    EXPECT_FALSE(neither.derivation.parameters.Has(P::Sd));
    ASSERT_EQ(neither.ignored.size(), 1U);
    EXPECT_EQ(neither.ignored[0].line, 3U);
    EXPECT_EQ(neither.ignored[0].reason,
              "the comma in 1,200 may be a decimal mark or a thousands separator");
    // A lone 0 before the comma is no thousands group.
    EXPECT_EQ(ParseDriverListing("Qts 0,380").read.at(0).value, 0.38);
}

struct IgnoredCase {
    const char* name;
    std::string line;
    // The text as the report shows it, which can differ from the line: blanks are run together and
    // long lines are cut.
    std::string text;
    std::string reason;
};

void PrintTo(const IgnoredCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class ListingIgnored : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(ListingIgnored, SaysWhatAndWhy) {
    const IgnoredCase& c = GetParam();
    const DriverListing listing = ParseDriverListing("Qts 0.4\n" + c.line);
    // Compares the whole list, so a line must give exactly one entry even if it holds several
    // numbers, as the sensitivity line does with 88, 2.83 and 1.
    EXPECT_EQ(listing.ignored, (std::vector<IgnoredText>{{2, c.text, c.reason}}));
    // Nothing from the ignored line may slip in as a value: "Vas 45 cm²" is dropped, not read as
    // 45 litres.
    ASSERT_EQ(listing.read.size(), 1U);
    EXPECT_EQ(listing.read[0].parameter, P::Qts);
}

// The long line has 88 characters, 8 in "Remarks " and 80 x; it is cut to its first 60, which
// leaves 52 x, and three points follow. In the pasted row each run of tabs, the double one too,
// becomes one blank.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingIgnored,
    ::testing::Values(
        IgnoredCase{"title", "Thiele/Small parameters (after 24 h)",
                    "Thiele/Small parameters (after 24 h)", "no number"},
        IgnoredCase{"Znom", "Znom 8 ohm", "Znom 8 ohm",
                    "the nominal impedance is not used (Re is)"},
        IgnoredCase{"sensitivity", "Sensitivity 88 dB (2.83 V/1 m)",
                    "Sensitivity 88 dB (2.83 V/1 m)", "not a parameter the design takes"},
        IgnoredCase{"unknown name", "Colour 12", "Colour 12", "unknown name \"Colour\""},
        IgnoredCase{"number without a name", "32 Hz", "32 Hz", "a number without a name"},
        IgnoredCase{"unit of another quantity", "Vas 45 cm\xC2\xB2", "Vas 45 cm\xC2\xB2",
                    "\"cm\xC2\xB2\" is not a unit of Vas"},
        IgnoredCase{"unknown unit glued", "Fs 32xyz", "Fs 32xyz", "unknown unit \"xyz\""},
        IgnoredCase{"not a number", "Fs 3.2.1 Hz", "Fs 3.2.1 Hz", "\"3.2.1\" is not a number"},
        IgnoredCase{"a long line shortened", "Remarks " + std::string(80, 'x'),
                    "Remarks " + std::string(52, 'x') + "...", "no number"},
        IgnoredCase{"a pasted table's columns as one blank", "Krm\t0.0022\tOhm\t\tmodel",
                    "Krm 0.0022 Ohm model", "unknown name \"Krm\""}),
    RowName{});

// A table pasted from a data sheet gives each value's description after it on the same
// line: passed over, so the report shows only what was read; words after a value that
// name a parameter are still reported, since they may have lost their number.
TEST(DriverListing, ADescriptionAfterTheValueIsPassedOver) {
    // On the first two lines the words after the unit leave no trace in the result. On the third,
    // "Vas" stands after a finished value too but names a parameter, so it gets an entry.
    const DriverListing listing = ParseDriverListing(
        "Re\t6.18\tOhm\telectrical voice coil resistance at DC\n"
        "fs\t110.3\tHz\tdriver resonance frequency of the cone\n"
        "Qts 0.4  Vas\n");
    ASSERT_EQ(listing.read.size(), 3U);
    EXPECT_EQ(listing.read[0].value, 6.18);
    EXPECT_EQ(listing.read[1].value, 110.3);
    EXPECT_EQ(listing.ignored, (std::vector<IgnoredText>{{3, "Vas", "no number"}}));
}

// A whole listing as a data sheet gives it: every value read, the figures the design
// does not take passed over with their reasons, Pmax giving way to Pe, EBP derived, and
// no contradiction (the values were rounded from one consistent driver).
TEST(DriverListing, AWholeDataSheet) {
    const std::string text =
        "Shelf Test Driver TD-8   8\" woofer\r\n"
        "Thiele/Small parameters (measured after 24 h break-in)\r\n"
        "\r\n"
        "Fs          32.6 Hz\r\n"
        "Re          5.6 \xCE\xA9\r\n"
        "Znom        8 \xCE\xA9\r\n"
        "Le @ 1kHz   0.52 mH\r\n"
        "Qms         4.23\r\n"
        "Qes         0.49\r\n"
        "Qts         0.44\r\n"
        "Vas         48.0 l\r\n"
        "Sd          214 cm\xC2\xB2\r\n"
        "Mms         31.8 g\r\n"
        "Cms         0.75 mm/N\r\n"
        "Rms         1.54 kg/s\r\n"
        "BL          8.6 T\xC2\xB7m\r\n"
        "Xmax        \xC2\xB1 5.5 mm\r\n"
        "Vd          118 cm\xC2\xB3\r\n"
        "Pmax        160 W\r\n"
        "Pe (IEC)    80 W\r\n"
        "Sensitivity 87.5 dB (2.83 V / 1 m)\r\n";
    const DriverListing listing = ParseDriverListing(text);
    ASSERT_TRUE(listing.ok) << listing.message;
    const std::vector<P> order = {P::Fs,  P::Re,  P::Le,  P::Qms, P::Qes,  P::Qts, P::Vas, P::Sd,
                                  P::Mms, P::Cms, P::Rms, P::Bl,  P::Xmax, P::Vd,  P::Pe};
    // Guards the indexing in the loop below.
    ASSERT_EQ(listing.read.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(listing.read[i].parameter, order[i]) << i;
    }
    // 80 W comes from the Pe line; 160 would mean that Pmax had won.
    EXPECT_EQ(listing.read.back().value, 80.0);
    EXPECT_EQ(listing.read.back().line, 20U);
    std::vector<std::size_t> ignoredLines;
    for (const IgnoredText& i : listing.ignored) {
        ignoredLines.push_back(i.line);
    }
    EXPECT_EQ(ignoredLines, (std::vector<std::size_t>{1, 2, 6, 19, 21}));
    EXPECT_EQ(listing.ignored[3].reason, "not used: Pe (IEC) is given on line 20");
    const core::ParameterDerivation& d = listing.derivation;
    // The streamed part runs only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
    // IsGiven tells a listed value from a derived one, while Value returns both. EBP is fs/Qes,
    // 32.6 / 0.49 or about 66.5 Hz.
    EXPECT_FALSE(d.parameters.IsGiven(P::Ebp));
    EXPECT_NEAR(*d.parameters.Value(P::Ebp), 32.6 / 0.49, 1e-9);
    EXPECT_TRUE(d.parameters.IsGiven(P::Vas));
}

// A listing that gives only what the box parameters follow from.
TEST(DriverListing, DerivesWhatTheBoxesNeed) {
    // None of fs, Qts and Vas is listed. fs follows from Mms and Cms as 1/(2π·√(Mms·Cms)), Vas
    // from Cms and Sd, and Qts from Qes and Qms: 0.49 · 4.23 / 4.72 = 0.4391. The decimal commas
    // must be read first, or each result would be far off.
    const DriverListing listing = ParseDriverListing(
        "Mms: 31,8 g\nCms: 0,75 mm/N\nSd: 214 cm\xC2\xB2\nQes: 0,49\n"
        "Qms: 4,23\n");
    ASSERT_TRUE(listing.ok) << listing.message;
    const core::DriverParameters& p = listing.derivation.parameters;
    EXPECT_NEAR(*p.Value(P::Fs), 32.59, 0.01);
    EXPECT_NEAR(*p.Value(P::Vas), 47.96, 0.01);
    EXPECT_NEAR(*p.Value(P::Qts), 0.4391, 1e-4);
}

TEST(DriverListing, AContradictionIsAWarningAndTheGivenValueStays) {
    // Qes 0.5 and Qms 3 give Qts = 1.5 / 3.5 = 0.43, against the 0.35 listed. A disagreement
    // between a given and a derived value does not refuse the listing.
    const DriverListing listing = ParseDriverListing("Fs 32\nVas 48\nQes 0.5\nQms 3\nQts 0.35\n");
    ASSERT_TRUE(listing.ok) << listing.message;
    EXPECT_EQ(listing.derivation.warnings,
              std::vector<std::string>{"Qts 0.35 given, 0.43 from Qes and Qms."});
    EXPECT_EQ(listing.derivation.parameters.Value(P::Qts), 0.35);
}

struct RefusedCase {
    const char* name;
    // Raw input, which may contain zero bytes; such rows pass an explicit length, since a string
    // built from a plain literal would end at the first zero.
    std::string bytes;
    std::string message;
};

void PrintTo(const RefusedCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class ListingRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ListingRefused, NamesTheLineOrWhatIsMissing) {
    const RefusedCase& c = GetParam();
    const DriverListing listing = ParseDriverListing(c.bytes);
    EXPECT_FALSE(listing.ok);
    EXPECT_EQ(listing.message, c.message);
    // A refused listing hands on no parameters, not even those that were read without trouble, so
    // a caller cannot pick up half a driver.
    EXPECT_EQ(listing.derivation.parameters, core::DriverParameters{});
}

const std::string Complete = "Fs 32\nQts 0.4\nVas 48\n";

// The rows also fix the order of checks. The oversized input is all blanks, so size must be tested
// before emptiness. The UTF-32 mark starts with the two bytes of the UTF-16 one, so it must be
// tried first. Two values count as different after conversion, 1.9 cu ft being about 53.8 l
// against 48, though the message quotes the numbers as written. Qes must exceed Qts because 1/Qts
// = 1/Qes + 1/Qms with a positive Qms. "ELF" and "3" begin new literals so that the escapes before
// them do not swallow them.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingRefused,
    ::testing::Values(
        RefusedCase{"empty", "", "The listing is empty."},
        RefusedCase{"blank lines", " \r\n\t\n\n", "The listing is empty."},
        RefusedCase{"binary",
                    std::string("\x7F"
                                "ELF\x02\x01\x01\0\0\0",
                                10),
                    "line 1: the control byte 0x7F is no text; the file is not a listing."},
        RefusedCase{"a control byte later", Complete + "Sd 214\x01\n",
                    "line 4: the control byte 0x01 is no text; the file is not a listing."},
        RefusedCase{"UTF-16 without its mark",
                    std::string("F\0s\0 \0"
                                "3\0",
                                8),
                    "The listing is UTF-16 text without a byte order mark, which is not read: "
                    "save it as UTF-8 text."},
        RefusedCase{"UTF-32", std::string("\xFF\xFE\0\0F\0\0\0", 8),
                    "The listing is UTF-32 text, which is not read: save it as UTF-8 text."},
        RefusedCase{"no parameter", "Model TD-8\nColour black\n",
                    "The listing names no driver parameter."},
        RefusedCase{"two values on two lines", "Qts 0.38\nFs 32\nVas 48\nQts 0.41\n",
                    "Qts is given twice: 0.38 on line 1 and 0.41 on line 4."},
        RefusedCase{"two values under two spellings",
                    "Fs 32\nQts 0.4\nVas 48\nResonance frequency 33 Hz\n",
                    "fs is given twice: 32 Hz on line 1 and 33 Hz on line 4."},
        RefusedCase{"two values on one line", "Fs 32 35 Hz\nQts 0.4\nVas 48\n",
                    "line 1: fs has two values, 32 and 35: give one."},
        RefusedCase{"two values in two units", "Fs 32\nQts 0.4\nVas 48 l 1.9 cu ft\n",
                    "line 3: Vas has two values, 48 and 1.9: give one."},
        RefusedCase{"missing fs", "Qts 0.38\nVas 48 l\n",
                    "fs is missing: give it, or what it follows from (fs from Mms and Cms)."},
        RefusedCase{"missing all three", "Re 5.6\nBl 8.6\n",
                    "fs, Qts and Vas are missing: give them, or what they follow from (fs from "
                    "Mms and Cms; Qts from Qes and Qms; Vas from Cms and Sd)."},
        RefusedCase{"absurd Mms", Complete + "Sd 214\nVas2 1\nMms 45000 kg\n",
                    "line 6: Mms 4.5E+07 g lies outside 0.001 g to 100000 g."},
        RefusedCase{"negative Qts", "Fs 32\nQts -0.4\nVas 48\n",
                    "line 2: Qts -0.40 lies outside 0.01 to 20."},
        RefusedCase{"a slipped decimal mark", "Fs 32\nQts 38\nVas 48\n",
                    "line 2: Qts 38.00 lies outside 0.01 to 20."},
        RefusedCase{"fs above the audio band", "Fs 30000\nQts 0.4\nVas 48\n",
                    "line 1: fs 30000 Hz lies outside 0.5 Hz to 20000 Hz."},
        RefusedCase{"zero fs", "Fs 0 Hz\nQts 0.4\nVas 48\n",
                    "line 1: fs 0 Hz lies outside 0.5 Hz to 20000 Hz."},
        RefusedCase{"Qes not above Qts", "Fs 32\nQts 0.5\nQes 0.45\nVas 48\n",
                    "line 3: Qes must be greater than Qts."},
        RefusedCase{"too large", std::string(MaxListingBytes + 1, ' '),
                    "The listing is larger than 1 MB."}),
    RowName{});

// A value given in two units on one line is read once.
TEST(DriverListing, OneValueInTwoUnits) {
    // The second figures are rounded: 1.59 cu ft is 45.02 l and 33.2 in² is 214.19 cm². The
    // comparison therefore allows a small difference, and the first value on the line is kept.
    // Without fs and Qts the listing is incomplete, so ok is not asked for.
    const DriverListing listing = ParseDriverListing("Vas 45 l / 1.59 cu ft\nSd 214 cm2 33.2 in2");
    ASSERT_EQ(listing.read.size(), 2U) << listing.message;
    EXPECT_EQ(listing.read[0].value, 45.0);
    EXPECT_EQ(listing.read[1].value, 214.0);
    EXPECT_EQ(listing.ignored,
              (std::vector<IgnoredText>{{1, "1.59 cu ft", "the same value in other units"},
                                        {2, "33.2 in2", "the same value in other units"}}));
}

TEST(DriverListing, TheReportShowsWhatWasReadIgnoredAndDerived) {
    // Chosen to fill every section of a report that is not a refusal: a converted unit, a value
    // without its unit, an ignored line, a chain of derivations and a contradiction.
    const DriverListing listing = ParseDriverListing(
        "Fs 32 Hz\nVas 1.6 cu ft\nSd 214\nQes 0.5\nQms 3\nQts 0.35\nZnom 8 ohm\n");
    // Compares the exact lines, headings and indents included. Read values keep more digits
    // (45.30695) than derived ones (0.708). Derived lines do not follow the order of dependence:
    // Mms is printed before Cms, from which it is computed. EBP is 32 / 0.5 = 64 Hz.
    EXPECT_EQ(ListingReportLines(listing),
              (std::vector<std::string>{
                  "Read:", "  line 1: fs 32 Hz (Fs)", "  line 2: Vas 45.30695 l (Vas)",
                  "  line 3: Sd 214 cm\xC2\xB2 (Sd; no unit given)", "  line 4: Qes 0.5 (Qes)",
                  "  line 5: Qms 3 (Qms)", "  line 6: Qts 0.35 (Qts)",
                  "Ignored:", "  line 7: Znom 8 ohm: the nominal impedance is not used (Re is)",
                  "Derived:", "  Mms 34.9 g from Cms and fs", "  Cms 0.708 mm/N from Vas and Sd",
                  "  Rms 2.34 kg/s from Qms, fs and Mms", "  EBP 64 Hz from Qes and fs",
                  "Warnings:", "  Qts 0.35 given, 0.43 from Qes and Qms."}));
    // A refusal comes first, followed by what was read and ignored, so the user sees how far the
    // listing got. Sections with nothing in them have no heading, here Derived and Warnings.
    EXPECT_EQ(
        ListingReportLines(ParseDriverListing("Qts 0.4\nColour 12\n")),
        (std::vector<std::string>{"Refused: fs and Vas are missing: give them, or what "
                                  "they follow from (fs from Mms and Cms; Vas from Cms and Sd).",
                                  "Read:", "  line 1: Qts 0.4 (Qts)",
                                  "Ignored:", "  line 2: Colour 12: unknown name \"Colour\""}));
}

TEST(DriverListing, PmaxGivesWayToPeWhereverItStands) {
    const DriverListing first = ParseDriverListing(Complete + "Pe 80 W\nPmax 160 W\n");
    // With Pmax first, its value has already been met when Pe turns up a line later, and still has
    // to give way.
    const DriverListing last = ParseDriverListing(Complete + "Pmax 160 W\nPe 80 W\n");
    for (const DriverListing& listing : {first, last}) {
        ASSERT_TRUE(listing.ok) << listing.message;
        EXPECT_EQ(listing.derivation.parameters.Value(P::Pe), 80.0);
        // One entry in either order, and it is Pmax that is reported, not whichever came second.
        ASSERT_EQ(listing.ignored.size(), 1U);
        EXPECT_EQ(listing.ignored[0].text, "Pmax 160 W");
    }
}

TEST(DriverListing, Utf16WithItsMark) {
    const std::u16string text = u"Fs 32 Hz\r\nQts 0.4\r\nVas 48 l\r\nSd 214 cm\u00B2\r\n";
    // FF FE is the mark of little-endian UTF-16. The mark has no zero byte, so a plain literal
    // will do; the text after it is full of them and is added byte by byte.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // Low byte first, as the mark promises, whatever the byte order of the machine: F becomes
        // 46 00 and the superscript two B2 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    const DriverListing listing = ParseDriverListing(bytes);
    ASSERT_TRUE(listing.ok) << listing.message;
    // Sd is the telling value, since its unit holds the one character outside ASCII; a badly
    // decoded superscript would not give cm².
    EXPECT_EQ(listing.derivation.parameters.Value(P::Sd), 214.0);
}

TEST(DriverListing, ReadsAFile) {
    ScratchDirectory dir;
    const std::string path = dir.File("td8.txt");
    // The bytes EF BB BF are the UTF-8 byte order mark. Left in the text they would stick to the
    // first name, and fs would be missing from the three values expected below.
    WriteBytes(path, "\xEF\xBB\xBF" + Complete);
    const DriverListing listing = ReadDriverListingFile(path);
    ASSERT_TRUE(listing.ok) << listing.message;
    EXPECT_EQ(listing.read.size(), 3U);
    // A file that is not there gives a refused listing with a message, not an exception. The
    // wording is left open; it just may not be empty.
    const DriverListing missing = ReadDriverListingFile(dir.File("none.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.message.empty());
    // A directory in place of a file is refused in the same way.
    EXPECT_FALSE(ReadDriverListingFile(dir.Path().string()).ok);
}

}  // namespace
}  // namespace vantor::files
