/*
 * Exercises the driver library on real files in scratch folders: picking the folder from
 * environment values, reading it, filtering, sorting, adding and removing. Tests that read write
 * serialised speaker files, let ReadLibrary turn the folder into a Library and compare its drivers
 * and unreadable files. Most filter and sort tests build the Library by hand instead.
 * FilterLibrary and SortLibrary deal in indices into Library::drivers, so expected numbers are
 * positions in that vector, which for a read folder follow the file names. Tables of cases feed
 * the parameterised tests, each row's first field naming the case.
 */
#include "files/driver_library.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_test_support.h"
#include "files/file_io.h"

namespace vantor::files {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// A driver's record: its texts, fs, Qts and Vas lines and a few details.
SpeakerFile DriverRecord(const std::string& model, const std::string& manufacturer,
                         const std::string& fs, const std::string& qts, const std::string& vas) {
    // The values come in as text because the record keeps its lines as text, so a case can hold
    // ".6", an empty line or "abc" just as a file would.
    SpeakerFile file;
    file.model = model;
    file.manufacturer = manufacturer;
    file.fsText = fs;
    file.qtsText = qts;
    file.vasText = vas;
    return DriverOnlyFile(file);
}

std::string Bytes(const SpeakerFile& file) {
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. A failed Serialise is
    // recorded and the caller goes on with the bytes it got.
    const SerialiseResult bytes = Serialise(file);
    EXPECT_TRUE(bytes.ok) << bytes.error.message;
    return bytes.bytes;
}

// The highest value an eight-bit exit status can hold. Work passed to RunUnprivileged must not
// return it, or its result reads as a failed switch of user.
constexpr int CannotDropPrivileges = 255;

// Runs `work` in a child process as the user "nobody" when the tests run as root (root
// reads any folder), as the current user otherwise; the child's exit code.
int RunUnprivileged(const std::function<int()>& work) {
    // The switch of user happens in a child because a process that has given up root cannot take
    // it back, and the parent still has tests to run. Only the exit code comes back: a failed
    // EXPECT inside the work would be recorded in the child and lost.
    const pid_t child = ::fork();
    // The child leaves by _exit on each path, so it does not return into the test runner, run the
    // parent's exit handlers or write out its buffered output a second time.
    if (child == 0) {
        if (::geteuid() == 0) {
            const gid_t nobodyGroup = 65534;
            const uid_t nobody = 65534;
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. Clearing the supplementary groups first keeps a group of root's from
            // still granting access.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 ||
                ::setuid(nobody) != 0) {
                ::_exit(CannotDropPrivileges);
            }
        }
        ::_exit(work());
    }
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all come back as the same code.
    // The status is examined only after waitpid has returned this child, as it holds nothing
    // useful before.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return CannotDropPrivileges;
    }
    return WEXITSTATUS(status);
}

