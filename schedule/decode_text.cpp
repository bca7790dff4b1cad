#include "decode_text.h"

#include "failure.h"
#include "text_converter.h"

#include <algorithm>
#include <functional>
#include <iterator>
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
// The C library's EUC-JP-MS, as gedit and other GLib programs write EUC-JP: the IBM extensions
// in JIS X 0212's rows 83 and 84 (髙 is 8F F4 FB), where ICU's EUC-JP has none.
constexpr const char *EucJpMsConverter = "EUC-JP-MS";

// A text of which more than one character in this many is U+FFFD is taken for no text: a few
// damaged bytes pass, text in an encoding the rule does not know (Chinese GBK: one in ten) fails.
constexpr std::size_t MostCharactersPerReplacement = 20;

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

std::size_t CountEightBitBytes(std::string_view bytes) {
    return static_cast<std::size_t>(
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }));
}

// ISO-2022-JP's escape sequences to a set of two bytes a character (JIS X 0208 of 1978 and 1983,
// JIS X 0212) and to one of one byte (ASCII, JIS X 0201 Roman, JIS X 0201 katakana).
constexpr std::string_view TwoByteEscapes[] = {"\x1B$@", "\x1B$B", "\x1B$(D"};
constexpr std::string_view OneByteEscapes[] = {"\x1B(B", "\x1B(J", "\x1B(I"};
constexpr std::string_view KatakanaEscape = OneByteEscapes[2];

// Whether an escape sequence of ISO-2022-JP selects a Japanese character set: one of two bytes a
// character, or half-width katakana.
bool HasJapaneseEscape(std::string_view bytes) {
    const auto found = [&](std::string_view escape) {
        return bytes.find(escape) != std::string_view::npos;
    };
    return std::ranges::any_of(TwoByteEscapes, found) || found(KatakanaEscape);
}

// The length in bytes of the character at `at` of UTF-8 text if it is one that shows the bytes
// were no text in the encoding the converter read, else 0: a private-use character (U+E000 to
// U+F8FF, and planes 15 and 16), which is what converters make of user-defined rows, or a C1
// control character (U+0080 to U+009F), which ICU's EUC-JP makes of stray bytes 0x80 to 0x9F.
// No converter can be told to refuse them, hence this check.
std::size_t ForeignLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    switch (byte(0)) {
    case 0xC2:
        return byte(1) >= 0x80 && byte(1) <= 0x9F ? 2 : 0; // U+0080 to U+009F
    case 0xEE:
        return 3; // U+E000 to U+EFFF
    case 0xEF:
        return byte(1) >= 0x80 && byte(1) <= 0xA3 ? 3 : 0; // U+F000 to U+F8FF
    case 0xF3:
        return byte(1) >= 0xB0 ? 4 : 0; // U+F0000 to U+FFFFF
    case 0xF4:
        return 4; // U+100000 to U+10FFFF
    }
    return 0;
}

// Looks only where such a character can start, by find (memchr, many times faster than a loop
// over every byte).
bool HasCharacterOfNoText(std::string_view text) {
    for (const char lead : {'\xC2', '\xEE', '\xEF', '\xF3', '\xF4'})
        for (std::size_t at = text.find(lead); at != std::string_view::npos;
             at = text.find(lead, at + 1))
            if (ForeignLength(text, at) > 0)
                return true;
    return false;
}

// UTF-8 text with each NUL and each character of no text (ForeignLength) as U+FFFD: no step from
// here to the window can then cut an entry at a NUL, or show a character that means nothing.
std::string WithoutCharactersOfNoText(std::string text) {
    if (text.find('\0') == std::string::npos && !HasCharacterOfNoText(text))
        return text;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t length = text[at] == '\0' ? 1 : ForeignLength(text, at);
        if (length == 0)
            continue;
        if (out.empty())
            out.reserve(text.size() + 16);
        out.append(text, copied, at - copied).append(ReplacementCharacter);
        copied = at + length;
        at = copied - 1;
    }
    if (copied == 0)
        return text;
    return out.append(text, copied);
}

