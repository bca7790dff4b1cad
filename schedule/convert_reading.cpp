#include "convert_reading.h"

#include "text_converter.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace schedule {
namespace {

// The converters' own names for the encodings.
constexpr const char *Cp932Converter = "CP932"; // the C library's, with the NEC and IBM rows
// ICU's ISO-2022-JP with JIS X 0212 and half-width katakana (by escape and by SO/SI). Unlike
// the C library's, it also reads the NEC and IBM rows that Windows and nkf write in it (①, 髙).
constexpr const char *Iso2022JpConverter = "ISO_2022,locale=ja,version=3";
// ICU's EUC-JP, with the NEC row 13 and the IBM extensions in rows 89 to 92 as Windows and nkf
// write them, which the C library's EUC-JP converters turn into private-use characters.
constexpr const char *EucJpConverter = "EUC-JP";
// The C library's EUC-JP-MS, as gedit and other GLib programs write EUC-JP: the IBM extensions
// in JIS X 0212's rows 83 and 84 (髙 is 8F F4 FB), where ICU's EUC-JP has none.
constexpr const char *EucJpMsConverter = "EUC-JP-MS";
constexpr const char *Utf7Converter = "UTF-7"; // ICU's

const char *ShownName(Reading reading) {
    switch (reading) {
    case Reading::Cp932:
        return "Shift_JIS";
    case Reading::EucJp:
        return "EUC-JP";
    case Reading::Iso2022Jp:
        return "ISO-2022-JP";
    case Reading::Utf7:
        return "UTF-7";
    case Reading::Utf16LittleEndian:
        return "UTF-16LE";
    case Reading::Utf16BigEndian:
        return "UTF-16BE";
    default:
        return "UTF-8";
    }
}

// The length of the well-formed UTF-8 character that `text` starts with, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF. `subpart` is set to the length of the longest
// start of such a character that `text` begins with (at least 1).
std::size_t Utf8CharacterLength(std::string_view text, std::size_t &subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    subpart = 1;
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
    low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
    high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < text.size() &&
                          (i == 1 ? byte(1) >= low && byte(1) <= high : (byte(i) & 0xC0) == 0x80);
        if (!fits)
            return 0;
        subpart = i + 1;
    }
    return length;
}

// How many bytes the character at `at` of text without NUL bytes has, in one encoding: enough to
// tell where characters begin (NulsAfterCharacters), not whether they are valid. Called for the
// characters in order, as ISO-2022-JP's escapes change what follows.
using CharacterLength = std::function<std::size_t(std::string_view text, std::size_t at)>;

