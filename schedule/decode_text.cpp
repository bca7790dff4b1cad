#include "decode_text.h"

#include "failure.h"
#include "plausibility.h"
#include "text_converter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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

// Text of which more than one character in this many is U+FFFD is no text: a few damaged bytes
// pass, text in an encoding the rule does not know (Chinese GBK: one in ten) does not.
constexpr std::size_t MostCharactersPerReplacement = 20;

// Whether `replacements` U+FFFD among `characters` are few enough for a text: one always is.
bool FewEnough(std::size_t replacements, std::size_t characters) {
    return replacements <= 1 || replacements * MostCharactersPerReplacement <= characters;
}

// The length of the well-formed UTF-8 character that `text` starts with, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF. (The C library's converter lets old five- and
// six-byte forms through, so it cannot check this.) `subpart` is set to the length of the
// longest start of such a character that `text` begins with (at least 1): a character cut short
// is one U+FFFD, not one for each of its bytes.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t *subpart = nullptr) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (subpart)
        *subpart = 1;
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
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size() &&
                          (i == 1 ? byte(1) >= low && byte(1) <= high : (byte(i) & 0xC0) == 0x80);
        if (!fits)
            return 0;
        if (subpart)
            *subpart = i + 1;
    }
    return length;
}

// UTF-8 as it is, but each piece that starts no well-formed character becomes one U+FFFD.
std::string CheckUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t subpart = 1;
        const std::size_t length = Utf8CharacterLength(bytes, &subpart);
        out.append(length ? bytes.substr(0, length) : ReplacementCharacter);
        bytes.remove_prefix(length ? length : subpart);
    }
    return out;
}

bool IsEightBit(char c) { return (c & 0x80) != 0; }

// ISO-2022-JP's escape sequences to a set of two bytes a character (JIS X 0208 of 1978 and 1983,
// JIS X 0212; then those to the Chinese and Korean sets that ICU's converter also reads) and to
// one of one byte (ASCII, JIS X 0201 Roman, JIS X 0201 katakana).
constexpr std::string_view TwoByteEscapes[] = {"\x1B$@", "\x1B$B", "\x1B$(D", "\x1B$A", "\x1B$(C"};
constexpr std::span<const std::string_view> JapaneseTwoByteEscapes(TwoByteEscapes, 3);
constexpr std::string_view OneByteEscapes[] = {"\x1B(B", "\x1B(J", "\x1B(I"};
constexpr std::string_view KatakanaEscape = OneByteEscapes[2];

// Whether an escape sequence of ISO-2022-JP selects a Japanese character set: one of two bytes a
// character, or half-width katakana.
bool HasJapaneseEscape(std::string_view bytes) {
    const auto found = [&](std::string_view escape) {
        return bytes.find(escape) != std::string_view::npos;
    };
    return std::ranges::any_of(JapaneseTwoByteEscapes, found) || found(KatakanaEscape);
}

// The length in bytes of the character at `at` of UTF-8 text if it is one that shows nothing
// meaningful, else 0: a control character but tab, line feed and carriage return (NUL among
// them), a C1 control character (U+0080 to U+009F, which ICU's EUC-JP makes of stray bytes 0x80
// to 0x9F), or a private-use character (U+E000 to U+F8FF, and planes 15 and 16), which is what
// converters make of user-defined rows. No converter can be told to refuse them, hence this.
std::size_t ForeignLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x20)
        return lead == '\t' || lead == '\n' || lead == '\r' ? 0 : 1;
    switch (lead) {
    case 0x7F:
        return 1; // DEL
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

// Whether the text holds a character that shows nothing meaningful (ForeignLength). It looks at
// every byte of every text: control characters eight bytes at a time, and the rare bytes that
// start the others by memchr.
bool HasCharacterOfNoText(std::string_view text) {
    constexpr std::uint64_t Ones = 0x0101010101010101, Highs = 0x8080808080808080;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        const std::uint64_t del = word ^ (Ones * 0x7F);
        // The high bit of each byte below 0x20 (and sometimes of a byte beside one, which the
        // closer look clears), or equal to 0x7F.
        if ((((del - Ones) & ~del) & Highs) != 0)
            return true;
        if ((((word - Ones * 0x20) & ~word) & Highs) != 0) {
            for (std::size_t i = 0; i < 8; ++i)
                if (static_cast<unsigned char>(text[at + i]) < 0x20 && ForeignLength(text, at + i))
                    return true;
        }
    }
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) < 0x20 || text[at] == 0x7F)
            if (ForeignLength(text, at) > 0)
                return true;
    for (const char lead : {'\xC2', '\xEE', '\xEF', '\xF3', '\xF4'})
        for (std::size_t found = text.find(lead); found != std::string_view::npos;
             found = text.find(lead, found + 1))
            if (ForeignLength(text, found) > 0)
                return true;
    return false;
}

