#pragma once

// The program's one failure type. A failure ends the program after a message box that shows its
// number and a message the window words from its facts, in the user's language.

#include <cstdint>
#include <filesystem>
#include <string>

namespace schedule {

// What the user is told. Each has the number the user may quote (FailureNumber).
enum class FailureKind {
    FileNotFound,     // the schedule file is missing
    CannotRead,       // opening or reading failed; systemError says why
    NotRegularFile,   // a folder, pipe, device or socket stands where the file should be
    TooLarge,         // the file holds more than `limit` bytes
    NotText,          // zero bytes that are not UTF-16 text: a document of some other kind
    NoConverter,      // the C library cannot convert the encoding named in `detail`
    TooManyItems,     // the schedule holds more than `limit` items
    CannotWrite,      // the save failed; systemError says why
    AnotherUsersFile, // the save may not replace a file another user owns in a shared folder
    AnotherUsersLink, // the file is a symbolic link that another user made
    OutOfMemory,
    Unexpected, // an exception nobody expected; `detail` holds its own words
};

struct Failure {
    FailureKind kind;
    std::filesystem::path file = {}; // the file concerned, as opened; empty when none is
    int systemError = 0;             // errno of the call that failed; 0 when none did
    std::uintmax_t limit = 0;        // bytes for TooLarge, items for TooManyItems
    std::string detail = {};         // see FailureKind
};

// The number shown with the message, as users of this kind of program know them.
[[nodiscard]] int FailureNumber(FailureKind kind) noexcept;

} // namespace schedule
