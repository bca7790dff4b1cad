// Counts the reading model's tables from the corpora corpora.py collects, fits the decision's
// weights on the corpora's fitting part, and writes the table the library compiles in:
//
//   fit_reading_model CORPORA_FOLDER OUTPUT.cpp
//
// regenerate.sh runs the whole: the corpora, this, and the survey on what was held out.
//
// The character model (reading_model.h) is counted from text.txt: each character seen at least
// MinCount times is a token of its own, every other one its class's. A pair's cost is absolute
// discounting of its count, interpolated with the cost of the second's class after the first's
// and of the second within its class; pairs that cost about what that estimate gives are left
// out, to keep the table small. The encodings' tables are each cell converted by the very
// converters the program reads with. The other languages' byte pairs are counted from Chinese and
// Korean catalogues in their own encodings.
//
// The weights are fitted as a logistic regression over the candidates (softmax of their weighed
// scores) on files made of the fitting lines in every encoding, some damaged, and files that are
// no Japanese text, each reading's files weighing as much as how often a user's file is in it is
// believed to be (ReadingPrior): its prior.

#include "example_files.h"
#include "readings.h"
#include "text_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

using namespace schedule;

namespace {

constexpr int MinCount = 3;          // a character seen less often is its class's
constexpr double Discount = 0.75;    // absolute discounting of each pair's count
constexpr int MinPairCount = 2;      // a pair seen less often is left to the estimate
constexpr Cost MinPairGain = CostPerNat; // and so is one whose cost the estimate gives within this
constexpr double ClassPrior = 100; // how many classes' worth a class's followers are smoothed by

// How often a user's file is believed to be in each reading: the prior the fit gives each
// reading's files as their weight. Code page 932 (the schedule's own) and UTF-8 (today's editors)
// most; UTF-16 as Windows Notepad saves it; EUC-JP and ISO-2022-JP, as older Unix editors did,
// far less;
// UTF-7 seldom; seldom too what goes wrong, and least a file in another language, which a
// program for Japanese schedules is hardly ever given.
constexpr std::array<double, ReadingCount> ReadingPrior = {
    0.30,  // Cp932
    0.05,  // EucJp
    0.30,  // Utf8
    0.04,  // Iso2022Jp
    0.01,  // Utf7
    0.12,  // Utf16LittleEndian
    0.03,  // Utf16BigEndian
    0.01,  // Utf16LittleEndianShifted
    0.005, // Utf16BigEndianShifted
    0.002, // OtherLanguage
    0.002, // NoText
};

// ---- Characters and their classes

enum Class : std::uint8_t {
    LineFeed,
    CarriageReturn,
    Space,
    Digit,
    Letter,
    Punctuation,
    Hiragana,
    Katakana,
    HalfWidthKana,
    HalfWidthPunctuation,
    KanjiLevel1,
    KanjiLevel2,
    KanjiOfWindows,
    KanjiOther,
    CjkPunctuation,
    FullWidth,
    LatinSymbol,
    Latin,
    GreekCyrillic,
    JisSymbol,
    Symbol,
    Hangul,
    OtherScript,
    CjkOther,
    Other,
    ClassCount
};

const char *const ClassNames[] = {
    "LF",        "CR",          "space",         "digit",     "letter",     "punctuation",
    "hiragana",  "katakana",    "half-width kana", "half-width punctuation", "kanji level 1",
    "kanji level 2", "kanji of Windows' rows", "other kanji", "CJK punctuation", "full-width", "Latin-1 symbol", "Latin", "Greek, Cyrillic",
    "symbol of JIS X 0208", "symbol",    "Hangul",      "other script",  "other CJK", "other"};

// What shows nothing meaningful: the decoder makes it U+FFFD.
bool IsNoText(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xD800 && c <= 0xF8FF) || c == 0xFFFD || (c & 0xFFFE) == 0xFFFE || c >= 0xF0000;
}

std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(c);
        i += length;
    }
    return points;
}

// The one character `bytes` converts to, or nothing.
std::optional<char32_t> OneCharacter(const std::optional<std::string> &converted) {
    if (!converted)
        return std::nullopt;
    const std::vector<char32_t> points = CodePoints(*converted);
    if (points.size() != 1)
        return std::nullopt;
    return points[0];
}

std::optional<char32_t> Iconv(const std::string &bytes, const char *converter) {
    return OneCharacter(ConvertWithIconv(bytes, converter, 1, InvalidBytes::Refuse, {}, converter));
}