// UTF-8 text with each character that shows nothing meaningful (ForeignLength) as U+FFFD: no
// step from here to the window can then cut an entry at a NUL, or show a character that means
// nothing.
std::string WithoutCharactersOfNoText(std::string text) {
    if (!HasCharacterOfNoText(text))
        return text;
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t length = ForeignLength(text, at);
        if (length == 0)
            continue;
        if (copied == 0)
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
    if (!FewEnough(replacements, characters))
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
// the bytes 0D and 0A the file holds, which in any other text are each a line end of their own.
// At least two such units are needed: a stray NUL beside a line end makes one, never two.
// Characters such as 」, 名 and 不 (U+300D, U+540D, U+4E0D) have a byte 0D too, several of them in
// a short line: a third is enough. A file with fewer such units is UTF-16 when more than half of
// its units (and two at least) are ASCII characters of one byte order, their NUL byte on its side,
// and none of the other.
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
    const std::size_t lineEnds = std::max(littleLineEnds, bigLineEnds);
    if (lineEnds >= 2 && littleLineEnds != bigLineEnds && 3 * lineEnds >= lineEndBytes)
        return firstLineEnd;
    // (Two at least: one is a stray NUL beside an ASCII character.)
    const std::size_t units = bytes.size() / 2;
    if (2 * littleAscii > units && littleAscii >= 2 && bigAscii == 0)
        return TextEncoding::Utf16LittleEndian;
    if (2 * bigAscii > units && bigAscii >= 2 && littleAscii == 0)
        return TextEncoding::Utf16BigEndian;
    return std::nullopt;
}

std::string ConvertUtf16(std::string_view units, TextEncoding order,
                         const std::filesystem::path &source) {
    const char *converter = order == TextEncoding::Utf16LittleEndian ? Utf16LittleEndianConverter
                                                                     : Utf16BigEndianConverter;
    // An unpaired surrogate or a last odd byte becomes U+FFFD.
    return *ConvertWithIconv(units, converter, 2, InvalidBytes::Replace, source,
                             EncodingName(order));
}

// Where an ASCII character of the other byte order stands (a unit with its NUL byte on the other
// side) that reads in this order as a character Japanese text does not hold ("4" 00 in big
// endian: U+3400, of CJK Extension A): after a byte was added or lost. (Japanese has characters
// of that form, such as U+3000 and 一 U+4E00: those are not counted.) Nothing where fewer than two
// are found.
std::optional<std::size_t> OtherOrderAscii(std::string_view bytes, TextEncoding order) {
    const bool little = order == TextEncoding::Utf16LittleEndian;
    std::optional<std::size_t> first;
    int found = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto zero = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto other = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        if (zero != 0 || other <= ' ' || other >= 0x7F ||
            !IsUnlikelyInJapanese(char32_t(other) << 8))
            continue;
        if (!first)
            first = i;
        if (++found == 2)
            return first;
    }
    return std::nullopt;
}

// How much more plausible than the text as it stands a shifted reading must be (below). Measured
// on bench/encoding_survey's lines in UTF-16 files of 1 to 3 lines, with CR LF and with LF alone:
// no whole file reads more than 4.4 points more plausible shifted; of the 2- and 3-line files with
// a byte added or lost at a random place of the first line, 1 % are still taken for whole text.
constexpr long ShiftedMargin = 60;

// The character that the other alignment makes of one byte of a CR LF (0D 00 0A 00 little endian
// at `at`, or 00 0D 00 0A big endian) and the byte beside it: U+xx0D from the little-endian CR and
// the byte before it, U+xx0A from the big-endian LF and the byte after it. Nothing where the CR LF
// is cut off by the file's start or end.
std::optional<char32_t> CharacterOfHalfALineEnd(std::string_view bytes, std::size_t at,
                                                bool little) {
    if (little)
        return at > 0
                   ? std::optional(char32_t(static_cast<unsigned char>(bytes[at - 1])) << 8 | 0x0D)
                   : std::nullopt;
    return at + 4 < bytes.size()
               ? std::optional(char32_t(static_cast<unsigned char>(bytes[at + 4])) << 8 | 0x0A)
               : std::nullopt;
}

