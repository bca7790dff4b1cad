#pragma once

// Turning a file's bytes into UTF-8 text, whatever a Japanese user's editor saved it in. One rule
// decides, in this order:
//
// 1. A byte-order mark: UTF-8, UTF-16 little endian (FF FE) or big endian (FE FF). A mark with a
//    NUL in it (FF 00 FE) is no text: everything after it is shifted.
// 2. NUL bytes where the file's structure is UTF-16's: two line ends or more that stand as units of
//    one byte order (a stray NUL makes one at most), or without them, more than half of the units
//    ASCII characters with their NUL on one side (two at least). UTF-16 in which a byte was added
//    or lost, which shifts every unit after it, is no text (NotText) from the line where it shows;
//    before the first line end, from the first line, where the text read from its second byte in
//    the other byte order is far more plausible than as it stands. Otherwise each NUL is U+FFFD,
//    and the rest is decided without the NUL bytes.
// 3. Only 7-bit bytes: ISO-2022-JP where an escape sequence selects a Japanese character set,
//    else ASCII, taken as it is without any converter.
// 4. Well-formed UTF-8 with kana or kanji (U+3000 to U+9FFF) that is no valid EUC-JP, nor
//    ISO-2022-JP with a few bytes beyond 7 bits: UTF-8 (an escape sequence pasted in is U+FFFD);
//    so too where its last character is cut short at the end of the file (a copy that stopped
//    short).
// 5. Anything else: each encoding whose structure the bytes fit, but for one byte in twenty at
//    most that starts no character in it (code page 932, UTF-8, EUC-JP, and ISO-2022-JP where an
//    escape sequence selects a Japanese set), is read, and the reading most plausible as Japanese
//    text wins (plausibility.h: U+FFFD, other scripts, rare kanji, half-width katakana out of place
//    cost; kana, common kanji, half-width katakana in words, as old Windows schedules write them,
//    gain). Code page 932, the schedule's own encoding, wins a close race too. Where no encoding is
//    possible and NUL bytes are there, the file is no text (a document of another kind); else code
//    page 932 is read. Chinese and Korean text that is valid EUC-JP (its kanji rare, no kana among
//    them) is no text.
//
// The converters: code page 932 the C library's, with the NEC and IBM rows; EUC-JP ICU's, with JIS
// X 0212 and the rows Windows and nkf write, else the C library's EUC-JP-MS, as GLib's programs
// (gedit) write it; ISO-2022-JP ICU's. User-defined rows (gaiji) count as pieces that start no
// character: no other computer shows them as they were meant.
//
// In the text decoded, every control character but tab, LF and CR, every C1 control and every
// private-use character is U+FFFD, so that nothing after a NUL is lost and nothing meaningless
// shows; so is each piece of bytes that starts no character (one for a character cut short). A
// NUL byte that falls inside a character (outside UTF-16) costs that character nothing: its
// U+FFFD follows it. A text of which more than one character in twenty is U+FFFD (one alone is
// always shown) is no text either (NotText, with the line where the first stands): a window of
// "�" would tell the user nothing.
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
