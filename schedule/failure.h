#pragma once

// The program's one failure type. A failure ends the program after a message box that shows its
// number and a message the window words from its facts, in the user's language.

#include <cstdint>
#include <filesystem>
#include <string>

namespace schedule {

// What the user is told. Each has the number the user may quote (FailureNumber).
enum class FailureKind {
    FileNotFound,      // the schedule file is missing
    ProgramFolderGone, // the program's folder was removed while the window was open
    CannotRead,        // opening or reading failed; systemError says why
    NotRegularFile,    // a folder, pipe, device or socket stands where the file should be
    TooLarge,          // the file holds more than `limit` bytes
    NotText,           // no text in any encoding the program reads (see decode_text.h)
    NoConverter,       // no converter for the encoding named in `detail`
    TooManyItems,      // the schedule holds more than `limit` items
    CannotWrite,       // the save failed; systemError says why
    AnotherUsersFile,  // the save may not replace a file another user owns in a shared folder
    AnotherUsersLink,  // the file is a symbolic link (or leads through one) another user made
    BrokenLink,        // a link of the user's leads into a missing folder or in a loop
    OutOfMemory,
    Unexpected, // an exception nobody expected; `detail` holds its own words
};

// NotText: what the bytes are instead of Japanese text (decode_text.h).
enum class NotTextKind {
    NoCharacters,  // no text in any encoding the program reads: a document of another kind
    OtherLanguage, // Chinese or Korean in their own encodings
    ShiftedUtf16,  // UTF-16 in which a byte was added or lost: the rest would be other text
};

struct Failure {
    FailureKind kind;
    std::filesystem::path file = {}; // the file (or folder) concerned; empty when none is
    int systemError = 0;             // errno of the call that failed; 0 when none did
    std::uintmax_t limit = 0;        // bytes for TooLarge, items for TooManyItems
    std::string detail = {};         // see FailureKind
    std::string libraryError = {};   // a library's own name for its error where it has no errno
                                     // (ICU's "U_FILE_ACCESS_ERROR")
    std::uintmax_t line = 0;         // NotText: the line where what is no text begins
    std::filesystem::path link = {}; // AnotherUsersLink, BrokenLink: the link refused, or the last
                                     // one followed before the way broke; empty when none was
    NotTextKind notText = NotTextKind::NoCharacters;
};

// The number shown with the message, as users of this kind of program know them.
[[nodiscard]] int FailureNumber(FailureKind kind) noexcept;

} // namespace schedule