std::size_t Utf8Length(std::string_view text, std::size_t at) {
    std::size_t subpart = 1;
    const std::size_t length = Utf8CharacterLength(text.substr(at), subpart);
    return length ? length : subpart;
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

// UTF-7's run of base64 after "+" is one character here: a NUL inside it would end it.
std::size_t Utf7Length(std::string_view text, std::size_t at) {
    if (text[at] != '+')
        return 1;
    const std::size_t end = text.find_first_not_of(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", at + 1);
    if (end == std::string_view::npos)
        return text.size() - at;
    return end - at + (text[end] == '-' ? 1 : 0);
}

// Where ISO-2022-JP text is, as it is read: in a set of two bytes a character (the escape
// sequence that chose it) or not. A line end goes back to ASCII, as ICU's converter has it.
class Iso2022JpMode {
public:
    // Moves past what starts `next`, and gives its length: an escape sequence whole, else a
    // character.
    std::size_t Step(std::string_view next) {
        if (next[0] != '\x1B')
            return Character(next[0]);
        for (const std::string_view escape : TwoByteEscapes)
            if (next.starts_with(escape)) {
                twoByteEscape_ = escape;
                return escape.size();
            }
        for (const std::string_view escape : {"\x1B(B", "\x1B(J", "\x1B(I"})
            if (next.starts_with(escape)) {
                twoByteEscape_ = {};
                return escape.size();
            }
        return Character(next[0]);
    }

    // Writes a NUL as it is written here: in a set of two bytes a character the converter would
    // take it with the byte after it (a line end, say) as one, so there it goes in ASCII and back.
    void WriteNul(std::string &out) const {
        if (twoByteEscape_.empty()) {
            out += '\0';
            return;
        }
        out += "\x1B(B";
        out += '\0';
        out += twoByteEscape_;
    }

private:
    std::size_t Character(char first) {
        if (first == '\r' || first == '\n')
            twoByteEscape_ = {};
        return !twoByteEscape_.empty() && first > ' ' && first < '\x7F' ? 2 : 1;
    }

    // To the sets of two bytes a character: JIS X 0208 of 1978 and 1983, JIS X 0212, and the
    // Chinese and Korean sets ICU's converter also reads.
    static constexpr std::string_view TwoByteEscapes[] = {"\x1B$@", "\x1B$B", "\x1B$(D",
                                                          "\x1B$A", "\x1B$(C"};
    std::string_view twoByteEscape_;
};

std::string WithoutNuls(std::string_view bytes) {
    std::string rest;
    rest.reserve(bytes.size());
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(rest),
                 [](char c) { return c != '\0'; });
    return rest;
}

// The bytes with each NUL that falls inside a character moved to just after that character.
// `length` tells the characters of `rest`, the bytes without their NULs; `writeNul` writes a NUL
// as it goes at that point (a NUL byte, unless the encoding needs more).
std::string NulsAfterCharacters(std::string_view bytes, std::string_view rest,
                                const CharacterLength &length,
                                const std::function<void(std::string &)> &writeNul =
                                    [](std::string &out) { out += '\0'; }) {
    std::string out;
    out.reserve(bytes.size());
    const auto writeNuls = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            writeNul(out);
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
// NulsAfterCharacters, between characters).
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

// EUC-JP as Windows and nkf write it (ICU's), else as gedit writes it (EUC-JP-MS, the C
// library's), where that reads `rest` (the bytes without NULs) whole and ICU's does not.
std::function<std::string(std::string_view)> EucJpConversion(std::string_view rest,
                                                             const std::filesystem::path &source) {
    const char *name = ShownName(Reading::EucJp);
    const bool icu = ConvertWithIcu(rest, EucJpConverter, InvalidBytes::Refuse, source, name)
                         .has_value();
    const bool ms =
        !icu && ConvertWithIconv(rest, EucJpMsConverter, 1, InvalidBytes::Refuse, source, name);
    return [ms, &source, name](std::string_view piece) {
        if (ms)
            return *ConvertWithIconv(piece, EucJpMsConverter, 1, InvalidBytes::Replace, source,
                                     name);
        return *ConvertWithIcu(piece, EucJpConverter, InvalidBytes::Replace, source, name);
    };
}

} // namespace

std::string CheckUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t subpart = 1;
        const std::size_t length = Utf8CharacterLength(bytes, subpart);
        out.append(length ? bytes.substr(0, length) : ReplacementCharacter);
        bytes.remove_prefix(length ? length : subpart);
    }
    return out;
}

std::string ConvertReading(std::string_view bytes, Reading reading,
                           const std::filesystem::path &source) {
    const char *name = ShownName(reading);
    if (reading == Reading::Utf16LittleEndian || reading == Reading::Utf16BigEndian)
        return *ConvertWithIconv(bytes, name, 2, InvalidBytes::Replace, source, name);
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    const std::string withoutNuls = hasNul ? WithoutNuls(bytes) : std::string();
    const std::string_view rest = hasNul ? std::string_view(withoutNuls) : bytes;
    switch (reading) {
    case Reading::Utf8:
        return CheckUtf8(hasNul ? NulsAfterCharacters(bytes, rest, Utf8Length) : bytes);
    case Reading::Iso2022Jp: {
        if (!hasNul)
            return *ConvertWithIcu(bytes, Iso2022JpConverter, InvalidBytes::Replace, source, name);
        Iso2022JpMode mode;
        const std::string placed = NulsAfterCharacters(
            bytes, rest,
            [&](std::string_view text, std::size_t at) { return mode.Step(text.substr(at)); },
            [&](std::string &out) { mode.WriteNul(out); });
        return *ConvertWithIcu(placed, Iso2022JpConverter, InvalidBytes::Replace, source, name);
    }
    case Reading::Utf7:
        return *ConvertWithIcu(hasNul ? NulsAfterCharacters(bytes, rest, Utf7Length) : bytes,
                               Utf7Converter, InvalidBytes::Replace, source, name);
    default:
        break;
    }
    std::function<std::string(std::string_view)> convert;
    if (reading == Reading::EucJp)
        convert = EucJpConversion(rest, source);
    else
        convert = [&](std::string_view piece) {
            return *ConvertWithIconv(piece, Cp932Converter, 1, InvalidBytes::Replace, source,
                                     name);
        };
    const CharacterLength length = reading == Reading::EucJp ? EucJpLength : Cp932Length;
    return hasNul ? ConvertAroundNuls(NulsAfterCharacters(bytes, rest, length), convert)
                  : convert(bytes);
}

} // namespace schedule
