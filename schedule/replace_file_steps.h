#pragma once

// The calls of a save that tests make fail or watch. Only replace_file.cpp and its tests include
// this.

#include <filesystem>
#include <functional>
#include <stdio.h>
#include <string_view>
#include <unistd.h>

namespace schedule {

struct SaveSteps {
    std::function<int(int fd)> sync = ::fsync;
    // Renames `from` to `to`, both names in the open folder `folder`.
    std::function<int(int folder, const char *from, const char *to)> rename =
        [](int folder, const char *from, const char *to) {
            return ::renameat(folder, from, folder, to);
        };
};

void ReplaceFile(const std::filesystem::path &file, std::string_view bytes, const SaveSteps &steps);

} // namespace schedule
