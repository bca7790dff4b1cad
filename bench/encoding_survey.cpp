// How the decoding rule reads real Japanese text saved in each encoding: every line of a UTF-8
// file is written in each encoding by a reference converter (ICU), alone and in files of several
// lines, and decoded by the program's own rule. Prints, per encoding, how many were read as
// written and what the others were taken for.
//
//   encoding_survey LINES.txt [LINES_PER_FILE...]
//
// bench/japanese_lines.py collects such lines from the Japanese message catalogues installed on
// the machine; any UTF-8 text will do.

#include "decode_text.h"
#include "failure.h"

#include <unicode/ucnv.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace schedule;

namespace {

struct Target {
    const char *name;
    const char *converter; // ICU's name
    const char *prefix;    // a byte-order mark, or nothing
    TextEncoding encoding;
};

const Target Targets[] = {
    {"Shift_JIS (code page 932)", "windows-932", "", TextEncoding::Cp932},
    {"EUC-JP", "EUC-JP", "", TextEncoding::EucJp},
    {"ISO-2022-JP", "ISO-2022-JP", "", TextEncoding::Iso2022Jp},
    {"UTF-16LE without BOM", "UTF-16LE", "", TextEncoding::Utf16LittleEndian},
    {"UTF-16BE without BOM", "UTF-16BE", "", TextEncoding::Utf16BigEndian},
    {"UTF-8 without BOM", "UTF-8", "", TextEncoding::Utf8},
};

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

std::string ReadAs(const std::string &bytes, const std::string &text) {
    try {
        const DecodedText decoded = DecodeText(bytes, "survey");
        std::string name = EncodingName(decoded.encoding);
        return decoded.text == text ? name : name + " (wrong text)";
    } catch (const Failure &) {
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
        // Kana or kanji: a byte 0xE3 to 0xE9 leads U+3000 to U+9FFF in UTF-8.
        if (line.find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9") != std::string::npos)
            lines.push_back(line);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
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
                    text += lines[first + k] + "\r\n";
                const std::optional<std::string> bytes = Encode(text, target);
                if (!bytes)
                    continue; // a character this encoding lacks
                ++files;
                ++readAs[ReadAs(*bytes, text)];
            }
            std::printf("%-28s %7d files:", target.name, files);
            for (const auto &[name, count] : readAs)
                std::printf("  %s %d (%.3f %%)", name.c_str(), count, 100.0 * count / files);
            std::printf("\n");
        }
    }
    return 0;
}