// Whether a byte was added or lost before the first line end. Every line end after it then stands
// in the other byte order, and the file looks like UTF-16 of that order, whose characters but
// ASCII and kana read as others ("4/8(水)" as "㐀⼸(4氩"). Read from its second byte in the other
// order, such a file is its own text again but for its first characters, and far more plausible
// (JudgeAsJapanese) than as it stands; whole UTF-16 so read keeps nothing but its ASCII. A CR LF
// whole in one reading that the other cuts, making a character of its CR or LF that Japanese text
// does not hold, counts as damage in the other. (」 U+300D before an LF alone makes the same bytes
// as a CR LF one byte off, and is no evidence.) The first lines are judged: the shift is in the
// first.
bool ShiftedBeforeItsFirstLineEnd(std::string_view bytes, TextEncoding order,
                                  const std::filesystem::path &source) {
    constexpr std::size_t Judged = 4096;
    if (bytes.size() < 4)
        return false;
    const std::size_t length = std::min(Judged, (bytes.size() - 1) & ~std::size_t(1));
    const bool little = order == TextEncoding::Utf16LittleEndian;
    const TextEncoding other =
        little ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
    long asItStands = JudgeAsJapanese(ConvertUtf16(bytes.substr(0, length), order, source)).cost;
    long shifted = JudgeAsJapanese(ConvertUtf16(bytes.substr(1, length), other, source)).cost;
    const std::string_view littlePair("\r\0\n\0", 4), bigPair("\0\r\0\n", 4);
    const auto pairAt = [&](std::size_t at, std::string_view pair) {
        return at + pair.size() <= bytes.size() && bytes.substr(at, pair.size()) == pair;
    };
    // A CR alone before a character U+xx0A is no line end any editor writes. An LF alone after
    // U+xx0D is, where that is 」 or another character Japanese text holds: it counts where the
    // character is not one, or where every line end is one (a whole file's lines all ending so).
    const auto cutBadly = [&](std::size_t at, bool littleLineEnd) {
        const std::optional<char32_t> made = CharacterOfHalfALineEnd(bytes, at, littleLineEnd);
        return !made || !littleLineEnd || IsUnlikelyInJapanese(*made);
    };
    std::size_t lineEnds = 0, cut = 0, cutPlausibly = 0;
    for (std::size_t at = 0; at < length; ++at) {
        lineEnds += at % 2 == 0 && Utf16LineEnd(bytes, at) == order;
        // A CR LF of this order at an even offset, or of the other at an odd one; the same bytes
        // are both where the characters beside them are ASCII.
        const bool own = at % 2 == 0 && pairAt(at, little ? littlePair : bigPair) &&
                         !(at > 0 && pairAt(at - 1, little ? bigPair : littlePair));
        const bool others = at % 2 == 1 && pairAt(at, little ? bigPair : littlePair) &&
                            !pairAt(at + 1, little ? littlePair : bigPair);
        if (own && cutBadly(at, little))
            shifted += DamageCost;
        if (!others)
            continue;
        ++cut;
        if (cutBadly(at, !little))
            asItStands += DamageCost;
        else
            ++cutPlausibly;
    }
    if (cut >= 2 && cut == lineEnds)
        asItStands += DamageCost * static_cast<long>(cutPlausibly);
    return shifted + ShiftedMargin < asItStands;
}