// The line (from 1) that holds the byte at `at`: CR LF, CR and LF each end a line.
std::size_t LineOf(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

[[noreturn]] void ThrowNotText(const std::filesystem::path &source, std::string_view text,
                               std::size_t at) {
    throw Failure{.kind = FailureKind::NotText, .file = source, .line = LineOf(text, at)};
}

// Fails with NotText when much of the decoded text is U+FFFD: a window full of "�" tells the user
// nothing, a message can tell them what to do.
void CheckMostlyText(std::string_view text, const std::filesystem::path &source) {
    const std::size_t first = text.find(ReplacementCharacter);
    if (first == std::string_view::npos)
        return;
    std::size_t replacements = 0;
    for (std::size_t at = first; at != std::string_view::npos;
         at = text.find(ReplacementCharacter, at + ReplacementCharacter.size()))
        ++replacements;
    const auto characters =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    if (replacements * MostCharactersPerReplacement > characters)
        ThrowNotText(source, text, first);
}

// The byte order in which the two bytes at `at` are a UTF-16 line end, CR or LF: 0D 00 or 0A 00
// in little endian, 00 0D or 00 0A in big endian.
std::optional<TextEncoding> Utf16LineEnd(std::string_view bytes, std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    const auto isLineEnd = [](unsigned char c) { return c == '\n' || c == '\r'; };
    if (second == 0 && isLineEnd(first))
        return TextEncoding::Utf16LittleEndian;
    if (first == 0 && isLineEnd(second))
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

// The byte order of a file without a byte-order mark that holds NUL bytes, when its structure is
// that of UTF-16 text; nothing when it is not. In UTF-16 every line end is a unit of its own, CR
// or LF beside a NUL byte (0D 00 in little endian, 00 0D in big endian), so such units are most of
// the bytes 0D and 0A the file holds, which in any other text are each a line end of their own; a
// stray NUL beside one of those makes one such unit, not hundreds. Characters such as 」, 名 and
// 不 (U+300D, U+540D, U+4E0D) have a byte 0D too, several of them in a short line: a third is
// enough. A file without line ends is UTF-16 when more than half of its units are ASCII
// characters of one byte order, their NUL byte on its side.
//
// The byte order is that of the first line end: where a byte was added or lost further on, the
// rest of the file shows line ends of the other order, and may have more of them.
std::optional<TextEncoding> Utf16ByteOrder(std::string_view bytes) {
    std::size_t littleLineEnds = 0, bigLineEnds = 0, littleAscii = 0, bigAscii = 0;
    std::optional<TextEncoding> firstLineEnd;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const std::optional<TextEncoding> lineEnd = Utf16LineEnd(bytes, i);
        littleLineEnds += lineEnd == TextEncoding::Utf16LittleEndian;
        bigLineEnds += lineEnd == TextEncoding::Utf16BigEndian;
        if (!firstLineEnd)
            firstLineEnd = lineEnd;
        littleAscii += second == 0 && first != 0 && first < 0x80;
        bigAscii += first == 0 && second != 0 && second < 0x80;
    }
    const auto lineEndBytes = static_cast<std::size_t>(
        std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }));
    const std::size_t units = bytes.size() / 2;
    if (lineEndBytes > 0) {
        if (3 * std::max(littleLineEnds, bigLineEnds) >= lineEndBytes &&
            littleLineEnds != bigLineEnds)
            return firstLineEnd;
        return std::nullopt;
    }
    if (2 * littleAscii > units && bigAscii == 0)
        return TextEncoding::Utf16LittleEndian;
    if (2 * bigAscii > units && littleAscii == 0)
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

