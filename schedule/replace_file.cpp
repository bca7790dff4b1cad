#include "replace_file.h"

#include "failure.h"
#include "file_descriptor.h"
#include "folder.h"
#include "read_file.h"
#include "replace_file_steps.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>

namespace schedule {
namespace {

constexpr std::string_view TemporaryInfix = ".season-schedule-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryRandomLength = 6;
constexpr std::string_view TemporaryAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr auto LeftoverAge = std::chrono::minutes(1);

// Where a save writes: a name in an open folder, and what stands under that name now.
struct SaveTarget {
    FileDescriptor ownedFolder; // where `folder` is not the program's folder itself
    int folder;                 // opened with O_PATH: for the *at calls only
    std::string name;
    struct stat folderStatus;
    std::optional<struct stat> existing; // nothing when no file has the name yet
};

// The name a save replaces, after the links FindInFolder follows.
SaveTarget FindTarget(const Folder &folder, std::string_view name) {
    FoundName found = FindInFolder(folder, name, FailureKind::CannotWrite);
    SaveTarget target{std::move(found.ownedFolder), found.folder, std::move(found.name), {}, {}};
    if (found.file.valid())
        target.existing = found.status;
    if (::fstat(target.folder, &target.folderStatus) != 0)
        throw Failure{
            .kind = FailureKind::CannotWrite, .file = folder.Shown(name), .systemError = errno};
    return target;
}

// Whether the folder is a shared one (sticky, like /tmp) that lets only the owner of the file
// under the target's name, or of the folder, replace it, and this user is neither.
bool IsAnotherUsersFileInSharedFolder(const SaveTarget &target) {
    const uid_t user = ::geteuid();
    return (target.folderStatus.st_mode & S_ISVTX) != 0 && target.folderStatus.st_uid != user &&
           target.existing && target.existing->st_uid != user;
}

// What the names of the target's temporary files start with: "<name>.season-schedule-", the
// name cut where it is so long that the whole would be longer than a name may be.
std::string TemporaryPrefix(const SaveTarget &target) {
    constexpr std::size_t longest =
        NAME_MAX - TemporaryInfix.size() - TemporaryRandomLength - TemporarySuffix.size();
    return target.name.substr(0, longest) + std::string(TemporaryInfix);
}

// Whether `name` is "<prefix>XXXXXX.tmp", `prefix` being TemporaryPrefix.
bool IsTemporaryName(std::string_view name, const std::string &prefix) {
    if (name.size() != prefix.size() + TemporaryRandomLength + TemporarySuffix.size())
        return false;
    if (!name.starts_with(prefix) || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view random = name.substr(prefix.size(), TemporaryRandomLength);
    return random.find_first_not_of(TemporaryAlphabet) == std::string_view::npos;
}

// Whether `status` was modified more than LeftoverAge before or after `now`: a file dated ahead
// was left before the clock was set back. Both times come from the file system's clock, so that
// a process with a wrong or faked clock judges ages rightly.
bool IsOld(const struct stat &status, const struct stat &now) {
    return std::chrono::abs(std::chrono::seconds(now.st_mtime - status.st_mtime)) > LeftoverAge;
}

// Removes one leftover of a save that no longer runs: a regular file of ours, old, not locked,
// and still the same file under its name when it goes.
void RemoveLeftover(int folder, const char *name, const struct stat &now, const SaveSteps &steps) {
    struct stat opened, named;
    const FileDescriptor fd = OpenRegularFileAt(folder, name, opened);
    if (!fd.valid() || opened.st_uid != ::geteuid() || !IsOld(opened, now))
        return;
    if (steps.lock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return; // a save is running on it
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return;
    ::unlinkat(folder, name, 0);
}

struct DirectoryCloser {
    void operator()(DIR *directory) const noexcept { ::closedir(directory); }
};

void RemoveLeftovers(const SaveTarget &target, const struct stat &now, const SaveSteps &steps) {
    const int listing = ::openat(target.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return; // a folder the user may write but not list keeps its leftovers
    const std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(listing));
    if (!directory) {
        ::close(listing);
        return;
    }
    const std::string prefix = TemporaryPrefix(target);
    while (const dirent *entry = ::readdir(directory.get()))
        if (IsTemporaryName(entry->d_name, prefix))
            RemoveLeftover(target.folder, entry->d_name, now, steps);
}

std::string RandomLetters() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, TemporaryAlphabet.size() - 1);
    std::string letters;
    for (std::size_t i = 0; i < TemporaryRandomLength; ++i)
        letters += TemporaryAlphabet[pick(generator)];
    return letters;
}

// Creates and locks a new temporary file beside the target; gives its name in `name`. Gives an
// invalid descriptor, with errno set, when it cannot. Only the user may open it (0600): no one
// else can then hold a lock on it, or a descriptor to it, and the lock never waits. Where the lock
// is taken all the same (root holds it), the file is left and another name tried.
FileDescriptor CreateTemporary(const SaveTarget &target, const SaveSteps &steps,
                               std::string &name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string letters = steps.randomLetters ? steps.randomLetters() : RandomLetters();
        name = TemporaryPrefix(target) + letters + std::string(TemporarySuffix);
        FileDescriptor fd(::openat(target.folder, name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd.valid() && errno == EEXIST)
            continue;
        if (!fd.valid())
            return fd;
        if (steps.lock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            return fd;
        ::unlinkat(target.folder, name.c_str(), 0);
    }
    errno = EEXIST;
    return FileDescriptor();
}

// The mode a new file gets: 0666 less the umask, as any file the user creates.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0); // the only way to read it; put back at once
    ::umask(mask);
    return 0666 & ~mask;
}

// The error of a call that gave `result`: 0 when it succeeded, its errno (or EIO) when not.
int ErrorOf(int result) { return result == 0 ? 0 : (errno != 0 ? errno : EIO); }

// Writes all of `bytes`; gives 0 or the error of the call that failed.
int WriteAll(int fd, std::string_view bytes, const SaveSteps &steps) {
    while (!bytes.empty()) {
        errno = 0;
        const ssize_t written = steps.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return ErrorOf(-1);
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes the rename itself durable. By then the file is replaced: a folder that cannot be flushed
// (some file systems refuse it) leaves the rename to the system's own flush, a few seconds later,
// and is no reason to report the save as failed.
void SyncFolder(const SaveTarget &target, const SaveSteps &steps) {
    const FileDescriptor fd(::openat(target.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        steps.sync(fd.get());
}

} // namespace

void ReplaceFile(const Folder &folder, std::string_view name, std::string_view bytes) {
    ReplaceFile(folder, name, bytes, SaveSteps{});
}

void ReplaceFile(const Folder &folder, std::string_view name, std::string_view bytes,
                 const SaveSteps &steps) {
    const auto cannotWrite = [&](int error) {
        return Failure{.kind = FailureKind::CannotWrite,
                       .file = folder.Shown(name),
                       .systemError = error != 0 ? error : EIO};
    };
    const SaveTarget target = FindTarget(folder, name);
    if (target.existing && !S_ISREG(target.existing->st_mode))
        throw Failure{.kind = FailureKind::NotRegularFile, .file = folder.Shown(name)};

    std::string temporary;
    FileDescriptor fd = CreateTemporary(target, steps, temporary);
    if (!fd.valid())
        throw cannotWrite(errno);
    struct stat now;
    if (::fstat(fd.get(), &now) == 0)
        RemoveLeftovers(target, now, steps);
    int error = WriteAll(fd.get(), bytes, steps);
    // The file's own mode, given once it is written and flushed with it: an existing file's
    // bits, a new file's the umask's.
    if (error == 0)
        error = ErrorOf(
            ::fchmod(fd.get(), target.existing ? target.existing->st_mode & 07777 : NewFileMode()));
    if (error == 0) {
        errno = 0;
        error = ErrorOf(steps.sync(fd.get()));
    }
    // Everything that can fail is done before the rename, closing included (a network file
    // system reports a failed write there). A second descriptor of the same open file holds the
    // lock until the rename, so that another save's sweep cannot take the file in between; an
    // editor the window opens later inherits neither.
    const FileDescriptor lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (error == 0 && !lock.valid())
        error = ErrorOf(-1);
    errno = 0;
    if (const int closed = ErrorOf(steps.close(fd.Release())); error == 0)
        error = closed;
    if (error == 0) {
        errno = 0;
        error = ErrorOf(steps.rename(target.folder, temporary.c_str(), target.name.c_str()));
    }
    if (error != 0)
        ::unlinkat(target.folder, temporary.c_str(), 0); // still under its own name
    if (error == EPERM && IsAnotherUsersFileInSharedFolder(target))
        throw Failure{.kind = FailureKind::AnotherUsersFile,
                      .file = folder.Shown(name),
                      .systemError = error};
    if (error != 0)
        throw cannotWrite(error);
    SyncFolder(target, steps);
}

} // namespace schedule
