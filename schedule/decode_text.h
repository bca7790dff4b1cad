#pragma once

// Turning a file's bytes into UTF-8 text, whatever a Japanese user's editor saved it in. One rule
// decides, each step on the bytes alone, in this order:
//
// 1. A byte-order mark: UTF-8, UTF-16 little endian (FF FE) or big endian (FE FF).
// 2. NUL bytes where the file's structure is UTF-16's: its line ends stand as units of one byte
//    order (see decode_text.cpp). A stray NUL in other text is not that. UTF-16 in which a byte
//    was added or lost, which shifts every character after it, is no text (NotText) from there.
// 3. Only 7-bit bytes: ISO-2022-JP when an escape sequence selects a Japanese character set, else
//    ASCII, taken as it is without any converter. ISO-2022-JP too where at most one byte in
//    twenty is not 7-bit: damage in it, each such byte U+FFFD.
// 4. Well-formed UTF-8 (it now holds a character beyond ASCII): UTF-8.
// 5. Valid code page 932, the schedule's own encoding: code page 932. It wins wherever it is
//    valid, even where the file is also valid EUC-JP.
// 6. Valid EUC-JP: EUC-JP, as Windows and nkf write it, or as GLib's programs (gedit) write
//    EUC-JP-MS.
// 7. Damaged text: UTF-8 where it is that but in a few places. Else a file with NUL bytes is no
//    text (NotText), a document of some other kind, and anything else is code page 932. Each byte
//    that starts no valid character is U+FFFD.
//
// "Valid" is what the converters read without error (code page 932: the C library's, with the NEC
// and IBM rows; EUC-JP: ICU's, with JIS X 0212 and the rows Windows and nkf write, else the C
// library's EUC-JP-MS), less the user-defined rows (gaiji), which no other computer shows as they
// were meant and which EUC-JP text read as code page 932 often falls into, and less C1 control
// characters.
//
// In the text decoded, every NUL, private-use character and C1 control character is U+FFFD, so
// that nothing after them is lost and nothing meaningless shows. A NUL byte that falls inside a
// character (outside UTF-16) costs that character nothing: its U+FFFD follows it. A text of which
// more than one character in twenty is U+FFFD is no text either (NotText, with the line where the
// first stands): a window of "�" would tell the user nothing.
//
// Decoding keeps every item boundary: the text is decoded whole before the item rules split it,
// and a byte that starts no valid character becomes U+FFFD without taking a delimiter with it.

#include <filesystem>
#include <string>
#include <string_view>

namespace schedule {

enum class TextEncoding { Ascii, Utf8, Utf16LittleEndian, Utf16BigEndian, Iso2022Jp, Cp932, EucJp };

struct DecodedText {
    std::string text; // UTF-8
    TextEncoding encoding;
};

// `source` names the file in a failure: NotText, or NoConverter when the system cannot convert
// the encoding the rule found.
[[nodiscard]] DecodedText DecodeText(std::string_view bytes, const std::filesystem::path &source);

// The encoding's name as editors show it: "Shift_JIS", "EUC-JP", "UTF-16LE", ...
[[nodiscard]] const char *EncodingName(TextEncoding encoding) noexcept;

} // namespace schedule