std::optional<char32_t> Icu(const std::string &bytes, const char *converter) {
    return OneCharacter(ConvertWithIcu(bytes, converter, InvalidBytes::Refuse, {}, converter));
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// JIS X 0208's kanji by level: level 1 in rows 16 to 47, level 2 in rows 48 to 84; its symbols
// (rows 1, 2 and 8: °, ※, ─), which Japanese text holds as it holds its punctuation; and the
// kanji Windows adds in code page 932 (NEC's selection of IBM's, leads ED and EE, and IBM's own,
// leads FA to FC: 髙, 﨑), which names are written with.
std::unordered_map<char32_t, Class> KanjiLevels() {
    std::unordered_map<char32_t, Class> levels;
    for (const int row : {1, 2, 8})
        for (int cell = 1; cell <= 94; ++cell)
            if (const auto c = Icu(Bytes({0xA0 + row, 0xA0 + cell}), "EUC-JP"))
                levels[*c] = JisSymbol;
    for (int row = 16; row <= 84; ++row)
        for (int cell = 1; cell <= 94; ++cell)
            if (const auto c = Icu(Bytes({0xA0 + row, 0xA0 + cell}), "EUC-JP"))
                levels[*c] = row <= 47 ? KanjiLevel1 : KanjiLevel2;
    for (const int lead : {0xED, 0xEE, 0xFA, 0xFB, 0xFC})
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (const auto c = Iconv(Bytes({lead, trail}), "CP932");
                c && ((*c >= 0x4E00 && *c <= 0x9FFF) || (*c >= 0xF900 && *c <= 0xFAFF)))
                levels.emplace(*c, KanjiOfWindows);
    return levels;
}

Class ClassOf(char32_t c, const std::unordered_map<char32_t, Class> &levels) {
    if (c == '\n')
        return LineFeed;
    if (c == '\r')
        return CarriageReturn;
    if (c == ' ' || c == '\t')
        return Space;
    if (c >= '0' && c <= '9')
        return Digit;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return Letter;
    if (c < 0x80)
        return Punctuation;
    if (c >= 0x3041 && c <= 0x309F)
        return Hiragana;
    if (c >= 0x30A0 && c <= 0x30FF)
        return Katakana;
    if (c >= 0xFF66 && c <= 0xFF9F)
        return HalfWidthKana;
    if (c >= 0xFF61 && c <= 0xFF65)
        return HalfWidthPunctuation;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
        const auto found = levels.find(c);
        return found == levels.end() ? KanjiOther : found->second;
    }
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF))
        return KanjiOther;
    if (c >= 0x3000 && c <= 0x303F)
        return CjkPunctuation;
    if ((c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6))
        return FullWidth;
    if (const auto found = levels.find(c); found != levels.end() && found->second == JisSymbol)
        return JisSymbol;
    if (c >= 0xA0 && c <= 0xBF)
        return LatinSymbol;
    if (c >= 0xC0 && c <= 0x24F)
        return Latin;
    if (c >= 0x370 && c <= 0x4FF)
        return GreekCyrillic;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3200 && c <= 0x33FF))
        return Symbol;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
        return Hangul;
    if ((c >= 0x3100 && c <= 0x31FF) || (c >= 0xA000 && c <= 0xABFF))
        return CjkOther;
    if (c >= 0x500 && c <= 0x1FFF)
        return OtherScript;
    return Other;
}

// ---- The model's tables, built

struct Tables {
    std::vector<std::uint8_t> bmpPage;
    std::vector<Token> pages;
    Token supplementaryIdeograph = 0, otherSupplementary = 0;
    std::vector<Token> cp932, jis0208, jis0212;
    std::vector<std::uint8_t> tokenClass;
    std::vector<std::uint16_t> ownCost, memberCost, leaveCost, classCost;
    std::vector<std::uint32_t> firstFollower;
    std::vector<Token> followers;
    std::vector<std::uint8_t> followerCost;
    Token lineEnd = 0;
    std::vector<std::uint8_t> otherLanguageCellCost;
    Token otherLanguageToken = 0;
    std::vector<Cost> readingWeight = std::vector<Cost>(ReadingCount, 0);
    std::vector<Cost> beyondAsciiWeight = std::vector<Cost>(ReadingCount, 0);
    Cost damageCost = 10 * CostPerNat, nulCost = 10 * CostPerNat;
    Cost noTextByteCost = 44; // 8 ln 256: each byte of 256 alike
    // What was counted, for the table's opening comment.
    std::size_t characters = 0, seenCharacters = 0, pairsSeen = 0;

