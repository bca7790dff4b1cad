#pragma once

// The program's folder, followed while the program runs: a folder moved or renamed while the
// window is open is found where it is now, so that the files beside the program are still the
// ones it reads and writes.

#include "file_descriptor.h"

#include <filesystem>

class ProgramFolder {
public:
    // `path` as the program found it at start.
    explicit ProgramFolder(std::filesystem::path path);

    // Where the folder is now. Fails with ProgramFolderGone when it was removed.
    [[nodiscard]] std::filesystem::path Now() const;

private:
    std::filesystem::path path_;
    schedule::FileDescriptor folder_; // opened at start (O_PATH); invalid if it could not be
};
