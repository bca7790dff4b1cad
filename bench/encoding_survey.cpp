// How the program reads Japanese text saved in each encoding, measured on lines the reading model
// was not fitted on (or, to compare, on those it was): tools/reading_model/corpora.py holds one
// line in five of its corpora out of all fitting. Each kind of line (catalogue lines, with their
// katakana half-width or only those, dictionary words of 1 to 4 kanji, schedule lines, Latin and
// English lines) is saved alone and in files of 2, 3 and 10 lines, with CR LF and with LF, in every
// encoding that holds it (UTF-8 and UTF-16 also with a byte-order mark, UTF-16 also with a byte
// lost or added), and decoded by the program's own DecodeText. The other languages' lines are
// saved in their own encodings. Prints, for each, how many files read as written, showed other
// text, or were refused.
//
//   encoding_survey CORPORA_FOLDER [held|fit] [SIZE...]
//
// SURVEY_SHOW=N writes the first N files read otherwise than written to standard error.

#include "decode_text.h"
#include "example_files.h"
#include "failure.h"
#include "readings.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace schedule;

namespace {

enum class Outcome { AsWritten, OtherText, Refused };

struct Tally {
    int files = 0;
    int counts[3] = {};
    void Add(Outcome outcome) {
        ++files;
        ++counts[static_cast<int>(outcome)];
    }
    double Percent(Outcome outcome) const {
        return files ? 100.0 * counts[static_cast<int>(outcome)] / files : 0;
    }
};

// What DecodeText makes of the scores of a file without a byte-order mark: the reading it is
// shown in, or none where it is refused. (UTF-16's shift is looked for in the whole file.)
std::optional<Reading> DecisionOf(const std::string &bytes, const ReadingScores &scores) {
    const ReadingModel &model = JapaneseReadingModel();
    Reading best = BestReading(scores, model);
    if (best >= Reading::Utf16LittleEndian && best <= Reading::Utf16BigEndianShifted) {
        const bool little =
            best == Reading::Utf16LittleEndian || best == Reading::Utf16LittleEndianShifted;
        best = BestReading(ScoreUtf16(bytes, little, model), model);
    }
    if (best >= Reading::Utf16LittleEndianShifted)
        return std::nullopt;
    return best;
}

int show = 0;
// Files whose decision the reading model's dropping of readings far behind changed: it must be
// none, for the drop is there to save time only.
int changedByTheDrop = 0;

Outcome Decode(const std::string &bytes, const std::string &text, const std::string &what) {
    const ReadingModel &model = JapaneseReadingModel();
    const ScoringLimits everything{.dropBehind = 0, .sample = SIZE_MAX};
    const auto a = DecisionOf(bytes, ScoreReadings(bytes, model));
    const auto b = DecisionOf(bytes, ScoreReadings(bytes, model, everything));
    if (a != b && changedByTheDrop++ < 6)
        std::fprintf(stderr, "changed %d -> %d (%s): %s\n", b ? int(*b) : -1, a ? int(*a) : -1, what.c_str(), text.c_str());
    try {
        const DecodedText decoded = DecodeText(bytes, "survey");
        if (decoded.text == text)
            return Outcome::AsWritten;
        if (show > 0 && show--)
            std::fprintf(stderr, "%s: other text (%s)\n  written: %s  read: %s\n", what.c_str(),
                         EncodingName(decoded.encoding), text.c_str(), decoded.text.c_str());
        return Outcome::OtherText;
    } catch (const Failure &) {
        if (show > 0 && show--)
            std::fprintf(stderr, "%s: refused\n  written: %s\n", what.c_str(), text.c_str());
        return Outcome::Refused;
    }
}

void Print(const std::string &row, const Tally &tally) {
    std::printf("  %-46s %6d  %8.3f %% as written  %7.3f %% other text  %7.3f %% refused\n",
                row.c_str(), tally.files, tally.Percent(Outcome::AsWritten),
                tally.Percent(Outcome::OtherText), tally.Percent(Outcome::Refused));
}

// At most this many files of each kind, size and encoding: enough for a tenth of a per cent.
constexpr std::size_t MostFiles = 4000;

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPORA_FOLDER [held|fit] [SIZE...]\n", argv[0]);
        return 2;
    }
    const std::string part = argc > 2 ? argv[2] : "held";
    std::vector<std::size_t> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.push_back(std::stoul(argv[i]));
    if (sizes.empty())
        sizes = {1, 2, 3, 10};
    show = std::getenv("SURVEY_SHOW") ? std::atoi(std::getenv("SURVEY_SHOW")) : 0;
    const auto lines =
        examples::ReadLines(std::string(argv[1]) + "/examples-" + part + ".txt");
    std::printf("Lines %s: %s\n", part == "held" ? "held out of the fitting" : "fitted on",
                argv[1]);
    std::mt19937 random(1);
    for (const std::size_t size : sizes) {
        std::printf("\n== files of %zu line%s\n", size, size == 1 ? "" : "s");
        for (const auto &[kind, kindLines] : lines) {
            std::map<std::string, Tally> tallies;
            for (std::size_t n = 0, first = 0; n < MostFiles && first + size <= kindLines.size();
                 ++n, first += size) {
                if (examples::OtherLanguageConverters.count(kind)) {
                    const std::string text = examples::FileOf(kindLines, first, size, "\r\n");
                    if (const auto bytes =
                            examples::Encode(text, examples::OtherLanguageConverters.at(kind)))
                        tallies["its own encoding (refused is right)"].Add(
                            Decode(*bytes, text, kind));
                    continue;
                }
                for (const char *lineEnd : {"\r\n", "\n"}) {
                    const std::string text = examples::FileOf(kindLines, first, size, lineEnd);
                    const std::string ends = lineEnd[0] == '\r' ? ", CR LF" : ", LF";
                    for (const examples::Target &target : examples::JapaneseTargets) {
                        const std::optional<std::string> bytes =
                            examples::Encode(text, target.converter);
                        if (!bytes)
                            continue;
                        const std::string row = target.name + ends;
                        tallies[row].Add(Decode(*bytes, text, kind + ", " + row));
                        const std::string name = target.name;
                        if (name == "UTF-8")
                            tallies[row + ", mark"].Add(
                                Decode("\xEF\xBB\xBF" + *bytes, text, kind + ", " + row));
                        if (name.starts_with("UTF-16")) {
                            const std::string mark =
                                name == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
                            tallies[row + ", mark"].Add(
                                Decode(mark + *bytes, text, kind + ", " + row + ", mark"));
                            tallies[row + ", a byte lost or added (refused is right)"].Add(
                                Decode(examples::Shifted(*bytes, random), text, kind + ", shifted"));
                        }
                    }
                }
            }
            std::printf("%s\n", kind.c_str());
            for (const auto &[row, tally] : tallies)
                Print(row, tally);
        }
    }
    std::printf("\nFiles whose decision dropping the readings far behind changed: %d\n",
                changedByTheDrop);
    return 0;
}