// A null pointer stands for a variable that is not set and "" for one set to nothing, the two
// forms getenv can give. The table has rows for both.
struct FolderCase {
    const char* name;
    const char* vantorDrivers;
    const char* xdgDataHome;
    const char* home;
    std::string folder;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FolderCase. Without it a failing row is printed as raw bytes. Plain testing is the project's
// helper namespace here, ::testing GoogleTest's.
void PrintTo(const FolderCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class LibraryFolderRule : public ::testing::TestWithParam<FolderCase> {};

// The three values are passed as arguments, so the rule is tested without touching the environment
// of the test process.
TEST_P(LibraryFolderRule, FollowsTheVariablesInTheirOrder) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(LibraryFolderFrom(c.vantorDrivers, c.xdgDataHome, c.home), c.folder);
}

// A non-empty first value is taken as it stands, relative or not. Next comes the second with
// "/vantor/drivers" added, if it is absolute, then the home folder. For example, null, "data" and
// "/home/u" skip the relative "data" and give "/home/u/.local/share/vantor/drivers". With nothing
// usable the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryFolderRule,
    ::testing::Values(
        FolderCase{"VantorDriversFirst", "/lib/d", "/data", "/home/u", "/lib/d"},
        FolderCase{"VantorDriversMayBeRelative", "drivers", nullptr, "/home/u", "drivers"},
        FolderCase{"EmptyVantorDriversIsNotSet", "", "/data", "/home/u", "/data/vantor/drivers"},
        FolderCase{"XdgDataHome", nullptr, "/data", "/home/u", "/data/vantor/drivers"},
        FolderCase{"RelativeXdgDataHomeIsIgnored", nullptr, "data", "/home/u",
                   "/home/u/.local/share/vantor/drivers"},
        FolderCase{"EmptyXdgDataHome", nullptr, "", "/home/u",
                   "/home/u/.local/share/vantor/drivers"},
        FolderCase{"Home", nullptr, nullptr, "/home/u", "/home/u/.local/share/vantor/drivers"},
        FolderCase{"Nothing", nullptr, nullptr, nullptr, ""},
        FolderCase{"EmptyHome", nullptr, nullptr, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A folder of two drivers and every kind of file that is no driver.
class LibraryFolderOnDisk : public ::testing::Test {
protected:
    // Runs anew for each test, so a test may change permissions or add files without disturbing
    // the next. The leading letters a to f fix the order by name on which the expected positions
    // rest.
    void SetUp() override {
        SpeakerFile woofer = DriverRecord("W12", "Acme Audio", "30", "0.4", "50");
        woofer.description = "12 inch woofer";
        woofer.details.Re = 6.4;
        woofer.details.Sd = 506.7;
        woofer.details.Xmax = 8.5;
        woofer.details.Pe = 250.0;
        // With fs 30 this gives the ebp of 60 that the listing test expects: 30 / 0.5.
        woofer.details.Qes = 0.5;
        // Kept for the files below that need the bytes of a valid driver, whole or cut short.
        wooferBytes = Bytes(woofer);
        WriteBytes(dir.File("b woofer.spk"), wooferBytes);
        // A speaker file is a driver whatever its name.
        WriteBytes(dir.File("a tweeter"), Bytes(DriverRecord("T25", "Zed", "900", ".6", "0.05")));
        // Text that merely mentions fs and Qts does not make a driver; the first line decides.
        WriteBytes(dir.File("c notes.txt"), "fs 30 Hz\nQts 0.4\n");
        // The length is given because the literal holds zero bytes, at which the constructor would
        // otherwise stop: 1 + 3 + 3 + 3 = 10. The literal is split so that the E of "ELF" is not
        // read as another hex digit of \x7f.
        WriteBytes(dir.File("d program.bin"), std::string("\x7f"
                                                          "ELF\x02\x01\x01\0\0\0",
                                                          10));
        WriteBytes(dir.File("e empty.spk"), "");
        // Cuts the valid woofer just before its first line that is exactly "30", so the beginning
        // is right and the file ends too early. If no such line were found, substr would return
        // the whole file and this would be a third driver.
        WriteBytes(dir.File("f short.spk"), wooferBytes.substr(0, wooferBytes.find("\r\n30\r\n")));
        // Passed over: hidden files and subfolders, drivers or not.
        WriteBytes(dir.File(".hidden.spk"), wooferBytes);
        WriteBytes(dir.File(".vantor-abc123"), "half a save");
        fs::create_directory(dir.Path() / "sub");
        WriteBytes(dir.File("sub/inner.spk"), wooferBytes);
    }

    ScratchDirectory dir;
    std::string wooferBytes;
};

TEST_F(LibraryFolderOnDisk, ListsTheDriversAndEveryOtherFileWithItsReason) {
    const Library library = ReadLibrary(dir.Path().string());
    EXPECT_EQ(library.error, "");
    EXPECT_EQ(library.folder, dir.Path().string());
    // An ASSERT, as the lines below index the vector and would read past its end if it were
    // shorter.
    ASSERT_EQ(library.drivers.size(), 2u);

    const LibraryDriver& tweeter = library.drivers[0];
    EXPECT_EQ(tweeter.file, "a tweeter");
    EXPECT_EQ(tweeter.path, dir.File("a tweeter"));
    EXPECT_EQ(tweeter.model, "T25");
    EXPECT_EQ(tweeter.qts, 0.6);
    // Asks whether the optionals hold a value, not whether the value is nonzero. The tweeter has
    // no Qes, so it has no ebp either.
    EXPECT_FALSE(tweeter.re || tweeter.sd || tweeter.xmax || tweeter.pe || tweeter.ebp);

    const LibraryDriver& woofer = library.drivers[1];
    EXPECT_EQ(woofer.file, "b woofer.spk");
    EXPECT_EQ(woofer.manufacturer, "Acme Audio");
    EXPECT_EQ(woofer.description, "12 inch woofer");
    EXPECT_EQ(woofer.fs, 30.0);
    EXPECT_EQ(woofer.qts, 0.4);
    EXPECT_EQ(woofer.vas, 50.0);
    EXPECT_EQ(woofer.re, 6.4);
    EXPECT_EQ(woofer.sd, 506.7);
    EXPECT_EQ(woofer.xmax, 8.5);
    EXPECT_EQ(woofer.pe, 250.0);
    EXPECT_EQ(woofer.ebp, 60.0);  // fs / Qes
    // The entry keeps the whole parsed record beside its column values, equal to what reading the
    // file directly gives.
    EXPECT_EQ(woofer.speaker, ReadSpeakerFile(dir.File("b woofer.spk")).file);

    // The files c to f in name order. The hidden files and the subfolder must not turn up here any
    // more than among the drivers.
    ASSERT_EQ(library.unreadable.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"c notes.txt", "line 1 does not begin with \"Vantor\""},
        {"d program.bin", "line 1 does not begin with \"Vantor\""},
        {"e empty.spk", "the file is empty"},
        {"f short.spk", "Error no  62 reading file"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(library.unreadable[i].file, expected[i].first);
        // The reason need only contain the expected words, so it may say more around them.
        EXPECT_NE(library.unreadable[i].reason.find(expected[i].second), std::string::npos)
            << library.unreadable[i].reason;
    }
}

// A driver file whose lines leave Qts, fs or Vas out while its details give them lists
// the values a design derives on Use; without a detail of the whole set (Qms, Mms, Cms,
// Rms) an empty line stays empty, as the design keeps it.
TEST(DriverLibrary, ListsWhatTheDetailsGiveForAnEmptyLine) {
    const ScratchDirectory dir;
    SpeakerFile qFromDetails = DriverRecord("Q", "", "30", "", "50");
    // Qes and Qms in parallel give Qts = 0.45 · 3.6 / (0.45 + 3.6) = 1.62 / 4.05 = 0.4.
    qFromDetails.details.Qes = 0.45;
    qFromDetails.details.Qms = 3.6;
    WriteBytes(dir.File("q.spk"), Bytes(qFromDetails));
    SpeakerFile mechanical = DriverRecord("M", "", "", "0.4", "");
    // Mms is in grams, Cms in mm/N and Sd in cm², as the conversions in the checks below show.
    // These three give an fs of about 30 Hz and a Vas of about 50 litres.
    mechanical.details.Mms = 36.0;
    mechanical.details.Cms = 0.7819;
    mechanical.details.Sd = 214.0;
    WriteBytes(dir.File("m.spk"), Bytes(mechanical));
    SpeakerFile older = DriverRecord("O", "", "30", "", "50");
    older.details.Qes = 0.45;
    WriteBytes(dir.File("o.spk"), Bytes(older));

    // The drivers come back by file name as m, o, q and not in the order they were written.
    const Library library = ReadLibrary(dir.Path().string());
    ASSERT_EQ(library.drivers.size(), 3u);
    const LibraryDriver& m = library.drivers[0];
    // fs = 1/(2π√(Mms·Cms)), Vas = ρc²·Sd²·Cms with ρ 1.18 kg/m³ and c 344 m/s.
    ASSERT_TRUE(m.fs && m.vas);
    EXPECT_NEAR(*m.fs, 1.0 / (2.0 * std::numbers::pi * std::sqrt(0.036 * 0.7819e-3)), 1e-9);
    // Everything is in SI units here: 214 cm² is 0.0214 m² and 0.7819 mm/N is 0.7819e-3 m/N. The
    // final 1000 turns cubic metres into litres.
    EXPECT_NEAR(*m.vas, 1.18 * 344.0 * 344.0 * 0.0214 * 0.0214 * 0.7819e-3 * 1000.0, 1e-9);
    EXPECT_EQ(m.qts, 0.4);
    const LibraryDriver& o = library.drivers[1];
    // A value that cannot be worked out is an empty optional, not 0, so filters and sorts can tell
    // it apart from a number.
    EXPECT_FALSE(o.qts.has_value());
    const LibraryDriver& q = library.drivers[2];
    ASSERT_TRUE(q.qts.has_value());
    EXPECT_NEAR(*q.qts, 0.45 * 3.6 / (0.45 + 3.6), 1e-12);
}

TEST_F(LibraryFolderOnDisk, AFileThatCannotBeReadIsListedAndTheFolderThatCannotBeListedIsAnError) {
    // Taking away the owner's permissions too makes the file unreadable when the tests run as an
    // ordinary user, who owns it.
    fs::permissions(dir.File("b woofer.spk"), fs::perms::none);
    fs::create_directory(dir.Path() / "locked");
    fs::permissions(dir.Path() / "locked", fs::perms::none);
    const std::string folder = dir.Path().string();
    const std::string locked = (dir.Path() / "locked").string();
    // The result is packed into two bits of the exit code: 1 if the unreadable file is listed
    // wrongly, 2 if the locked folder is, 3 for both.
    const int code = RunUnprivileged([&] {
        const Library library = ReadLibrary(folder);
        // Five is the four non-drivers of SetUp plus the woofer, which comes first since "b" sorts
        // before "c". Only the tweeter is left as a driver. The locked subfolder adds no entry.
        const bool woofer = library.unreadable.size() == 5 &&
                            library.unreadable[0].file == "b woofer.spk" &&
                            library.unreadable[0].reason.find("70") != std::string::npos &&
                            library.drivers.size() == 1;
        const Library none = ReadLibrary(locked);
        const bool lockedError = none.error.find(locked) != std::string::npos &&
                                 none.drivers.empty() && none.unreadable.empty();
        return (woofer ? 0 : 1) + (lockedError ? 0 : 2);
    });
    // Checked before the bits are read, because 255 has both of them set and would look like two
    // failures.
    if (code == CannotDropPrivileges) {
        GTEST_SKIP() << "cannot switch to the user nobody";
    }
    EXPECT_EQ(code & 1, 0) << "the file without read permission is not listed as unreadable";
    EXPECT_EQ(code & 2, 0) << "the folder without permission gives no error naming it";
}

TEST(LibraryFolderMissing, IsAnEmptyLibraryAndAFileInItsPlaceIsAnError) {
    ScratchDirectory dir;
    // A folder that does not exist counts as a library with nothing in it, which lets a caller
    // read before the first driver has been added.
    const Library missing = ReadLibrary(dir.File("not there"));
    EXPECT_EQ(missing.error, "");
    EXPECT_TRUE(missing.drivers.empty() && missing.unreadable.empty());

    WriteBytes(dir.File("a file"), "x");
    const Library file = ReadLibrary(dir.File("a file"));
    EXPECT_NE(file.error.find(dir.File("a file")), std::string::npos) << file.error;
    // An empty name is what LibraryFolderFrom gives when no variable helps. It is an error, unlike
    // a named folder that is missing.
    EXPECT_FALSE(ReadLibrary("").error.empty());
}

// Drivers made by hand, as ReadLibrary would give them.
LibraryDriver Made(const std::string& file, const std::string& model,
                   const std::string& manufacturer, const std::string& description,
                   std::optional<double> fs, std::optional<double> qts, std::optional<double> vas) {
    // Sets just the seven fields passed in. The other numbers stay empty unless a test fills them,
    // and the path and the speaker record keep their defaults.
    LibraryDriver driver;
    driver.file = file;
    driver.model = model;
    driver.manufacturer = manufacturer;
    driver.description = description;
    driver.fs = fs;
    driver.qts = qts;
    driver.vas = vas;
    return driver;
}

// "acme" and "woofer" each occur in drivers 0 and 2 in different case, and driver 2 has no Vas.
// Driver 3 has no texts and no numbers, so it passes only a filter that asks for nothing. Changing
// a value here shifts the expected indices of the filter table.
Library ShelfOfFour() {
    Library library;
    library.drivers = {
        Made("1.spk", "W12 Pro", "Acme Audio", "12 inch woofer", 30.0, 0.40, 50.0),
        Made("2.spk", "T25", "ZED", "Soft dome tweeter", 900.0, 0.60, 0.05),
        Made("3.spk", "M6", "acme labs", "Midrange, WOOFER cone", 45.0, 0.35, std::nullopt),
        Made("4.spk", "", "", "", std::nullopt, std::nullopt, std::nullopt),
    };
    return library;
}

struct FilterCase {
    const char* name;
    LibraryFilter filter;
    std::vector<std::size_t> matches;
};

void PrintTo(const FilterCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

LibraryFilter Search(const std::string& text) {
    LibraryFilter filter;
    filter.search = text;
    return filter;
}

// The six parameters share one type, so a pair in the wrong order still compiles. They go lowest
// then highest, for fs, Qts and Vas.
LibraryFilter Limits(std::optional<double> fsMin, std::optional<double> fsMax,
                     std::optional<double> qtsMin, std::optional<double> qtsMax,
                     std::optional<double> vasMin, std::optional<double> vasMax) {
    LibraryFilter filter;
    filter.fsMin = fsMin;
    filter.fsMax = fsMax;
    filter.qtsMin = qtsMin;
    filter.qtsMax = qtsMax;
    filter.vasMin = vasMin;
    filter.vasMax = vasMax;
    return filter;
}

class LibraryFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LibraryFilterCases, MatchTheDriversItShouldAndNoOthers) {
    const FilterCase& c = GetParam();
    const Library library = ShelfOfFour();
    EXPECT_EQ(FilterLibrary(library, c.filter), c.matches);
    // Asks MatchesFilter about each driver on its own as well, so that the list and the single
    // check cannot drift apart.
    for (std::size_t i = 0; i < library.drivers.size(); ++i) {
        const bool listed = std::find(c.matches.begin(), c.matches.end(), i) != c.matches.end();
        EXPECT_EQ(MatchesFilter(library.drivers[i], c.filter), listed) << i;
    }
}

// Means "no limit" in a filter and "value missing" in a driver.
constexpr std::optional<double> None = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, LibraryFilterCases,
    ::testing::Values(
        FilterCase{"Nothing", LibraryFilter{}, {0, 1, 2, 3}},
        FilterCase{"BlanksOnly", Search("  \t "), {0, 1, 2, 3}},
        FilterCase{"ManufacturerIgnoringCase", Search("ACME"), {0, 2}},
        FilterCase{"ModelWithBlanksAround", Search("  w12 p "), {0}},
        FilterCase{"Description", Search("woofer"), {0, 2}},
        FilterCase{"InsideAWord", Search("ee"), {1}}, FilterCase{"NoMatch", Search("horn"), {}},
        FilterCase{"FsInclusive", Limits(30.0, 45.0, None, None, None, None), {0, 2}},
        FilterCase{"FsJustInside", Limits(30.0000001, None, None, None, None, None), {1, 2}},
        FilterCase{"QtsHighest", Limits(None, None, None, 0.40, None, None), {0, 2}},
        FilterCase{"QtsLowest", Limits(None, None, 0.40, None, None, None), {0, 1}},
        FilterCase{"VasMissingFailsALowest", Limits(None, None, None, None, 0.0, None), {0, 1}},
        FilterCase{"VasMissingFailsAHighest", Limits(None, None, None, None, None, 60.0), {0, 1}},
        FilterCase{"SearchAndLimits",
                   [] {
                       // Both conditions must hold: "acme" alone finds drivers 0 and 2, but the fs
                       // of driver 2 is 45, above the limit of 40.
                       LibraryFilter f = Limits(None, 40.0, None, None, None, None);
                       f.search = "acme";
                       return f;
                   }(),
                   {0}}),
    [](const auto& row) { return std::string(row.param.name); });

// A driver read from a file is found like the one made by hand.
TEST_F(LibraryFolderOnDisk, ReadDriversAreSearchedIgnoringCase) {
    const Library library = ReadLibrary(dir.Path().string());
    EXPECT_EQ(FilterLibrary(library, Search("INCH")), std::vector<std::size_t>{1});
    EXPECT_EQ(FilterLibrary(library, Search("zed")), std::vector<std::size_t>{0});
}

// The names a speaker file can hold (Windows-1252) are matched ignoring case beyond
// ASCII too: what a user types in lower case finds the capitals of the data sheet.
TEST(LibrarySearch, IgnoresTheCaseOfTheLatinLettersASpeakerFileCanHold) {
    // Š, Œ and Ÿ are not a fixed 0x20 away from their small letters as Ü and Ø are, so folding by
    // one offset would miss them. Accents still count: "skoda" finds the third driver only and
    // "ŠKODA" the first only.
    Library library;
    library.drivers = {Made("1.spk", "ÜBER 8", "Škoda Audio", "", 30.0, 0.4, 50.0),
                       Made("2.spk", "Œuvre 10", "ŸSTAD", "Høj kvalitet", 30.0, 0.4, 50.0),
                       Made("3.spk", "Uber 8", "Skoda", "", 30.0, 0.4, 50.0)};
    // The same drivers as the library reads them, with their search texts.
    ScratchDirectory dir;
    for (const LibraryDriver& d : library.drivers) {
        SpeakerFile file = DriverRecord(d.model, d.manufacturer, "30", "0.4", "50");
        file.description = d.description;
        WriteBytes(dir.File(d.file), Bytes(file));
    }
    const Library read = ReadLibrary(dir.Path().string());
    ASSERT_EQ(read.drivers.size(), 3u);
    // The file names keep the read drivers in the order of the handmade ones, so the same expected
    // indices serve both shelves.
    for (const Library* shelf : std::array<const Library*, 2>{&library, &read}) {
        EXPECT_EQ(FilterLibrary(*shelf, Search("über")), std::vector<std::size_t>{0});
        EXPECT_EQ(FilterLibrary(*shelf, Search("üBER")), std::vector<std::size_t>{0});
        EXPECT_EQ(FilterLibrary(*shelf, Search("ŠKODA")), std::vector<std::size_t>{0});
        EXPECT_EQ(FilterLibrary(*shelf, Search("skoda")), std::vector<std::size_t>{2});
        EXPECT_EQ(FilterLibrary(*shelf, Search("œUVRE")), std::vector<std::size_t>{1});
        EXPECT_EQ(FilterLibrary(*shelf, Search("ÿstad")), std::vector<std::size_t>{1});
        EXPECT_EQ(FilterLibrary(*shelf, Search("HØJ")), std::vector<std::size_t>{1});
    }
    // Sorted by model, "Über" and "über" are one text: the file name decides.
    Library twins;
    twins.drivers = {Made("b.spk", "über", "", "", 30.0, 0.4, 50.0),
                     Made("a.spk", "ÜBER", "", "", 30.0, 0.4, 50.0)};
    std::vector<std::size_t> indices = {0, 1};
    // Descending order tells the two outcomes apart: compared with their case, "über" would come
    // first and give {0, 1}. As equal texts they go by file name, and a.spk at index 1 leads.
    SortLibrary(indices, twins, LibraryColumn::Model, false);
    EXPECT_EQ(indices, (std::vector<std::size_t>{1, 0}));
}

struct SortCase {
    const char* name;
    LibraryColumn column;
    std::vector<std::size_t> ascending;
    std::vector<std::size_t> descending;
};

void PrintTo(const SortCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class LibrarySortCases : public ::testing::TestWithParam<SortCase> {};

// A shelf where every column orders the drivers differently, with one value missing in
// each numeric column and a tie broken by the file name.
Library SortShelf() {
    // Drivers 1 and 3 have models differing only in case, which makes the tie. The file names rise
    // with the index, so a tie always puts the lower index first.
    Library library;
    library.drivers = {
        Made("a.spk", "b-model", "Zed", "", 40.0, 0.5, 20.0),
        Made("b.spk", "A-model", "yak", "", 30.0, None, 80.0),
        Made("c.spk", "c-model", "Xeno", "", None, 0.3, 50.0),
        Made("d.spk", "a-model", "wasp", "", 50.0, 0.4, None),
    };
    const std::vector<std::array<std::optional<double>, 5>> details = {
        // Re, Sd, Xmax, Pe, EBP
        {4.0, 200.0, None, 100.0, 50.0},
        {None, 500.0, 6.0, 300.0, 80.0},
        {8.0, None, 4.0, None, 60.0},
        {6.0, 100.0, 9.0, 200.0, None},
    };
    // Row i belongs to driver i. The loop counts the rows, so there must be at least as many
    // drivers as rows.
    for (std::size_t i = 0; i < details.size(); ++i) {
        LibraryDriver& d = library.drivers[i];
        d.re = details[i][0];
        d.sd = details[i][1];
        d.xmax = details[i][2];
        d.pe = details[i][3];
        d.ebp = details[i][4];
    }
    return library;
}

TEST_P(LibrarySortCases, OrderEitherWayWithTheMissingValueLast) {
    const SortCase& c = GetParam();
    const Library library = SortShelf();
    // Matches none of the orders in the table, so a sort that leaves the indices alone fails on
    // each row.
    std::vector<std::size_t> indices = {3, 1, 0, 2};
    SortLibrary(indices, library, c.column, true);
    EXPECT_EQ(indices, c.ascending);
    // Starts from the ascending result. That does not matter, as the file name settles ties and no
    // outcome depends on the order before.
    SortLibrary(indices, library, c.column, false);
    EXPECT_EQ(indices, c.descending);
}

// Descending is not ascending reversed. For Fs, ascending is 30, 40, 50 and then the missing one,
// descending 50, 40, 30 and again the missing one. For Model, the tied drivers 1 and 3 keep that
// order both ways.
INSTANTIATE_TEST_SUITE_P(
    Table, LibrarySortCases,
    ::testing::Values(
        // "A-model" and "a-model" are the same ignoring case: the file name decides.
        SortCase{"Model", LibraryColumn::Model, {1, 3, 0, 2}, {2, 0, 1, 3}},
        SortCase{"Manufacturer", LibraryColumn::Manufacturer, {3, 2, 1, 0}, {0, 1, 2, 3}},
        SortCase{"Fs", LibraryColumn::Fs, {1, 0, 3, 2}, {3, 0, 1, 2}},
        SortCase{"Qts", LibraryColumn::Qts, {2, 3, 0, 1}, {0, 3, 2, 1}},
        SortCase{"Vas", LibraryColumn::Vas, {0, 2, 1, 3}, {1, 2, 0, 3}},
        SortCase{"Re", LibraryColumn::Re, {0, 3, 2, 1}, {2, 3, 0, 1}},
        SortCase{"Sd", LibraryColumn::Sd, {3, 0, 1, 2}, {1, 0, 3, 2}},
        SortCase{"Xmax", LibraryColumn::Xmax, {2, 1, 3, 0}, {3, 1, 2, 0}},
        SortCase{"Pe", LibraryColumn::Pe, {0, 3, 1, 2}, {1, 3, 0, 2}},
        SortCase{"Ebp", LibraryColumn::Ebp, {0, 2, 1, 3}, {1, 2, 0, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LibrarySort, EqualValuesGoByFileNameInBothDirections) {
    Library library;
    // The file names run against the indices, so a stable sort without the rule on names would
    // leave {0, 1} and fail.
    library.drivers = {Made("b.spk", "", "", "", 30.0, 0.4, 50.0),
                       Made("a.spk", "", "", "", 30.0, 0.4, 50.0)};
    for (const bool ascending : {true, false}) {
        std::vector<std::size_t> indices = {0, 1};
        SortLibrary(indices, library, LibraryColumn::Fs, ascending);
        EXPECT_EQ(indices, (std::vector<std::size_t>{1, 0}));
    }
}

TEST(AddToLibrary, MakesTheFolderAndNamesTheFileAfterTheDriverNeverOverwriting) {
    ScratchDirectory dir;
    // No level of this path exists yet, so adding must create all three folders.
    const std::string folder = dir.File("data/vantor/drivers");
    SpeakerFile driver = DriverRecord("W8", "Acme", "35", "0.38", "25");
    driver.details.Re = 5.6;
    // This and the box are set after DriverRecord has already reduced the record to a driver, so
    // it is AddToLibrary that has to leave them out.
    driver.details.Volts = 4.0;  // the design's, not the driver's
    driver.Box(1).vbText = "30.00";
    driver.Box(1).vb = 30.0f;
    driver.Box(1).shown = true;

    const AddResult first = AddToLibrary(folder, driver);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.path, folder + "/Acme W8.spk");
    const std::string firstBytes = ReadBytes(first.path);

    driver.fsText = "36";
    const AddResult second = AddToLibrary(folder, driver);
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(second.path, folder + "/Acme W8 (2).spk");
    EXPECT_EQ(ReadBytes(first.path), firstBytes);
    // The same record as the second time still gets a file of its own: a taken name leads to the
    // next number, whatever the contents.
    const AddResult third = AddToLibrary(folder, driver);
    EXPECT_EQ(third.path, folder + "/Acme W8 (3).spk");

    // Read back: the driver, its details without the drive level, and no box. By name,
    // "Acme W8 (2).spk" comes before "Acme W8.spk".
    const Library library = ReadLibrary(folder);
    ASSERT_EQ(library.drivers.size(), 3u);
    const LibraryDriver& back = library.drivers[2];
    EXPECT_EQ(back.file, "Acme W8.spk");
    EXPECT_EQ(back.model, "W8");
    EXPECT_EQ(back.fs, 35.0);
    EXPECT_EQ(back.speaker.details.Re, 5.6);
    EXPECT_FALSE(back.speaker.details.Volts);
    EXPECT_EQ(back.speaker.Box(1).vb, 0.0f);
    EXPECT_FALSE(back.speaker.Box(1).shown);
    // Index 1 is "Acme W8 (3).spk", added after fs was changed to 36.
    EXPECT_EQ(library.drivers[1].fs, 36.0);
}

// Drivers of one name added at the same moment (a script importing data sheets side by
// side, the window beside vantor-cli) each get a file of their own: none is lost.
TEST(AddToLibrary, AtTheSameMomentUnderOneNameEveryDriverKeepsItsOwnFile) {
    ScratchDirectory dir;
    const std::string folder = dir.File("drivers");
    constexpr int Adders = 8;
    // Sized before the threads start. Each one writes only its own element and nothing
    // reallocates, so no lock is needed.
    std::vector<AddResult> results(Adders);
    {
        std::vector<std::thread> adders;
        for (int i = 0; i < Adders; ++i) {
            // The index is captured by value because the loop goes on changing it. The references
            // stay valid because the threads are joined before folder and results go away.
            adders.emplace_back([&folder, &results, i] {
                results[static_cast<std::size_t>(i)] = AddToLibrary(
                    folder, DriverRecord("W8", "Acme", std::to_string(30 + i), "0.4", "50"));
            });
        }
        // Destroying a thread that has not been joined ends the program, and the results may be
        // read only once the writers are done.
        for (std::thread& adder : adders) {
            adder.join();
        }
    }
    std::vector<std::string> paths;
    for (const AddResult& result : results) {
        ASSERT_TRUE(result.ok) << result.message;
        paths.push_back(result.path);
    }
    // unique compares neighbours only, so the paths are sorted first. It returns the end when no
    // two are equal.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
    const Library library = ReadLibrary(folder);
    EXPECT_TRUE(library.unreadable.empty());
    // Shares its name with the namespace alias. fs::directory_iterator below still finds the
    // namespace, since lookup before :: ignores variables.
    std::vector<double> fs;
    for (const LibraryDriver& driver : library.drivers) {
        // A driver without fs would show up as 0 and fail the comparison below. The values are
        // sorted because the threads may take the names in any order.
        fs.push_back(driver.fs.value_or(0.0));
    }
    std::sort(fs.begin(), fs.end());
    EXPECT_EQ(fs, (std::vector<double>{30, 31, 32, 33, 34, 35, 36, 37}));
    // Nothing else is left in the folder, hidden or not.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), Adders);
}

struct NameCase {
    const char* name;
    std::string model;
    std::string manufacturer;
    std::string file;
};

void PrintTo(const NameCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class AddedFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(AddedFileNames, HoldOnlyWhatAFileNameMay) {
    // A fresh folder for each row, so no name is taken and no number is added.
    ScratchDirectory dir;
    const AddResult added =
        AddToLibrary(dir.Path().string(),
                     DriverRecord(GetParam().model, GetParam().manufacturer, "30", "0.4", "50"));
    ASSERT_TRUE(added.ok) << added.message;
    EXPECT_EQ(added.path, dir.File(GetParam().file));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{GetParam().file});
}

// Manufacturer and model are joined by a blank, path separators of both kinds become blanks and
// leading dots go. "../../etc" therefore ends as "etc.spk" inside the folder. If nothing is left,
// the name is "Driver".
INSTANTIATE_TEST_SUITE_P(Table, AddedFileNames,
                         ::testing::Values(NameCase{"ModelOnly", "W8", "", "W8.spk"},
                                           NameCase{"ManufacturerOnly", "", "Acme", "Acme.spk"},
                                           NameCase{"Neither", "", "", "Driver.spk"},
                                           NameCase{"BlanksOnly", "  ", " ", "Driver.spk"},
                                           NameCase{"Slashes", "W8/4", "A\\B", "A B W8 4.spk"},
                                           NameCase{"LeadingDots", "../../etc", "", "etc.spk"},
                                           NameCase{"DotsOnly", "..", "", "Driver.spk"},
                                           NameCase{"NonAscii", "Über 8", "Ødegaard",
                                                    "Ødegaard Über 8.spk"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AddToLibrary, RefusesADriverWithoutFsQtsAndVasAndWritesNothing) {
    ScratchDirectory dir;
    const std::string folder = dir.File("drivers");
    // Each driver fails in one value only: an fs of 0, an empty Qts without details to derive it
    // from, and a Vas that is no number.
    for (const SpeakerFile& driver :
         {DriverRecord("W8", "Acme", "0", "0.4", "50"), DriverRecord("W8", "Acme", "30", "", "50"),
          DriverRecord("W8", "Acme", "30", "0.4", "abc")}) {
        const AddResult added = AddToLibrary(folder, driver);
        EXPECT_FALSE(added.ok);
        EXPECT_NE(added.message.find("fs, Qts and Vas"), std::string::npos) << added.message;
    }
    // The values are checked before the folder is made, so a refused driver leaves no empty folder
    // behind.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(AddToLibrary("", DriverRecord("W8", "Acme", "30", "0.4", "50")).ok);
}

TEST(RemoveFromLibrary, DeletesOneFileOfTheFolderAndRefusesAnyPath) {
    ScratchDirectory dir;
    fs::create_directory(dir.Path() / "drivers");
    const std::string folder = dir.File("drivers");
    WriteBytes(dir.File("outside.spk"), "keep");
    WriteBytes(dir.File("drivers/W8.spk"), "x");
    fs::create_directory(dir.Path() / "drivers" / "sub");
    WriteBytes(dir.File("drivers/sub/inner.spk"), "keep");
    // Each of these is a path, a folder or nothing, not the plain name of a file. The backslash is
    // refused as well, though on Linux it is an ordinary character in a name.
    for (const std::string name :
         {"../outside.spk", "sub/inner.spk", "..", ".", "", "/etc/passwd", "sub\\inner.spk"}) {
        // RemoveFromLibrary returns an empty string on success and a message otherwise.
        EXPECT_NE(RemoveFromLibrary(folder, name), "") << name;
    }
    // A plain name is not enough: it must also belong to a file, not to a subfolder.
    EXPECT_NE(RemoveFromLibrary(folder, "sub"), "");
    EXPECT_NE(RemoveFromLibrary(folder, "gone.spk").find("gone.spk"), std::string::npos);
    // A message alone would not prove that nothing was deleted, so the files the refused names
    // point to are looked up too.
    EXPECT_TRUE(fs::exists(dir.File("outside.spk")));
    EXPECT_TRUE(fs::exists(dir.File("drivers/sub/inner.spk")));

    EXPECT_EQ(RemoveFromLibrary(folder, "W8.spk"), "");
    EXPECT_FALSE(fs::exists(dir.File("drivers/W8.spk")));
}

}  // namespace
}  // namespace vantor::files
