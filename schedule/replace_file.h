#pragma once

// Replacing a file so that it is never seen half-written, even when the program is killed or the
// disk fills: the new bytes go to a temporary file in the same folder, are flushed to disk, and
// the temporary file is renamed over the old one.

#include "folder.h"

#include <string_view>

namespace schedule {

// Replaces the file `name` in `folder` with `bytes`. When any step fails, the file is left as it
// was and the temporary file is removed.
//
// - The file is found as FindInFolder finds it: a symbolic link is followed to the file it ends
//   at, which is replaced while the link stays, but only links of the user's (or root's), every
//   link of a chain and every folder's link on the way, so that a link someone else put in a
//   folder (a shared one, or the folder's owner in theirs) cannot aim the save at a file of the
//   user's (AnotherUsersLink). A link of the user's into a missing folder, in a loop or through
//   more than 40 links is BrokenLink. Nothing but a regular file is replaced (NotRegularFile).
// - An existing file keeps its permission bits; a new one gets 0666 less the umask.
// - Everything that can fail (writing, flushing, closing) is done before the rename, so that a
//   save reported as failed never replaced the file, and one reported as done did. The rename is
//   then flushed too, where the folder's file system allows it.
// - Other failures: AnotherUsersFile when a shared (sticky) folder forbids replacing another
//   user's file, CannotWrite otherwise.
//
// A temporary file is named "<name>.season-schedule-XXXXXX.tmp" (<name> cut to its first 228
// bytes where it is longer, so that the whole is a name the system allows). It is created so that
// only the user may open it (0600), locked without waiting from just after its creation until it
// has been renamed, and given its final mode once written: no other user can open it or hold up
// the save. Leftovers of saves that were killed are
// removed by the next save: each such file of the user's that no running save holds locked and that
// is more than a minute older or newer than the new temporary file (so that a save that has just
// created its file and not yet locked it keeps it; a newer one was left before the clock was set
// back). Ages are read from the file system's clock, not the process's.
void ReplaceFile(const Folder &folder, std::string_view name, std::string_view bytes);

} // namespace schedule
