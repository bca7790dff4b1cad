#include "program_folder.h"

#include "failure.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>

ProgramFolder::ProgramFolder(std::filesystem::path path)
    : path_(std::move(path)),
      folder_(::open(path_.empty() ? "." : path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

std::filesystem::path ProgramFolder::Now() const {
    if (!folder_.valid())
        return path_; // a folder that could not be opened fails where its files are used
    // The kernel knows where an open folder is now, and whether it was removed.
    std::error_code error;
    const std::filesystem::path now =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder_.get()), error);
    struct stat status, named;
    const bool known = ::fstat(folder_.get(), &status) == 0;
    // Not every file system counts a removed folder's links down to 0; the kernel also marks its
    // name, which a folder of that very name does not fool.
    const bool marked = !error && now.native().ends_with(" (deleted)") &&
                        !(known && ::stat(now.c_str(), &named) == 0 &&
                          named.st_dev == status.st_dev && named.st_ino == status.st_ino);
    if ((known && status.st_nlink == 0) || marked)
        throw schedule::Failure{.kind = schedule::FailureKind::ProgramFolderGone, .file = path_};
    return error ? path_ : now;
}