// UTF-16 text, its line ends whole. A byte added or lost (a stray NUL put in, a file cut and
// joined) shifts every unit after it by one byte: the rest would read as other characters, with no
// error, so that is no text from the line where it happens on. It shows at the next line end, now
// at an odd offset, or in the other byte order at an even one. (In whole text these would be
// U+0D00 or U+0A00, or a character U+0Dxx or U+0Axx (Malayalam, Gurmukhi) beside one whose other
// byte is 00: never seen in Japanese.) Without a line end after it (and without a byte-order mark
// the byte order is that of the first line end, after any such shift), it shows where ASCII
// characters stand in the other byte order than the rest (OtherOrderAscii).
DecodedText DecodeUtf16(std::string_view bytes, TextEncoding order,
                        const std::filesystem::path &source) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const std::optional<TextEncoding> lineEnd = Utf16LineEnd(bytes, i);
        if (lineEnd && (i % 2 == 1) == (lineEnd == order)) {
            const std::string before = ConvertUtf16(bytes.substr(0, i - i % 2), order, source);
            ThrowNotText(source, before, before.size());
        }
    }
    if (const std::optional<std::size_t> shifted = OtherOrderAscii(bytes, order)) {
        const std::string before = ConvertUtf16(bytes.substr(0, *shifted), order, source);
        ThrowNotText(source, before, before.size());
    }
    if (ShiftedBeforeItsFirstLineEnd(bytes, order, source))
        ThrowNotText(source, bytes, 0);
    return {ConvertUtf16(bytes, order, source), order};
}

// How many bytes the character at `at` of text without NUL bytes has, in one encoding: enough to
// tell where characters begin (NulsAfterCharacters), not whether they are valid. Called for the
// characters in order, as ISO-2022-JP's escapes change what follows.
using CharacterLength = std::function<std::size_t(std::string_view text, std::size_t at)>;

std::size_t Utf8Length(std::string_view text, std::size_t at) {
    std::size_t subpart = 1;
    const std::size_t length = Utf8CharacterLength(text.substr(at), &subpart);
    return length ? length : subpart;
}

bool IsCp932Lead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::size_t Cp932Length(std::string_view text, std::size_t at) {
    return IsCp932Lead(static_cast<unsigned char>(text[at])) ? 2 : 1;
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

// What a look over the bytes finds of one encoding's structure, without converting them: how
// many characters they are in it, and how many pieces start none (each a U+FFFD if it is
// chosen). It stops once the pieces are too many for a text (FewEnough): that encoding is out.
struct Structure {
    std::size_t characters = 0;
    std::size_t damaged = 0;
    bool kana = false; // UTF-8: a character from U+3000 to U+9FFF (kana, kanji, CJK punctuation)
};

// Counts, and stops once the damage alone rules the encoding out: more than one piece in twenty,
// even if every byte left were a character of its own; or half of the first 256 characters
// beyond ASCII, which no text in this encoding damaged in a few places has (text in another
// encoding soon has).
template <typename Step> Structure Look(std::string_view bytes, Step step) {
    constexpr std::size_t Sample = 256;
    Structure found;
    std::size_t beyondAscii = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (!IsEightBit(bytes[at])) { // ASCII, the same in each
            ++at;
            ++found.characters;
            continue;
        }
        at += step(bytes.substr(at), found);
        ++found.characters;
        ++beyondAscii;
        if (!FewEnough(found.damaged, found.characters + bytes.size() - at) ||
            (beyondAscii == Sample && 2 * found.damaged >= Sample)) {
            found.damaged = std::max(found.damaged, found.characters); // out, whatever is left
            break;
        }
    }
    return found;
}

Structure LookAsUtf8(std::string_view bytes) {
    return Look(bytes, [](std::string_view next, Structure &found) {
        std::size_t subpart = 1;
        const std::size_t length = Utf8CharacterLength(next, &subpart);
        found.damaged += length == 0;
        found.kana |= length == 3 && next[0] >= '\xE3' && next[0] <= '\xE9';
        return length ? length : subpart;
    });
}

// Code page 932 without its user-defined rows (leads F0 to F9), which no other computer shows as
// they were meant. (Cells of valid rows that are still unassigned show as U+FFFD when converted.)
Structure LookAsCp932(std::string_view bytes) {
    return Look(bytes, [](std::string_view next, Structure &found) -> std::size_t {
        const auto lead = static_cast<unsigned char>(next[0]);
        if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF))
            return 1;
        const auto trail = next.size() > 1 ? static_cast<unsigned char>(next[1]) : 0;
        const bool pair = IsCp932Lead(lead) &&
                          ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
        found.damaged += !pair || (lead >= 0xF0 && lead <= 0xF9);
        return pair ? 2 : 1;
    });
}

