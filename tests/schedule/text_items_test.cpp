#include "schedule/text_items.h"
#include "tests/expect_failure.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace schedule;

namespace {

std::vector<std::string> AllTextItems(std::string bytes) {
    ItemReader reader(std::move(bytes), "test.txt");
    std::vector<std::string> items;
    while (!AtEnd(reader))
        items.emplace_back(ReadTextItem(reader));
    return items;
}

struct TextCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> items;
};
void PrintTo(const TextCase &c, std::ostream *out) { *out << c.name; }

class TextItems : public testing::TestWithParam<TextCase> {};

TEST_P(TextItems, SplitsAndDecodes) { EXPECT_EQ(AllTextItems(GetParam().bytes), GetParam().items); }

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Rules, TextItems,
    testing::Values(
        TextCase{"CommaSplitsALine", "A,B\r\n", {"A", "B"}},
        TextCase{"LeadingAndTrailingSpacesDropped", "   rest day  \r\n", {"rest day"}},
        TextCase{"QuotedItemKeepsCommaAndSpaces", "\"A,B\"\r\n\" x \"\r\n", {"A,B", " x "}},
        TextCase{"SpacesAndCommaAfterClosingQuote", "\"A\"  ,B\r\n", {"A", "B"}},
        TextCase{"QuoteWithoutEndRunsToEndOfFile", "\"open, still", {"open, still"}},
        TextCase{"OnlyALineEndIsOneEmptyItem", "\r\n", {""}},
        TextCase{"EmptyLinesAndLeadingComma", "\r\n,x\r\n", {"", "", "x"}},
        TextCase{"LastLineWithoutLineEnd", "x\r\ny", {"x", "y"}},
        TextCase{"LoneLineFeedsAndCarriageReturns", "a\nb\rc", {"a", "b", "c"}},
        TextCase{"EmptyFileHasNoItems", "", {}},
        // Code page 932: kanji, half-width katakana, the NEC circled digit, and kanji whose
        // second byte is 0x5C (表, ソ), which must not be taken for a backslash.
        TextCase{"Cp932Kanji", "\x8D\xA1\x93\xFA\x82\xCC\x8E\x8E\x8D\x87\r\n", {"今日の試合"}},
        TextCase{"Cp932HalfWidthKatakana", "\xB1\xB2\xB3\r\n", {"ｱｲｳ"}},
        TextCase{"Cp932NecCircledDigit", "\x87\x40\x8E\x8E\x8D\x87\r\n", {"①試合"}},
        TextCase{"Cp932SecondByte5C", "\x95\x5C,\x83\x5C\x83\x74\x83\x67\r\n", {"表", "ソフト"}},
        TextCase{"InvalidByteBecomesReplacement",
                 "A\xFF"
                 "B,C\r\n",
                 {"A" + R + "B", "C"}},
        TextCase{"LeadByteBeforeCommaKeepsBoundary", "A\x81,B\r\n", {"A" + R, "B"}},
        TextCase{"LeadByteBeforeSpaceKeepsSpace", "\x81 x\r\n", {R + " x"}},
        TextCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF今日,ｱ\r\n", {"今日", "ｱ"}},
        TextCase{"InvalidUtf8AfterByteOrderMark",
                 "\xEF\xBB\xBF\xFF"
                 "a\r\n",
                 {R + "a"}},
        TextCase{"ByteOrderMarkOnlyIsEmpty", "\xEF\xBB\xBF", {}},
        // Not well-formed UTF-8: old five-byte forms, overlong forms, surrogates, code points
        // above U+10FFFF and a character cut short by a comma. Each byte becomes U+FFFD.
        TextCase{"Utf8FiveByteForm", "\xEF\xBB\xBF\xF9\xB9\x8C\x8B\xB9", {R + R + R + R + R}},
        TextCase{"Utf8Overlong", "\xEF\xBB\xBF\xC0\xAF\xE0\x80\xAF", {R + R + R + R + R}},
        TextCase{"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80", {R + R + R}},
        TextCase{"Utf8AboveLastCodePoint", "\xEF\xBB\xBF\xF4\x90\x80\x80", {R + R + R + R}},
        TextCase{"Utf8CutShortByComma",
                 "\xEF\xBB\xBF\xE6\x88,\xF0\x9F\x98\x80",
                 {R + R, "\xF0\x9F\x98\x80"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
    const char *name;
    std::string bytes;
    std::vector<float> numbers; // all the file holds; one more read must fail
};
void PrintTo(const NumberCase &c, std::ostream *out) { *out << c.name; }

class NumberItems : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberItems, ReadsEveryNumberThenFailsAtTheEnd) {
    ItemReader reader(GetParam().bytes, "numbers.txt");
    for (float expected : GetParam().numbers)
        EXPECT_EQ(ReadNumberItem(reader), expected);
    ExpectFailure([&] { ReadNumberItem(reader); }, FailureKind::EndOfFile, {"\"numbers.txt\""});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NumberItems,
    testing::Values(NumberCase{"PrintForm", " 2400 \r\n 3600 \r\n", {2400, 3600}},
                    NumberCase{"CommaOnOneLine", "100,200", {100, 200}},
                    NumberCase{"SpacesAroundComma", "100 , 200\r\n", {100, 200}},
                    NumberCase{"Signs", "-1200 \r\n+15\r\n", {-1200, 15}},
                    NumberCase{"Fractions", "1.5e3 0.25", {1500, 0.25f}},
                    NumberCase{"LettersReadAsZero", "abc\r\nx1\r\n", {0, 0}},
                    NumberCase{"NotFiniteReadsAsZero", "nan inf 1e99", {0, 0, 0}},
                    NumberCase{"OnlyLineEnds", "\r\n \r\n", {}}, NumberCase{"Empty", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Failure, NumbersAreStablePerKind) {
    const struct {
        FailureKind kind;
        int number;
    } cases[] = {{FailureKind::FileNotFound, 53},
                 {FailureKind::FileAccess, 75},
                 {FailureKind::EndOfFile, 62},
                 {FailureKind::IndexOutOfRange, 9},
                 {FailureKind::InvalidPropertyValue, 380}};
    for (const auto &c : cases)
        EXPECT_EQ(Failure(c.kind, "x").number(), c.number);
}

TEST(PrintNumberLine, WritesThePrintForm) {
    const struct {
        float value;
        std::string line;
    } cases[] = {{2400, " 2400 \r\n"},  {-75, "-75 \r\n"},          {0, " 0 \r\n"},
                 {-1200, "-1200 \r\n"}, {1000000, " 1000000 \r\n"}, {9999999, " 9999999 \r\n"}};
    for (const auto &c : cases) {
        std::string out;
        PrintNumberLine(out, c.value);
        EXPECT_EQ(out, c.line) << c.value;
    }
}

TEST(PrintNumberLine, ReadsBackEveryValue) {
    for (float value : {0.5f, -0.125f, 12345678.0f, 1e-5f, -3.4e38f, 16777217.0f, 7.1f}) {
        std::string out;
        PrintNumberLine(out, value);
        ItemReader reader(out, "n.txt");
        EXPECT_EQ(ReadNumberItem(reader), value) << out;
        EXPECT_TRUE(AtEnd(reader));
    }
}

TEST(OpenForInput, NamesTheFileThatIsMissingOrUnreadable) {
    TempFolder folder;
    const auto missing = folder.path() / "nittei.txt";
    ExpectFailure([&] { OpenForInput(missing); }, FailureKind::FileNotFound, {missing.string()});
    // A folder cannot be read as a file.
    ExpectFailure([&] { OpenForInput(folder.path()); }, FailureKind::FileAccess,
                  {folder.path().string()});
}

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override { folder.Write("ichi.txt", oldBytes); }
    std::filesystem::path File() const { return folder.path() / "ichi.txt"; }

    // The failed save must leave the old file byte for byte and no temporary file behind.
    void ExpectOldFileKept(const std::function<void()> &save) {
        ExpectFailure(save, FailureKind::FileAccess, {File().string()});
        EXPECT_EQ(folder.Read("ichi.txt"), oldBytes);
        EXPECT_EQ(folder.FileCount(), 1);
    }

    TempFolder folder;
    const std::string oldBytes = " 2400 \r\n 3600 \r\n";
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFile) {
    ReplaceFile(File(), "new");
    EXPECT_EQ(folder.Read("ichi.txt"), "new");
    EXPECT_EQ(folder.FileCount(), 1);
}

TEST_F(ReplaceFileTest, FailedRenameKeepsOldFile) {
    const RenameFunction failingRename = [](const char *, const char *) {
        errno = EIO;
        return -1;
    };
    ExpectOldFileKept([&] { ReplaceFile(File(), " 15 \r\n 30 \r\n", failingRename); });
}

TEST_F(ReplaceFileTest, FailedWriteKeepsOldFile) {
    // A file size limit makes the write fail part way, as a full disk would (root included).
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExpectOldFileKept([&] { ReplaceFile(File(), " 15 \r\n 30 \r\n"); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

TEST_F(ReplaceFileTest, MissingFolderFails) {
    ExpectFailure([&] { ReplaceFile(folder.path() / "gone" / "ichi.txt", "x"); },
                  FailureKind::FileAccess);
    EXPECT_EQ(folder.FileCount(), 1);
}

} // namespace
