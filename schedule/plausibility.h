#pragma once

// How plausible a text is as Japanese writing, to choose between the readings of bytes that more
// than one encoding reads: a cost for each character, nothing for what Japanese text is made of
// (ASCII, kana, JIS level-1 kanji, full-width punctuation and letters), more for what a wrong
// reading makes of the bytes (half-width katakana beside full-width characters or in an order no
// word has, level-2 and rarer kanji, other scripts, U+FFFD).

#include <cstddef>
#include <string_view>

namespace schedule {

// What U+FFFD costs.
inline constexpr long DamageCost = 100;

struct Plausibility {
    long cost = 0;                // the lower, the more plausible; below 0 where it is likelier
                                  // than any reading could be by chance
    std::size_t characters = 0;   // every character, ASCII included
    std::size_t replacements = 0; // U+FFFD among them
    std::size_t kana = 0;         // hiragana and katakana among them, full- or half-width
};

// Judges valid UTF-8 text. Half-width katakana are judged by their place whatever the encoding
// they were read from: in code page 932 old Windows schedules hold them, in EUC-JP and UTF-8 they
// are seldom seen, but where they are, they too stand in words.
[[nodiscard]] Plausibility JudgeAsJapanese(std::string_view text);

// Whether Japanese text seldom or never holds the character (another script, a rare block), by
// itself: half-width katakana are judged in their place, by JudgeAsJapanese.
[[nodiscard]] bool IsUnlikelyInJapanese(char32_t c);

} // namespace schedule
