/*
 * Checks the list of recently opened files: where it is stored, how a path enters and leaves it,
 * and how it goes to disk and back. The table test covers the choice of path from two folder
 * strings. The list tests pass a plain vector through functions that return the changed list, so a
 * result has to be assigned back before the next step. The last test works under a scratch
 * directory and checks raw bytes and folder permissions beside the values read back.
 */
#include "files/recent_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace vantor::files {
namespace {

using List = std::vector<std::string>;

struct PathCase {
    const char* name;
    const char* xdgStateHome;
    const char* home;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase.
void PrintTo(const PathCase& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class RecentFilesPathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(RecentFilesPathTable, FollowsTheStateFolder) {
    const PathCase& row = GetParam();
    EXPECT_EQ(RecentFilesPath(row.xdgStateHome, row.home), row.expected);
}

// An empty or relative state folder counts as unset, and the home folder then decides; with
// neither folder the path is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, RecentFilesPathTable,
    ::testing::Values(
        PathCase{"StateHomeSet", "/s/state", "/home/u", "/s/state/vantor/recent"},
        PathCase{"StateHomeUnset", nullptr, "/home/u", "/home/u/.local/state/vantor/recent"},
        PathCase{"StateHomeEmpty", "", "/home/u", "/home/u/.local/state/vantor/recent"},
        PathCase{"StateHomeRelative", "state", "/home/u", "/home/u/.local/state/vantor/recent"},
        PathCase{"NeitherSet", nullptr, nullptr, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RecentFiles, LatestFirstEachOnceAtMostEight) {
    List list;
    // Nine paths for eight places: /d/1.spk, the oldest, drops off the end when /d/9.spk goes in
    // front.
    for (int k = 1; k <= 9; ++k) {
        list = WithRecentFile(list, "/d/" + std::to_string(k) + ".spk");
    }
    EXPECT_EQ(list, (List{"/d/9.spk", "/d/8.spk", "/d/7.spk", "/d/6.spk", "/d/5.spk", "/d/4.spk",
                          "/d/3.spk", "/d/2.spk"}));
    // Opened again: to the front, not twice.
    list = WithRecentFile(list, "/d/5.spk");
    EXPECT_EQ(list.front(), "/d/5.spk");
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "/d/5.spk"), 1);
    // Gone: off the list.
    list = WithoutRecentFile(list, "/d/5.spk");
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(list.front(), "/d/9.spk");
    // A path that cannot stand on a line of its own is not kept.
    EXPECT_EQ(WithRecentFile(list, "/d/two\nlines.spk"), list);
    EXPECT_EQ(WithRecentFile(list, ""), list);
}

TEST(RecentFiles, WrittenAndReadBackInTheirOwnFolderForTheUserAlone) {
    testing::ScratchDirectory dir;
    const std::string listPath = RecentFilesPath(dir.File("state").c_str(), nullptr);
    EXPECT_TRUE(ReadRecentFiles(listPath).empty());  // no list yet
    // The lone byte E9 is not valid UTF-8, so paths must pass through as raw bytes.
    const List list{"/d/caf\xe9.spk", "/d/woofer box.spk", "/d/a.spk"};
    ASSERT_EQ(WriteRecentFiles(listPath, list), std::nullopt);
    EXPECT_EQ(ReadRecentFiles(listPath), list);
    EXPECT_EQ(testing::ReadBytes(listPath), "/d/caf\xe9.spk\n/d/woofer box.spk\n/d/a.spk\n");
    // The test does not create this folder itself, so the mode found here comes from
    // WriteRecentFiles.
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("state/vantor").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A list written by hand: blank lines, repeats and more than eight paths.
    testing::WriteBytes(listPath, "/a\n\n/b\r\n/a\n/c\n/d\n/e\n/f\n/g\n/h\n/i\n");
    // Without the blank line and the second /a nine paths remain, and /i is the one cut; the CR
    // after /b belongs to the line end.
    EXPECT_EQ(ReadRecentFiles(listPath), (List{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}));
}

}  // namespace
}  // namespace vantor::files
