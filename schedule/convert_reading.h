#pragma once

// A file's bytes as text once its reading is decided (decode_text.h): converted by the libraries
// that know the encodings, each piece of bytes that starts no character as U+FFFD, and each NUL
// byte of a byte encoding as U+FFFD in its place, or just after the character it fell in, so that
// it costs that character nothing and nothing after it is lost.
//
// The converters: code page 932 the C library's, with the NEC and IBM rows; EUC-JP ICU's, with
// JIS X 0212 and the rows Windows and nkf write, else the C library's EUC-JP-MS, as GLib's
// programs (gedit) write it; ISO-2022-JP and UTF-7 ICU's; UTF-8 checked here by the Unicode rules
// (the C library's converter lets old five- and six-byte forms through); UTF-16 the C library's.

#include "reading_model.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace schedule {

// UTF-8 text. `reading` is one of text (not OtherLanguage, NoText or a shifted one); `source`
// names the file where the system has no converter for it (NoConverter).
[[nodiscard]] std::string ConvertReading(std::string_view bytes, Reading reading,
                                         const std::filesystem::path &source);

// UTF-8 as it is, but each piece that starts no well-formed character becomes one U+FFFD (the
// longest start of a character that is cut short is one piece).
[[nodiscard]] std::string CheckUtf8(std::string_view bytes);

} // namespace schedule