// UTF-16 text, its line ends whole. A byte added or lost (a stray NUL put in, a file cut and
// joined) shifts every unit after it by one byte: the rest would read as other characters, with no
// error, so that is no text from the line where it happens on. It shows at the next line end, now
// at an odd offset, or in the other byte order at an even one. (In whole text these would be
// U+0D00 or U+0A00, or a character U+0Dxx or U+0Axx (Malayalam, Gurmukhi) beside one whose other
// byte is 00: never seen in Japanese.)
DecodedText DecodeUtf16(std::string_view bytes, TextEncoding order,
                        const std::filesystem::path &source) {
    const char *converter = order == TextEncoding::Utf16LittleEndian ? Utf16LittleEndianConverter
                                                                     : Utf16BigEndianConverter;
    const auto convert = [&](std::string_view units) {
        // An unpaired surrogate or a last odd byte becomes U+FFFD.
        return *ConvertWithIconv(units, converter, 2, InvalidBytes::Replace, source,
                                 EncodingName(order));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const std::optional<TextEncoding> lineEnd = Utf16LineEnd(bytes, i);
        if (lineEnd && (i % 2 == 1) == (lineEnd == order)) {
            const std::string before = convert(bytes.substr(0, i - i % 2));
            ThrowNotText(source, before, before.size());
        }
    }
    return {convert(bytes), order};
}

// How many bytes the character at `at` of text without NUL bytes has, in one encoding: enough to
// tell where characters begin (NulsAfterCharacters), not whether they are valid. Called for the
// characters in order, as ISO-2022-JP's escapes change what follows.
using CharacterLength = std::function<std::size_t(std::string_view text, std::size_t at)>;

std::size_t Utf8Length(std::string_view text, std::size_t at) {
    return std::max<std::size_t>(1, Utf8CharacterLength(text.substr(at)));
}

std::size_t Cp932Length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

std::size_t EucJpLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead == 0x8F)
        return 3; // JIS X 0212
    return lead == 0x8E || lead >= 0xA1 ? 2 : 1;
}

// Where ISO-2022-JP text is, as it is read: in a set of two bytes a character (the escape
// sequence that chose it) or not. A line end goes back to ASCII, as ICU's converter has it.
class Iso2022JpMode {
public:
    // Moves past what starts `next`, and gives its length: an escape sequence whole, else a
    // character.
    std::size_t Step(std::string_view next) {
        for (const std::string_view escape : TwoByteEscapes)
            if (next.starts_with(escape)) {
                twoByteEscape_ = escape;
                return escape.size();
            }
        for (const std::string_view escape : OneByteEscapes)
            if (next.starts_with(escape)) {
                twoByteEscape_ = {};
                return escape.size();
            }
        if (next[0] == '\r' || next[0] == '\n')
            twoByteEscape_ = {};
        return !twoByteEscape_.empty() && next[0] > ' ' && next[0] < '\x7F' ? 2 : 1;
    }

    // A NUL as it is written here: in a set of two bytes a character the converter would take it
    // with the byte after it (a line end, say) as one, so there it goes in ASCII and back.
    std::string Nul() const {
        if (twoByteEscape_.empty())
            return std::string(1, '\0');
        return std::string(OneByteEscapes[0]) + '\0' + std::string(twoByteEscape_);
    }

private:
    std::string_view twoByteEscape_;
};

std::string WithoutNuls(std::string_view bytes) {
    std::string rest;
    rest.reserve(bytes.size());
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(rest),
                 [](char c) { return c != '\0'; });
    return rest;
}

// The bytes with each NUL that falls inside a character moved to just after that character: a
// NUL put in among the bytes of a file then costs the character nothing, and shows as U+FFFD
// beside it. `length` tells the characters of `rest`, the bytes without their NULs; `nul`, where
// given, what a NUL is written as at that point.
std::string NulsAfterCharacters(std::string_view bytes, std::string_view rest,
                                const CharacterLength &length,
                                const std::function<std::string()> &nul = {}) {
    std::string out;
    out.reserve(bytes.size());
    const auto writeNuls = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            out += nul ? nul() : std::string(1, '\0');
    };
    std::size_t at = 0, left = 0, held = 0; // `left`: bytes of the character under way
    for (const char c : bytes) {
        if (c == '\0') {
            if (left > 0)
                ++held;
            else
                writeNuls(1);
            continue;
        }
        if (left == 0)
            left = std::min(length(rest, at), rest.size() - at);
        out += c;
        ++at;
        if (--left == 0) {
            writeNuls(held);
            held = 0;
        }
    }
    writeNuls(held);
    return out;
}