    ReadingModel View() const {
        return {.bmpPage = bmpPage,
                .pages = pages,
                .supplementaryIdeograph = supplementaryIdeograph,
                .otherSupplementary = otherSupplementary,
                .cp932 = cp932,
                .jis0208 = jis0208,
                .jis0212 = jis0212,
                .tokenClass = tokenClass,
                .ownCost = ownCost,
                .memberCost = memberCost,
                .leaveCost = leaveCost,
                .classCost = classCost,
                .classCount = ClassCount,
                .firstFollower = firstFollower,
                .followers = followers,
                .followerCost = followerCost,
                .lineEnd = lineEnd,
                .otherLanguageCellCost = otherLanguageCellCost,
                .otherLanguageToken = otherLanguageToken,
                .readingWeight = readingWeight,
                .beyondAsciiWeight = beyondAsciiWeight,
                .damageCost = damageCost,
                .nulCost = nulCost,
                .noTextByteCost = noTextByteCost};
    }
};

std::uint16_t CostOf(double probability, int largest = 65535) {
    return static_cast<std::uint16_t>(
        std::clamp(std::lround(-CostPerNat * std::log(probability)), 0L, long{largest}));
}

class CharacterModelBuilder {
public:
    explicit CharacterModelBuilder(const std::vector<std::string> &text)
        : levels_(KanjiLevels()) {
        std::map<char32_t, std::size_t> counts;
        for (std::size_t i = 0; i < text.size(); ++i)
            for (const char32_t c : CodePoints(text[i] + LineEnd(i)))
                if (!IsNoText(c))
                    ++counts[c];
        for (const auto &[c, count] : counts)
            if (count >= MinCount) {
                tokenOf_[c] = static_cast<Token>(tokenClass_.size());
                tokenClass_.push_back(ClassOf(c, levels_));
            }
        seen_ = tokenClass_.size();
        for (int k = 0; k < ClassCount; ++k) {
            classToken_[static_cast<std::size_t>(k)] = static_cast<Token>(tokenClass_.size());
            tokenClass_.push_back(static_cast<std::uint8_t>(k));
        }
        Count(text);
    }

    Token TokenOf(char32_t c) const {
        if (IsNoText(c))
            return DamageToken;
        const auto found = tokenOf_.find(c);
        return found != tokenOf_.end() ? found->second : classToken_[ClassOf(c, levels_)];
    }

    void Fill(Tables &tables) const {
        tables.lineEnd = TokenOf('\n');
        tables.otherLanguageToken = classToken_[KanjiLevel1];
        tables.tokenClass = tokenClass_;
        tables.seenCharacters = seen_;
        FillPages(tables);
        FillCosts(tables);
    }

private:
    // Files end their lines with CR LF (Windows) or LF alone: half the lines each.
    static const char *LineEnd(std::size_t line) { return line % 2 ? "\n" : "\r\n"; }

    void Count(const std::vector<std::string> &text) {
        unigram_.assign(tokenClass_.size(), 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            Token before = TokenOf('\n');
            for (const char32_t c : CodePoints(text[i] + LineEnd(i))) {
                const Token token = TokenOf(c);
                if (token == DamageToken) {
                    before = TokenOf('\n');
                    continue;
                }
                ++pairs_[{before, token}];
                ++unigram_[token];
                ++characters_;
                before = token;
            }
        }
    }

    // The unseen members of each class, among the characters that are text.
    std::array<std::size_t, ClassCount> UnseenMembers() const {
        std::array<std::size_t, ClassCount> members{};
        for (char32_t c = 0; c < 0x10000; ++c)
            if (!IsNoText(c) && !tokenOf_.count(c))
                ++members[ClassOf(c, levels_)];
        members[KanjiOther] += 0x20000; // the supplementary planes' ideographs
        members[Other] += 0x80000;
        return members;
    }

    void FillPages(Tables &tables) const {
        std::map<std::vector<Token>, std::uint8_t> known;
        for (char32_t page = 0; page < 256; ++page) {
            std::vector<Token> tokens(256);
            for (char32_t low = 0; low < 256; ++low)
                tokens[low] = TokenOf(page << 8 | low);
            const auto [found, added] =
                known.emplace(tokens, static_cast<std::uint8_t>(known.size()));
            if (added)
                tables.pages.insert(tables.pages.end(), tokens.begin(), tokens.end());
            tables.bmpPage.push_back(found->second);
        }
        tables.supplementaryIdeograph = classToken_[KanjiOther];
        tables.otherSupplementary = classToken_[Other];
    }

