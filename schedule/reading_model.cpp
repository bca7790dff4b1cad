/*
 * Maps a character to its token and prices one token after another from the model's tables, which
 * TextCost sums character after character.
 */
#include "reading_model.h"

#include <algorithm>

namespace schedule {

Token ReadingModel::TokenOf(char32_t c) const noexcept {
    // Two-level lookup: U+3042 takes page bmpPage[0x30], then entry 0x42 of that page.
    if (c < 0x10000)
        return pages[std::size_t{bmpPage[c >> 8]} * 256 + (c & 0xFF)];
    if (c >= 0x20000 && c <= 0x3FFFF)
        return supplementaryIdeograph;
    // The mask catches the last two code points of a plane, such as U+1FFFE and U+1FFFF.
    if ((c >= 0xF0000 && c <= 0x10FFFF) || (c & 0xFFFE) == 0xFFFE)
        return DamageToken; // private use, and the noncharacters
    return otherSupplementary;
}

Cost ReadingModel::CostOf(Token before, Token next) const noexcept {
    const auto first = followers.begin() + firstFollower[before];
    const auto last = followers.begin() + firstFollower[before + 1];
    // lower_bound needs each token's followers sorted, as the table keeps them.
    if (const auto found = std::lower_bound(first, last, next); found != last && *found == next)
        return followerCost[static_cast<std::size_t>(found - followers.begin())] +
               memberCost[next];
    // An unseen pair backs off to the cost of leaving the seen pairs, plus the class-to-class
    // cost, plus next's own cost within its class.
    return leaveCost[before] +
           classCost[std::size_t{tokenClass[before]} * static_cast<std::size_t>(classCount) +
                     tokenClass[next]] +
           ownCost[next] + memberCost[next];
}

} // namespace schedule