// EUC-JP: JIS X 0208 (and the NEC and IBM rows) in two bytes, half-width katakana after 8E,
// JIS X 0212 after 8F; not the user-defined rows (leads F5 to F8, FD and FE).
Structure LookAsEucJp(std::string_view bytes) {
    return Look(bytes, [](std::string_view next, Structure &found) -> std::size_t {
        const auto byte = [&](std::size_t i) {
            return i < next.size() ? static_cast<unsigned char>(next[i]) : 0;
        };
        const auto isRow = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
        const unsigned char lead = byte(0);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        if (lead == 0x8E && byte(1) >= 0xA1 && byte(1) <= 0xDF)
            length = 2;
        else if (lead == 0x8F && isRow(byte(1)) && isRow(byte(2)))
            length = 3;
        else if (isRow(lead) && isRow(byte(1)))
            length = 2;
        // (Rows 89 to 92, leads F9 to FC, hold IBM's kanji as Windows and nkf write them.)
        const bool userDefined = length == 2 && (lead <= 0xF8 ? lead >= 0xF5 : lead >= 0xFD);
        found.damaged += length == 0 || userDefined;
        return length ? length : 1;
    });
}

// The readings a file of 8-bit bytes may have, in the order that decides a tie: code page 932,
// the schedule's own encoding, first.
enum class Reading { Cp932, Utf8, EucJp, Iso2022Jp };

TextEncoding EncodingOf(Reading reading) {
    switch (reading) {
    case Reading::Cp932:
        return TextEncoding::Cp932;
    case Reading::Utf8:
        return TextEncoding::Utf8;
    case Reading::EucJp:
        return TextEncoding::EucJp;
    case Reading::Iso2022Jp:
        break;
    }
    return TextEncoding::Iso2022Jp;
}

// Reads text without NUL bytes, or with NUL bytes where NulsAfterCharacters put them; each
// piece that starts no character is U+FFFD. EUC-JP reads as Windows and nkf write it (ICU's),
// else as gedit writes it (EUC-JP-MS, the C library's), else damaged.
class Reader {
public:
    Reader(Reading reading, std::string_view rest, const std::filesystem::path &source)
        : reading_(reading), source_(source), rest_(rest) {
        if (reading != Reading::EucJp)
            return;
        const char *name = EncodingName(TextEncoding::EucJp);
        read_ = ConvertWithIcu(rest, EucJpConverter, InvalidBytes::Refuse, source, name);
        eucJpMs_ = !read_ &&
                   ConvertWithIconv(rest, EucJpMsConverter, 1, InvalidBytes::Refuse, source, name);
    }

    std::string Read(std::string_view bytes) {
        if (read_ && bytes.data() == rest_.data() && bytes.size() == rest_.size())
            return *std::exchange(read_, std::nullopt); // read whole already
        const char *name = EncodingName(EncodingOf(reading_));
        switch (reading_) {
        case Reading::Utf8:
            return CheckUtf8(bytes);
        case Reading::Cp932:
            return *ConvertWithIconv(bytes, Cp932Converter, 1, InvalidBytes::Replace, source_,
                                     name);
        case Reading::EucJp:
            return eucJpMs_ ? *ConvertWithIconv(bytes, EucJpMsConverter, 1, InvalidBytes::Replace,
                                                source_, name)
                            : *ConvertWithIcu(bytes, EucJpConverter, InvalidBytes::Replace, source_,
                                              name);
        case Reading::Iso2022Jp:
            break;
        }
        return *ConvertWithIcu(bytes, Iso2022JpConverter, InvalidBytes::Replace, source_, name);
    }

    // The bytes with NUL bytes among them, each NUL kept as one U+FFFD in its place.
    std::string ReadWithNuls(std::string_view bytes, std::string_view rest) {
        if (reading_ == Reading::Iso2022Jp) {
            Iso2022JpMode mode;
            return Read(NulsAfterCharacters(
                bytes, rest,
                [&](std::string_view text, std::size_t at) { return mode.Step(text.substr(at)); },
                [&] { return mode.Nul(); }));
        }
        const CharacterLength length = reading_ == Reading::Utf8    ? Utf8Length
                                       : reading_ == Reading::Cp932 ? Cp932Length
                                                                    : EucJpLength;
        const std::string placed = NulsAfterCharacters(bytes, rest, length);
        if (reading_ == Reading::Utf8)
            return Read(placed);
        return ConvertAroundNuls(placed, [&](std::string_view piece) { return Read(piece); });
    }

private:
    Reading reading_;
    const std::filesystem::path &source_;
    std::string_view rest_;
    std::optional<std::string> read_; // `rest_` read whole without damage (EUC-JP: ICU's)
    bool eucJpMs_ = false;
};

