#pragma once

// The calls of a save that tests make fail or watch. Only replace_file.cpp and its tests include
// this.

#include "folder.h"

#include <cstddef>
#include <functional>
#include <stdio.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace schedule {

struct SaveSteps {
    // Writes to the new file.
    std::function<ssize_t(int fd, const void *data, std::size_t size)> write = ::write;
    // Flushes the new file to disk, and after the rename the folder that holds it.
    std::function<int(int fd)> sync = ::fsync;
    // Closes the descriptor the new file was written through (a second one keeps its lock).
    std::function<int(int fd)> close = ::close;
    // Renames `from` to `to`, both names in the open folder `folder`.
    std::function<int(int folder, const char *from, const char *to)> rename =
        [](int folder, const char *from, const char *to) {
            return ::renameat(folder, from, folder, to);
        };
    // Locks the new file, and tries each leftover's lock before removing it.
    std::function<int(int fd, int operation)> lock = ::flock;
    // The random part of a temporary file's name; empty: random letters.
    std::function<std::string()> randomLetters;
};

void ReplaceFile(const Folder &folder, std::string_view name, std::string_view bytes,
                 const SaveSteps &steps);

} // namespace schedule
