// The speaker file against the faults of real use: a save killed at every step between
// the temporary file and the rename, and at arbitrary moments; a file another process
// holds open and locked; the odd things a path can name (a link loop, a pipe, a
// device); names with blanks, quotes and letters beyond ASCII.
//
// A killed save leaves its temporary file behind: a hidden ".<name>.tmp-<letters>"
// beside the target. It is never the target, no speaker pattern lists it, and the next
// save does not touch it (it might be another program's save still running).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "files/file_io.h"
#include "files/speaker_file.h"
#include "support/lock_holder.h"

namespace vantor::files {
namespace {

namespace fs = std::filesystem;
using testing::Joined;
using testing::ReadBytes;
using testing::ValidLines;
using testing::WriteBytes;

// The design saved over the old file: every line differs in length from the old one,
// so any mixture of the two would show.
SpeakerFile NewRecord() {
    SpeakerFile file;
    file.model = "Replacement model with a longer name";
    file.manufacturer = "Another maker";
    file.description = "15 inch subwoofer, 400 W";
    file.serial = "B-20250";
    file.fsText = "22.5";
    file.qtsText = "0.33";
    file.vasText = "180";
    for (int box = 1; box <= UserBoxes; ++box) {
        file.Box(box).vbText = std::to_string(100 + box) + ".25";
        file.Box(box).fbText = std::to_string(20 + box) + ".50";
        file.Box(box).shown = box % 2 == 1;
    }
    file.portBoxText = "3";
    file.portDiameterText = "101.6 mm, 4'";
    return file;
}

bool IsTemporaryOf(const std::string& entry, const std::string& /*target*/) {
    // A save's temporary file has a short name of its own, whatever the target's.
    return entry.rfind(std::string(TemporaryPrefix), 0) == 0 &&
           entry.size() == TemporaryPrefix.size() + TemporaryLetters;
}

// ---- the child that saves and is killed

// In the child: the step at which the save stops and waits to be killed, and the pipe
// on which it says it has got there. Step n < size: n bytes are written; step size:
// everything written, not yet synced; step size + 1: synced, not yet renamed.
long stopAtStep = -1;
std::size_t bytesToWrite = 0;
long bytesWritten = 0;
int reachedPipe = -1;

[[noreturn]] void ReportAndWait() {
    const char reached = 'r';
    (void)!::write(reachedPipe, &reached, 1);
    for (;;) {
        ::pause();
    }
}

// One byte per call, so that every length of the temporary file is a step.
ssize_t WriteByteByByte(int fd, const void* data, size_t size) {
    if (bytesWritten == stopAtStep) {
        ReportAndWait();
    }
    const ssize_t wrote = ::write(fd, data, size == 0 ? 0 : 1);
    if (wrote > 0) {
        bytesWritten += wrote;
    }
    return wrote;
}

int SyncThenMaybeWait(int fd) {
    if (stopAtStep == static_cast<long>(bytesToWrite)) {
        ReportAndWait();
    }
    const int result = ::fsync(fd);
    if (stopAtStep == static_cast<long>(bytesToWrite) + 1) {
        ReportAndWait();
    }
    return result;
}

class InterruptedSave : public ::testing::Test {
protected:
    testing::ScratchDirectory dir;
    const std::string target = dir.File("woofer.spk");
    const std::string oldBytes = Joined(ValidLines());
    const std::string newBytes = Serialise(NewRecord()).bytes;

