#include "decode_text.h"

#include "failure.h"
#include "text_converter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace schedule {
namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

// The converters' own names for the encodings, which are not always the names users know
// (EncodingName).
constexpr const char *Cp932Converter = "CP932"; // the C library's, with the NEC and IBM rows
constexpr const char *Utf16LittleEndianConverter = "UTF-16LE";
constexpr const char *Utf16BigEndianConverter = "UTF-16BE";
// ICU's ISO-2022-JP with JIS X 0212 and half-width katakana (by escape and by SO/SI). Unlike
// the C library's, it also reads the NEC and IBM rows that Windows and nkf write in it (①, 髙).
constexpr const char *Iso2022JpConverter = "ISO_2022,locale=ja,version=3";
// ICU's EUC-JP, with the NEC row 13 and the IBM extensions in rows 89 to 92 as Windows and nkf
// write them, which the C library's EUC-JP converters turn into private-use characters.
constexpr const char *EucJpConverter = "EUC-JP";

// The length of the well-formed UTF-8 character that `text` starts with, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF. (The C library's converter lets old five- and
// six-byte forms through, so it cannot check this.)
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (lead == 0xE0)
        low = 0xA0;
    if (lead == 0xED)
        high = 0x9F;
    if (lead == 0xF0)
        low = 0x90;
    if (lead == 0xF4)
        high = 0x8F;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t length = Utf8CharacterLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

// UTF-8 as it is, but each byte that starts no well-formed character becomes U+FFFD.
std::string CheckUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = Utf8CharacterLength(bytes);
        out.append(length ? bytes.substr(0, length) : ReplacementCharacter);
        bytes.remove_prefix(length ? length : 1);
    }
    return out;
}

bool IsSevenBit(std::string_view bytes) {
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
}

// Whether an escape sequence of ISO-2022-JP selects a Japanese character set: JIS X 0208
// (ESC $ @, ESC $ B), JIS X 0212 (ESC $ ( D) or half-width katakana (ESC ( I).
bool HasJapaneseEscape(std::string_view bytes) {
    constexpr std::array<std::string_view, 4> escapes = {"\x1B$@", "\x1B$B", "\x1B$(D", "\x1B(I"};
    return std::any_of(escapes.begin(), escapes.end(), [&](std::string_view escape) {
        return bytes.find(escape) != std::string_view::npos;
    });
}

