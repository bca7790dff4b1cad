#include "replace_file.h"

#include "failure.h"
#include "file_descriptor.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>

namespace schedule {
namespace {

constexpr std::string_view TemporaryInfix = ".season-schedule-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryRandomLength = 6;
constexpr std::string_view TemporaryAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr auto LeftoverAge = std::chrono::minutes(1);
constexpr int MaxLinkHops = 40; // as the kernel allows

[[noreturn]] void ThrowCannotWrite(const std::filesystem::path &file, int error) {
    throw Failure::CannotWrite(file, error != 0 ? error : EIO);
}

// The file that a chain of symbolic links ends at; `file` itself when it is no link.
std::filesystem::path FollowLinks(const std::filesystem::path &file) {
    std::filesystem::path current = file;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            ThrowCannotWrite(file, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    ThrowCannotWrite(file, ELOOP);
}

// Whether `name` is "<prefix>XXXXXX.tmp", where `prefix` is the target's name and the infix.
bool IsTemporaryName(const std::string &name, const std::string &prefix) {
    if (name.size() != prefix.size() + TemporaryRandomLength + TemporarySuffix.size())
        return false;
    if (!name.starts_with(prefix) || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view random =
        std::string_view(name).substr(prefix.size(), TemporaryRandomLength);
    return random.find_first_not_of(TemporaryAlphabet) == std::string_view::npos;
}

// Whether `status` was modified more than LeftoverAge before `now`. Both times come from the
// file system's clock, so that a process with a wrong or faked clock judges ages rightly.
bool IsOld(const struct stat &status, const struct stat &now) {
    return std::chrono::seconds(now.st_mtime - status.st_mtime) > LeftoverAge;
}

// Removes one leftover of a save that no longer runs: ours, old, not locked, and still the same
// file under its name when it goes.
void RemoveLeftover(const std::filesystem::path &leftover, const struct stat &now) {
    const FileDescriptor fd(
        ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat opened, named;
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0)
        return;
    if (!S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() || !IsOld(opened, now))
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a save is running on it
    if (::lstat(leftover.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
        return;
    ::unlink(leftover.c_str());
}

void RemoveLeftovers(const std::filesystem::path &target, const struct stat &now) {
    const std::string prefix = target.filename().string() + std::string(TemporaryInfix);
    std::error_code error;
    for (std::filesystem::directory_iterator
             entry(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path(),
                   error),
         end;
         !error && entry != end; entry.increment(error)) {
        if (IsTemporaryName(entry->path().filename().string(), prefix))
            RemoveLeftover(entry->path(), now);
    }
}

std::string RandomLetters() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, TemporaryAlphabet.size() - 1);
    std::string letters;
    for (std::size_t i = 0; i < TemporaryRandomLength; ++i)
        letters += TemporaryAlphabet[pick(generator)];
    return letters;
}

// Creates and locks a new temporary file beside `target`; gives its name in `name`.
FileDescriptor CreateTemporary(const std::filesystem::path &file,
                               const std::filesystem::path &target, mode_t mode,
                               std::filesystem::path &name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target;
        name += std::string(TemporaryInfix) + RandomLetters() + std::string(TemporarySuffix);
        FileDescriptor fd(
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!fd.valid() && errno == EEXIST)
            continue;
        if (!fd.valid())
            ThrowCannotWrite(file, errno);
        ::flock(fd.get(), LOCK_EX); // a new file no one else holds: never waits
        return fd;
    }
    ThrowCannotWrite(file, EEXIST);
}

// Writes all of `bytes`; gives 0 or the error of the call that failed.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno != 0 ? errno : EIO;
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The error of a call that gave `result`: 0 when it succeeded, its errno (or EIO) when not.
int ErrorOf(int result) { return result == 0 ? 0 : (errno != 0 ? errno : EIO); }

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail the save.
void SyncFolder(const std::filesystem::path &folder) {
    const FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

} // namespace

void ReplaceFile(const std::filesystem::path &file, std::string_view bytes,
                 const SaveSteps &steps) {
    const std::filesystem::path target = FollowLinks(file);
    struct stat old;
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        ThrowCannotWrite(file, errno);
    if (exists && !S_ISREG(old.st_mode))
        throw Failure::NotRegularFile(file);

    std::filesystem::path temporary;
    // A new file is created with 0666 so that the umask applies; an existing one keeps its bits.
    FileDescriptor fd = CreateTemporary(file, target, exists ? 0600 : 0666, temporary);
    struct stat now;
    if (::fstat(fd.get(), &now) == 0)
        RemoveLeftovers(target, now);
    int error = exists ? ErrorOf(::fchmod(fd.get(), old.st_mode & 07777)) : 0;
    if (error == 0)
        error = WriteAll(fd.get(), bytes);
    if (error == 0) {
        errno = 0;
        error = ErrorOf(steps.sync(fd.get()));
    }
    if (const int closed = ErrorOf(fd.Close()); error == 0)
        error = closed;
    if (error == 0) {
        errno = 0;
        error = ErrorOf(steps.rename(temporary.c_str(), target.c_str()));
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        ThrowCannotWrite(file, error);
    }
    SyncFolder(target.parent_path());
}

} // namespace schedule