    // Checks that the directory holds the target, complete as one of the two files,
    // and at most one temporary whose content is the start of the file being written;
    // removes the temporary. Returns the target's bytes.
    std::string CheckAndTidy(const std::string& when, const std::string& writing) {
        std::string held;
        int temporaries = 0;
        for (const std::string& entry : dir.Entries()) {
            const std::string path = dir.File(entry);
            if (entry == "woofer.spk") {
                held = ReadBytes(path);
            } else if (IsTemporaryOf(entry, "woofer.spk")) {
                ++temporaries;
                const std::string part = ReadBytes(path);
                EXPECT_EQ(writing.compare(0, part.size(), part), 0)
                    << when << ": the temporary file is not the start of the file being saved";
                fs::remove(path);
            } else {
                ADD_FAILURE() << when << ": unexpected entry " << entry;
            }
        }
        EXPECT_LE(temporaries, 1) << when;
        EXPECT_TRUE(held == oldBytes || held == newBytes)
            << when << ": the target holds " << held.size() << " bytes that are neither file";
        return held;
    }
};

TEST_F(InterruptedSave, KilledAtEveryStepLeavesTheOldFileWhole) {
    ASSERT_NE(oldBytes.size(), newBytes.size());
    const long lastStep = static_cast<long>(newBytes.size()) + 1;
    for (long step = 0; step <= lastStep; ++step) {
        WriteBytes(target, oldBytes);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            reachedPipe = pipeEnds[1];
            stopAtStep = step;
            bytesToWrite = newBytes.size();
            FileSystemCalls calls;
            calls.writeCall = &WriteByteByByte;
            calls.fsyncCall = &SyncThenMaybeWait;
            (void)WriteSpeakerFile(target, NewRecord(), calls);
            ::_exit(0);  // only when the step was never reached
        }
        ::close(pipeEnds[1]);
        char reached = 0;
        const ssize_t got = ::read(pipeEnds[0], &reached, 1);
        ::close(pipeEnds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the save never reached step " << step;
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string when = "killed at step " + std::to_string(step);
        // Before the rename the old file is the target, whole.
        EXPECT_EQ(CheckAndTidy(when, newBytes), oldBytes) << when;
        if (HasFailure()) {
            return;
        }
    }
    // Left alone, the same save replaces the file.
    ASSERT_EQ(WriteSpeakerFile(target, NewRecord()), std::nullopt);
    EXPECT_EQ(ReadBytes(target), newBytes);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"woofer.spk"});
}

TEST_F(InterruptedSave, KilledAtArbitraryMomentsLeavesOneFileWhole) {
    // Saves through the real system calls, killed after ever different delays spread
    // over the time one save takes here: some before the temporary exists, some while
    // it is written, synced or renamed, some after. The check does not depend on where
    // a kill lands; the spread only makes sure that every stretch is hit.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(WriteSpeakerFile(target, NewRecord()), std::nullopt);
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const long spread = std::max<long>(200, static_cast<long>(oneSave) * 3 / 2);
    const SpeakerFile oldRecord = Parse(oldBytes).file;
    WriteBytes(target, oldBytes);
    constexpr int Runs = 200;
    int kept = 0;
    int replaced = 0;
    for (int run = 0; run < Runs; ++run) {
        const std::string before = ReadBytes(target);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternate the two files, so that every save changes the target.
            const SpeakerFile& record = before == newBytes ? oldRecord : NewRecord();
            ::_exit(WriteSpeakerFile(target, record) ? 1 : 0);
        }
        ::usleep(static_cast<useconds_t>(spread * ((run * 37) % Runs) / Runs));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the save failed";
        const std::string held =
            CheckAndTidy("run " + std::to_string(run), before == newBytes ? oldBytes : newBytes);
        if (HasFailure()) {
            return;
        }
        (held == before ? kept : replaced) += 1;
    }
    std::printf(
        "%d killed saves (one save takes %ld us): %d kept the file they found, %d left "
        "the new one\n",
        Runs, static_cast<long>(oneSave), kept, replaced);
}

// ---- another program holds the file

