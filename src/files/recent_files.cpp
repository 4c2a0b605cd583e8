/*
 * Turns the list of recent paths into a small text file and back. RecentFilesPath picks the file's
 * place; an empty result passes through the rest, since reading it gives no paths and writing it
 * gives an error. The two list functions work on copies and touch no disk, so a change lasts only
 * once the caller hands the result to WriteRecentFiles.
 */
#include "files/recent_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "files/file_io.h"

namespace vantor::files {

namespace {

bool StandsOnOneLine(const std::string& path) {
    return !path.empty() && path.find_first_of("\r\n") == std::string::npos;
}

// The list file is read whole; one far larger than eight paths can be is no list.
constexpr std::uintmax_t ListLimit = std::uintmax_t{64} * 1024;

}  // namespace

std::string RecentFilesPath(const char* xdgStateHome, const char* home) {
    // An empty value fails here too, its first character being the terminator, and falls through
    // to home.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        return std::string(xdgStateHome) + "/vantor/recent";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/vantor/recent";
    }
    return {};
}

std::vector<std::string> ReadRecentFiles(const std::string& listPath) {
    std::vector<std::string> list;
    std::error_code ec;
    // file_size gives the largest uintmax_t when it fails, so a failure ends here as well as an
    // oversized file.
    if (listPath.empty() || !std::filesystem::is_regular_file(listPath, ec) ||
        std::filesystem::file_size(listPath, ec) > ListLimit || ec) {
        return list;
    }
    std::ifstream in(listPath, std::ios::binary);
    std::string line;
    while (list.size() < RecentFilesKept && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();  // a list edited with CR LF line ends
        }
        // Skipped lines do not count towards the limit; of two equal paths the upper, later used
        // one stays.
        if (StandsOnOneLine(line) && std::find(list.begin(), list.end(), line) == list.end()) {
            list.push_back(line);
        }
    }
    return list;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
    if (!StandsOnOneLine(path)) {
        return list;
    }
    // Removing first lets a listed path move to the front of a full list without loss: 8, 7, then
    // 8 again.
    list = WithoutRecentFile(std::move(list), path);
    list.insert(list.begin(), path);
    if (list.size() > RecentFilesKept) {
        list.resize(RecentFilesKept);
    }
    return list;
}

std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

std::optional<FileError> WriteRecentFiles(const std::string& listPath,
                                          const std::vector<std::string>& list) {
    if (listPath.empty()) {
        return ErrorNumbered(PathNotFound);
    }
    // The folders on the way, each made for the user alone (as the state folder is meant
    // to be); folders that are there already keep their permissions.
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    std::filesystem::path made;
    // For "/home/a/x" this tries "/", "/home", then "/home/a"; EEXIST is the normal answer for
    // those already there.
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return ErrorFromErrno(errno, made.string());
        }
    }
    std::string bytes;
    for (const std::string& path : list) {
        if (StandsOnOneLine(path)) {
            bytes += path;
            bytes += '\n';
        }
    }
    return WriteBytesAtomically(listPath, bytes);
}

}  // namespace vantor::files