// The bytes before a UTF-8 character cut short at their end (a copy that stopped short): its lead
// and what follows are the start of a well-formed character.
std::string_view WithoutCharacterCutShort(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const std::string_view last = bytes.substr(bytes.size() - back);
        if ((static_cast<unsigned char>(last[0]) & 0xC0) == 0x80)
            continue; // a continuation byte: the lead is further back
        std::size_t subpart = 1;
        if (IsEightBit(last[0]) && Utf8CharacterLength(last, &subpart) == 0 && subpart == back)
            return bytes.substr(0, bytes.size() - back);
        break;
    }
    return bytes;
}

// The readings that the bytes (without NUL bytes) may have: those whose structure leaves few
// enough pieces that start no character. Valid UTF-8 with kana or kanji in it, also with its last
// character cut short at the end (a copy that stopped short), is UTF-8 alone, unless it is valid
// EUC-JP too (short EUC-JP sometimes is): no other text is. `leastDamaged` is the reading with the
// fewest such pieces, for bytes that none reads.
struct PossibleReadings {
    std::vector<Reading> readings; // in Reading's order
    Reading leastDamaged = Reading::Cp932;
};

PossibleReadings FindPossibleReadings(std::string_view rest, bool japaneseEscape, bool hasNul) {
    const Structure utf8 = LookAsUtf8(rest), eucJp = LookAsEucJp(rest);
    // ISO-2022-JP is 7-bit: a few bytes beyond that are damage (a byte put in, a word in another
    // encoding pasted in). Without an escape sequence to a Japanese set it is none.
    const Structure iso{.characters = rest.size(),
                        .damaged = japaneseEscape ? static_cast<std::size_t>(std::count_if(
                                                        rest.begin(), rest.end(), IsEightBit))
                                                  : rest.size() + 1};
    // (An escape sequence pasted into UTF-8 leaves it UTF-8, where it is no ISO-2022-JP.)
    const std::string_view whole = WithoutCharacterCutShort(rest);
    const Structure wholeUtf8 = whole.size() < rest.size() ? LookAsUtf8(whole) : utf8;
    if (wholeUtf8.damaged == 0 && wholeUtf8.kana && eucJp.damaged > 0 &&
        !FewEnough(iso.damaged, iso.characters))
        return {{Reading::Utf8}, Reading::Utf8};
    // Where none of the others is possible, code page 932 is what is left: possible or not, the
    // text is then read so, and refused where it is damaged in too many places. (With NUL bytes,
    // no text at all is a document of another kind.)
    const auto others = {utf8, eucJp, iso};
    if (!hasNul && std::ranges::none_of(others, [](const Structure &structure) {
            return FewEnough(structure.damaged, structure.characters);
        }))
        return {{Reading::Cp932}, Reading::Cp932};
    const std::pair<Reading, Structure> looks[] = {{Reading::Cp932, LookAsCp932(rest)},
                                                   {Reading::Utf8, utf8},
                                                   {Reading::EucJp, eucJp},
                                                   {Reading::Iso2022Jp, iso}};
    PossibleReadings found;
    std::size_t leastDamage = SIZE_MAX;
    for (const auto &[reading, structure] : looks) {
        if (FewEnough(structure.damaged, structure.characters))
            found.readings.push_back(reading);
        if (structure.damaged < leastDamage) {
            leastDamage = structure.damaged;
            found.leastDamaged = reading;
        }
    }
    return found;
}

// How much more plausible (JudgeAsJapanese: in tenths of a natural logarithm) another reading
// must be to win over code page 932, the schedule's own encoding: short EUC-JP and half-width
// katakana (old Windows schedules) can each look like the other; measured on bench/encoding_survey,
// this margin reads every line of half-width katakana right and 99 % of lines of EUC-JP.
constexpr long CodePage932Margin = 40;

// Whether Japanese text could read so. Chinese and Korean in their EUC encodings (GBK, EUC-KR)
// are often valid EUC-JP, read as kanji: with twenty characters beyond ASCII or more (U+FFFD
// aside, which FewEnough judges), not one of them kana, and more than this cost on average
// (JudgeAsJapanese's tenths), a text is taken for one of those. Measured on files of 10 lines of
// the machine's Chinese and Korean messages: 99 % and 97 % are refused, and no file of
// bench/encoding_survey's Japanese is.
constexpr long MostCostWithoutKana = 4;
constexpr std::size_t FewestCharactersJudged = 20;

