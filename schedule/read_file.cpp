#include "read_file.h"

#include "failure.h"
#include "file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace schedule {
namespace {

[[noreturn]] void ThrowCannotRead(const std::filesystem::path &file, int error) {
    if (error == ENOENT || error == ENOTDIR)
        throw Failure{.kind = FailureKind::FileNotFound, .file = file};
    throw Failure{.kind = FailureKind::CannotRead, .file = file, .systemError = error};
}

// Opens without blocking (a pipe would wait for a writer) and checks that the file, after any
// links, is a regular one. Gives the open file and its size.
FileDescriptor OpenRegularFile(const std::filesystem::path &file, std::size_t &size) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status;
    if (!fd.valid()) {
        const int error = errno;
        // A socket cannot be opened at all; it is still no regular file.
        if (error != ENOENT && ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            throw Failure{.kind = FailureKind::NotRegularFile, .file = file};
        ThrowCannotRead(file, error);
    }
    if (::fstat(fd.get(), &status) != 0)
        ThrowCannotRead(file, errno);
    if (!S_ISREG(status.st_mode))
        throw Failure{.kind = FailureKind::NotRegularFile, .file = file};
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

std::string ReadWholeFile(const std::filesystem::path &file, std::size_t limit) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(file, size);
    // Refused unread when its size says so. Reading one byte more than the limit catches a file
    // that grew since it was measured, or whose size the system does not report (/proc).
    const std::string bytes = size > limit ? std::string() : ReadUpTo(fd, file, limit + 1, size);
    if (size > limit || bytes.size() > limit)
        throw Failure{.kind = FailureKind::TooLarge, .file = file, .limit = limit};
    return bytes;
}

std::string ReadFileStart(const std::filesystem::path &file, std::size_t count) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(file, size);
    return ReadUpTo(fd, file, count, size);
}

} // namespace schedule
