// The speaker files last opened or saved, for the File menu's Recent Files. The list is
// a file of its own holding their paths, one a line, the latest first, and nothing else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/speaker_file.h"

namespace vantor::files {

// How many files the list keeps.
inline constexpr std::size_t RecentFilesKept = 8;

// The list's file: "vantor/recent" in the folder XDG_STATE_HOME names, or in
// HOME/.local/state when that is not set (or not an absolute path); empty when neither
// gives a folder. The two values are the environment's (nullptr when not set).
std::string RecentFilesPath(const char* xdgStateHome, const char* home);

// The paths the list holds, latest first: at most RecentFilesKept, no empty line, no
// path twice. A list file that is missing or cannot be read gives no paths.
std::vector<std::string> ReadRecentFiles(const std::string& listPath);

// `list` with `path` first and no other copy of it, cut to RecentFilesKept. A path that
// cannot stand on a line of its own (holding a line break) or is empty changes nothing.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
// `list` without `path`.
std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path);

// Writes the list (creating its folders, for the user alone), replacing the old
// one only with the complete new one.
std::optional<FileError> WriteRecentFiles(const std::string& listPath,
                                          const std::vector<std::string>& list);

}  // namespace vantor::files
