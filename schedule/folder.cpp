#include "folder.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace schedule {
namespace {

constexpr int MaxLinkHops = 40; // as the kernel allows
constexpr int LookUp = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Links the user made, and the system's: root may change any of the user's files anyway.
bool IsTrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Puts the names of `path` first among the names still to walk, which are kept last first.
void PutNamesFirst(std::string_view path, std::vector<std::string> &rest) {
    for (std::size_t end = path.size();;) {
        const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
        const std::size_t start = slash == std::string_view::npos || end == 0 ? 0 : slash + 1;
        rest.emplace_back(path.substr(start, end - start));
        if (start == 0)
            return;
        end = start - 1;
    }
}

// Where the open folder `fd` is now, as the kernel knows it; nothing where it does not say.
std::filesystem::path PathOf(int fd) {
    std::error_code error;
    std::filesystem::path found =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && found.is_absolute() ? found : std::filesystem::path();
}

} // namespace

Folder::Folder(std::filesystem::path path)
    : path_(std::move(path)),
      fd_(::open(path_.empty() ? "." : path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_.valid())
        openError_ = errno;
}

std::filesystem::path Folder::Shown(std::string_view name) const {
    std::filesystem::path now = fd_.valid() ? PathOf(fd_.get()) : std::filesystem::path();
    if (now.empty())
        now = path_;
    return name.empty() ? now : now / name;
}

// A removed folder lists nothing, not even "." and "..": the kernel says it is gone (ENOENT),
// whatever the file system. One that may not be listed is asked for its count of names.
bool Folder::Removed() const {
    if (!fd_.valid())
        return false;
    const FileDescriptor listing(::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.valid()) {
        char buffer[1024];
        return ::getdents64(listing.get(), buffer, sizeof buffer) < 0 && errno == ENOENT;
    }
    struct stat status;
    return ::fstat(fd_.get(), &status) == 0 && status.st_nlink == 0;
}

FoundName FindInFolder(const Folder &folder, std::string_view name, FailureKind otherFailure) {
    std::filesystem::path link; // the last link looked at
    const auto failure = [&](FailureKind kind, int error) {
        return Failure{.kind = kind, .file = folder.Shown(name), .systemError = error, .link = link};
    };
    if (!folder.valid())
        throw failure(otherFailure, folder.openError());
    FileDescriptor owned; // the folder the walk stands in, once it has left `folder`
    int at = folder.get();
    const auto enter = [&](FileDescriptor next) {
        owned = std::move(next);
        at = owned.get();
    };
    std::vector<std::string> rest = {std::string(name)}; // the names still to walk, next last
    int hops = 0;
    bool inFolder = true; // still in `folder` itself, at its first name
    while (!rest.empty()) {
        const std::string next = std::move(rest.back());
        rest.pop_back();
        const bool last = rest.empty();
        if (next.empty() || next == "." || (next == ".." && last)) {
            if (last) // the walk ends on a folder
                throw failure(FailureKind::NotRegularFile, 0);
            continue;
        }
        if (next == "..") {
            enter(FileDescriptor(::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)));
            if (at < 0)
                throw failure(otherFailure, errno);
            continue;
        }
        FileDescriptor found(::openat(at, next.c_str(), LookUp));
        if (!found.valid()) {
            const int error = errno;
            if (error == ENOENT && inFolder && folder.Removed())
                throw Failure{.kind = FailureKind::ProgramFolderGone, .file = folder.OpenedAt()};
            if (error == ENOENT && last)
                return {std::move(owned), at, next, FileDescriptor(), {}};
            if (error == ENOENT || error == ENAMETOOLONG)
                throw failure(FailureKind::BrokenLink, error); // only a link's target goes on
            throw failure(otherFailure, error);
        }
        inFolder = false;
        struct stat status;
        if (::fstat(found.get(), &status) != 0)
            throw failure(otherFailure, errno);
        if (S_ISLNK(status.st_mode)) {
            link = PathOf(at) / next;
            if (!IsTrustedOwner(status.st_uid))
                throw failure(FailureKind::AnotherUsersLink, 0);
            if (++hops > MaxLinkHops)
                throw failure(FailureKind::BrokenLink, ELOOP);
            // Read from the link just looked up, not by its name again.
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(found.get(), "", target, sizeof target);
            if (length < 0)
                throw failure(otherFailure, errno);
            if (static_cast<std::size_t>(length) == sizeof target)
                throw failure(FailureKind::BrokenLink, ENAMETOOLONG);
            const std::string_view path(target, static_cast<std::size_t>(length));
            if (path.starts_with('/')) {
                enter(FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)));
                if (at < 0)
                    throw failure(otherFailure, errno);
            }
            PutNamesFirst(path, rest);
            continue;
        }
        if (last)
            return {std::move(owned), at, next, std::move(found), status};
        if (!S_ISDIR(status.st_mode))
            throw failure(FailureKind::BrokenLink, ENOTDIR);
        enter(std::move(found)); // a folder's O_PATH descriptor serves the *at calls
    }
    throw failure(FailureKind::NotRegularFile, 0); // not reached: the last name returns
}

} // namespace schedule