// The encodings of one or two bytes a character (steps 5 and 6), in the rule's order, each with
// the converter that reads it: code page 932 (the C library's), EUC-JP (ICU's, then the C
// library's EUC-JP-MS).
struct ByteEncoding {
    TextEncoding encoding;
    const char *converter;
    bool icu; // else the C library's iconv
    std::size_t (*characterLength)(std::string_view text, std::size_t at);
};
constexpr ByteEncoding ByteEncodings[] = {
    {TextEncoding::Cp932, Cp932Converter, false, Cp932Length},
    {TextEncoding::EucJp, EucJpConverter, true, EucJpLength},
    {TextEncoding::EucJp, EucJpMsConverter, false, EucJpLength},
};

std::optional<std::string> ConvertByteEncoding(const ByteEncoding &encoding,
                                               std::string_view bytes, InvalidBytes invalid,
                                               const std::filesystem::path &source) {
    const char *name = EncodingName(encoding.encoding);
    return encoding.icu ? ConvertWithIcu(bytes, encoding.converter, invalid, source, name)
                        : ConvertWithIconv(bytes, encoding.converter, 1, invalid, source, name);
}

// Converts `bytes` piece by piece between their NUL bytes, each NUL kept in its place (after
// NulsAfterCharacters, between characters), so that nothing after one is lost. `convert`
// converts one piece, each byte that starts no valid character as U+FFFD.
std::string ConvertAroundNuls(std::string_view bytes,
                              const std::function<std::string(std::string_view)> &convert) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t start = 0;;) {
        const std::size_t nul = bytes.find('\0', start);
        text += convert(bytes.substr(start, nul - start));
        if (nul == std::string_view::npos)
            return text;
        text += '\0';
        start = nul + 1;
    }
}

// Whether text that is no well-formed UTF-8 is UTF-8 all the same, damaged in a few places (a byte
// added, one cut off, a character of another encoding pasted in): at most one byte that starts no
// character for every twenty characters beyond ASCII that are well formed. Text in the other
// encodings has a byte that starts no UTF-8 character in nearly every character beyond ASCII.
bool IsDamagedUtf8(std::string_view bytes) {
    std::size_t wellFormed = 0, damaged = 0;
    while (!bytes.empty()) {
        const std::size_t length = Utf8CharacterLength(bytes);
        wellFormed += length > 1;
        damaged += length == 0;
        bytes.remove_prefix(length ? length : 1);
    }
    return damaged * MostCharactersPerReplacement <= wellFormed;
}

