// Helpers of the speaker-file tests: a scratch directory, whole-file reads and writes,
// and the lines of a valid file to vary.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "files/speaker_file.h"

namespace vantor::files {

// Readable failure output for the records.
void PrintTo(const SpeakerFile& file, std::ostream* out);
void PrintTo(const FileError& error, std::ostream* out);

}  // namespace vantor::files

namespace vantor::testing {

// Names the rows of a case table after their `name` member.
template <class Row>
void PrintRow(const Row& row, std::ostream* out) {
    *out << row.name;
}

// A fresh directory under the system's temporary directory, removed with its contents
// at the end of the test. Others may enter it (mode 0755), so a test that drops its
// privileges can still reach the files inside.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of the entries of the directory, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The 37 lines of a valid speaker file, without line ends.
std::vector<std::string> ValidLines();
// Lines joined with `lineEnd` after each of them.
std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n");

}  // namespace vantor::testing