    void FillCosts(Tables &tables) const {
        const std::size_t tokens = tokenClass_.size();
        // The class of the second after the class of the first, smoothed towards how often the
        // second's class is seen at all (ClassPrior counts' worth), as the corpora lack some pairs
        // of classes by the way they were made.
        std::vector<double> classPairs(ClassCount * ClassCount, 0), classBefore(ClassCount, 0);
        std::vector<double> context(tokens, 0), followers(tokens, 0), classTotal(ClassCount, 0);
        for (const auto &[pair, count] : pairs_) {
            classPairs[tokenClass_[pair.first] * ClassCount + tokenClass_[pair.second]] += count;
            context[pair.first] += count;
            followers[pair.first] += 1;
        }
        std::vector<double> classSeen(ClassCount, 0.5);
        double seen = 0.5 * static_cast<double>(ClassCount);
        for (int a = 0; a < ClassCount; ++a)
            for (int b = 0; b < ClassCount; ++b) {
                classBefore[a] += classPairs[a * ClassCount + b];
                classSeen[b] += classPairs[a * ClassCount + b];
                seen += classPairs[a * ClassCount + b];
            }
        std::vector<double> classProbability(ClassCount * ClassCount);
        for (int a = 0; a < ClassCount; ++a)
            for (int b = 0; b < ClassCount; ++b) {
                classProbability[a * ClassCount + b] =
                    (classPairs[a * ClassCount + b] + ClassPrior * classSeen[b] / seen) /
                    (classBefore[a] + ClassPrior);
                tables.classCost.push_back(CostOf(classProbability[a * ClassCount + b]));
            }
        // Each token within its class; a class's own token is shared by its unseen members.
        std::vector<double> membersOfClass(ClassCount, 0);
        for (std::size_t t = 0; t < tokens; ++t) {
            classTotal[tokenClass_[t]] += unigram_[t] + 0.5;
            membersOfClass[tokenClass_[t]] += 1;
        }
        const std::array<std::size_t, ClassCount> unseen = UnseenMembers();
        std::vector<double> own(tokens);
        for (std::size_t t = 0; t < tokens; ++t) {
            const int k = tokenClass_[t];
            own[t] = (unigram_[t] + 0.5) / classTotal[k];
            tables.ownCost.push_back(CostOf(own[t]));
            tables.memberCost.push_back(
                t < seen_ ? 0 : CostOf(1.0 / static_cast<double>(std::max<std::size_t>(unseen[k], 1))));
        }
        const auto estimate = [&](Token before, Token after) {
            return classProbability[tokenClass_[before] * ClassCount + tokenClass_[after]] *
                   own[after];
        };
        for (std::size_t t = 0; t < tokens; ++t)
            tables.leaveCost.push_back(
                context[t] > 0 ? CostOf(Discount * followers[t] / context[t]) : 0);
        tables.firstFollower.push_back(0);
        auto pair = pairs_.begin();
        for (std::size_t t = 0; t < tokens; ++t) {
            for (; pair != pairs_.end() && pair->first.first == t; ++pair) {
                const auto [before, after] = pair->first;
                if (pair->second < MinPairCount)
                    continue;
                const double leave = Discount * followers[t] / context[t];
                const double probability =
                    (static_cast<double>(pair->second) - Discount) / context[t] +
                    leave * estimate(before, after);
                const std::uint16_t cost = CostOf(probability, 255);
                const Cost estimated = tables.leaveCost[t] +
                                       tables.classCost[tokenClass_[before] * ClassCount +
                                                        tokenClass_[after]] +
                                       tables.ownCost[after];
                if (std::abs(estimated - Cost{cost}) < MinPairGain)
                    continue;
                tables.followers.push_back(after);
                tables.followerCost.push_back(static_cast<std::uint8_t>(cost));
            }
            tables.firstFollower.push_back(static_cast<std::uint32_t>(tables.followers.size()));
        }
        tables.characters = characters_;
        tables.pairsSeen = pairs_.size();
    }

    std::unordered_map<char32_t, Class> levels_;
    std::unordered_map<char32_t, Token> tokenOf_;
    std::vector<std::uint8_t> tokenClass_;
    std::size_t seen_ = 0;
    std::array<Token, ClassCount> classToken_{};
    std::map<std::pair<Token, Token>, std::size_t> pairs_;
    std::vector<std::size_t> unigram_;
    std::size_t characters_ = 0;
};

// Each two-byte cell of the encodings, as the program's own converters read it.
void FillEncodingTables(Tables &tables, const CharacterModelBuilder &model) {
    const auto token = [&](const std::optional<char32_t> &c) {
        return c ? model.TokenOf(*c) : DamageToken;
    };
    for (int row = 0; row < 60; ++row) {
        const int lead = row < 31 ? 0x81 + row : 0xE0 + row - 31;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const bool userDefined = lead >= 0xF0 && lead <= 0xF9;
            tables.cp932.push_back(trail == 0x7F || userDefined
                                       ? DamageToken
                                       : token(Iconv(Bytes({lead, trail}), "CP932")));
        }
    }
    for (int row = 0xA1; row <= 0xFE; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const bool userDefined = (row >= 0xF5 && row <= 0xF8) || row >= 0xFD;
            tables.jis0208.push_back(userDefined ? DamageToken
                                                 : token(Icu(Bytes({row, cell}), "EUC-JP")));
            std::optional<char32_t> c = Iconv(Bytes({0x8F, row, cell}), "EUC-JP-MS");
            if (!c)
                c = Icu(Bytes({0x8F, row, cell}), "EUC-JP");
            tables.jis0212.push_back(token(c));
        }
}

