#include "decode_text.h"

#include "convert_reading.h"
#include "failure.h"
#include "readings.h"
#include "text_converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace schedule {
namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";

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

// The line (from 1) that holds the byte at `at` of a byte encoding's text: CR LF, CR and LF each
// end a line. A place past the end is on the last line.
std::size_t LineOf(std::string_view text, std::size_t at) {
    std::size_t line = 1;
    const std::size_t end = std::min(at, text.empty() ? 0 : text.size() - 1);
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
            ++line;
    return line;
}

// The line of UTF-16 text that holds the unit at byte `at`, by its line ends.
std::size_t Utf16LineOf(std::string_view units, std::size_t at, bool littleEndian) {
    std::string lineEnds; // one byte for each unit that is CR or LF
    for (std::size_t i = 0; i + 1 < units.size() && i < at; i += 2) {
        const unsigned char low = static_cast<unsigned char>(units[littleEndian ? i : i + 1]);
        const unsigned char high = static_cast<unsigned char>(units[littleEndian ? i + 1 : i]);
        lineEnds += high == 0 && (low == '\n' || low == '\r') ? static_cast<char>(low) : 'x';
    }
    return LineOf(lineEnds + 'x', lineEnds.size());
}

// Where bytes that are no Japanese text begin: for another language, its first byte beyond 7 bits;
// for no text at all, its first control byte (NUL among them, but tab, CR and LF), or where there
// is none, its first byte beyond 7 bits.
std::size_t WhereNoTextBegins(std::string_view bytes, NotTextKind kind) {
    const auto beyondSevenBits = [](char c) { return (c & 0x80) != 0; };
    const auto control = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    };
    auto found = bytes.end();
    if (kind == NotTextKind::NoCharacters)
        found = std::find_if(bytes.begin(), bytes.end(), control);
    if (found == bytes.end())
        found = std::find_if(bytes.begin(), bytes.end(), beyondSevenBits);
    return static_cast<std::size_t>(found - bytes.begin());
}

[[noreturn]] void ThrowNotText(const std::filesystem::path &source, NotTextKind kind,
                               std::size_t line) {
    throw Failure{.kind = FailureKind::NotText, .file = source, .line = line, .notText = kind};
}

TextEncoding EncodingOf(Reading reading) {
    switch (reading) {
    case Reading::EucJp:
        return TextEncoding::EucJp;
    case Reading::Utf8:
        return TextEncoding::Utf8;
    case Reading::Iso2022Jp:
        return TextEncoding::Iso2022Jp;
    case Reading::Utf7:
        return TextEncoding::Utf7;
    case Reading::Utf16LittleEndian:
        return TextEncoding::Utf16LittleEndian;
    case Reading::Utf16BigEndian:
        return TextEncoding::Utf16BigEndian;
    default:
        return TextEncoding::Cp932;
    }
}

bool IsUtf16(Reading reading) {
    return reading >= Reading::Utf16LittleEndian && reading <= Reading::Utf16BigEndianShifted;
}

bool IsLittleEndian(Reading reading) {
    return reading == Reading::Utf16LittleEndian || reading == Reading::Utf16LittleEndianShifted;
}

// UTF-16 of a byte order settled (by a mark, or by the file's start), its shift looked for in the
// whole: refused from the line where a byte was added or lost, else read.
DecodedText DecodeUtf16(std::string_view units, bool littleEndian,
                        const std::filesystem::path &source) {
    const ReadingModel &model = JapaneseReadingModel();
    const ReadingScores scores = ScoreUtf16(units, littleEndian, model);
    const Reading best = BestReading(scores, model);
    if (best == Reading::Utf16LittleEndianShifted || best == Reading::Utf16BigEndianShifted)
        ThrowNotText(source, NotTextKind::ShiftedUtf16,
                     Utf16LineOf(units, scores[best].shiftedAt, littleEndian));
    return {ConvertReading(units, best, source), EncodingOf(best)};
}

// The rule of decode_text.h, before the characters of no text are replaced.
DecodedText DecodeByTheModel(std::string_view bytes, const std::filesystem::path &source) {
    if (bytes.starts_with(Utf8ByteOrderMark))
        return {ConvertReading(bytes.substr(Utf8ByteOrderMark.size()), Reading::Utf8, source),
                TextEncoding::Utf8};
    if (bytes.starts_with(Utf16LittleEndianMark) || bytes.starts_with(Utf16BigEndianMark))
        return DecodeUtf16(bytes.substr(2), bytes.starts_with(Utf16LittleEndianMark), source);
    const ReadingModel &model = JapaneseReadingModel();
    const ReadingScores scores = ScoreReadings(bytes, model);
    const Reading best = BestReading(scores, model);
    if (IsUtf16(best))
        return DecodeUtf16(bytes, IsLittleEndian(best), source);
    if (best == Reading::NoText || best == Reading::OtherLanguage) {
        const NotTextKind kind =
            best == Reading::NoText ? NotTextKind::NoCharacters : NotTextKind::OtherLanguage;
        ThrowNotText(source, kind, LineOf(bytes, WhereNoTextBegins(bytes, kind)));
    }
    // Bytes of ASCII alone read the same in every byte encoding but those with signs of their
    // own (UTF-7's "+", ISO-2022-JP's escapes).
    const bool ascii = best != Reading::Utf7 && best != Reading::Iso2022Jp &&
                       std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (ascii)
        return {std::string(bytes), TextEncoding::Ascii};
    return {ConvertReading(bytes, best, source), EncodingOf(best)};
}

} // namespace

DecodedText DecodeText(std::string_view bytes, const std::filesystem::path &source) {
    DecodedText decoded = DecodeByTheModel(bytes, source);
    decoded.text = WithoutCharactersOfNoText(std::move(decoded.text));
    return decoded;
}

const char *EncodingName(TextEncoding encoding) noexcept {
    switch (encoding) {
    case TextEncoding::Ascii:
        return "ASCII";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf7:
        return "UTF-7";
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
