#include "decode_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iconv.h>
#include <iterator>
#include <sstream>
#include <string>

using namespace schedule;

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
const std::string Bom = "\xEF\xBB\xBF";

// The same text in another encoding, by the C library's converter (the test's own reference).
std::string Convert(const char *to, const char *from, std::string text) {
    const iconv_t cd = ::iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 4, '\0');
    char *in = text.data();
    std::size_t inLeft = text.size();
    char *next = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(::iconv(cd, &in, &inLeft, &next, &outLeft), static_cast<std::size_t>(-1)) << text;
    ::iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Decode(std::string_view bytes) { return DecodeText(bytes, "test.txt"); }

// Lines as schedules hold them: kanji, hiragana, katakana, full-width letters and digits,
// the NEC circled digits and symbols of code page 932.
const char *const JapaneseLines[] = {
    "4/7(火) 開幕戦 東京戦 18:00 本拠地",
    "試合なし",
    "オールスター第1戦",
    "ナイター　雨天中止の場合は翌日",
    "①②③ ～ ＡＢＣ １２３",
    "表ソ十",
    "日本シリーズ第７戦（予備日）",
    "ｱｲｳｴｵ 半角カナ混じり",
    "〒100-0001 東京都千代田区",
    "髙﨑",
};

TEST(DecodeText, JapaneseLinesReadTheSameInCodePage932AndInUtf8) {
    for (const char *line : JapaneseLines) {
        const std::string cp932 = Convert("CP932", "UTF-8", line);
        EXPECT_EQ(Decode(cp932), line) << "code page 932";
        EXPECT_EQ(Decode(line), line) << "UTF-8 without byte-order mark";
        EXPECT_EQ(Decode(Bom + line), line) << "UTF-8 with byte-order mark";
    }
}

TEST(DecodeText, EveryLineOfTheSampleAloneIsTakenForCodePage932) {
    std::ifstream file(SAMPLE_SCHEDULE, std::ios::binary);
    ASSERT_TRUE(file);
    const std::string sample{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(Decode(sample), Convert("UTF-8", "CP932", sample));
    std::istringstream lines(sample);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(Decode(line), Convert("UTF-8", "CP932", line)) << "line " << count + 1;
    EXPECT_EQ(count, 183);
}

struct DecodeCase {
    const char *name;
    std::string bytes;
    std::string text;
};
void PrintTo(const DecodeCase &c, std::ostream *out) { *out << c.name; }

class Encodings : public testing::TestWithParam<DecodeCase> {};

TEST_P(Encodings, DecodeAsTheRuleSays) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Rule, Encodings,
    testing::Values(
        DecodeCase{"AsciiOnlyIsCodePage932", "18:00 \\ ~", "18:00 \\ ~"},
        DecodeCase{"Cp932SecondByte5C", "\x95\x5C\x83\x5C", "表ソ"},
        DecodeCase{"Cp932HalfWidthKatakana", "\xB1\xB2\xB3", "ｱｲｳ"},
        // The one kind of code page 932 text that is also well-formed UTF-8: half-width
        // katakana alone, in pairs of a lead byte 0xC2..0xDF and a byte 0xA1..0xBF. ﾃｽ is read
        // as UTF-8 "ý"; the README tells users to save such a file with a byte-order mark.
        DecodeCase{"HalfWidthKatakanaPairLooksLikeUtf8", "\xC3\xBD", "\xC3\xBD"},
        DecodeCase{"Utf8WithoutByteOrderMark", "\xE4\xBB\x8A\xE6\x97\xA5", "今日"},
        DecodeCase{"Utf8WithByteOrderMarkKeepsGoodCharacters", Bom + "\xFF今日", R + "今日"},
        DecodeCase{"ByteOrderMarkAloneIsEmpty", Bom, ""},
        DecodeCase{"InvalidCp932ByteBecomesReplacement",
                   "A\xFF"
                   "B",
                   "A" + R + "B"},
        DecodeCase{"UnfinishedCp932CharacterAtTheEnd", "A\x81", "A" + R},
        // Not well-formed UTF-8 after a byte-order mark: old five-byte forms, overlong forms,
        // surrogates and code points above U+10FFFF. Each byte becomes U+FFFD.
        DecodeCase{"Utf8FiveByteForm", Bom + "\xF9\xB9\x8C\x8B\xB9", R + R + R + R + R},
        DecodeCase{"Utf8Overlong", Bom + "\xC0\xAF\xE0\x80\xAF", R + R + R + R + R},
        DecodeCase{"Utf8Surrogate", Bom + "\xED\xA0\x80", R + R + R},
        DecodeCase{"Utf8AboveLastCodePoint", Bom + "\xF4\x90\x80\x80", R + R + R + R}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DecodeText, Utf8WithOneByteThatIsNotIsCodePage932Throughout) {
    // 今日 in UTF-8, then a code page 932 full-width space: not UTF-8 throughout.
    const std::string bytes = "\xE4\xBB\x8A\xE6\x97\xA5\x81\x40";
    EXPECT_EQ(Decode(bytes), Convert("UTF-8", "CP932", bytes));
    EXPECT_NE(Decode(bytes).substr(0, 6), "今日");
}

TEST(DecodeText, LongCodePage932TextCrossesTheConverterBuffer) {
    // More output than one pass of the converter holds, with a bad byte in the middle.
    std::string bytes;
    std::string text;
    for (int i = 0; i < 30000; ++i) {
        bytes += "\x8E\x8E\x8D\x87"; // 試合
        text += "試合";
    }
    bytes += "\xFF";
    text += R;
    bytes += bytes.substr(0, 4);
    text += "試合";
    EXPECT_EQ(Decode(bytes), text);
}

} // namespace
