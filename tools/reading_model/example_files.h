#pragma once

// Files made of corpus lines as users' editors save them, for fitting the reading model's weights
// (fit_reading_model) and for measuring it on lines it was not fitted on (bench/encoding_survey):
// lines of one kind, alone or several together, with CR LF or LF, in each encoding.

#include "reading_model.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace examples {

// An encoding a file is saved in, by ICU's converter of that name.
struct Target {
    const char *name;
    const char *converter;
    schedule::Reading reading;
};

inline const Target JapaneseTargets[] = {
    {"Shift_JIS", "windows-932", schedule::Reading::Cp932},
    {"EUC-JP", "EUC-JP", schedule::Reading::EucJp},
    {"UTF-8", "UTF-8", schedule::Reading::Utf8},
    {"ISO-2022-JP", "ISO-2022-JP", schedule::Reading::Iso2022Jp},
    {"UTF-7", "UTF-7", schedule::Reading::Utf7},
    {"UTF-16LE", "UTF-16LE", schedule::Reading::Utf16LittleEndian},
    {"UTF-16BE", "UTF-16BE", schedule::Reading::Utf16BigEndian},
};

// The other languages' lines in their own encodings: the EUC forms the reading model counts
// (GB2312, EUC-KR), and Big5.
inline const std::map<std::string, const char *> OtherLanguageConverters = {
    {"zh_CN", "EUC-CN"}, {"zh_TW", "Big5"}, {"ko", "EUC-KR"}};

// The UTF-8 text in the encoding of ICU's converter `converter`, or nothing when it holds a
// character the encoding lacks.
inline std::optional<std::string> Encode(const std::string &text, const char *converter) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *to = ucnv_open(converter, &status);
    ucnv_setFromUCallBack(to, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(4 * text.size() + 16, '\0');
    const int32_t length =
        ucnv_fromAlgorithmic(to, UCNV_UTF8, out.data(), static_cast<int32_t>(out.size()),
                             text.data(), static_cast<int32_t>(text.size()), &status);
    ucnv_close(to);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The lines of a corpora.py file ("KIND<TAB>text"), by kind, in their order.
inline std::map<std::string, std::vector<std::string>> ReadLines(const std::string &path) {
    std::map<std::string, std::vector<std::string>> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos && tab + 1 < line.size())
            lines[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    return lines;
}

// The text of a file of `count` lines from `first`, each ended by `lineEnd`.
inline std::string FileOf(const std::vector<std::string> &lines, std::size_t first,
                          std::size_t count, const char *lineEnd) {
    std::string text;
    for (std::size_t k = first; k < first + count && k < lines.size(); ++k)
        text += lines[k] + lineEnd;
    return text;
}

// UTF-16 with a byte added or lost in its first half, somewhere a random number picks.
inline std::string Shifted(std::string bytes, std::mt19937 &random) {
    if (bytes.size() < 4)
        return bytes;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(1, bytes.size() / 2)(random);
    if (random() % 2)
        bytes.erase(at, 1);
    else
        bytes.insert(at, 1, static_cast<char>(random() & 0xFF));
    return bytes;
}

} // namespace examples
