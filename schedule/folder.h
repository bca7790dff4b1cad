#pragma once

// A folder held open, and the files in it found from there, never by a path rebuilt from it: a
// folder moved or renamed meanwhile is followed, one removed is known for it, and a path as long
// as the system allows is no trouble.
//
// A name is walked one step at a time (FindInFolder): each name is looked up where the previous
// step ended, without following it, and what stands there is asked of that very lookup. A
// symbolic link is followed only if the user made it, or the system's administrator (root, who
// may change any file anyway): a link of anyone else, a file's or a folder's, anywhere on the
// way, could aim the program at a file of the user's.

#include "failure.h"
#include "file_descriptor.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace schedule {

class Folder {
public:
    // Opens the folder at `path`. One that cannot be opened fails where a file in it is used,
    // with the system's reason.
    explicit Folder(std::filesystem::path path);

    // The descriptor, for the *at calls; invalid when the folder could not be opened.
    [[nodiscard]] int get() const noexcept { return fd_.get(); }
    [[nodiscard]] bool valid() const noexcept { return fd_.valid(); }
    // errno of the failed open; 0 when the folder is open.
    [[nodiscard]] int openError() const noexcept { return openError_; }

    // Where `name` in the folder is now (the folder itself for no name), to show to the user or
    // to hand to another program; nothing is opened by it.
    [[nodiscard]] std::filesystem::path Shown(std::string_view name) const;
    // The path the folder was opened by.
    [[nodiscard]] const std::filesystem::path &OpenedAt() const noexcept { return path_; }

    // Whether the folder was removed since it was opened.
    [[nodiscard]] bool Removed() const;

private:
    std::filesystem::path path_; // as opened
    FileDescriptor fd_;          // O_PATH
    int openError_ = 0;
};

// What a name in a folder leads to, after the links that are followed.
struct FoundName {
    FileDescriptor ownedFolder; // where the last name stands, when that is not `folder` itself
    int folder = -1;            // where the last name stands (O_PATH): for the *at calls
    std::string name;           // the last name
    FileDescriptor file;   // what stands under it (O_PATH, not followed); invalid when nothing does
    struct stat status {}; // of `file`, when it is valid
};

// Walks from `folder` to what `name` leads to. Fails with ProgramFolderGone when `folder` was
// removed; AnotherUsersLink for a link of another user on the way; BrokenLink, with its errno,
// for a link of the user's that leads through a folder that is missing (ENOENT) or no folder
// (ENOTDIR), in a loop or through more than 40 links (ELOOP); and `otherFailure`, with errno,
// when a step fails otherwise. Each failure names `name` in `folder`, and a link's failure the link
// refused, or the last one followed before the way broke (Failure::link).
[[nodiscard]] FoundName FindInFolder(const Folder &folder, std::string_view name,
                                     FailureKind otherFailure);

} // namespace schedule
