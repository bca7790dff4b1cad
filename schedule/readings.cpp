#include "readings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace schedule {
namespace {

constexpr char32_t HalfWidthKatakana = 0xFF61; // ｡, what 0xA1 is in code page 932 and JIS X 0201

// What a piece of UTF-16 that is no character is given as (a surrogate alone).
constexpr char32_t NoCharacter = 0xFFFFFFFF;

// One UTF-16 unit, as UTF-16 and UTF-7 hold them: a high surrogate (kept in `high`; 0: none)
// waits for its low one, and either alone is no character. Each character goes to `add`.
template <typename Add> void Utf16Unit(char32_t unit, char32_t &high, Add add) {
    if (high != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
        add(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        high = 0;
        return;
    }
    if (high != 0) {
        add(NoCharacter);
        high = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        high = unit;
    else
        add(unit >= 0xDC00 && unit <= 0xDFFF ? NoCharacter : unit);
}

// The bytes of a file as a byte encoding reads them: a NUL byte is stepped over and counted, so
// that one put in among a character's bytes costs that character nothing.
class ByteSource {
public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}

    // The next byte that is not NUL, or -1 at the end.
    int Next() noexcept {
        while (at_ < bytes_.size()) {
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            if (byte != 0)
                return byte;
            ++nuls_;
        }
        return -1;
    }

    struct Mark {
        std::size_t at;
        std::uint32_t nuls;
    };
    [[nodiscard]] Mark Here() const noexcept { return {at_, nuls_}; }
    void Back(Mark mark) noexcept {
        at_ = mark.at;
        nuls_ = mark.nuls;
    }

    [[nodiscard]] std::size_t at() const noexcept { return at_; }
    [[nodiscard]] std::uint32_t nuls() const noexcept { return nuls_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::uint32_t nuls_ = 0;
};

// A byte encoding's reading, character by character: `Self::Step` reads one from its first byte.
template <typename Self> class ByteWalk {
public:
    ByteWalk(std::string_view bytes, const ReadingModel &model)
        : source_(bytes), model_(model), text_(model) {}

    // Reads on until byte `until` of the file or its end (a character under way is read whole).
    void ReadTo(std::size_t until) {
        while (source_.at() < until) {
            const int byte = source_.Next();
            if (byte < 0)
                return;
            static_cast<Self *>(this)->Step(byte);
        }
    }

    [[nodiscard]] ReadingScore Score() const {
        return {.cost = text_.cost(),
                .damage = text_.damage(),
                .nuls = source_.nuls(),
                .beyondAscii = text_.beyondAscii(),
                .read = source_.at()};
    }

protected:
    void Character(char32_t c) { text_.Add(model_.TokenOf(c), c >= 0x80); }
    void Add(Token token) { text_.Add(token, true); } // a character of two or three bytes
    void Damage() { text_.Add(DamageToken, false); }
    // The next byte if it lies in [low, high]; else nothing, and it is left to be read again.
    std::optional<int> NextIn(int low, int high) {
        const ByteSource::Mark mark = source_.Here();
        const int byte = source_.Next();
        if (byte >= low && byte <= high)
            return byte;
        source_.Back(mark);
        return std::nullopt;
    }

    ByteSource source_;
    const ReadingModel &model_;
    TextCost text_;
};

bool IsCp932Lead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

class Cp932Walk : public ByteWalk<Cp932Walk> {
public:
    using ByteWalk::ByteWalk;

    void Step(int lead) {
        if (lead < 0x80)
            return Character(static_cast<char32_t>(lead));
        if (lead >= 0xA1 && lead <= 0xDF)
            return Character(HalfWidthKatakana + static_cast<char32_t>(lead - 0xA1));
        if (!IsCp932Lead(lead))
            return Damage();
        const std::optional<int> trail = NextIn(0x40, 0xFC);
        if (!trail || *trail == 0x7F)
            return Damage();
        const int row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
        Add(model_.cp932[static_cast<std::size_t>(row * 189 + *trail - 0x40)]);
    }
};

// The row and cell of a character of two bytes, each 0xA1 to 0xFE, as an index.
std::size_t Cell(int first, int second) {
    return static_cast<std::size_t>((first - 0xA1) * 94 + second - 0xA1);
}

class EucJpWalk : public ByteWalk<EucJpWalk> {
public:
    using ByteWalk::ByteWalk;

    void Step(int lead) {
        if (lead < 0x80)
            return Character(static_cast<char32_t>(lead));
        if (lead == 0x8E) {
            const std::optional<int> kana = NextIn(0xA1, 0xDF);
            return kana ? Character(HalfWidthKatakana + static_cast<char32_t>(*kana - 0xA1))
                        : Damage();
        }
        if (lead == 0x8F) {
            const ByteSource::Mark mark = source_.Here();
            const std::optional<int> row = NextIn(0xA1, 0xFE);
            const std::optional<int> cell = row ? NextIn(0xA1, 0xFE) : std::nullopt;
            if (cell)
                return Add(model_.jis0212[Cell(*row, *cell)]);
            source_.Back(mark);
            return Damage();
        }
        if (lead < 0xA1 || lead > 0xFE)
            return Damage();
        const std::optional<int> cell = NextIn(0xA1, 0xFE);
        cell ? Add(model_.jis0208[Cell(lead, *cell)]) : Damage();
    }
};

class Utf8Walk : public ByteWalk<Utf8Walk> {
public:
    using ByteWalk::ByteWalk;

    // Well-formed UTF-8 only: no overlong form, no surrogate, nothing above U+10FFFF; the
    // longest start of a character that is cut short is one piece of damage.
    void Step(int lead) {
        if (lead < 0x80)
            return Character(static_cast<char32_t>(lead));
        int length = 0, low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else
            return Damage();
        low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
        high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
        auto c = static_cast<char32_t>(lead & (0x7F >> length));
        for (int i = 1; i < length; ++i) {
            const std::optional<int> next = i == 1 ? NextIn(low, high) : NextIn(0x80, 0xBF);
            if (!next)
                return Damage();
            c = (c << 6) | static_cast<char32_t>(*next & 0x3F);
        }
        Character(c);
    }
};

// ISO-2022-JP as ICU reads it: escape sequences to JIS X 0208 (of 1978 or 1983), JIS X 0212,
// ASCII, JIS X 0201 Roman and katakana; SO and SI for katakana; a line end goes back to ASCII.
class Iso2022JpWalk : public ByteWalk<Iso2022JpWalk> {
public:
    using ByteWalk::ByteWalk;

    void Step(int byte) {
        if (byte == 0x1B)
            return Escape();
        if (byte >= 0x80)
            return Damage();
        if (byte == '\n' || byte == '\r') {
            set_ = Set::Ascii;
            shiftedOut_ = false;
        }
        if (byte == 0x0E || byte == 0x0F) {
            shiftedOut_ = byte == 0x0E;
            return;
        }
        if (byte <= ' ' || byte == 0x7F || set_ == Set::Ascii)
            return shiftedOut_ && byte > ' ' && byte <= 0x5F ? Kana(byte) : Character(char32_t(byte));
        if (set_ == Set::Katakana)
            return byte <= 0x5F ? Kana(byte) : Damage();
        const std::optional<int> cell = NextIn(0x21, 0x7E);
        if (!cell)
            return Damage();
        const auto &table = set_ == Set::Jis0212 ? model_.jis0212 : model_.jis0208;
        Add(table[Cell(byte | 0x80, *cell | 0x80)]);
    }

private:
    enum class Set { Ascii, Jis0208, Jis0212, Katakana };

    void Kana(int byte) { Character(HalfWidthKatakana + static_cast<char32_t>(byte - 0x21)); }

    void Escape() {
        const ByteSource::Mark mark = source_.Here();
        const int first = source_.Next(), second = source_.Next();
        if (first == '$' && (second == '@' || second == 'B')) {
            set_ = Set::Jis0208;
            return;
        }
        if (first == '(' && (second == 'B' || second == 'J' || second == 'I')) {
            set_ = second == 'I' ? Set::Katakana : Set::Ascii;
            return;
        }
        if (first == '$' && second == '(' && source_.Next() == 'D') {
            set_ = Set::Jis0212;
            return;
        }
        source_.Back(mark);
        Damage();
    }

    Set set_ = Set::Ascii;
    bool shiftedOut_ = false;
};

// UTF-7 (RFC 2152): "+" opens a run of modified base64 that holds UTF-16 units, "+-" is "+".
class Utf7Walk : public ByteWalk<Utf7Walk> {
public:
    using ByteWalk::ByteWalk;

    void Step(int byte) {
        if (byte >= 0x80)
            return Damage();
        if (byte != '+')
            return Character(static_cast<char32_t>(byte));
        if (NextIn('-', '-')) {
            Character('+');
            return;
        }
        std::uint32_t bits = 0;
        int held = 0, units = 0;
        char32_t high = 0; // a high surrogate waiting for its low one; 0: none
        for (int digit; (digit = NextDigit()) >= 0;) {
            bits = (bits << 6) | static_cast<std::uint32_t>(digit);
            held += 6;
            if (held < 16)
                continue;
            held -= 16;
            ++units;
            Unit(static_cast<char32_t>((bits >> held) & 0xFFFF), high);
        }
        if (high != 0)
            Damage();
        // A run ends on whole units: fewer than six bits left over, all zero.
        if (units == 0 || held >= 6 || (bits & ((1u << held) - 1)) != 0)
            Damage();
        (void)NextIn('-', '-');
    }

private:
    // The next byte as a base64 digit; -1 (and left unread) where it is none.
    int NextDigit() {
        const ByteSource::Mark mark = source_.Here();
        const int byte = source_.Next();
        if (byte >= 'A' && byte <= 'Z')
            return byte - 'A';
        if (byte >= 'a' && byte <= 'z')
            return byte - 'a' + 26;
        if (byte >= '0' && byte <= '9')
            return byte - '0' + 52;
        if (byte == '+' || byte == '/')
            return byte == '+' ? 62 : 63;
        source_.Back(mark);
        return -1;
    }

    void Unit(char32_t unit, char32_t &high) {
        Utf16Unit(unit, high, [this](char32_t c) { c == NoCharacter ? Damage() : Character(c); });
    }
};

// Chinese and Korean in the EUC form of their encodings (GB2312, EUC-KR), whose bytes are also
// EUC-JP's: each character of two bytes by how often its bytes stand together there, the rest as
// in Japanese text, so that what tells them apart is those characters alone.
class OtherLanguageWalk : public ByteWalk<OtherLanguageWalk> {
public:
    using ByteWalk::ByteWalk;

    void Step(int lead) {
        if (lead < 0x80)
            return Character(static_cast<char32_t>(lead));
        const std::optional<int> cell = lead >= 0xA1 && lead <= 0xFE ? NextIn(0xA1, 0xFE)
                                                                     : std::nullopt;
        if (!cell)
            return Damage();
        text_.AddOther(model_.otherLanguageToken, model_.otherLanguageCellCost[Cell(lead, *cell)]);
    }
};

// UTF-16 of one byte order, read from the first byte and from the second at once: as it stands,
// and shifted, where a byte was added or lost. The shifted reading is the text as it stands up to
// an even offset p and from p + 1 on read from the second byte: of every p, the one that makes it
// likeliest.
class Utf16Walk {
public:
    Utf16Walk(std::string_view bytes, bool littleEndian, const ReadingModel &model)
        : bytes_(bytes), little_(littleEndian), model_(model), even_(model), odd_(model),
          shiftedWeight_(model.beyondAsciiWeight[static_cast<std::size_t>(
              littleEndian ? Reading::Utf16LittleEndianShifted : Reading::Utf16BigEndianShifted)]) {}

    // Reads on to byte `until`: the shift is looked for at every even offset so far, and where
    // the text read has none yet.
    void ReadTo(std::size_t until) {
        for (; at_ < until && at_ + 1 < bytes_.size(); at_ += 2) {
            NoteShiftHere();
            Unit(even_, at_, evenHigh_);
            if (at_ + 2 < bytes_.size())
                Unit(odd_, at_ + 1, oddHigh_);
        }
        NoteShiftHere();
    }

    [[nodiscard]] ReadingScore AsItStands() const {
        ReadingScore score{.cost = even_.cost(),
                           .damage = even_.damage(),
                           .beyondAscii = even_.beyondAscii(),
                           .read = at_};
        Finish(score, evenHigh_, bytes_.size() % 2 == 1);
        return score;
    }

    // Not weighed where no shift can be: too few bytes.
    [[nodiscard]] ReadingScore Shifted() const {
        if (!best_.seen)
            return {.weighed = false};
        ReadingScore whole{
            .cost = odd_.cost(), .damage = odd_.damage(), .beyondAscii = odd_.beyondAscii()};
        Finish(whole, oddHigh_, bytes_.size() > 1 && bytes_.size() % 2 == 0);
        const auto sum = [](std::uint32_t a, std::int64_t b) {
            return static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + b);
        };
        return {.cost = whole.cost + best_.cost,
                .damage = sum(whole.damage, best_.damage),
                .beyondAscii = sum(whole.beyondAscii, best_.beyondAscii),
                .shiftedAt = best_.at,
                .read = at_};
    }

    [[nodiscard]] std::size_t at() const noexcept { return at_; }

private:
    // The text as it stands before even offset `at_` less the shifted text before `at_` + 1: the
    // shift that leaves the least of it is the best.
    void NoteShiftHere() {
        // A shift needs a unit after it: a last byte alone is damage, not a byte added.
        if (at_ + 2 >= bytes_.size())
            return;
        const auto difference = [](std::uint32_t a, std::uint32_t b) {
            return static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
        };
        const Cost cost = even_.cost() - odd_.cost();
        const std::int64_t damage = difference(even_.damage(), odd_.damage());
        const std::int64_t beyond = difference(even_.beyondAscii(), odd_.beyondAscii());
        const Cost weighed = cost + static_cast<Cost>(damage) * model_.damageCost -
                             static_cast<Cost>(beyond) * shiftedWeight_;
        if (!best_.seen || weighed < best_.weighed)
            best_ = {true, weighed, cost, damage, beyond, at_};
    }

    void Unit(TextCost &text, std::size_t at, char32_t &high) const {
        const auto first = static_cast<unsigned char>(bytes_[at]);
        const auto second = static_cast<unsigned char>(bytes_[at + 1]);
        const char32_t unit = little_ ? (char32_t(second) << 8 | first) : (char32_t(first) << 8 | second);
        Utf16Unit(unit, high, [&](char32_t c) {
            text.Add(c == NoCharacter ? DamageToken : model_.TokenOf(c), c >= 0x80);
        });
    }

    // A high surrogate with nothing after it, or a last byte alone, is one more piece of damage.
    void Finish(ReadingScore &score, char32_t high, bool byteLeft) const {
        const bool read = at_ + 1 >= bytes_.size();
        score.damage += static_cast<std::uint32_t>(high != 0) +
                        static_cast<std::uint32_t>(read && byteLeft);
    }

    struct Shift {
        bool seen = false;
        Cost weighed = 0, cost = 0;
        std::int64_t damage = 0, beyondAscii = 0;
        std::size_t at = 0;
    };

    std::string_view bytes_;
    bool little_;
    const ReadingModel &model_;
    TextCost even_, odd_;
    Cost shiftedWeight_; // what a character beyond ASCII adds to the shifted reading
    char32_t evenHigh_ = 0, oddHigh_ = 0;
    std::size_t at_ = 0;
    Shift best_;
};

// Bytes at random, each costing the same; those that are no ASCII text counted apart.
class RandomBytes {
public:
    RandomBytes(std::string_view bytes, const ReadingModel &model) : bytes_(bytes), model_(model) {}

    void ReadTo(std::size_t until) {
        for (; at_ < until && at_ < bytes_.size(); ++at_) {
            const auto byte = static_cast<unsigned char>(bytes_[at_]);
            const bool asciiText =
                (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
            beyondAscii_ += asciiText ? 0 : 1;
        }
    }

    [[nodiscard]] ReadingScore Score() const {
        return {.cost = model_.noTextByteCost * static_cast<Cost>(at_),
                .beyondAscii = beyondAscii_,
                .read = at_};
    }

private:
    std::string_view bytes_;
    const ReadingModel &model_;
    std::size_t at_ = 0;
    std::uint32_t beyondAscii_ = 0;
};

ReadingScore &Of(ReadingScores &scores, Reading reading) {
    return scores.of[static_cast<std::size_t>(reading)];
}

// Drops each reading too far behind the best to come back. Bytes at random (NoText) stay: what
// they cost grows with every byte alike, and damage further on may still make them the best. A
// reading that has read further than the best (a run of UTF-7 read whole) is not yet compared:
// what it read beyond costs it too.
void DropFarBehind(ReadingScores &scores, const ReadingModel &model, Cost behind) {
    constexpr std::size_t Overshoot = 4; // a character under way, read whole
    Cost best = 0;
    std::size_t bestRead = 0;
    bool any = false;
    for (int i = 0; i < ReadingCount; ++i) {
        const ReadingScore &score = scores.of[static_cast<std::size_t>(i)];
        if (!score.weighed)
            continue;
        const Cost weighed = WeighedScore(score, static_cast<Reading>(i), model);
        if (!any || weighed > best) {
            best = weighed;
            bestRead = score.read;
        }
        any = true;
    }
    for (int i = 0; i < ReadingCount; ++i) {
        ReadingScore &score = scores.of[static_cast<std::size_t>(i)];
        const auto reading = static_cast<Reading>(i);
        if (score.weighed && reading != Reading::NoText && score.read <= bestRead + Overshoot &&
            WeighedScore(score, reading, model) < best - behind)
            score.weighed = false;
    }
}

} // namespace

Cost WeighedScore(const ReadingScore &score, Reading reading, const ReadingModel &model) {
    const auto count = [](std::uint32_t n) { return static_cast<Cost>(n); };
    const auto r = static_cast<std::size_t>(reading);
    return model.readingWeight[r] - score.cost + count(score.beyondAscii) * model.beyondAsciiWeight[r] -
           count(score.damage) * model.damageCost - count(score.nuls) * model.nulCost;
}

ReadingScores ScoreReadings(std::string_view bytes, const ReadingModel &model,
                            const ScoringLimits &limits) {
    Cp932Walk cp932(bytes, model);
    EucJpWalk eucJp(bytes, model);
    Utf8Walk utf8(bytes, model);
    Iso2022JpWalk iso2022Jp(bytes, model);
    Utf7Walk utf7(bytes, model);
    Utf16Walk little(bytes, true, model), big(bytes, false, model);
    OtherLanguageWalk other(bytes, model);
    RandomBytes noText(bytes, model);
    ReadingScores scores;
    const auto weighed = [&](Reading reading) { return Of(scores, reading).weighed; };
    // A short look first, which tells most files apart; then ever longer ones.
    std::size_t until = 0;
    for (std::size_t step = 32;; step *= 2) {
        until = std::min({bytes.size(), until + step, limits.sample});
        // A new score keeps its reading's place in the race.
        const auto keep = [&](Reading reading, ReadingScore score) {
            score.weighed = score.weighed && weighed(reading);
            Of(scores, reading) = score;
        };
        const auto read = [&](Reading reading, auto &walk) {
            if (weighed(reading)) {
                walk.ReadTo(until);
                keep(reading, walk.Score());
            }
        };
        read(Reading::Cp932, cp932);
        read(Reading::EucJp, eucJp);
        read(Reading::Utf8, utf8);
        read(Reading::Iso2022Jp, iso2022Jp);
        read(Reading::Utf7, utf7);
        read(Reading::OtherLanguage, other);
        const auto readUtf16 = [&](Utf16Walk &walk, Reading asItStands, Reading shifted) {
            if (!weighed(asItStands) && !weighed(shifted))
                return;
            walk.ReadTo(until);
            keep(asItStands, walk.AsItStands());
            keep(shifted, walk.Shifted());
        };
        readUtf16(little, Reading::Utf16LittleEndian, Reading::Utf16LittleEndianShifted);
        readUtf16(big, Reading::Utf16BigEndian, Reading::Utf16BigEndianShifted);
        noText.ReadTo(until);
        keep(Reading::NoText, noText.Score());
        if (limits.dropBehind > 0)
            DropFarBehind(scores, model, limits.dropBehind);
        // One text reading left, and the bytes at random: the rest of the file is that text's.
        const auto left = std::count_if(scores.of.begin(), scores.of.end(),
                                        [](const ReadingScore &score) { return score.weighed; });
        if (until >= bytes.size() || until >= limits.sample || left <= 2)
            break;
    }
    scores.read = until;
    return scores;
}

ReadingScores ScoreUtf16(std::string_view units, bool littleEndian, const ReadingModel &model) {
    Utf16Walk walk(units, littleEndian, model);
    walk.ReadTo(units.size());
    ReadingScores scores;
    for (ReadingScore &score : scores.of)
        score.weighed = false;
    const Reading asItStands =
        littleEndian ? Reading::Utf16LittleEndian : Reading::Utf16BigEndian;
    const Reading shifted =
        littleEndian ? Reading::Utf16LittleEndianShifted : Reading::Utf16BigEndianShifted;
    Of(scores, asItStands) = walk.AsItStands();
    Of(scores, shifted) = walk.Shifted();
    scores.read = units.size();
    return scores;
}

Reading BestReading(const ReadingScores &scores, const ReadingModel &model) {
    std::optional<Reading> best;
    Cost bestScore = 0;
    for (int i = 0; i < ReadingCount; ++i) {
        const auto reading = static_cast<Reading>(i);
        if (!scores[reading].weighed)
            continue;
        const Cost weighed = WeighedScore(scores[reading], reading, model);
        if (!best || weighed > bestScore) {
            best = reading;
            bestScore = weighed;
        }
    }
    return best.value_or(Reading::NoText);
}

} // namespace schedule