// Chinese and Korean catalogues' lines in the EUC form of their encodings: how often each
// character of two bytes is there.
void FillOtherLanguage(Tables &tables, const std::map<std::string, std::vector<std::string>> &lines) {
    std::vector<double> cells(94 * 94, 0.5);
    for (const char *language : {"zh_CN", "ko"}) {
        const auto found = lines.find(language);
        if (found == lines.end())
            continue;
        for (const std::string &line : found->second) {
            const std::optional<std::string> encoded =
                examples::Encode(line + "\r\n", examples::OtherLanguageConverters.at(language));
            if (!encoded)
                continue;
            for (std::size_t i = 0; i + 1 < encoded->size(); ++i) {
                const auto row = static_cast<unsigned char>((*encoded)[i]);
                const auto cell = static_cast<unsigned char>((*encoded)[i + 1]);
                if (row < 0xA1 || row > 0xFE || cell < 0xA1 || cell > 0xFE)
                    continue;
                cells[(row - 0xA1) * 94 + cell - 0xA1] += 1;
                ++i;
            }
        }
    }
    double total = 0;
    for (const double count : cells)
        total += count;
    for (const double count : cells)
        tables.otherLanguageCellCost.push_back(static_cast<std::uint8_t>(CostOf(count / total, 255)));
}

// ---- The weights

struct Example {
    std::array<ReadingScore, ReadingCount> scores;
    unsigned right; // the readings that read it as written: a bit each
    double weight;
    std::size_t bytes;
};

constexpr unsigned Bit(Reading reading) { return 1u << static_cast<unsigned>(reading); }

// The readings that decide a file right. A file that is no Japanese text is right refused, for
// whatever reason. A file of ASCII alone reads as written in the byte encodings that hold no
// sign of their own (UTF-7's "+" and ISO-2022-JP's escape set their readings apart), which are
// taken for one.
unsigned RightReadings(const std::string &bytes, Reading written) {
    if (written >= Reading::Utf16LittleEndianShifted)
        return Bit(Reading::Utf16LittleEndianShifted) | Bit(Reading::Utf16BigEndianShifted) |
               Bit(Reading::OtherLanguage) | Bit(Reading::NoText);
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c < 0x7F; });
    const bool ownSign = (written == Reading::Utf7 && bytes.find('+') != std::string::npos) ||
                         (written == Reading::Iso2022Jp && bytes.find('\x1B') != std::string::npos);
    if (!ascii || ownSign || written >= Reading::Utf16LittleEndian)
        return Bit(written);
    return Bit(Reading::Cp932) | Bit(Reading::EucJp) | Bit(Reading::Utf8);
}

// The bytes with one of them, somewhere a random number picks, put in at random.
std::string WithRandomByte(std::string bytes, std::mt19937 &random) {
    const std::size_t at = random() % (bytes.size() + 1);
    bytes.insert(at, 1, static_cast<char>(0x80 + random() % 0x80));
    return bytes;
}

