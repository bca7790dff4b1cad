#pragma once

// Reading a file's bytes. Only a regular file is read, so that a pipe, a device or a folder in a
// file's place can neither block the program nor feed it without end, and never more than the
// caller's limit. A file's type is known before it is opened for reading: opening a device can
// act on it (a tape rewinds).

#include "file_descriptor.h"
#include "folder.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace schedule {

// The whole file `name` in `folder`, found as FindInFolder finds it. Fails with FileNotFound when
// it does not exist (or a link of the user's leads nowhere); with NotRegularFile when it is no
// regular file, TooLarge when it holds more than `limit` bytes (found before reading, where the
// size says so), AnotherUsersLink, ProgramFolderGone, and CannotRead when it cannot be read.
[[nodiscard]] std::string ReadWholeFile(const Folder &folder, std::string_view name,
                                        std::size_t limit);

// At most the first `count` bytes of the file; fails as ReadWholeFile does, never for its size.
[[nodiscard]] std::string ReadFileStart(const Folder &folder, std::string_view name,
                                        std::size_t count);

// Opens `name` in the open folder `folder` for reading if it is a regular file, not following a
// link. Gives an invalid descriptor, with errno set, when it cannot be opened, and also when it
// is no regular file, with errno 0 and `status` of what stands there. Never opens anything but a
// regular file.
[[nodiscard]] FileDescriptor OpenRegularFileAt(int folder, const char *name, struct stat &status);

} // namespace schedule
