#pragma once

// Turning a file's bytes into UTF-8 text.
//
// A file is UTF-8 when it starts with the UTF-8 byte-order mark, or when it is well-formed UTF-8
// throughout and holds at least one character beyond ASCII (as today's editors save it); every
// other file is code page 932 (Shift_JIS). Japanese code page 932 text is almost never
// well-formed UTF-8: its lead bytes 0x81 to 0x9F never start a UTF-8 character.
//
// Decoding keeps every item boundary: the bytes the item rules react to (space, double quote,
// comma, CR, LF) never occur inside a character of either encoding, and a byte that starts no
// valid character becomes U+FFFD on its own.

#include <filesystem>
#include <string>
#include <string_view>

namespace schedule {

// `source` names the file in a failure: FileAccess (NoDecoder) when the C library cannot
// convert code page 932.
[[nodiscard]] std::string DecodeText(std::string_view bytes, const std::filesystem::path &source);

} // namespace schedule
