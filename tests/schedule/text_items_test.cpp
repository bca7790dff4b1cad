/*
 * Tests the item splitting that every text file goes through: bytes are decoded as a file is, then
 * cut into items at commas and line ends, with quotes, spaces and broken characters handled. A
 * second set drives an ItemReader with ReadNumberItem until it returns nothing and AtEnd holds.
 * The last tests check the form PrintNumberLine writes and that each printed value reads back
 * unchanged.
 */
#include "decode_text.h"
#include "items.h"
#include "text_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace schedule;

namespace {

// Every text item of a file's bytes, decoded as a file is.
std::vector<std::string> AllTextItems(std::string_view bytes) {
    // Items works on the decoded text, so each case tests decoding and splitting together.
    return Items(DecodeText(bytes, "test.txt").text);
}

struct TextCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> items;
};
void PrintTo(const TextCase &c, std::ostream *out) { *out << c.name; }

class TextItems : public testing::TestWithParam<TextCase> {};

TEST_P(TextItems, SplitsAtTheRightBytes) {
    EXPECT_EQ(AllTextItems(GetParam().bytes), GetParam().items);
}

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
// A line of plain text before the few bytes that show U+FFFD, so that they are not much of the
// file (which would then be no text).
const std::string Dashes(40, '-');
// The Filler line comes out as its own item of 40 dashes, which is why those cases list Dashes
// first.
const std::string Filler = Dashes + "\r\n";

// Quotes keep commas and spaces inside an item, unquoted items lose their outer spaces, and an
// unclosed quote takes everything to the end of the file. A leading comma or an empty line gives
// an empty item, and CR, LF and CRLF each end a line.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextItems,
    testing::Values(
        TextCase{"CommaSplitsALine", "A,B\r\n", {"A", "B"}},
        TextCase{"LeadingAndTrailingSpacesDropped", "   rest day  \r\n", {"rest day"}},
        TextCase{"QuotedItemKeepsCommaAndSpaces", "\"A,B\"\r\n\" x \"\r\n", {"A,B", " x "}},
        TextCase{"SpacesAndCommaAfterClosingQuote", "\"A\"  ,B\r\n", {"A", "B"}},
        TextCase{"TextAfterClosingQuoteStartsTheNextItem", "\"A\"x,B\r\n", {"A", "x", "B"}},
        TextCase{"QuoteWithoutEndRunsToEndOfFile", "\"open, still", {"open, still"}},
        TextCase{"OnlyALineEndIsOneEmptyItem", "\r\n", {""}},
        TextCase{"EmptyLinesAndLeadingComma", "\r\n,x\r\n", {"", "", "x"}},
        TextCase{"LastLineWithoutLineEnd", "x\r\ny", {"x", "y"}},
        TextCase{"LoneLineFeedsAndCarriageReturns", "a\nb\rc", {"a", "b", "c"}},
        TextCase{"EmptyFileHasNoItems", "", {}},
        // Decoding keeps the boundaries: a second byte 0x5C is no backslash, and a byte that
        // starts no character becomes U+FFFD without taking the comma or space after it.
        TextCase{"Cp932SecondByte5C", "\x95\x5C,\x83\x5C\x83\x74\x83\x67\r\n", {"表", "ソフト"}},
        TextCase{"InvalidByteBecomesReplacement",
                 Filler + "A\xFF"
                          "B,C\r\n",
                 {Dashes, "A" + R + "B", "C"}},
        TextCase{
            "LeadByteBeforeCommaKeepsBoundary", Filler + "A\x81,B\r\n", {Dashes, "A" + R, "B"}},
        TextCase{"LeadByteBeforeSpaceKeepsSpace", Filler + "\x81 x\r\n", {Dashes, R + " x"}},
        TextCase{"Utf8CommaAndQuotes", "今日,\"雨, 中止\"\r\n", {"今日", "雨, 中止"}},
        TextCase{"Utf8CutShortByComma",
                 "\xEF\xBB\xBF" + Filler + "\xE6\x88,\xF0\x9F\x98\x80",
                 {Dashes, R, "\xF0\x9F\x98\x80"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
    const char *name;
    std::string bytes;
    std::vector<float> numbers; // all the file holds; one more read must fail
};
void PrintTo(const NumberCase &c, std::ostream *out) { *out << c.name; }

class NumberItems : public testing::TestWithParam<NumberCase> {};

// Each expected number must come out in order; one more read must then give nullopt with the
// reader at its end, so any extra item fails the test.
TEST_P(NumberItems, ReadsEveryNumberThenNothing) {
    ItemReader reader(GetParam().bytes, "numbers.txt");
    for (float expected : GetParam().numbers)
        EXPECT_EQ(ReadNumberItem(reader), expected);
    EXPECT_EQ(ReadNumberItem(reader), std::nullopt);
    EXPECT_TRUE(AtEnd(reader));
}

// Text that is not wholly one finite number reads as 0 but still counts as an item: letters, a
// unit suffix, two signs, nan, inf or 1e99. Blank lines give no item at all.
INSTANTIATE_TEST_SUITE_P(
    Rules, NumberItems,
    testing::Values(NumberCase{"PrintForm", " 2400 \r\n 3600 \r\n", {2400, 3600}},
                    NumberCase{"CommaOnOneLine", "100,200", {100, 200}},
                    NumberCase{"SpacesAroundComma", "100 , 200\r\n", {100, 200}},
                    NumberCase{"Signs", "-1200 \r\n+15\r\n", {-1200, 15}},
                    NumberCase{"Fractions", "1.5e3 0.25", {1500, 0.25f}},
                    NumberCase{"LettersReadAsZero", "abc\r\nx1\r\n", {0, 0}},
                    NumberCase{"NumberWithUnitReadsAsZero", "1500px 3000", {0, 3000}},
                    NumberCase{"OneSignOnly", "+-5 ++5 -+5 --5 +5", {0, 0, 0, 0, 5}},
                    NumberCase{"NotFiniteReadsAsZero", "nan inf 1e99", {0, 0, 0}},
                    NumberCase{"OnlyLineEnds", "\r\n \r\n", {}}, NumberCase{"Empty", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The written form is a leading space for values that are not negative (a minus sign otherwise),
// the digits, one space, then CRLF: 2400 gives " 2400 \r\n" and -75 gives "-75 \r\n".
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
    // Fractions, tiny and huge magnitudes, and values with many digits must survive printing and
    // reading with exact float equality, and the reader must be at its end after the one item.
    for (float value : {0.5f, -0.125f, 12345678.0f, 1e-5f, -3.4e38f, 16777217.0f, 7.1f}) {
        std::string out;
        PrintNumberLine(out, value);
        ItemReader reader(out, "n.txt");
        EXPECT_EQ(ReadNumberItem(reader), value) << out;
        EXPECT_TRUE(AtEnd(reader));
    }
}

} // namespace