TEST(FileHeldByAnotherProcess, ReadsAndSavesWhileItHoldsAndLocksTheFile) {
    testing::ScratchDirectory dir;
    const std::string path = dir.File("held.spk");
    const std::string oldBytes = Joined(ValidLines());
    WriteBytes(path, oldBytes);

    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The other program: opens the file for writing, locks it every way there is,
        // and keeps it until told to let go; then says whether its file is still whole.
        const int fd = vantor::testing::HoldLockedUntilReleased(path.c_str(), ready[1], release[0]);
        if (fd < 0) {
            ::_exit(2);
        }
        std::string seen(oldBytes.size() + 1, '\0');
        const ssize_t got = ::pread(fd, seen.data(), seen.size(), 0);
        seen.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        ::_exit(seen == oldBytes ? 0 : 3);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the holding process could not lock the file";

    // Locks on this system are advice between programs that ask for them; the program
    // reads the file and replaces it by rename, which neither waits for nor breaks them.
    const ReadResult read = ReadSpeakerFile(path);
    EXPECT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(PreviewSpeakerFile(path).status, ReadStatus::Loaded);
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);
    EXPECT_EQ(ReadBytes(path), Serialise(NewRecord()).bytes);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"held.spk"});

    (void)!::write(release[1], &signal, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ::close(ready[0]);
    ::close(release[1]);
    ASSERT_TRUE(WIFEXITED(status));
    // The other program still has the old file, whole, under its open descriptor.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---- what a path can name

enum class Odd { LinkLoop, Pipe, NullDevice, ZeroDevice, Directory };

struct OddPath {
    const char* name;
    Odd odd;
    int number;  // the read error
};

void PrintTo(const OddPath& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class OddPathRead : public ::testing::TestWithParam<OddPath> {};

TEST_P(OddPathRead, IsRefusedAtOnceWithoutWaiting) {
    const OddPath& row = GetParam();
    testing::ScratchDirectory dir;
    std::string path = dir.File("odd.spk");
    switch (row.odd) {
        case Odd::LinkLoop:
            fs::create_symlink(dir.File("other.spk"), path);
            fs::create_symlink(path, dir.File("other.spk"));
            break;
        case Odd::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Odd::NullDevice:
            path = "/dev/null";
            break;
        case Odd::ZeroDevice:
            path = "/dev/zero";
            break;
        case Odd::Directory:
            fs::create_directory(path);
            break;
    }
    // In a child, so that a reader that waits forever on a pipe with no writer fails
    // this test instead of holding up the whole run; the alarm is only that guard.
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);
        const ReadResult read = ReadSpeakerFile(path);
        const PreviewResult preview = PreviewSpeakerFile(path);
        const int numbers[4] = {static_cast<int>(read.status), read.error.number,
                                static_cast<int>(preview.status), preview.error.number};
        (void)!::write(results[1], numbers, sizeof numbers);
        ::_exit(0);
    }
    ::close(results[1]);
    int numbers[4] = {-1, -1, -1, -1};
    const ssize_t got = ::read(results[0], numbers, sizeof numbers);
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader was still waiting when the guard went off";
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof numbers));
    EXPECT_EQ(numbers[0], static_cast<int>(ReadStatus::Failed));
    EXPECT_EQ(numbers[1], row.number);
    EXPECT_EQ(numbers[2], static_cast<int>(ReadStatus::Failed));
    EXPECT_EQ(numbers[3], row.number);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddPathRead,
    ::testing::Values(OddPath{"LinkLoop", Odd::LinkLoop, PathFileAccessError},
                      OddPath{"PipeWithoutWriter", Odd::Pipe, PathFileAccessError},
                      OddPath{"NullDevice", Odd::NullDevice, PathFileAccessError},
                      OddPath{"ZeroDevice", Odd::ZeroDevice, PathFileAccessError},
                      OddPath{"Directory", Odd::Directory, PathFileAccessError}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OddPathWrite, ALinkLoopIsReplacedByTheSavedFile) {
    // Saving under the name of a link that leads round in a circle: nothing was ever
    // stored there, and the name then holds the saved file.
    testing::ScratchDirectory dir;
    const std::string path = dir.File("loop.spk");
    fs::create_symlink(dir.File("round.spk"), path);
    fs::create_symlink(path, dir.File("round.spk"));
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadBytes(path), Serialise(NewRecord()).bytes);
}

TEST(OddPathWrite, APipeOrADeviceIsNeverReplaced) {
    testing::ScratchDirectory dir;
    const std::string pipe = dir.File("pipe.spk");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(WriteSpeakerFile(pipe, NewRecord()).has_value());
    EXPECT_TRUE(fs::is_fifo(pipe));
    const auto error = WriteSpeakerFile("/dev/null", NewRecord());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, PathFileAccessError);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe.spk"});
}

// ---- names

struct AwkwardName {
    const char* name;
    const char* file;
};

void PrintTo(const AwkwardName& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class NameOnDisk : public ::testing::TestWithParam<AwkwardName> {};

TEST_P(NameOnDisk, SavesReadsAndPreviewsUnderThatName) {
    const std::string file = GetParam().file;
    testing::ScratchDirectory dir;
    const std::string directory = dir.File("in " + file);
    fs::create_directory(directory);
    const std::string path = directory + "/" + file;
    ASSERT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);
    ASSERT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);  // and over itself
    const ReadResult read = ReadSpeakerFile(path);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file, Parse(Serialise(NewRecord()).bytes).file);
    EXPECT_EQ(read.file.model, NewRecord().model);
    EXPECT_EQ(PreviewSpeakerFile(path).model, NewRecord().model);
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(directory)) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{file});
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameOnDisk,
    ::testing::Values(AwkwardName{"Blanks", "my big box.spk"},
                      AwkwardName{"LeadingBlank", " leading blank.spk"},
                      AwkwardName{"Quotes", "it's \"quoted\".spk"},
                      AwkwardName{"ShellCharacters", "back\\slash `tick` $HOME; a&b.spk"},
                      AwkwardName{"LettersBeyondAscii", "Gr\u00f6\u00dfe \u00fcber \u03a9.spk"},
                      AwkwardName{"Cjk", "\u65e5\u672c\u8a9e.spk"},
                      AwkwardName{"LeadingDash", "-starts-with-dash.spk"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantor::files