// The files the weights are fitted on: the fitting lines alone and in twos and threes, with CR LF
// or LF, in every encoding that holds them; UTF-16 with a byte added or lost; text of a byte
// encoding with a byte at random put in, which is still read as written; ASCII characters at
// random; the other languages' lines in their encodings; random bytes, alone, among NUL bytes,
// and after a line of text.
std::vector<std::pair<std::string, int>> ExampleFiles(
    const std::map<std::string, std::vector<std::string>> &lines, std::mt19937 &random) {
    std::vector<std::pair<std::string, int>> files;
    const auto add = [&](std::string bytes, Reading reading) {
        files.emplace_back(std::move(bytes), static_cast<int>(reading));
    };
    // Files of each kind, size and encoding: short ones most, as most files are; long ones, so
    // that what a byte costs is fitted as well as what a file does.
    constexpr std::pair<std::size_t, std::size_t> Sizes[] = {
        {1, 1500}, {2, 1500}, {3, 1500}, {12, 150}, {40, 60}};
    for (const auto &[kind, kindLines] : lines) {
        if (examples::OtherLanguageConverters.count(kind)) {
            for (std::size_t i = 0; i < std::min<std::size_t>(1500, kindLines.size()); ++i)
                if (const auto bytes = examples::Encode(
                        examples::FileOf(kindLines, i * 2, 1 + i % 3, "\r\n"),
                        examples::OtherLanguageConverters.at(kind)))
                    add(*bytes, Reading::OtherLanguage);
            continue;
        }
        for (const auto &[size, perKind] : Sizes) {
            for (std::size_t n = 0, first = 0; n < perKind && first + size <= kindLines.size();
                 ++n, first += size) {
                const char *lineEnd = n % 2 ? "\n" : "\r\n";
                const std::string text = examples::FileOf(kindLines, first, size, lineEnd);
                for (const examples::Target &target : examples::JapaneseTargets) {
                    if (kind == "latin" && target.reading != Reading::Utf8)
                        continue;
                    const std::optional<std::string> bytes = examples::Encode(text, target.converter);
                    if (!bytes)
                        continue;
                    add(*bytes, target.reading);
                    const bool byteEncoding = target.reading == Reading::Cp932 ||
                                              target.reading == Reading::EucJp ||
                                              target.reading == Reading::Utf8;
                    if (byteEncoding && size == 3 && n % 3 == 0 &&
                        RightReadings(*bytes, target.reading) == Bit(target.reading))
                        add(WithRandomByte(*bytes, random), target.reading);
                    if (target.reading == Reading::Utf16LittleEndian)
                        add(examples::Shifted(*bytes, random), Reading::Utf16LittleEndianShifted);
                    if (target.reading == Reading::Utf16BigEndian)
                        add(examples::Shifted(*bytes, random), Reading::Utf16BigEndianShifted);
                }
            }
        }
    }
    for (int i = 0; i < 3000; ++i) {
        std::string bytes(8 + random() % (i % 3 ? 1000 : 8000), '\0');
        const bool sparse = i % 2 == 0; // as a document of another kind: many NUL bytes
        for (char &byte : bytes)
            byte = static_cast<char>(sparse && random() % 3 ? 0 : random() & 0xFF);
        add(bytes, Reading::NoText);
    }
    // ASCII characters at random are text all the same, which every byte encoding reads alike.
    for (int i = 0; i < 3000; ++i) {
        std::string bytes;
        for (std::size_t line = 0, lines = 1 + random() % 3; line < lines; ++line) {
            for (std::size_t k = 0, length = 1 + random() % 40; k < length; ++k)
                bytes += static_cast<char>(0x20 + random() % 0x5F);
            bytes += i % 2 ? "\n" : "\r\n";
        }
        add(bytes, Reading::Utf8);
    }
    if (const auto found = lines.find("schedule line"); found != lines.end()) {
        for (std::size_t i = 0; i < std::min<std::size_t>(1000, found->second.size()); ++i) {
            std::string bytes = found->second[i] + "\r\n";
            const std::size_t text = bytes.size();
            while (bytes.size() < 5 * text)
                bytes += static_cast<char>(random() & 0xFF);
            add(bytes, Reading::NoText);
        }
    }
    return files;
}

std::vector<Example> Scored(const std::vector<std::pair<std::string, int>> &files,
                            const ReadingModel &model) {
    std::array<double, ReadingCount> perReading{};
    for (const auto &file : files)
        perReading[static_cast<std::size_t>(file.second)] += 1;
    std::vector<Example> scored;
    const ScoringLimits everything{.dropBehind = 0, .sample = SIZE_MAX};
    for (const auto &[bytes, label] : files) {
        const auto l = static_cast<std::size_t>(label);
        scored.push_back({ScoreReadings(bytes, model, everything).of,
                          RightReadings(bytes, static_cast<Reading>(label)),
                          ReadingPrior[l] / perReading[l], bytes.size()});
    }
    return scored;
}

