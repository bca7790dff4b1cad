// Arbitrary bytes as a schedule file and as a position file, through every decoder (the seeds
// hold each encoding). Besides the sanitizers' checks: the readers always move on, every text
// they give is valid UTF-8 without control (but tab and line ends), private-use or C1 control
// characters, each NUL byte gives a U+FFFD (nothing after it is lost), a NUL put into a file
// changes nothing else in the same encoding, a file that is ASCII or UTF-8 by the reading model
// keeps its bytes but for those, a file with a byte-order mark is never refused as no text, a
// refusal names a line the file has, a file is read whole up to the size limit and refused one
// byte above it, and every finite number the program may write reads back as itself.

#include "decode_text.h"
#include "failure.h"
#include "position_file.h"
#include "read_file.h"
#include "schedule_file.h"

#include <fstream>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace schedule;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Decodes every character and checks its value: no overlong form, no surrogate, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool StartsWithByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

// The characters of valid UTF-8 text, each as its code point.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(value);
        i += length;
    }
    return points;
}

bool IsNoText(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// Valid UTF-8 text with each control, C1 and private-use character as U+FFFD.
std::string WithReplacements(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character = text.substr(i, length);
        out += IsNoText(CodePoints(character)[0]) ? std::string_view("\xEF\xBF\xBD") : character;
        i += length;
    }
    return out;
}

// The lines a file has, at most: one more than its line ends (CR or LF, whatever their width).
std::uintmax_t MostLines(std::string_view bytes) {
    return 1 + static_cast<std::uintmax_t>(std::count_if(
                   bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }));
}

// Every decoding gives valid UTF-8 with no character of no text, or NotText with a line the file
// has; ASCII and UTF-8 without a mark keep their bytes but for the characters of no text; each
// NUL outside UTF-16 leaves a U+FFFD, so that nothing after it is cut off; a file with a
// byte-order mark is never refused as no text, only as UTF-16 shifted by a byte added or lost.
void FuzzDecoding(const std::string &bytes) {
    try {
        const DecodedText decoded = DecodeText(bytes, "nittei.txt");
        Check(IsValidUtf8(decoded.text));
        const std::vector<char32_t> points = CodePoints(decoded.text);
        Check(std::none_of(points.begin(), points.end(), IsNoText));
        const bool hasNul = bytes.find('\0') != std::string::npos;
        const bool utf16 = decoded.encoding == TextEncoding::Utf16LittleEndian ||
                           decoded.encoding == TextEncoding::Utf16BigEndian;
        // (ISO-2022-JP's two-byte mode takes two NUL bytes as one character.)
        const auto nuls = std::count(bytes.begin(), bytes.end(), '\0');
        const auto replacements = std::count(points.begin(), points.end(), U'\uFFFD');
        if (decoded.encoding == TextEncoding::Iso2022Jp)
            Check(replacements >= (nuls + 1) / 2);
        else if (!utf16)
            Check(replacements >= nuls);
        const bool asItIs = decoded.encoding == TextEncoding::Ascii ||
                            (decoded.encoding == TextEncoding::Utf8 &&
                             !StartsWithByteOrderMark(bytes) && !hasNul && IsValidUtf8(bytes));
        if (asItIs)
            Check(decoded.text == WithReplacements(bytes));
    } catch (const Failure &failure) {
        Check(failure.kind == FailureKind::NotText && failure.line >= 1 &&
              failure.line <= MostLines(bytes));
        if (StartsWithByteOrderMark(bytes))
            Check(failure.notText == NotTextKind::ShiftedUtf16 && !bytes.starts_with("\xEF\xBB\xBF"));
    }
}