// Whether UTF-8 text holds a character that shows the bytes were no valid text in the encoding
// the converter read: a private-use character (U+E000 to U+F8FF), which is what converters make
// of user-defined rows, or a C1 control character (U+0080 to U+009F), which ICU's EUC-JP makes of
// stray bytes 0x80 to 0x9F. No converter can be told to refuse them, hence this check.
bool HasCharacterOfNoText(std::string_view text) {
    const auto second = [&](std::size_t at) { return static_cast<unsigned char>(text[at + 1]); };
    if (text.find('\xEE') != std::string_view::npos)
        return true; // U+E000 to U+EFFF
    for (std::size_t at = text.find('\xEF'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\xEF', at + 1))
        if (second(at) <= 0xA3)
            return true; // U+F000 to U+F8FF
    for (std::size_t at = text.find('\xC2'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\xC2', at + 1))
        if (second(at) <= 0x9F)
            return true; // U+0080 to U+009F
    return false;
}

// The byte order of a file without a byte-order mark that holds NUL bytes, when it is UTF-16
// text; nothing when it is no text. In UTF-16 an ASCII character is its byte beside a NUL byte:
// the NUL comes second in little endian, first in big endian. Kanji such as 一 (U+4E00) and the
// ideographic space (U+3000) put a NUL on the other side, so line ends decide first: CR and LF,
// as units of one byte order, are never such a character's bytes in the other. Without line ends
// the side every NUL byte is on decides. Text has no character U+0000, nor any other control
// character but tab and line ends.
std::optional<TextEncoding> Utf16ByteOrder(std::string_view bytes) {
    bool littleLineEnd = false, bigLineEnd = false, nulSecond = false, nulFirst = false;
    const auto isLineEnd = [](unsigned char c) { return c == '\n' || c == '\r'; };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        littleLineEnd |= second == 0 && isLineEnd(first);
        bigLineEnd |= first == 0 && isLineEnd(second);
        nulFirst |= first == 0;
        nulSecond |= second == 0;
    }
    TextEncoding order;
    if (littleLineEnd != bigLineEnd)
        order = littleLineEnd ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
    else if (!littleLineEnd && nulFirst != nulSecond)
        order = nulSecond ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
    else
        return std::nullopt;
    const std::size_t high = order == TextEncoding::Utf16LittleEndian ? 1 : 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto value = static_cast<unsigned char>(bytes[i + 1 - high]);
        if (bytes[i + high] == 0 && value < 0x20 && value != '\t' && !isLineEnd(value))
            return std::nullopt;
    }
    return order;
}

DecodedText DecodeUtf16(std::string_view bytes, TextEncoding order,
                        const std::filesystem::path &source) {
    const char *converter = order == TextEncoding::Utf16LittleEndian ? Utf16LittleEndianConverter
                                                                     : Utf16BigEndianConverter;
    // An unpaired surrogate or a last odd byte becomes U+FFFD.
    return {
        *ConvertWithIconv(bytes, converter, 2, InvalidBytes::Replace, source, EncodingName(order)),
        order};
}

} // namespace

DecodedText DecodeText(std::string_view bytes, const std::filesystem::path &source) {
    if (bytes.starts_with(Utf8ByteOrderMark))
        return {CheckUtf8(bytes.substr(Utf8ByteOrderMark.size())), TextEncoding::Utf8};
    if (bytes.starts_with(Utf16LittleEndianMark))
        return DecodeUtf16(bytes.substr(2), TextEncoding::Utf16LittleEndian, source);
    if (bytes.starts_with(Utf16BigEndianMark))
        return DecodeUtf16(bytes.substr(2), TextEncoding::Utf16BigEndian, source);
    if (bytes.find('\0') != std::string_view::npos) {
        const std::optional<TextEncoding> order = Utf16ByteOrder(bytes);
        if (!order)
            throw Failure{.kind = FailureKind::NotText, .file = source};
        return DecodeUtf16(bytes, *order, source);
    }
    if (IsSevenBit(bytes)) {
        if (!HasJapaneseEscape(bytes))
            return {std::string(bytes), TextEncoding::Ascii};
        const char *name = EncodingName(TextEncoding::Iso2022Jp);
        return {*ConvertWithIcu(bytes, Iso2022JpConverter, InvalidBytes::Replace, source, name),
                TextEncoding::Iso2022Jp};
    }
    if (IsWellFormedUtf8(bytes))
        return {std::string(bytes), TextEncoding::Utf8};
    const char *cp932 = EncodingName(TextEncoding::Cp932);
    std::optional<std::string> text =
        ConvertWithIconv(bytes, Cp932Converter, 1, InvalidBytes::Refuse, source, cp932);
    if (text && !HasCharacterOfNoText(*text))
        return {std::move(*text), TextEncoding::Cp932};
    const char *eucJp = EncodingName(TextEncoding::EucJp);
    text = ConvertWithIcu(bytes, EucJpConverter, InvalidBytes::Refuse, source, eucJp);
    if (text && !HasCharacterOfNoText(*text))
        return {std::move(*text), TextEncoding::EucJp};
    return {*ConvertWithIconv(bytes, Cp932Converter, 1, InvalidBytes::Replace, source, cp932),
            TextEncoding::Cp932};
}

const char *EncodingName(TextEncoding encoding) noexcept {
    switch (encoding) {
    case TextEncoding::Ascii:
        return "ASCII";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16LittleEndian:
        return "UTF-16LE";
    case TextEncoding::Utf16BigEndian:
        return "UTF-16BE";
    case TextEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    case TextEncoding::Cp932:
        return "Shift_JIS";
    case TextEncoding::EucJp:
        return "EUC-JP";
    }
    return "?";
}

} // namespace schedule