// Fits the weights by gradient descent (Adam) on the examples' log-likelihood of their right
// readings. The parameters: each reading's own weight (code page 932's fixed at 0: only
// differences count), what each of its characters beyond ASCII adds, the cost of a piece of
// damage, of a NUL byte, and of a byte at random.
void FitWeights(Tables &tables, const std::vector<Example> &examples) {
    constexpr int Beyond = ReadingCount, Damage = 2 * ReadingCount, Nul = Damage + 1;
    constexpr int RandomByte = Nul + 1, Parameters = RandomByte + 1;
    constexpr int NoText = static_cast<int>(Reading::NoText);
    std::array<double, Parameters> theta{};
    theta[Damage] = theta[Nul] = 10 * CostPerNat;
    theta[RandomByte] = CostPerNat * std::log(256.0);
    std::array<double, Parameters> m{}, v{};
    constexpr double Rate = 2.0, Beta1 = 0.9, Beta2 = 0.999, Epsilon = 1e-8;
    for (int step = 1; step <= 1500; ++step) {
        std::array<double, Parameters> gradient{};
        double loss = 0;
        for (const Example &example : examples) {
            std::array<double, ReadingCount> z{};
            double most = -1e300;
            for (int c = 0; c < ReadingCount; ++c) {
                const ReadingScore &s = example.scores[static_cast<std::size_t>(c)];
                const double cost =
                    c == NoText ? theta[RandomByte] * static_cast<double>(example.bytes)
                                : static_cast<double>(s.cost);
                z[c] = (theta[c] - cost + theta[Beyond + c] * s.beyondAscii -
                        theta[Damage] * s.damage - theta[Nul] * s.nuls) /
                       CostPerNat;
                most = std::max(most, z[c]);
            }
            // The likelihood that the decision reads the file as written: of its right readings.
            double sum = 0, right = 0;
            for (int c = 0; c < ReadingCount; ++c) {
                sum += std::exp(z[c] - most);
                right += example.right & (1u << c) ? std::exp(z[c] - most) : 0;
            }
            loss -= example.weight * std::log(right / sum);
            for (int c = 0; c < ReadingCount; ++c) {
                const ReadingScore &s = example.scores[static_cast<std::size_t>(c)];
                const double p = std::exp(z[c] - most) / sum;
                const double q = example.right & (1u << c) ? std::exp(z[c] - most) / right : 0;
                const double d = example.weight * (p - q) / CostPerNat;
                gradient[c] += d;
                gradient[Beyond + c] += d * s.beyondAscii;
                gradient[Damage] -= d * s.damage;
                gradient[Nul] -= d * s.nuls;
                if (c == NoText)
                    gradient[RandomByte] -= d * static_cast<double>(example.bytes);
            }
        }
        gradient[0] = 0;
        for (int i = 0; i < Parameters; ++i) {
            m[i] = Beta1 * m[i] + (1 - Beta1) * gradient[i];
            v[i] = Beta2 * v[i] + (1 - Beta2) * gradient[i] * gradient[i];
            const double mHat = m[i] / (1 - std::pow(Beta1, step));
            const double vHat = v[i] / (1 - std::pow(Beta2, step));
            theta[i] -= Rate * mHat / (std::sqrt(vHat) + Epsilon);
        }
        if (step % 250 == 0)
            std::fprintf(stderr, "step %d: log-likelihood %.6f\n", step, -loss);
    }
    const auto rounded = [](double value) { return static_cast<Cost>(std::lround(value)); };
    for (int c = 0; c < ReadingCount; ++c) {
        tables.readingWeight[static_cast<std::size_t>(c)] = rounded(theta[c]);
        tables.beyondAsciiWeight[static_cast<std::size_t>(c)] = rounded(theta[Beyond + c]);
    }
    tables.damageCost = rounded(theta[Damage]);
    tables.nulCost = rounded(theta[Nul]);
    tables.noTextByteCost = rounded(theta[RandomByte]);
}

// ---- The table

template <typename T> void WriteArray(std::ostream &out, const char *type, const char *name,
                                      const std::vector<T> &values) {
    out << "constexpr " << type << ' ' << name << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 24 == 0 ? "\n    " : " ") << static_cast<long long>(values[i]) << ',';
    }
    out << "\n};\n\n";
}

const char *const ReadingNames[] = {"code page 932",       "EUC-JP",
                                    "UTF-8",               "ISO-2022-JP",
                                    "UTF-7",               "UTF-16LE",
                                    "UTF-16BE",            "UTF-16LE shifted",
                                    "UTF-16BE shifted",    "Chinese or Korean",
                                    "no text (random bytes)"};

