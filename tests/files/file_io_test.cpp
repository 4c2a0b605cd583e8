#include "files/file_io.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace vantor::files {
namespace {

namespace fs = std::filesystem;
using testing::Joined;
using testing::ReadBytes;
using testing::ValidLines;
using testing::WriteBytes;

constexpr int CannotDropPrivileges = 255;

// Runs `work` in a child process as the unprivileged user "nobody" when the tests run
// as root (root may write anywhere), as the current user otherwise. Returns the
// child's exit code, or CannotDropPrivileges.
int RunUnprivileged(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const gid_t nobodyGroup = 65534;
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 ||
                ::setuid(nobody) != 0) {
                ::_exit(CannotDropPrivileges);
            }
        }
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return CannotDropPrivileges;
    }
    return WEXITSTATUS(status);
}

SpeakerFile NewRecord() {
    SpeakerFile file;
    file.model = "New model";
    file.Box(1).vbText = "40.00";
    return file;
}

// Write calls that fail the way a full disk or a broken device does.
int writesBeforeFailure = 0;
ssize_t FillUpDisk(int fd, const void* data, size_t size) {
    if (writesBeforeFailure-- > 0) {
        // Part of the data goes out, then the disk is full.
        return ::write(fd, data, size < 10 ? size : 10);
    }
    errno = ENOSPC;
    return -1;
}
ssize_t TakeNothing(int, const void*, size_t) {
    return 0;
}
int interruptions = 0;
ssize_t InterruptedAndShort(int fd, const void* data, size_t size) {
    if (interruptions-- > 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, size < 7 ? size : 7);
}
int FailSync(int) {
    errno = EIO;
    return -1;
}

class SpeakerFileOnDisk : public ::testing::Test {
protected:
    testing::ScratchDirectory dir;
    const std::string oldBytes = Joined(ValidLines());
};

TEST_F(SpeakerFileOnDisk, WriteCreatesTheExactFileAndNoTemporaryStaysBehind) {
    const mode_t oldMask = ::umask(022);
    const std::string path = dir.File("woofer.spk");
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);
    ::umask(oldMask);
    EXPECT_EQ(ReadBytes(path), Serialise(NewRecord()).bytes);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"woofer.spk"});
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
}

TEST_F(SpeakerFileOnDisk, WriteReplacesTheOldFileAndKeepsItsPermissions) {
    const std::string path = dir.File("woofer.spk");
    WriteBytes(path, oldBytes);
    fs::permissions(path, fs::perms(0600));
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord()), std::nullopt);
    EXPECT_EQ(ReadBytes(path), Serialise(NewRecord()).bytes);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"woofer.spk"});
}

TEST_F(SpeakerFileOnDisk, WriteThroughALinkReplacesTheLinkedFile) {
    const std::string real = dir.File("real.spk");
    const std::string link = dir.File("link.spk");
    WriteBytes(real, oldBytes);
    fs::create_symlink(real, link);
    EXPECT_EQ(WriteSpeakerFile(link, NewRecord()), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), Serialise(NewRecord()).bytes);
}

TEST_F(SpeakerFileOnDisk, WriteResumesAfterInterruptionsAndShortWrites) {
    interruptions = 3;
    const std::string path = dir.File("woofer.spk");
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord(), {&InterruptedAndShort, &::fsync}), std::nullopt);
    EXPECT_EQ(ReadBytes(path), Serialise(NewRecord()).bytes);
}

// The names of the directory's entries while a save is writing (its temporary file).
std::vector<std::string> entriesWhileWriting;
std::string directoryBeingWritten;
ssize_t NoteEntriesAndWrite(int fd, const void* data, size_t size) {
    entriesWhileWriting.clear();
    for (const auto& entry : fs::directory_iterator(directoryBeingWritten)) {
        entriesWhileWriting.push_back(entry.path().filename().string());
    }
    return ::write(fd, data, size);
}

struct NameLength {
    const char* name;
    std::string fileName;
    std::optional<FileError> error;
};