bool IsPlausible(std::string_view text, const Plausibility &judged) {
    const auto beyondAscii =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) == 0xC0;
        }));
    const std::size_t counted = beyondAscii - judged.replacements;
    const long cost = judged.cost - static_cast<long>(judged.replacements) * DamageCost;
    return counted < FewestCharactersJudged || judged.kana > 0 ||
           cost <= MostCostWithoutKana * static_cast<long>(counted);
}

// Of the possible readings of the bytes (without NUL bytes), the most plausible as Japanese, code
// page 932 by CodePage932Margin; a tie goes to the earlier in Reading's order. Gives the text read
// where it read any. Fails with NotText where even that reading is no plausible text.
Reading ChooseReading(std::string_view rest, const std::vector<Reading> &possible,
                      const std::filesystem::path &source, std::string &text) {
    // Alone, a reading is taken as it is, but EUC-JP: Chinese and Korean text (GBK, EUC-KR) is
    // often valid EUC-JP, and is no plausible Japanese.
    if (possible.size() == 1 && possible.front() != Reading::EucJp)
        return possible.front();
    std::optional<long> lowest;
    Reading chosen = possible.front();
    bool plausible = false;
    for (const Reading reading : possible) {
        std::string read = WithoutCharactersOfNoText(Reader(reading, rest, source).Read(rest));
        const Plausibility judged = JudgeAsJapanese(read);
        const long cost = judged.cost - (reading == Reading::Cp932 ? CodePage932Margin : 0);
        if (lowest && cost >= *lowest)
            continue;
        lowest = cost;
        chosen = reading;
        plausible = IsPlausible(read, judged);
        text = std::move(read);
    }
    if (!plausible) // from its first character beyond ASCII
        ThrowNotText(source, text,
                     static_cast<std::size_t>(std::find_if(text.begin(), text.end(), IsEightBit) -
                                              text.begin()));
    return chosen;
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
        // A byte-order mark with a NUL in it: every unit after it is shifted.
        if (bytes.starts_with(std::string_view("\xFF\0\xFE", 3)) ||
            bytes.starts_with(std::string_view("\xFE\0\xFF", 3)))
            ThrowNotText(source, bytes, 0);
        if (const std::optional<TextEncoding> order = Utf16ByteOrder(bytes))
            return DecodeUtf16(bytes, *order, source);
        // Each NUL shows as U+FFFD: where more than one byte in twenty is one, the text would be
        // mostly U+FFFD (CheckMostlyText), and it is no text without reading it any further.
        const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
        if (!FewEnough(nuls, bytes.size()))
            ThrowNotText(source, bytes, firstNul);
    }
    // A stray NUL changes nothing about what the other bytes are: the choice is made on the bytes
    // without it, and the reading keeps it in its place, or just after the character it fell in.
    const std::string withoutNuls = hasNul ? WithoutNuls(bytes) : std::string();
    const std::string_view rest = hasNul ? std::string_view(withoutNuls) : bytes;
    const bool japaneseEscape = HasJapaneseEscape(rest);
    const bool sevenBit = std::none_of(rest.begin(), rest.end(), IsEightBit);
    if (!japaneseEscape && sevenBit)
        return {std::string(bytes), TextEncoding::Ascii};
    if (sevenBit) // with an escape sequence to a Japanese set: no other text is so
        return {Reader(Reading::Iso2022Jp, rest, source).ReadWithNuls(bytes, rest),
                TextEncoding::Iso2022Jp};

    PossibleReadings possible = FindPossibleReadings(rest, japaneseEscape, hasNul);
    if (possible.readings.empty() && hasNul)
        ThrowNotText(source, bytes, firstNul); // NUL bytes in no text: a document of some kind
    if (possible.readings.empty())
        possible.readings = {possible.leastDamaged}; // shown if damaged in few enough places
    std::string text;
    const Reading reading = ChooseReading(rest, possible.readings, source, text);
    if (hasNul || text.empty()) {
        Reader reader(reading, rest, source);
        text = hasNul ? reader.ReadWithNuls(bytes, rest) : reader.Read(bytes);
    }
    return {std::move(text), EncodingOf(reading)};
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
