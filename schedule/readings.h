#pragma once

// The readings of a file's bytes, each walked over the bytes by its encoding's structure and
// scored by the reading model (reading_model.h): how much each costs, in damage and in how
// unlikely its text is. decode_text.h decides between them.

#include "reading_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace schedule {

struct ReadingScore {
    Cost cost = 0;            // the text's, by the character model (for OtherLanguage and
                              // NoText, by their own)
    std::uint32_t damage = 0; // pieces of bytes that start no character, and characters of no text
    std::uint32_t nuls = 0;   // NUL bytes a byte encoding reads around
    std::uint32_t beyondAscii = 0; // characters beyond ASCII
    std::size_t shiftedAt = 0; // a shifted UTF-16 reading: the byte the shift comes after
    std::size_t read = 0;      // the bytes read to score it (a character under way read whole)
    bool weighed = true;       // false: dropped from the race, far behind another reading
};

struct ReadingScores {
    std::array<ReadingScore, ReadingCount> of;
    std::size_t read = 0; // how many bytes were read to score them

    [[nodiscard]] const ReadingScore &operator[](Reading reading) const {
        return of[static_cast<std::size_t>(reading)];
    }
};

// The score the decision weighs: the higher, the likelier the reading.
[[nodiscard]] Cost WeighedScore(const ReadingScore &score, Reading reading,
                                const ReadingModel &model);

// How the readings are scored.
struct ScoringLimits {
    // A reading that falls this far behind the best is dropped: more of the file could not bring
    // it back. Zero: every reading is scored to the end of what is read.
    Cost dropBehind = 80 * CostPerNat;
    // Where the scoring stops, unless a UTF-16 reading leads (a shift may come anywhere in it).
    std::size_t sample = 64 * 1024;
};

// Scores every reading of `bytes`, a file without a byte-order mark.
[[nodiscard]] ReadingScores ScoreReadings(std::string_view bytes, const ReadingModel &model,
                                          const ScoringLimits &limits = {});

// Scores UTF-16 of one byte order, as it is and shifted, for a file with a byte-order mark
// (`units`: the bytes after it): the mark settles the order, and only damage can be found.
[[nodiscard]] ReadingScores ScoreUtf16(std::string_view units, bool littleEndian,
                                       const ReadingModel &model);

// The reading with the highest weighed score among those weighed (a tie: the first in Reading's
// order).
[[nodiscard]] Reading BestReading(const ReadingScores &scores, const ReadingModel &model);

} // namespace schedule
