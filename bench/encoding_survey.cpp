// How the decoding rule reads real Japanese text saved in each encoding: every line of a UTF-8
// file is written in each encoding by a reference converter (ICU), alone and in files of several
// lines, and decoded by the program's own rule. Prints, per encoding, how many were read as
// written and what the others were taken for.
//
//   [SURVEY_SHOW=N] encoding_survey LINES.txt [LINES_PER_FILE...]
//
// bench/japanese_lines.py collects such lines from the Japanese message catalogues installed on
// the machine; any UTF-8 text will do. Lines with control characters (which show as U+FFFD) are
// left out. Code page 932 is also tried with the lines' katakana in half-width form, as old
// Windows schedules write it: each line so, and the katakana words of each line alone; EUC-JP
// and UTF-8, which have them too but seldom hold them, the same way.

#include "decode_text.h"
#include "failure.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace schedule;

namespace {

// What the survey's lines become before they are written.
enum class Form {
    AsTheyAre,
    HalfWidthKatakana,     // each katakana half-width (ｶﾀｶﾅ), the rest as it is
    HalfWidthKatakanaOnly, // only the katakana words, half-width, a space between them
};

struct Target {
    const char *name;
    const char *converter; // ICU's name
    const char *prefix;    // a byte-order mark, or nothing
    TextEncoding encoding;
    Form form = Form::AsTheyAre;
};

const Target Targets[] = {
    {"Shift_JIS (code page 932)", "windows-932", "", TextEncoding::Cp932},
    {"Shift_JIS, half-width kana", "windows-932", "", TextEncoding::Cp932, Form::HalfWidthKatakana},
    {"Shift_JIS, half-width only", "windows-932", "", TextEncoding::Cp932,
     Form::HalfWidthKatakanaOnly},
    {"EUC-JP", "EUC-JP", "", TextEncoding::EucJp},
    {"EUC-JP, half-width kana", "EUC-JP", "", TextEncoding::EucJp, Form::HalfWidthKatakana},
    {"EUC-JP, half-width only", "EUC-JP", "", TextEncoding::EucJp, Form::HalfWidthKatakanaOnly},
    {"ISO-2022-JP", "ISO-2022-JP", "", TextEncoding::Iso2022Jp},
    {"UTF-16LE without BOM", "UTF-16LE", "", TextEncoding::Utf16LittleEndian},
    {"UTF-16BE without BOM", "UTF-16BE", "", TextEncoding::Utf16BigEndian},
    {"UTF-8 without BOM", "UTF-8", "", TextEncoding::Utf8},
    {"UTF-8, half-width only", "UTF-8", "", TextEncoding::Utf8, Form::HalfWidthKatakanaOnly},
};

// The katakana of U+30A1 to U+30F6, then ー and ・, and their half-width forms.
constexpr std::string_view FullWidth =
    "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ"
    "ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶー・";
const char *const HalfWidth[] = {
    "ｧ",  "ｱ",  "ｨ",  "ｲ",  "ｩ",  "ｳ",  "ｪ",  "ｴ", "ｫ",  "ｵ",  "ｶ",  "ｶﾞ", "ｷ",  "ｷﾞ", "ｸ",
    "ｸﾞ", "ｹ",  "ｹﾞ", "ｺ",  "ｺﾞ", "ｻ",  "ｻﾞ", "ｼ", "ｼﾞ", "ｽ",  "ｽﾞ", "ｾ",  "ｾﾞ", "ｿ",  "ｿﾞ",
    "ﾀ",  "ﾀﾞ", "ﾁ",  "ﾁﾞ", "ｯ",  "ﾂ",  "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ",  "ﾄﾞ", "ﾅ",  "ﾆ",  "ﾇ",  "ﾈ",
    "ﾉ",  "ﾊ",  "ﾊﾞ", "ﾊﾟ", "ﾋ",  "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ",  "ﾍﾞ", "ﾍﾟ", "ﾎ",  "ﾎﾞ",
    "ﾎﾟ", "ﾏ",  "ﾐ",  "ﾑ",  "ﾒ",  "ﾓ",  "ｬ",  "ﾔ", "ｭ",  "ﾕ",  "ｮ",  "ﾖ",  "ﾗ",  "ﾘ",  "ﾙ",
    "ﾚ",  "ﾛ",  "ﾜ",  "ﾜ",  "ｲ",  "ｴ",  "ｦ",  "ﾝ", "ｳﾞ", "ｶ",  "ｹ",  "ｰ",  "･"};

// The line in the target's form. Each katakana is three bytes of UTF-8.
std::string InForm(const std::string &line, Form form) {
    if (form == Form::AsTheyAre)
        return line;
    std::string out, word;
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string character = line.substr(at, length);
        at += length;
        const std::size_t index = length == 3 ? FullWidth.find(character) : std::string::npos;
        if (index != std::string::npos && index % 3 == 0) {
            word += HalfWidth[index / 3];
            continue;
        }
        if (form == Form::HalfWidthKatakana) {
            out += word + character;
        } else if (!word.empty()) {
            out += (out.empty() ? "" : " ") + word;
        }
        word.clear();
    }
    if (form == Form::HalfWidthKatakana || word.empty())
        return out + word;
    return out + (out.empty() ? "" : " ") + word;
}

