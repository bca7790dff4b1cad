#pragma once

// The model decode_text.h reads files by: how likely a text is as Japanese, character after
// character, and the weights of the decision between the readings of a file's bytes. Its tables
// are data, not typed by hand: tools/reading_model counts them from named corpora (the machine's
// message catalogues and a dictionary) and fits the weights, and writes reading_model_data.cpp,
// which the library compiles in. Rerunning the tool on the same packages gives the same tables.
//
// Characters are tokens: each character the corpora hold often enough is one of its own, every
// other one stands for the unseen characters of its class (JIS level 1 kanji, Hangul, Latin, ...).
// A character's cost after the one before it is −8 ln p: the cost of the pair of tokens where the
// corpora hold it, else that of leaving the pairs seen after the first, plus the cost of the
// second's class after the first's, plus the second's own cost within its class; and, for a class's
// token, the share of the one character among its members.

#include <cstdint>
#include <span>

namespace schedule {

// A cost, −8 ln p of what happens: eighths of a natural logarithm.
using Cost = std::int64_t; // wide enough for a whole file of the largest size read
inline constexpr Cost CostPerNat = 8;

using Token = std::uint16_t;
// What is no character of any text: a piece of bytes that starts none in the encoding, a control
// character but tab, LF and CR, a private-use character, U+FFFD.
inline constexpr Token DamageToken = 0xFFFF;

// The readings of a file's bytes that the decision weighs, in the order that settles a tie.
enum class Reading : std::uint8_t {
    Cp932, // Shift_JIS, the schedule's own encoding
    EucJp,
    Utf8,
    Iso2022Jp,
    Utf7,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf16LittleEndianShifted, // a byte added or lost somewhere: no text from there on
    Utf16BigEndianShifted,
    OtherLanguage, // Chinese or Korean in the EUC form of their encodings
    NoText,        // bytes at random: a document of another kind
};
inline constexpr int ReadingCount = 11;

struct ReadingModel {
    // Characters as tokens. The Basic Multilingual Plane by pages of 256: bmpPage[c >> 8] is the
    // page of `pages` that holds c's token at c & 0xFF. Beyond it, ideographs (U+20000 to
    // U+3FFFF) are one token, everything else another.
    std::span<const std::uint8_t> bmpPage;
    std::span<const Token> pages;
    Token supplementaryIdeograph, otherSupplementary;
    // The two-byte characters of code page 932: [lead][trail − 0x40], leads 81 to 9F, E0 to FC.
    std::span<const Token> cp932;
    // JIS X 0208 (with the NEC and IBM rows Windows writes) and JIS X 0212, by row and cell.
    std::span<const Token> jis0208, jis0212;

    // The character model.
    std::span<const std::uint8_t> tokenClass;
    std::span<const std::uint16_t> ownCost;   // a token's within its class
    // What picking one character of a token costs: nothing for a character's own token, the
    // share of one of its unseen members for a class's.
    std::span<const std::uint16_t> memberCost;
    std::span<const std::uint16_t> leaveCost; // after a token, of a follower not among its pairs
    std::span<const std::uint16_t> classCost; // [class before][class after]
    int classCount;
    // The pairs: the followers of token t are followers[firstFollower[t]] up to
    // firstFollower[t + 1], in order, each with its cost.
    std::span<const std::uint32_t> firstFollower;
    std::span<const Token> followers;
    std::span<const std::uint8_t> followerCost;
    Token lineEnd; // LF: what a file starts after, and what text goes on after damage

    // Chinese and Korean in the EUC form of their encodings (GB2312, EUC-KR): how often each
    // character of two bytes is there, by row and cell. Between the others such a character
    // stands as Japanese text's kanji do: as otherLanguageToken.
    std::span<const std::uint8_t> otherLanguageCellCost;
    Token otherLanguageToken;

    // The decision's weights, fitted: each reading's own (its prior, and what the character
    // model leaves out), what a piece of damage costs, what a NUL byte costs a byte encoding.
    std::span<const Cost> readingWeight; // [ReadingCount]
    // What each character beyond ASCII adds to its reading's score: how much each encoding's
    // characters of more than one byte tell of it, beyond what the character model says.
    std::span<const Cost> beyondAsciiWeight; // [ReadingCount]
    Cost damageCost, nulCost;
    // What each byte costs the reading of bytes at random (NoText). Its characters beyond ASCII
    // are its bytes that are no ASCII text: a document of another kind is seldom letters alone.
    Cost noTextByteCost;

    [[nodiscard]] Token TokenOf(char32_t c) const noexcept;
    // The cost of `next` after `before`.
    [[nodiscard]] Cost CostOf(Token before, Token next) const noexcept;
};

// The model the program reads with (reading_model_data.cpp).
[[nodiscard]] const ReadingModel &JapaneseReadingModel() noexcept;

// A text's cost under a model, character after character, as a file is read.
class TextCost {
public:
    explicit TextCost(const ReadingModel &model) : model_(&model), before_(model.lineEnd) {}

    // A character, or damage; `beyondAscii` where it is no ASCII character.
    void Add(Token token, bool beyondAscii) noexcept {
        if (token == DamageToken) {
            ++damage_;
            before_ = model_->lineEnd;
            return;
        }
        cost_ += model_->CostOf(before_, token);
        beyondAscii_ += beyondAscii ? 1 : 0;
        before_ = token;
    }

    // A character beyond ASCII of another language, standing as `token` does in Japanese text,
    // whose choice among its own characters `cost` gives.
    void AddOther(Token token, Cost cost) noexcept {
        cost_ += model_->CostOf(before_, token) - model_->ownCost[token] -
                 model_->memberCost[token] + cost;
        ++beyondAscii_;
        before_ = token;
    }

    [[nodiscard]] Cost cost() const noexcept { return cost_; }
    [[nodiscard]] std::uint32_t damage() const noexcept { return damage_; }
    [[nodiscard]] std::uint32_t beyondAscii() const noexcept { return beyondAscii_; }

private:
    const ReadingModel *model_;
    Token before_;
    Cost cost_ = 0;
    std::uint32_t damage_ = 0;
    std::uint32_t beyondAscii_ = 0;
};

} // namespace schedule