void WriteTable(const std::string &path, const Tables &tables, const std::string &inputs,
                std::size_t textLines, std::size_t fitted) {
    std::ofstream out(path);
    out << "// The reading model's tables (reading_model.h), written by "
           "tools/reading_model/fit_reading_model:\n"
           "// do not edit; run tools/reading_model/regenerate.sh to make them anew.\n//\n";
    out << "// Counted from " << textLines << " lines (" << tables.characters << " characters), "
        << tables.seenCharacters << " characters of their own, " << tables.followers.size()
        << " pairs of " << tables.pairsSeen << " seen kept;\n// the weights fitted on " << fitted
        << " files. Read from these Debian packages:\n";
    std::istringstream packages(inputs);
    for (std::string line; std::getline(packages, line);)
        out << "//   " << line << '\n';
    out << "//\n// The weights, in eighths of a natural logarithm (its own; each character beyond "
           "ASCII):\n";
    for (int c = 0; c < ReadingCount; ++c)
        out << "//   " << ReadingNames[c] << ": " << tables.readingWeight[static_cast<std::size_t>(c)]
            << "; " << tables.beyondAsciiWeight[static_cast<std::size_t>(c)] << '\n';
    out << "//   damage: " << tables.damageCost << ", NUL byte: " << tables.nulCost
        << ", a byte at random: " << tables.noTextByteCost << "\n\n";
    out << "#include \"reading_model.h\"\n\n#include <cstdint>\n\nnamespace schedule {\nnamespace "
           "{\n\n// The classes: ";
    for (int k = 0; k < ClassCount; ++k)
        out << k << ' ' << ClassNames[k] << (k + 1 < ClassCount ? ", " : ".\n\n");
    WriteArray(out, "std::uint8_t", "BmpPage", tables.bmpPage);
    WriteArray(out, "Token", "Pages", tables.pages);
    WriteArray(out, "Token", "Cp932", tables.cp932);
    WriteArray(out, "Token", "Jis0208", tables.jis0208);
    WriteArray(out, "Token", "Jis0212", tables.jis0212);
    WriteArray(out, "std::uint8_t", "TokenClass", tables.tokenClass);
    WriteArray(out, "std::uint16_t", "OwnCost", tables.ownCost);
    WriteArray(out, "std::uint16_t", "MemberCost", tables.memberCost);
    WriteArray(out, "std::uint16_t", "LeaveCost", tables.leaveCost);
    WriteArray(out, "std::uint16_t", "ClassCost", tables.classCost);
    WriteArray(out, "std::uint32_t", "FirstFollower", tables.firstFollower);
    WriteArray(out, "Token", "Followers", tables.followers);
    WriteArray(out, "std::uint8_t", "FollowerCost", tables.followerCost);
    WriteArray(out, "std::uint8_t", "OtherLanguageCellCost", tables.otherLanguageCellCost);
    WriteArray(out, "Cost", "ReadingWeight", tables.readingWeight);
    WriteArray(out, "Cost", "BeyondAsciiWeight", tables.beyondAsciiWeight);
    out << "constexpr ReadingModel Model{\n"
           "    .bmpPage = BmpPage,\n    .pages = Pages,\n"
        << "    .supplementaryIdeograph = " << tables.supplementaryIdeograph << ",\n"
        << "    .otherSupplementary = " << tables.otherSupplementary << ",\n"
        << "    .cp932 = Cp932,\n    .jis0208 = Jis0208,\n    .jis0212 = Jis0212,\n"
           "    .tokenClass = TokenClass,\n    .ownCost = OwnCost,\n    .memberCost = MemberCost,\n"
           "    .leaveCost = LeaveCost,\n"
           "    .classCost = ClassCost,\n"
        << "    .classCount = " << int{ClassCount} << ",\n"
        << "    .firstFollower = FirstFollower,\n    .followers = Followers,\n"
           "    .followerCost = FollowerCost,\n"
        << "    .lineEnd = " << tables.lineEnd << ",\n"
        << "    .otherLanguageCellCost = OtherLanguageCellCost,\n"
        << "    .otherLanguageToken = " << tables.otherLanguageToken << ",\n"
           "    .readingWeight = ReadingWeight,\n"
           "    .beyondAsciiWeight = BeyondAsciiWeight,\n"
        << "    .damageCost = " << tables.damageCost << ",\n"
        << "    .nulCost = " << tables.nulCost << ",\n"
        << "    .noTextByteCost = " << tables.noTextByteCost << ",\n};\n\n} // namespace\n\n"
           "const ReadingModel &JapaneseReadingModel() noexcept { return Model; }\n\n"
           "} // namespace schedule\n";
}

std::string ReadAll(const std::string &path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPORA_FOLDER OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The other languages' lines count for their model, all else for the character model.
    std::vector<std::string> text;
    const auto counted = examples::ReadLines(folder + "/text.txt");
    for (const auto &[source, lines] : counted)
        if (!examples::OtherLanguageConverters.count(source))
            text.insert(text.end(), lines.begin(), lines.end());
    const auto fitLines = examples::ReadLines(folder + "/examples-fit.txt");

    Tables tables;
    const CharacterModelBuilder builder(text);
    builder.Fill(tables);
    FillEncodingTables(tables, builder);
    FillOtherLanguage(tables, counted);
    std::fprintf(stderr, "%zu tokens, %zu pages, %zu pairs\n", tables.tokenClass.size(),
                 tables.pages.size() / 256, tables.followers.size());

    std::mt19937 random(2009);
    const auto files = ExampleFiles(fitLines, random);
    // Where a shift is found in UTF-16 depends on the weights: fitted once, and again on the
    // scores the first fit gives.
    for (int round = 0; round < 2; ++round) {
        const std::vector<Example> examples = Scored(files, tables.View());
        std::fprintf(stderr, "%zu files to fit the weights on\n", examples.size());
        FitWeights(tables, examples);
    }
    WriteTable(argv[2], tables, ReadAll(folder + "/inputs.txt"), text.size(), files.size());
    return 0;
}
