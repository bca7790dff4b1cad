#pragma once

// Reading a file's bytes. Only a regular file is read, so that a pipe, a device or a folder in a
// file's place can neither block the program nor feed it without end, and never more than the
// caller's limit. A file's type is known before it is opened for reading: opening a device can
// act on it (a tape rewinds).

#include "file_descriptor.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace schedule {

// The whole file. Fails with FileNotFound when it does not exist; with NotRegularFile when it is
// no regular file, TooLarge when it holds more than `limit` bytes (found before reading, where
// the size says so) and CannotRead when it cannot be read. The file is opened by its name in its
// opened folder, so that a folder whose path is near the system's limit still works.
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path &file, std::size_t limit);

// At most the first `count` bytes of the file; fails as ReadWholeFile does, never for its size.
[[nodiscard]] std::string ReadFileStart(const std::filesystem::path &file, std::size_t count);

// Opens `name` in the open folder `folder` for reading if it is a regular file; `followLinks`
// says whether a symbolic link is followed to it. Gives an invalid descriptor, with errno set,
// when it cannot be opened, and also when it is no regular file, with errno 0 and `status` of
// what stands there. Never opens anything but a regular file.
[[nodiscard]] FileDescriptor OpenRegularFileAt(int folder, const char *name, bool followLinks,
                                               struct stat &status);

} // namespace schedule
