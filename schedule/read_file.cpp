#include "read_file.h"

#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>

namespace schedule {
namespace {

constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

[[noreturn]] void ThrowCannotRead(const std::filesystem::path &file, int error) {
    if (error == ENOENT || error == ENOTDIR)
        throw Failure{.kind = FailureKind::FileNotFound, .file = file};
    throw Failure{.kind = FailureKind::CannotRead, .file = file, .systemError = error};
}

// The file, after any links, if it is a regular one; gives its size. Opened by its whole path
// where that fits the system's limit (the common case, and one call fewer), else by its name in its
// opened folder.
FileDescriptor OpenRegularFile(const std::filesystem::path &file, std::size_t &size) {
    FileDescriptor folder(-1);
    std::filesystem::path name = file;
    if (file.native().size() >= PATH_MAX) {
        folder =
            FileDescriptor(::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!folder.valid())
            ThrowCannotRead(file, errno);
        name = file.filename();
    }
    struct stat status;
    FileDescriptor fd =
        OpenRegularFileAt(folder.valid() ? folder.get() : AT_FDCWD, name.c_str(), true, status);
    if (!fd.valid() && errno == 0)
        throw Failure{.kind = FailureKind::NotRegularFile, .file = file};
    if (!fd.valid())
        ThrowCannotRead(file, errno);
    size = static_cast<std::size_t>(status.st_size);
    return fd;
}

// Up to `count` bytes from the current position.
std::string ReadUpTo(const FileDescriptor &fd, const std::filesystem::path &file, std::size_t count,
                     std::size_t expected) {
    std::string bytes;
    bytes.reserve(std::min(count, expected));
    char buffer[65536];
    while (bytes.size() < count) {
        const std::size_t wanted = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = ::read(fd.get(), buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowCannotRead(file, errno);
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace

FileDescriptor OpenRegularFileAt(int folder, const char *name, bool followLinks,
                                 struct stat &status) {
    // O_PATH looks the file up without opening it: what stands there is known first.
    const FileDescriptor found(
        ::openat(folder, name, O_PATH | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW)));
    if (!found.valid() || ::fstat(found.get(), &status) != 0)
        return FileDescriptor(-1);
    if (!S_ISREG(status.st_mode)) {
        errno = 0;
        return FileDescriptor(-1);
    }
    // Opened again through the descriptor, which stays on the file found even if another takes
    // its name meanwhile; where /proc is missing, by its name, and kept only if it is the same.
    const std::string self = "/proc/self/fd/" + std::to_string(found.get());
    FileDescriptor fd(::open(self.c_str(), ReadFlags));
    if (fd.valid() || errno != ENOENT)
        return fd;
    fd = FileDescriptor(::openat(folder, name, ReadFlags | (followLinks ? 0 : O_NOFOLLOW)));
    struct stat opened;
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0)
        return FileDescriptor(-1);
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        errno = EAGAIN; // changed while it was opened
        return FileDescriptor(-1);
    }
    return fd;
}

std::string ReadWholeFile(const std::filesystem::path &file, std::size_t limit) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(file, size);
    // Refused unread when its size says so. Reading one byte more than the limit catches a file
    // that grew since it was measured, or whose size the system does not report (/proc).
    if (size > limit)
        throw Failure{.kind = FailureKind::TooLarge, .file = file, .limit = limit};
    const std::string bytes = ReadUpTo(fd, file, limit + 1, size);
    if (bytes.size() > limit)
        throw Failure{.kind = FailureKind::TooLarge, .file = file, .limit = limit};
    return bytes;
}

std::string ReadFileStart(const std::filesystem::path &file, std::size_t count) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(file, size);
    return ReadUpTo(fd, file, count, size);
}

} // namespace schedule
