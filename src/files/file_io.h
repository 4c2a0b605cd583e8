// Reading and writing speaker files on disk. Reading parses the whole file before
// anything is handed back; writing goes through a temporary file in the target's
// directory that is flushed to disk and renamed over the target, so a failed save
// leaves the old file as it was.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "files/speaker_file.h"

namespace vantor::files {

// The two system calls of a save that can fail once the temporary file exists; tests
// replace them to produce a full disk or a failing device.
struct FileSystemCalls {
    ssize_t (*writeCall)(int fd, const void* data, size_t size) = &::write;
    int (*fsyncCall)(int fd) = &::fsync;
};

// The temporary file of a save: the prefix and the number of random letters after it,
// in the target's directory (".vantor-" and six letters).
inline constexpr std::string_view TemporaryPrefix = ".vantor-";
inline constexpr std::size_t TemporaryLetters = 6;

// The loader's reader: opens the file, tests the header and parses all 37 lines.
// Errors: 53 no such file, 76 no such directory, 70 permission denied, 75 not a regular
// file (a directory, a pipe, a device), 57 a failing read, 62 fewer than 37 lines.
ReadResult ReadSpeakerFile(const std::string& path);

// The file dialog's reader: lines 1 to 4 only.
PreviewResult PreviewSpeakerFile(const std::string& path);

// Writes the record to path, replacing any old file only once the new one is complete
// on disk. Returns the error when nothing was saved; the old file is then untouched
// and no temporary file is left behind. A path that names a symbolic link replaces
// the file the link points to; an old file that the user may not write is refused
// (70) even when its directory would allow replacing it. A name longer than the file
// system takes gives error 75 with the reason, "File name too long", as its message.
// Nothing is ever deleted before the new file is in place, so callers must not delete
// the old file first.
std::optional<FileError> WriteSpeakerFile(const std::string& path, const SpeakerFile& file,
                                          const FileSystemCalls& calls = {});

// The same for any bytes (the exports): the new file replaces the old one at path only
// once it is complete on disk, with the same rules and errors as WriteSpeakerFile.
std::optional<FileError> WriteBytesAtomically(const std::string& path, std::string_view bytes,
                                              const FileSystemCalls& calls = {});

// The error for a failed system call on path (errno value).
FileError ErrorFromErrno(int errorNumber, const std::string& path);

}  // namespace vantor::files
