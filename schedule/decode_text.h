#pragma once

// Turning a file's bytes into UTF-8 text, whatever a Japanese user's editor saved it in, by one
// model (reading_model.h), whose tables and weights a tool fits from data:
//
// - A byte-order mark settles the encoding: UTF-8, UTF-16 little endian (FF FE) or big endian
//   (FE FF). It is never overruled; in UTF-16 only damage is looked for (below).
// - Without one, every reading the bytes may have is a candidate: code page 932 (Shift_JIS, the
//   schedule's own encoding), EUC-JP, UTF-8, ISO-2022-JP, UTF-7, UTF-16 in each byte order and
//   UTF-16 shifted where a byte was added or lost; and two that are no Japanese text: Chinese or
//   Korean in their own double-byte encodings, and bytes at random (a document of another kind).
// - Each candidate gets one score, a sum of log-likelihoods: its weight (its prior), what its
//   text costs by a character model of Japanese (each character by the one before it), and what
//   its damage costs: each piece of bytes that starts no character (or a control or private-use
//   character), each NUL byte a byte encoding reads around. The other language's is by the
//   frequency of its byte pairs, the random bytes' is the same for every byte.
// - The best score wins. Where that is the other language, the random bytes or shifted UTF-16, the
//   file is no text (NotText, with the line where it begins, or where the shift is); otherwise it
//   is read in the winner's encoding (convert_reading.h), and bytes of ASCII alone as ASCII.
//
// The readings are scored on the file's first bytes, and a reading far behind the best is dropped
// as they go (readings.h): most files are told apart by their first line. UTF-16 is read whole,
// for a shift can come anywhere.
//
// In the text decoded, every control character but tab, LF and CR, every C1 control and every
// private-use character is U+FFFD, so that nothing after a NUL is lost and nothing meaningless
// shows; so is each piece of bytes that starts no character (one for a character cut short). A
// NUL byte that falls inside a character (outside UTF-16) costs that character nothing: its
// U+FFFD follows it. Decoding keeps every item boundary: the text is decoded whole before the item
// rules split it, and a byte that starts no valid character becomes U+FFFD without taking a
// delimiter with it.

#include <filesystem>
#include <string>
#include <string_view>

namespace schedule {

enum class TextEncoding {
    Ascii,
    Utf8,
    Utf7,
    Utf16LittleEndian,
    Utf16BigEndian,
    Iso2022Jp,
    Cp932,
    EucJp
};

struct DecodedText {
    std::string text; // UTF-8
    TextEncoding encoding;
};

// `source` names the file in a failure: NotText, or NoConverter when the system cannot convert
// the encoding the model chose.
[[nodiscard]] DecodedText DecodeText(std::string_view bytes, const std::filesystem::path &source);

// The encoding's name as editors show it: "Shift_JIS", "EUC-JP", "UTF-16LE", ...
[[nodiscard]] const char *EncodingName(TextEncoding encoding) noexcept;

} // namespace schedule
