#pragma once

// Replacing a file so that it is never seen half-written, even when the program is killed or the
// disk fills: the new bytes go to a temporary file in the same folder, are flushed to disk, and
// the temporary file is renamed over the old one.

#include <filesystem>
#include <functional>
#include <stdio.h>
#include <string_view>
#include <unistd.h>

namespace schedule {

// The calls a save makes that tests need to fail or to watch.
struct SaveSteps {
    std::function<int(int fd)> sync = [](int fd) { return ::fsync(fd); };
    std::function<int(const char *from, const char *to)> rename =
        [](const char *from, const char *to) { return ::rename(from, to); };
};

// Replaces `file` with `bytes`. When `file` is a symbolic link, its target is replaced and the
// link stays. An existing file keeps its permission bits; a new one gets 0666 less the umask.
// When any step fails the file is left as it was, the temporary file is removed, and the failure
// is FileAccess: NotRegularFile when a folder, pipe or device stands in the file's place,
// CannotWrite otherwise.
//
// A temporary file is named "<name>.season-schedule-XXXXXX.tmp" and is locked while its save
// runs. Leftovers of saves that were killed are removed by the next save: each such file of the
// user's that no running save holds locked and that is more than a minute older than the new
// temporary file (so that a save that has just created its file and not yet locked it keeps it).
// Ages are read from the file system's clock, not the process's.
void ReplaceFile(const std::filesystem::path &file, std::string_view bytes,
                 const SaveSteps &steps = {});

} // namespace schedule