// The rule of decode_text.h, before the characters of no text are replaced.
DecodedText DecodeByTheRule(std::string_view bytes, const std::filesystem::path &source) {
    if (bytes.starts_with(Utf8ByteOrderMark)) {
        const std::string_view text = bytes.substr(Utf8ByteOrderMark.size());
        if (text.find('\0') == std::string_view::npos)
            return {CheckUtf8(text), TextEncoding::Utf8};
        return {CheckUtf8(NulsAfterCharacters(text, WithoutNuls(text), Utf8Length)),
                TextEncoding::Utf8};
    }
    if (bytes.starts_with(Utf16LittleEndianMark))
        return DecodeUtf16(bytes.substr(2), TextEncoding::Utf16LittleEndian, source);
    if (bytes.starts_with(Utf16BigEndianMark))
        return DecodeUtf16(bytes.substr(2), TextEncoding::Utf16BigEndian, source);
    const std::size_t firstNul = bytes.find('\0');
    const bool hasNul = firstNul != std::string_view::npos;
    if (hasNul) {
        if (const std::optional<TextEncoding> order = Utf16ByteOrder(bytes))
            return DecodeUtf16(bytes, *order, source);
    }
    // Each NUL shows as U+FFFD: where more than one byte in twenty is one, the text would be mostly
    // U+FFFD (CheckMostlyText), and it is no text without converting it around every NUL.
    if (hasNul) {
        const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
        if (nuls * MostCharactersPerReplacement > bytes.size())
            ThrowNotText(source, bytes, firstNul);
    }
    // A stray NUL changes nothing about what the other bytes are: each step asks it of the bytes
    // without it, and the decoding keeps it in its place, or just after the character it fell in.
    const std::string withoutNuls = hasNul ? WithoutNuls(bytes) : std::string();
    const std::string_view rest = hasNul ? std::string_view(withoutNuls) : bytes;
    std::string moved;
    const auto nulsAfterCharacters = [&](const CharacterLength &length,
                                          const std::function<std::string()> &nul =
                                              {}) -> std::string_view {
        if (!hasNul)
            return bytes;
        moved = NulsAfterCharacters(bytes, rest, length, nul);
        return moved;
    };

    const bool japaneseEscape = HasJapaneseEscape(rest);
    if (!japaneseEscape && IsSevenBit(rest))
        return {std::string(bytes), TextEncoding::Ascii};
    // ISO-2022-JP is 7-bit: a few bytes beyond that in it are damage (a byte put in, a word in
    // another encoding pasted in), each U+FFFD. Read in any other encoding, its escape sequences
    // would show as text ("$B3+Kk(B") throughout.
    if (japaneseEscape && CountEightBitBytes(rest) * MostCharactersPerReplacement <= rest.size()) {
        const char *name = EncodingName(TextEncoding::Iso2022Jp);
        Iso2022JpMode mode;
        const std::string_view jis = nulsAfterCharacters(
            [&](std::string_view text, std::size_t at) { return mode.Step(text.substr(at)); },
            [&] { return mode.Nul(); });
        return {*ConvertWithIcu(jis, Iso2022JpConverter, InvalidBytes::Replace, source, name),
                TextEncoding::Iso2022Jp};
    }
    if (IsWellFormedUtf8(rest))
        return {CheckUtf8(nulsAfterCharacters(Utf8Length)), TextEncoding::Utf8};

    // Each byte encoding in turn: valid, it is read around any NUL bytes.
    for (const ByteEncoding &encoding : ByteEncodings) {
        std::optional<std::string> text =
            ConvertByteEncoding(encoding, rest, InvalidBytes::Refuse, source);
        if (!text || HasCharacterOfNoText(*text))
            continue;
        if (hasNul)
            text = ConvertAroundNuls(
                nulsAfterCharacters(encoding.characterLength), [&](std::string_view piece) {
                    return *ConvertByteEncoding(encoding, piece, InvalidBytes::Replace, source);
                });
        return {std::move(*text), encoding.encoding};
    }
    // Damaged text: a byte damaged in a UTF-8 file costs one character, not the reading of every
    // other one. A stray NUL changes nothing here either.
    if (IsDamagedUtf8(rest))
        return {CheckUtf8(nulsAfterCharacters(Utf8Length)), TextEncoding::Utf8};
    // NUL bytes in what is no text of any encoding: a document of some other kind.
    if (hasNul)
        ThrowNotText(source, bytes, firstNul);
    // Anything else: damaged text, or text in an encoding the rule does not know.
    return {*ConvertByteEncoding(ByteEncodings[0], bytes, InvalidBytes::Replace, source),
            TextEncoding::Cp932};
}

} // namespace

DecodedText DecodeText(std::string_view bytes, const std::filesystem::path &source) {
    DecodedText decoded = DecodeByTheRule(bytes, source);
    decoded.text = WithoutCharactersOfNoText(std::move(decoded.text));
    CheckMostlyText(decoded.text, source);
    return decoded;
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
