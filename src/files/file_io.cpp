#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vantor::files {

namespace {

// The most a reader takes in before its lines are complete; a file whose first 37
// lines are longer than this is not a speaker file and is refused as out of memory.
constexpr std::size_t ReadLimit = std::size_t{64} * 1024 * 1024;
constexpr std::size_t ReadChunk = std::size_t{64} * 1024;

// Counts complete lines as bytes arrive, with CR LF, LF and CR as line ends.
class LineCounter {
public:
    void Feed(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == '\r';
            if (c == '\r' || c == '\n') {
                ++count_;
            }
        }
    }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_ = 0;
    bool afterCr_ = false;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return fd_; }
    // Closes now and reports the result.
    int Close() {
        if (fd_ < 0) {
            return 0;
        }
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

struct RawRead {
    std::string bytes;
    std::optional<FileError> error;
};

// Reads from the start of the file until `lines` complete lines are in, or to its end.
RawRead ReadLines(const std::string& path, std::size_t lines) {
    RawRead out;
    // Without waiting: opening a pipe that nobody writes would otherwise never return.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        out.error = ErrorFromErrno(errno, path);
        return out;
    }
    // Only a regular file can be a speaker file; a pipe or a device would keep a read
    // waiting or running for ever.
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        out.error = ErrorFromErrno(errno, path);
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        out.error = ErrorFromErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path);
        return out;
    }
    LineCounter counter;
    std::string chunk(ReadChunk, '\0');
    while (counter.Count() < lines) {
        const ssize_t got = ::read(fd.Get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            out.error = ErrorFromErrno(errno, path);
            return out;
        }
        if (got == 0) {
            break;
        }
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
        counter.Feed(piece);
        out.bytes += piece;
        if (out.bytes.size() > ReadLimit) {
            out.error = ErrorNumbered(OutOfMemory);
            return out;
        }
    }
    return out;
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// A name for the temporary file next to the target that no other file has. It is short
// and the same length whatever the target is called, so that any name the file system
// takes for the target can be saved through it.
std::string TemporaryName(const std::filesystem::path& target, unsigned attempt) {
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix = ticks ^ (static_cast<unsigned long long>(::getpid()) << 32) ^
                             (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = std::string(TemporaryPrefix);
    for (std::size_t k = 0; k < TemporaryLetters; ++k) {
        name.push_back(Letters[mix % 36]);
        mix /= 36;
    }
    std::filesystem::path temporary = target;
    temporary.replace_filename(name);
    return temporary.string();
}

// Writes everything, resuming after short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes, const FileSystemCalls& calls) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = calls.writeCall(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (wrote == 0) {
            // A device that takes nothing and reports no error is full.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Follows a symbolic link so that saving through it replaces the linked file.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own buffer
            return resolved;
        }
    }
    return path;
}

}  // namespace

FileError ErrorFromErrno(int errorNumber, const std::string& path) {
    switch (errorNumber) {
        case ENOENT: {
            std::filesystem::path parent = std::filesystem::path(path).parent_path();
            if (parent.empty()) {
                parent = ".";
            }
            return ErrorNumbered(IsDirectory(parent) ? FileNotFound : PathNotFound);
        }
        case ENOTDIR:
            return ErrorNumbered(PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorNumbered(PermissionDenied);
        case ENAMETOOLONG:
            // The name itself is refused: the file system's reason says what to change.
            return {PathFileAccessError, "File name too long"};
        case EISDIR:
        case ELOOP:
        case EINVAL:
        case EEXIST:
        case EBUSY:
        case ETXTBSY:
        case EXDEV:
            return ErrorNumbered(PathFileAccessError);
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ErrorNumbered(DiskFull);
        case ENOMEM:
            return ErrorNumbered(OutOfMemory);
        default:
            return ErrorNumbered(DeviceIoError);
    }
}

ReadResult ReadSpeakerFile(const std::string& path) {
    RawRead raw = ReadLines(path, SpeakerFileLines);
    if (raw.error) {
        ReadResult failed;
        failed.error = *raw.error;
        return failed;
    }
    return Parse(raw.bytes);
}

PreviewResult PreviewSpeakerFile(const std::string& path) {
    RawRead raw = ReadLines(path, PreviewLines);
    if (raw.error) {
        PreviewResult failed;
        failed.error = *raw.error;
        return failed;
    }
    return ParsePreview(raw.bytes);
}

std::optional<FileError> WriteSpeakerFile(const std::string& path, const SpeakerFile& file,
                                          const FileSystemCalls& calls) {
    const SerialiseResult serialised = Serialise(file);
    if (!serialised.ok) {
        return serialised.error;
    }
    return WriteBytesAtomically(path, serialised.bytes, calls);
}

std::optional<FileError> WriteBytesAtomically(const std::string& path, std::string_view bytes,
                                              const FileSystemCalls& calls) {
    if (path.empty()) {
        return ErrorNumbered(PathFileAccessError);
    }
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool oldExists = ::stat(target.c_str(), &old) == 0;
    if (oldExists && !S_ISREG(old.st_mode)) {
        // A directory or a device is never replaced by a file.
        return ErrorNumbered(PathFileAccessError);
    }
    if (oldExists && ::access(target.c_str(), W_OK) != 0) {
        // The rename could replace a file that the user may not write; a write-protected
        // file stays protected.
        return ErrorFromErrno(errno, target);
    }

    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) {
            return ErrorFromErrno(errno, temporary);
        }
    }
    if (fd < 0) {
        return ErrorNumbered(PathFileAccessError);
    }
    FileDescriptor out(fd);
    auto fail = [&](int errorNumber) {
        out.Close();
        ::unlink(temporary.c_str());
        return ErrorFromErrno(errorNumber, temporary);
    };

    if (oldExists) {
        // The new file keeps the old one's permissions (and owner, where allowed).
        // Failing to copy them is no reason to refuse the save.
        if (::fchmod(out.Get(), old.st_mode & 07777) != 0) {
            errno = 0;
        }
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(out.Get(), old.st_uid, old.st_gid) != 0) {
            errno = 0;
        }
    }
    if (!WriteAll(out.Get(), bytes, calls)) {
        return fail(errno);
    }
    if (calls.fsyncCall(out.Get()) != 0) {
        return fail(errno);
    }
    if (out.Close() != 0) {
        const int closeError = errno;
        ::unlink(temporary.c_str());
        return ErrorFromErrno(closeError, temporary);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return ErrorFromErrno(renameError, target);
    }
    // Make the rename itself durable; a directory that cannot be synced is no error.
    std::filesystem::path directory = std::filesystem::path(target).parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

}  // namespace vantor::files