void PrintTo(const NameLength& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileNameLength : public SpeakerFileOnDisk,
                              public ::testing::WithParamInterface<NameLength> {};

// Any name the file system takes can be saved, speaker files and exports alike: the
// temporary file is short whatever the target is called. A name it refuses says why.
TEST_P(SpeakerFileNameLength, SavesEveryNameTheFileSystemTakes) {
    const NameLength& row = GetParam();
    const std::string path = dir.File(row.fileName);
    directoryBeingWritten = dir.Path().string();
    entriesWhileWriting.clear();
    EXPECT_EQ(WriteSpeakerFile(path, NewRecord(), {&NoteEntriesAndWrite, &::fsync}), row.error);
    EXPECT_EQ(WriteBytesAtomically(path, "10 80\r\n", {&NoteEntriesAndWrite, &::fsync}), row.error);
    if (row.error) {
        EXPECT_TRUE(dir.Entries().empty());
        return;
    }
    EXPECT_EQ(ReadBytes(path), "10 80\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{row.fileName});
    ASSERT_EQ(entriesWhileWriting.size(), 2u);
    const std::string& temporary =
        entriesWhileWriting[0] == row.fileName ? entriesWhileWriting[1] : entriesWhileWriting[0];
    EXPECT_EQ(temporary.rfind(".vantor-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), 14u) << temporary;
}

// A name of `bytes` bytes ending in ".spk", of "é" (two bytes each) when `wide`.
std::string NameOf(std::size_t bytes, bool wide = false) {
    std::string name;
    const std::size_t stem = bytes - 4;
    if (wide) {
        for (std::size_t k = 0; k < stem / 2; ++k) {
            name += "\xc3\xa9";
        }
        if (stem % 2 != 0) {
            name += "a";
        }
    } else {
        name.assign(stem, 'w');
    }
    return name + ".spk";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileNameLength,
    ::testing::Values(NameLength{"Short", "woofer.spk", std::nullopt},
                      NameLength{"Bytes240", NameOf(240), std::nullopt},
                      NameLength{"Bytes250", NameOf(250), std::nullopt},
                      NameLength{"Bytes255", NameOf(255), std::nullopt},
                      NameLength{"Bytes255TwoByteCharacters", NameOf(255, true), std::nullopt},
                      NameLength{"Bytes256Refused", NameOf(256),
                                 FileError{PathFileAccessError, "File name too long"}}),
    [](const auto& row) { return std::string(row.param.name); });

enum class FailureSetup {
    MissingDirectory,
    TargetIsDirectory,
    DirectoryNotWritable,
    FileWriteProtected,
    DiskFull,
    DiskFullAtOnce,
    DeviceTakesNothing,
    SyncFails,
    UnstorableText
};

struct WriteFailure {
    const char* name;
    FailureSetup setup;
    int number;
};

void PrintTo(const WriteFailure& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileWriteFailure : public SpeakerFileOnDisk,
                                public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(SpeakerFileWriteFailure, GivesItsErrorAndLeavesTheOldFileAlone) {
    const WriteFailure& w = GetParam();
    std::string path = dir.File("woofer.spk");
    FileSystemCalls calls;
    SpeakerFile record = NewRecord();
    bool hasOldFile = true;
    std::optional<FileError> error;
    switch (w.setup) {
        case FailureSetup::MissingDirectory:
            path = dir.File("no such directory/woofer.spk");
            hasOldFile = false;
            break;
        case FailureSetup::TargetIsDirectory:
            fs::create_directory(path);
            hasOldFile = false;
            break;
        case FailureSetup::DirectoryNotWritable:
        case FailureSetup::FileWriteProtected:
            break;
        case FailureSetup::DiskFull:
            writesBeforeFailure = 2;
            calls.writeCall = &FillUpDisk;
            break;
        case FailureSetup::DiskFullAtOnce:
            writesBeforeFailure = 0;
            calls.writeCall = &FillUpDisk;
            break;
        case FailureSetup::DeviceTakesNothing:
            calls.writeCall = &TakeNothing;
            break;
        case FailureSetup::SyncFails:
            calls.fsyncCall = &FailSync;
            break;
        case FailureSetup::UnstorableText:
            record.description = "\u2713 checked";
            break;
    }
    if (hasOldFile) {
        WriteBytes(path, oldBytes);
    }
    const std::vector<std::string> before = dir.Entries();

    if (w.setup == FailureSetup::DirectoryNotWritable ||
        w.setup == FailureSetup::FileWriteProtected) {
        // Either the directory may not be written, or only the directory may be.
        const bool directoryOnly = w.setup == FailureSetup::FileWriteProtected;
        fs::permissions(dir.Path(), fs::perms(directoryOnly ? 0777 : 0555));
        fs::permissions(path, fs::perms(directoryOnly ? 0444 : 0644));
        const int number = RunUnprivileged([&] {
            const auto childError = WriteSpeakerFile(path, record);
            return childError ? childError->number : 0;
        });
        fs::permissions(dir.Path(), fs::perms(0755));
        if (number == CannotDropPrivileges) {
            GTEST_SKIP() << "cannot switch to the user nobody to test missing write "
                            "permission";
        }
        error = ErrorNumbered(number);
    } else {
        error = WriteSpeakerFile(path, record, calls);
    }

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, w.number) << error->message;
    EXPECT_FALSE(error->message.empty());
    EXPECT_EQ(dir.Entries(), before);  // no temporary file left, nothing else created
    if (hasOldFile) {
        EXPECT_EQ(ReadBytes(path), oldBytes);
    }
    if (w.setup == FailureSetup::TargetIsDirectory) {
        EXPECT_TRUE(fs::is_directory(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileWriteFailure,
    ::testing::Values(
        WriteFailure{"MissingDirectory", FailureSetup::MissingDirectory, PathNotFound},
        WriteFailure{"TargetIsDirectory", FailureSetup::TargetIsDirectory, PathFileAccessError},
        WriteFailure{"DirectoryNotWritable", FailureSetup::DirectoryNotWritable, PermissionDenied},
        WriteFailure{"FileWriteProtected", FailureSetup::FileWriteProtected, PermissionDenied},
        WriteFailure{"DiskFull", FailureSetup::DiskFull, DiskFull},
        WriteFailure{"DiskFullAtOnce", FailureSetup::DiskFullAtOnce, DiskFull},
        WriteFailure{"DeviceTakesNothing", FailureSetup::DeviceTakesNothing, DiskFull},
        WriteFailure{"SyncFails", FailureSetup::SyncFails, DeviceIoError},
        WriteFailure{"UnstorableText", FailureSetup::UnstorableText, Unnumbered}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SpeakerFileOnDisk, ReadLoadsAValidFile) {
    const std::string path = dir.File("woofer.spk");
    WriteBytes(path, oldBytes);
    const ReadResult read = ReadSpeakerFile(path);
    ASSERT_EQ(read.status, ReadStatus::Loaded);
    EXPECT_EQ(read.file, Parse(oldBytes).file);
    const PreviewResult preview = PreviewSpeakerFile(path);
    ASSERT_EQ(preview.status, ReadStatus::Loaded);
    EXPECT_EQ(preview.model, "SW-12");
}

TEST_F(SpeakerFileOnDisk, ReadOfALongFileStopsAfterLine37) {
    const std::string path = dir.File("long.spk");
    WriteBytes(path, oldBytes + std::string(300000, 'x'));
    EXPECT_EQ(ReadSpeakerFile(path).file, Parse(oldBytes).file);
}

enum class ReadSetup { Missing, MissingDirectory, UnderAFile, Directory, Short, Rejected };

struct ReadFailure {
    const char* name;
    ReadSetup setup;
    ReadStatus status;
    int number;
};

void PrintTo(const ReadFailure& row, std::ostream* out) {
    testing::PrintRow(row, out);
}

class SpeakerFileReadFailure : public SpeakerFileOnDisk,
                               public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(SpeakerFileReadFailure, ReportsWithoutARecord) {
    const ReadFailure& r = GetParam();
    std::string path = dir.File("woofer.spk");
    switch (r.setup) {
        case ReadSetup::Missing:
            break;
        case ReadSetup::MissingDirectory:
            path = dir.File("gone/woofer.spk");
            break;
        case ReadSetup::UnderAFile:
            WriteBytes(path, oldBytes);
            path += "/inner.spk";
            break;
        case ReadSetup::Directory:
            fs::create_directory(path);
            break;
        case ReadSetup::Short:
            WriteBytes(path, oldBytes.substr(0, oldBytes.size() / 2));
            break;
        case ReadSetup::Rejected:
            WriteBytes(path, "vantor 2.0\r\n");
            break;
    }
    const ReadResult read = ReadSpeakerFile(path);
    EXPECT_EQ(read.status, r.status);
    if (r.status == ReadStatus::Failed) {
        EXPECT_EQ(read.error, ErrorNumbered(r.number));
    }
    EXPECT_EQ(read.file, SpeakerFile{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeakerFileReadFailure,
    ::testing::Values(
        ReadFailure{"Missing", ReadSetup::Missing, ReadStatus::Failed, FileNotFound},
        ReadFailure{"MissingDirectory", ReadSetup::MissingDirectory, ReadStatus::Failed,
                    PathNotFound},
        ReadFailure{"UnderAFile", ReadSetup::UnderAFile, ReadStatus::Failed, PathNotFound},
        ReadFailure{"Directory", ReadSetup::Directory, ReadStatus::Failed, PathFileAccessError},
        ReadFailure{"Short", ReadSetup::Short, ReadStatus::Failed, InputPastEndOfFile},
        ReadFailure{"Rejected", ReadSetup::Rejected, ReadStatus::Rejected, Unnumbered}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SpeakerFileOnDisk, ReadWithoutPermissionIsRefused) {
    const std::string path = dir.File("private.spk");
    WriteBytes(path, oldBytes);
    fs::permissions(path, fs::perms::none);
    const int number = RunUnprivileged([&] { return ReadSpeakerFile(path).error.number; });
    if (number == CannotDropPrivileges) {
        GTEST_SKIP() << "cannot switch to the user nobody to test a file without read permission";
    }
    EXPECT_EQ(number, PermissionDenied);
}

}  // namespace
}  // namespace vantor::files