// A NUL byte put into a text without one and without damage (no U+FFFD), anywhere after a
// byte-order mark, changes nothing but itself where the file is read in the same byte encoding:
// the text as it was with one U+FFFD put in. (It weighs the same in every byte encoding, so the
// choice among them stays; it may make UTF-16 likelier, where a NUL is part of the structure, or
// the file no text.)
void FuzzStrayNul(const std::string &bytes) {
    if (bytes.find('\0') != std::string::npos)
        return;
    const std::size_t first = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // A place taken from the input.
    const std::size_t at =
        first + (bytes.size() * 131 + (bytes.empty() ? 0 : bytes.back() & 0xFF)) %
                    (bytes.size() - first + 1);
    const auto isUtf16 = [](const DecodedText &decoded) {
        return decoded.encoding == TextEncoding::Utf16LittleEndian ||
               decoded.encoding == TextEncoding::Utf16BigEndian;
    };
    DecodedText before, after;
    try {
        before = DecodeText(bytes, "nittei.txt");
        after = DecodeText(bytes.substr(0, at) + '\0' + bytes.substr(at), "nittei.txt");
    } catch (const Failure &) {
        return;
    }
    if (before.text.find("\xEF\xBF\xBD") != std::string::npos || isUtf16(before) ||
        isUtf16(after) || after.encoding != before.encoding)
        return;
    std::size_t same = 0;
    while (same < before.text.size() && after.text[same] == before.text[same])
        ++same;
    while (same < before.text.size() && (before.text[same] & 0xC0) == 0x80) // a character's start
        --same;
    Check(after.text.compare(same, 3, "\xEF\xBF\xBD") == 0 &&
          after.text.substr(same + 3) == before.text.substr(same));
}

// The file as written, with a limit taken from the input: the whole file up to the limit, and a
// TooLarge failure above it.
void FuzzSizeLimit(const std::string &bytes) {
    // One folder for the run, in the folder the fuzzer runs in (scripts/test.sh gives it a work
    // folder of its own), removed at its end.
    static const struct RunFolder {
        RunFolder() {
            char name[] = "schedule-fuzz-XXXXXX";
            path = std::filesystem::absolute(::mkdtemp(name));
        }
        ~RunFolder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } run;
    static const Folder folder(run.path);
    std::ofstream(run.path / "nittei.txt", std::ios::binary | std::ios::trunc) << bytes;
    const std::size_t limit = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    try {
        Check(ReadWholeFile(folder, "nittei.txt", limit) == bytes);
        Check(bytes.size() <= limit);
    } catch (const Failure &failure) {
        Check(failure.kind == FailureKind::TooLarge && bytes.size() > limit);
    }
}

// The text of a file as the readers get it; a file that is no text gives none.
std::optional<std::string> Text(const std::string &bytes) {
    try {
        return DecodeText(bytes, "nittei.txt").text;
    } catch (const Failure &) {
        return std::nullopt;
    }
}

void FuzzScheduleFile(const std::string &bytes) {
    std::optional<std::string> text = Text(bytes);
    if (!text)
        return;
    ItemReader reader(std::move(*text), "nittei.txt");
    try {
        const ScheduleTable table = ReadScheduleItems(reader);
        Check(table.size() <= ScheduleCapacity);
        for (const std::string &cell : table)
            Check(IsValidUtf8(cell));
    } catch (const Failure &failure) {
        // 367 items need at least 366 delimiters: a reader that stops moving shows up here.
        Check(failure.kind == FailureKind::TooManyItems && bytes.size() >= 366);
    }
}

void FuzzPositionFile(const std::string &bytes) {
    std::optional<std::string> text = Text(bytes);
    if (!text)
        return;
    ItemReader reader(std::move(*text), "ichi.txt");
    const auto position = ReadWindowPosition(reader);
    if (position)
        Check(std::isfinite(position->Top) && std::isfinite(position->Left));
}

void FuzzPrintForm(const std::uint8_t *data, std::size_t size) {
    float value;
    if (size < sizeof value)
        return;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value))
        return;
    std::string line;
    PrintNumberLine(line, value);
    ItemReader reader(line, "ichi.txt");
    Check(ReadNumberItem(reader) == value);
    Check(AtEnd(reader));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    FuzzDecoding(bytes);
    FuzzStrayNul(bytes);
    FuzzSizeLimit(bytes);
    FuzzScheduleFile(bytes);
    FuzzPositionFile(bytes);
    FuzzPrintForm(data, size);
    return 0;
}