// The UTF-8 text in the target's encoding, or nothing when it has a character the encoding lacks.
std::optional<std::string> Encode(const std::string &text, const Target &target) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(target.converter, &status);
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(4 * text.size() + 16, '\0');
    const int32_t length =
        ucnv_fromAlgorithmic(converter, UCNV_UTF8, out.data(), static_cast<int32_t>(out.size()),
                             text.data(), static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return target.prefix + out;
}

std::string ReadAs(const std::string &bytes, const std::string &text, std::string &read) {
    try {
        const DecodedText decoded = DecodeText(bytes, "survey");
        read = decoded.text;
        std::string name = EncodingName(decoded.encoding);
        return decoded.text == text ? name : name + " (wrong text)";
    } catch (const Failure &) {
        read = "(refused)";
        return "refused";
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LINES.txt [LINES_PER_FILE...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> lines;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);)
        // Kana or kanji (a byte 0xE3 to 0xE9 leads U+3000 to U+9FFF in UTF-8), and no control
        // character but a tab.
        if (line.find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9") != std::string::npos &&
            std::none_of(line.begin(), line.end(),
                         [](char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7F; }))
            lines.push_back(line);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
    // SURVEY_SHOW=N writes the first N files read otherwise than written to standard error.
    int show = std::getenv("SURVEY_SHOW") ? std::atoi(std::getenv("SURVEY_SHOW")) : 0;
    if (sizes.empty())
        sizes = {1};
    std::printf("%zu lines with Japanese text\n", lines.size());
    for (const int size : sizes) {
        std::printf("\n== files of %d line%s\n", size, size == 1 ? "" : "s");
        for (const Target &target : Targets) {
            std::map<std::string, int> readAs;
            int files = 0;
            for (std::size_t first = 0; first + size <= lines.size(); first += size) {
                std::string text;
                for (int k = 0; k < size; ++k)
                    text += InForm(lines[first + k], target.form) + "\r\n";
                if (target.form == Form::HalfWidthKatakanaOnly &&
                    text.find_first_not_of("\r\n") == std::string::npos)
                    continue; // no katakana
                const std::optional<std::string> bytes = Encode(text, target);
                if (!bytes)
                    continue; // a character this encoding lacks
                ++files;
                std::string read;
                const std::string result = ReadAs(*bytes, text, read);
                ++readAs[result];
                if (show > 0 && result != EncodingName(target.encoding)) {
                    --show;
                    std::fprintf(stderr, "%s: %s\n  written: %s  read: %s\n", target.name,
                                 result.c_str(), text.c_str(), read.c_str());
                }
            }
            std::printf("%-28s %7d files:", target.name, files);
            for (const auto &[name, count] : readAs)
                std::printf("  %s %d (%.3f %%)", name.c_str(), count, 100.0 * count / files);
            std::printf("\n");
        }
    }
    return 0;
}
