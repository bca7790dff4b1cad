#pragma once

// Replacing a file so that it is never seen half-written, even when the program is killed or the
// disk fills: the new bytes go to a temporary file in the same folder, are flushed to disk, and
// the temporary file is renamed over the old one.

#include <filesystem>
#include <string_view>

namespace schedule {

// Replaces `file` with `bytes`. When any step fails, the file is left as it was and the
// temporary file is removed.
//
// - A symbolic link is followed to the file it ends at, which is replaced while the link stays;
//   but only a link this user made, every link of a chain, so that a link someone else put in a
//   folder (a shared one, or the folder's owner in theirs) cannot aim the save at a file of the
//   user's (AnotherUsersLink). A link of the user's into a missing folder, in a loop or through
//   more than 40 links is BrokenLink. Nothing but a regular file is replaced (NotRegularFile).
// - An existing file keeps its permission bits; a new one gets 0666 less the umask.
// - The work is done relative to the open folder, so that a temporary name past PATH_MAX and a
//   folder renamed meanwhile are no trouble.
// - Everything that can fail (writing, flushing, closing) is done before the rename, so that a
//   save reported as failed never replaced the file, and one reported as done did.
// - Other failures: AnotherUsersFile when a shared (sticky) folder forbids replacing another
//   user's file, CannotWrite otherwise.
//
// A temporary file is named "<name>.season-schedule-XXXXXX.tmp" and is locked from just after
// its creation until it has been renamed. Leftovers of saves that were killed are removed by the
// next save: each such file of the user's that no running save holds locked and that is more
// than a minute older than the new temporary file (so that a save that has just created its file
// and not yet locked it keeps it). Ages are read from the file system's clock, not the process's.
void ReplaceFile(const std::filesystem::path &file, std::string_view bytes);

} // namespace schedule
