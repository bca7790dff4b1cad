#pragma once

// Reading a file's bytes. Only a regular file is read, so that a pipe, a device or a folder in a
// file's place can neither block the program nor feed it without end, and never more than the
// caller's limit.

#include <cstddef>
#include <filesystem>
#include <string>

namespace schedule {

// The whole file. Fails with FileNotFound when it does not exist; with FileAccess when it is no
// regular file (NotRegularFile), holds more than `limit` bytes (TooLarge, found before reading)
// or cannot be read (CannotRead).
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path &file, std::size_t limit);

// At most the first `count` bytes of the file; fails as ReadWholeFile does, never for its size.
[[nodiscard]] std::string ReadFileStart(const std::filesystem::path &file, std::size_t count);

} // namespace schedule
