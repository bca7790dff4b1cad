#include "read_file.h"

#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>

namespace schedule {
namespace {

constexpr int ReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The regular file `found` looked up (O_PATH), opened for reading through that descriptor, which
// stays on the file found even if another takes its name meanwhile; where /proc is missing, by
// its name, and kept only if it is the same file.
FileDescriptor OpenForReading(int folder, const char *name, const FileDescriptor &found,
                              const struct stat &status) {
    const std::string self = "/proc/self/fd/" + std::to_string(found.get());
    FileDescriptor fd(::open(self.c_str(), ReadFlags));
    if (fd.valid() || errno != ENOENT)
        return fd;
    fd = FileDescriptor(::openat(folder, name, ReadFlags | O_NOFOLLOW));
    struct stat opened;
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0)
        return FileDescriptor(-1);
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        errno = EAGAIN; // changed while it was opened
        return FileDescriptor(-1);
    }
    return fd;
}

// The file `name` leads to, if it is a regular one, open for reading; gives its size.
FileDescriptor OpenRegularFile(const Folder &folder, std::string_view name, std::size_t &size) {
    FoundName found;
    try {
        found = FindInFolder(folder, name, FailureKind::CannotRead);
    } catch (Failure &failure) {
        // A missing folder, or a link of the user's that leads nowhere: there is no such file. A
        // loop of links stays what it is.
        const bool leadsNowhere = failure.systemError == ENOENT || failure.systemError == ENOTDIR;
        if (leadsNowhere && (failure.kind == FailureKind::BrokenLink ||
                             failure.kind == FailureKind::CannotRead)) {
            failure.kind = FailureKind::FileNotFound;
            failure.systemError = 0;
        }
        throw;
    }
    if (!found.file.valid())
        throw Failure{.kind = FailureKind::FileNotFound, .file = folder.Shown(name)};
    if (!S_ISREG(found.status.st_mode))
        throw Failure{.kind = FailureKind::NotRegularFile, .file = folder.Shown(name)};
    FileDescriptor fd = OpenForReading(found.folder, found.name.c_str(), found.file, found.status);
    if (!fd.valid())
        throw Failure{
            .kind = FailureKind::CannotRead, .file = folder.Shown(name), .systemError = errno};
    size = static_cast<std::size_t>(found.status.st_size);
    return fd;
}

// Up to `count` bytes from the current position.
std::string ReadUpTo(const FileDescriptor &fd, const Folder &folder, std::string_view name,
                     std::size_t count, std::size_t expected) {
    std::string bytes;
    bytes.reserve(std::min(count, expected));
    char buffer[65536];
    while (bytes.size() < count) {
        const std::size_t wanted = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = ::read(fd.get(), buffer, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure{
                .kind = FailureKind::CannotRead, .file = folder.Shown(name), .systemError = errno};
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace

FileDescriptor OpenRegularFileAt(int folder, const char *name, struct stat &status) {
    // O_PATH looks the file up without opening it: what stands there is known first.
    const FileDescriptor found(::openat(folder, name, O_PATH | O_CLOEXEC | O_NOFOLLOW));
    if (!found.valid() || ::fstat(found.get(), &status) != 0)
        return FileDescriptor(-1);
    if (!S_ISREG(status.st_mode)) {
        errno = 0;
        return FileDescriptor(-1);
    }
    return OpenForReading(folder, name, found, status);
}

std::string ReadWholeFile(const Folder &folder, std::string_view name, std::size_t limit) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(folder, name, size);
    const auto tooLarge = [&] {
        return Failure{.kind = FailureKind::TooLarge, .file = folder.Shown(name), .limit = limit};
    };
    // Refused unread when its size says so. Reading one byte more than the limit catches a file
    // that grew since it was measured, or whose size the system does not report (/proc).
    if (size > limit)
        throw tooLarge();
    const std::string bytes = ReadUpTo(fd, folder, name, limit + 1, size);
    if (bytes.size() > limit)
        throw tooLarge();
    return bytes;
}

std::string ReadFileStart(const Folder &folder, std::string_view name, std::size_t count) {
    std::size_t size = 0;
    const FileDescriptor fd = OpenRegularFile(folder, name, size);
    return ReadUpTo(fd, folder, name, count, size);
}

} // namespace schedule
