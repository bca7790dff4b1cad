// Reading a file's bytes by the reading model, with files as editors and converters save them and
// with the edge files of each encoding, checked for the text items a schedule would give; and the
// model's tables, that they fit together.

#include "decode_text.h"
#include "reading_model.h"
#include "expect_failure.h"
#include "items.h"
#include "text_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iconv.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace schedule;

namespace {

const std::string R = "\xEF\xBF\xBD"; // U+FFFD
const std::string Bom = "\xEF\xBB\xBF";

std::string ReadFixture(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

// The same UTF-8 text in another encoding by the C library's converter, or nothing when the
// encoding lacks one of its characters. The program reads EUC-JP and ISO-2022-JP with ICU, so
// for those this checks one library against the other.
// `text` converted by the C library from one encoding to another; nothing where it cannot be.
std::optional<std::string> Convert(const char *to, const char *from, const std::string &text) {
    const iconv_t converter = ::iconv_open(to, from);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
    std::string out(text.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *next = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = ::iconv(converter, &in, &inLeft, &next, &outLeft);
    if (result != static_cast<std::size_t>(-1)) // the shift back to ASCII, for ISO-2022-JP
        result = ::iconv(converter, nullptr, nullptr, &next, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::string> Encode(const char *encoding, const std::string &text) {
    return Convert(encoding, "UTF-8", text);
}

DecodedText Decode(std::string_view bytes) { return DecodeText(bytes, "test.txt"); }

// Files of the sample schedule saved by real tools (tests/fixtures/README.md says how), read as
// the same 183 entries. gedit's EUC-JP (EUC-JP-MS) writes IBM kanji in three bytes, which its
// copy of the sample holds on 20 May.
TEST(DecodeText, FilesOfEditorsAndConvertersGiveTheSchedule) {
    const std::vector<std::string> schedule = Items(ReadFixture(SAMPLE_SCHEDULE));
    ASSERT_EQ(schedule.size(), 183u);
    std::vector<std::string> withIbmKanji = schedule;
    withIbmKanji[43] = "5/20(水) 横浜戦 18:00 本拠地（先発 髙橋・山﨑）";
    const struct {
        const char *file;
        TextEncoding encoding;
        bool ibmKanji = false;
    } files[] = {
        {"nittei-euc-jp-ms.txt", TextEncoding::EucJp, true},
        {"nittei-shift_jis.txt", TextEncoding::Cp932},
        {"nittei-euc-jp.txt", TextEncoding::EucJp},
        {"nittei-iso-2022-jp.txt", TextEncoding::Iso2022Jp},
        {"nittei-utf-16le-bom.txt", TextEncoding::Utf16LittleEndian},
        {"nittei-utf-16be-bom.txt", TextEncoding::Utf16BigEndian},
        {"nittei-utf-16le.txt", TextEncoding::Utf16LittleEndian},
        {"nittei-utf-16be.txt", TextEncoding::Utf16BigEndian},
        {"nittei-utf-8-bom.txt", TextEncoding::Utf8},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const DecodedText decoded = Decode(ReadFixture(std::string(FIXTURES) + "/" + f.file));
        EXPECT_EQ(decoded.encoding, f.encoding) << EncodingName(decoded.encoding);
        EXPECT_EQ(Items(decoded.text), f.ibmKanji ? withIbmKanji : schedule);
    }
    EXPECT_EQ(Decode(ReadFixture(SAMPLE_SCHEDULE)).encoding, TextEncoding::Utf8);
}

// Lines as schedules hold them: kanji, hiragana, katakana, full-width letters and digits,
// the NEC circled digits and IBM kanji of code page 932, half-width katakana.
const char *const JapaneseLines[] = {
    "4/7(火) 開幕戦 東京戦 18:00 本拠地",
    "試合なし",
    "\"7/24(金) オールスター第1戦, 札幌ドーム\"",
    "ナイター　雨天中止の場合は翌日",
    "①②③ ～ ＡＢＣ １２３",
    "4/7 表彰式 ソフトボール 十日町", // 表, ソ and 十 end in byte 5C in code page 932
    "日本シリーズ第７戦（予備日）",
    "ｱｲｳｴｵ 半角カナ混じり",
    "〒100-0001 東京都千代田区",
    "先発 髙橋・山﨑", // IBM's kanji, as Windows writes them
    "第一戦　一塁",
};

// All the lines of JapaneseLines that `encoding` can hold, as one file with `lineEnd`.
struct Lines {
    std::string text;  // UTF-8
    std::string bytes; // in the encoding
};
Lines JapaneseFile(const char *encoding, const std::string &lineEnd = "\r\n") {
    Lines lines;
    for (const char *line : JapaneseLines) {
        const std::optional<std::string> bytes = Encode(encoding, line + lineEnd);
        if (!bytes)
            continue;
        lines.text += line + lineEnd;
        lines.bytes += *bytes;
    }
    return lines;
}

struct EncodingCase {
    const char *name;
    const char *iconvName;
    std::string mark; // a byte-order mark put before the bytes
    TextEncoding encoding;
};
void PrintTo(const EncodingCase &c, std::ostream *out) { *out << c.name; }

class EveryEncoding : public testing::TestWithParam<EncodingCase> {};

// A file of real Japanese lines reads as written, with CR LF, LF or CR alone as line ends.
TEST_P(EveryEncoding, JapaneseLinesReadAsWritten) {
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        const Lines lines = JapaneseFile(GetParam().iconvName, lineEnd);
        ASSERT_GE(Items(lines.text).size(), 7u); // most lines are in every encoding
        const DecodedText decoded = Decode(GetParam().mark + lines.bytes);
        EXPECT_EQ(decoded.encoding, GetParam().encoding) << EncodingName(decoded.encoding);
        EXPECT_EQ(Items(decoded.text), Items(lines.text));
    }
}

// Each line alone, with its line end, reads as written too. (Without a line end or an ASCII
// character, UTF-16 without a byte-order mark shows no byte order, or no NUL byte.)
TEST_P(EveryEncoding, EachLineAloneReadsAsWritten) {
    for (const std::string line : JapaneseLines) {
        const std::optional<std::string> bytes = Encode(GetParam().iconvName, line + "\r\n");
        if (!bytes)
            continue;
        const DecodedText decoded = Decode(GetParam().mark + *bytes);
        EXPECT_EQ(decoded.text, line + "\r\n") << EncodingName(decoded.encoding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EveryEncoding,
    testing::Values(EncodingCase{"CodePage932", "CP932", "", TextEncoding::Cp932},
                    EncodingCase{"EucJp", "EUC-JP", "", TextEncoding::EucJp},
                    EncodingCase{"EucJpMs", "EUC-JP-MS", "", TextEncoding::EucJp},
                    EncodingCase{"Iso2022Jp", "ISO-2022-JP", "", TextEncoding::Iso2022Jp},
                    EncodingCase{"Utf8", "UTF-8", "", TextEncoding::Utf8},
                    EncodingCase{"Utf8WithMark", "UTF-8", Bom, TextEncoding::Utf8},
                    EncodingCase{"Utf16LittleEndian", "UTF-16LE", "",
                                 TextEncoding::Utf16LittleEndian},
                    EncodingCase{"Utf16BigEndian", "UTF-16BE", "", TextEncoding::Utf16BigEndian},
                    EncodingCase{"Utf16LittleEndianWithMark", "UTF-16LE", "\xFF\xFE",
                                 TextEncoding::Utf16LittleEndian},
                    EncodingCase{"Utf16BigEndianWithMark", "UTF-16BE", "\xFE\xFF",
                                 TextEncoding::Utf16BigEndian}),
    [](const auto &info) { return std::string(info.param.name); });

struct EdgeCase {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    std::vector<std::string> items;
};
void PrintTo(const EdgeCase &c, std::ostream *out) { *out << c.name; }

class EdgeFiles : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeFiles, GiveTheseItems) {
    const DecodedText decoded = Decode(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding) << EncodingName(decoded.encoding);
    EXPECT_EQ(Items(decoded.text), GetParam().items);
}

// UTF-16 units spelled out: "A" is 41 00 in little endian. A few U+FFFD among a file's characters
// are fine; one in two would make it no text, so the files that show one have a line of dashes
// besides (Filler, in UTF-16 LittleEndianFiller or BigEndianFiller).
const std::string Dashes(40, '-');
const std::string Filler = Dashes + "\r\n";
const std::string LittleEndianFiller = *Encode("UTF-16LE", Filler);
const std::string BigEndianFiller = *Encode("UTF-16BE", Filler);

INSTANTIATE_TEST_SUITE_P(
    Files, EdgeFiles,
    testing::Values(
        EdgeCase{"Empty", "", TextEncoding::Ascii, {}},
        EdgeCase{"AsciiAsItIs", "18:00 \\ ~,x\r\n", TextEncoding::Ascii, {"18:00 \\ ~", "x"}},
        EdgeCase{"Utf8MarkAlone", Bom, TextEncoding::Utf8, {}},
        EdgeCase{"Utf16LittleEndianMarkAlone", "\xFF\xFE", TextEncoding::Utf16LittleEndian, {}},
        EdgeCase{"Utf16BigEndianMarkAlone", "\xFE\xFF", TextEncoding::Utf16BigEndian, {}},
        EdgeCase{"Utf16OddByteCount",
                 "\xFF\xFE" + LittleEndianFiller + std::string("A\0,\0B", 5),
                 TextEncoding::Utf16LittleEndian,
                 {Dashes, "A", R}},
        EdgeCase{"Utf16OddByteCountWithoutMark",
                 LittleEndianFiller + std::string("A\0,\0B", 5),
                 TextEncoding::Utf16LittleEndian,
                 {Dashes, "A", R}},
        EdgeCase{"Utf16OneLineWithoutMark",
                 std::string("A\0,\0B\0", 6),
                 TextEncoding::Utf16LittleEndian,
                 {"A", "B"}},
        EdgeCase{"Utf16UnpairedHighSurrogate",
                 "\xFF\xFE" + LittleEndianFiller +
                     std::string("A\0\x00\xD8"
                                 "B\0,\0C\0",
                                 10),
                 TextEncoding::Utf16LittleEndian,
                 {Dashes, "A" + R + "B", "C"}},
        EdgeCase{"Utf16UnpairedLowSurrogate",
                 "\xFE\xFF" + BigEndianFiller + std::string("\0A\xDC\x00\0B", 6),
                 TextEncoding::Utf16BigEndian,
                 {Dashes, "A" + R + "B"}},
        EdgeCase{"Utf16SurrogatePair",
                 std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                 TextEncoding::Utf16LittleEndian,
                 {"\xF0\x9F\x98\x80"}},
        // 一 (U+4E00) and the ideographic space put a NUL byte on the other side of an ASCII
        // character's; the line ends still tell the byte order.
        EdgeCase{"Utf16LittleEndianKanjiWithNulFirst",
                 std::string("\x00\x4E\r\0\x00\x30\x8C\x4E\r\0", 10),
                 TextEncoding::Utf16LittleEndian,
                 {"一", "\xE3\x80\x80二"}},
        EdgeCase{"Utf16BigEndianKanjiWithNulSecond",
                 std::string("\x4E\x00\0\n\x4E\x8C\0\n", 8),
                 TextEncoding::Utf16BigEndian,
                 {"一", "二"}},
        // 不, 名 and 」 (U+4E0D, U+540D, U+300D) have a byte 0D each, more than the line end's.
        EdgeCase{"Utf16LittleEndianCharactersWithByte0D",
                 std::string("\x0D\x4E\x0D\x54\x0D\x30\r\0\n\0", 10),
                 TextEncoding::Utf16LittleEndian,
                 {"不名」"}},
        // A tab is text, in UTF-16 as anywhere.
        EdgeCase{"Utf16WithATabWithoutMark",
                 std::string("A\0\t\0B\0\r\0\n\0", 10),
                 TextEncoding::Utf16LittleEndian,
                 {"A\tB"}},
        // A NUL character, in UTF-16 too, is U+FFFD.
        EdgeCase{"Utf16NulCharacter",
                 LittleEndianFiller + std::string("A\0\0\0B\0\r\0\n\0", 10),
                 TextEncoding::Utf16LittleEndian,
                 {Dashes, "A" + R + "B"}},
        EdgeCase{"Iso2022JpLoneEscapes",
                 Filler + "\x1B$B$\"\x1B(B,A\x1B" + "B,C\x1B\r\nD\r\n",
                 TextEncoding::Iso2022Jp,
                 {Dashes, "あ", "A" + R + "B", "C" + R, "D"}},
        EdgeCase{"Iso2022JpHalfCharacter",
                 Filler + "\x1B$B$\"$\x1B(B,E\r\n",
                 TextEncoding::Iso2022Jp,
                 {Dashes, "あ" + R, "E"}},
        EdgeCase{
            "Iso2022JpHalfWidthKatakana", "\x1B(I123\x1B(B\r\n", TextEncoding::Iso2022Jp, {"ｱｲｳ"}},
        // Each byte of half-width katakana gives three bytes of UTF-8: a long run of them must fit.
        // (ｿﾌﾄﾎﾞｰﾙ･ｿﾌﾄﾎﾞｰﾙ･...: 3000 bytes.)
        EdgeCase{"Iso2022JpLongHalfWidthKatakana",
                 [] {
                     std::string bytes = "\x1B(I";
                     for (int i = 0; i < 375; ++i)
                         bytes += "?LDN^0Y%";
                     return bytes + "\x1B(B\r\n";
                 }(),
                 TextEncoding::Iso2022Jp,
                 {[] {
                     std::string kana;
                     for (int i = 0; i < 375; ++i)
                         kana += "ｿﾌﾄﾎﾞｰﾙ･";
                     return kana;
                 }()}},
        // The older escape to JIS X 0208 (of 1978), and JIS X 0212 (丂 is 30 21).
        EdgeCase{"Iso2022JpOlderEscape", "\x1B$@$\"\x1B(B\r\n", TextEncoding::Iso2022Jp, {"あ"}},
        EdgeCase{"Iso2022JpJisX0212", "\x1B$(D0!\x1B(B\r\n", TextEncoding::Iso2022Jp, {"丂"}},
        // Control characters but tab, CR and LF show as U+FFFD: an escape without ISO-2022-JP.
        EdgeCase{"AsciiControlCharactersShowAsReplacement",
                 Filler + Filler + "A\x1B,B\x01\x7F\tC\r\n",
                 TextEncoding::Ascii,
                 {Dashes, Dashes, "A" + R, "B" + R + R + "\tC"}},
        EdgeCase{"Cp932SecondByte5C", "\x95\x5C,\x83\x5C\r\n", TextEncoding::Cp932, {"表", "ソ"}},
        // (Code page 932 and UTF-8 read it alike: the likelier is named.)
        EdgeCase{"InvalidCp932ByteKeepsTheComma",
                 Filler + "A\xFF,B\x81",
                 TextEncoding::Utf8,
                 {Dashes, "A" + R, "B" + R}},
        // Damaged half-width katakana has some well-formed UTF-8 in it (ﾃｽ is C3 BD, "ý"), but a
        // byte that starts no UTF-8 character every few characters: no damaged UTF-8.
        EdgeCase{"DamagedHalfWidthKatakanaStaysCp932",
                 Filler + "\xC3\xBD\xC3\xBD\xC3\xBD\xC4\xFF",
                 TextEncoding::Cp932,
                 {Dashes, "ﾃｽﾃｽﾃｽﾄ" + R}},
        // User-defined rows are no valid code page 932: ほんと in EUC-JP would be valid only
        // through one (F3 A4).
        EdgeCase{"EucJpNotTakenForUserDefinedCp932",
                 "\xA4\xDB\xA4\xF3\xA4\xC8",
                 TextEncoding::EucJp,
                 {"ほんと"}},
        // Characters beside the private-use ones are text: a variation selector, which picks a
        // kanji's form (葛 U+845B with U+E0100), and a compatibility kanji (豈 U+F900).
        EdgeCase{"Utf8VariationSelectorAndCompatibilityKanji",
                 "\xE8\x91\x9B\xF3\xA0\x84\x80,\xEF\xA4\x80\r\n",
                 TextEncoding::Utf8,
                 {"\xE8\x91\x9B\xF3\xA0\x84\x80", "\xEF\xA4\x80"}},
        // Read by the last resort, a user-defined character is U+FFFD, never a private-use one.
        EdgeCase{"Cp932WithAUserDefinedCharacter",
                 Filler + "\x8E\x8E\xF0\x40",
                 TextEncoding::Cp932,
                 {Dashes, "試" + R}}),
    [](const auto &info) { return std::string(info.param.name); });

// Well-formed UTF-8 is UTF-8 by the Unicode rules: after a byte-order mark anything else shows as
// U+FFFD.
TEST(DecodeText, Utf8IsCheckedByTheUnicodeRules) {
    const struct {
        const char *name;
        std::string bytes;
        std::string text; // after a byte-order mark
    } cases[] = {
        {"five-byte form", "\xF9\xB9\x8C\x8B\xB9", R + R + R + R + R},
        {"overlong two-byte and three-byte", "\xC0\xAF\xE0\x80\xAF", R + R + R + R + R},
        {"overlong four-byte", "\xF0\x80\x80\x80", R + R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"lead bytes F5 to F7", "\xF5\x80\x80\x80\xF6\xF7", R + R + R + R + R + R},
    };
    const std::string longer = Filler + Filler + Filler;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(Bom + longer + c.bytes).text, longer + c.text);
    }
    // Cut short at the end of the file, one character is one U+FFFD; the rest is still UTF-8 (a
    // copy that stopped short).
    EXPECT_EQ(Decode(Bom + longer + "\xE4\xBB").text, longer + R);
    EXPECT_EQ(Decode("今日" + longer + "\xE4\xBB").text, "今日" + longer + R);
    // Code page 932's half-width katakana alone can be well-formed UTF-8 too, in pairs of a lead
    // byte 0xC2..0xDF and a byte 0xA1..0xBF: ﾃｽ is also UTF-8 "ý". Latin letters are no more
    // plausible a schedule than katakana, and the schedule's own encoding wins.
    EXPECT_EQ(Decode("\xC3\xBD").text, "ﾃｽ");
    // Text that ends inside a character is cut there, whatever follows it in memory.
    const std::string memory = Bom + longer + "\xE6\x88\xA6";
    const std::string_view cut = std::string_view(memory).substr(0, memory.size() - 1);
    EXPECT_EQ(Decode(cut).text, longer + R);
}

// Private-use and C1 control characters are no text, in any encoding: each is U+FFFD.
TEST(DecodeText, NoPrivateUseOrC1CharacterIsShown) {
    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"UTF-8",
         Filler + Filler + Filler +
             "\xEE\x80\x80 \xEF\xA3\xBF \xC2\x85 \xC2\x9F \xF3\xB0\x80\x80 \xF4\x8F\xBF\xBD"},
        {"UTF-8 after a mark",
         Bom + Filler + Filler + Filler + "\xEE\x80\x80 \xEF\xA3\xBF \xC2\x85"},
        {"UTF-16", "\xFF\xFE" + LittleEndianFiller + std::string("\x00\xE0 \0\x85\0", 6)},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string text = Decode(f.bytes).text;
        EXPECT_EQ(text.find("\xEE"), std::string::npos);
        EXPECT_EQ(text.find("\xEF\xA3"), std::string::npos);
        EXPECT_EQ(text.find("\xC2\x85"), std::string::npos);
        EXPECT_EQ(text.find("\xC2\x9F"), std::string::npos);
        EXPECT_EQ(text.find("\xF3"), std::string::npos);
        EXPECT_EQ(text.find("\xF4"), std::string::npos);
        EXPECT_NE(text.find(R), std::string::npos);
    }
}

// gedit writes EUC-JP-MS: every character of the rows Windows adds to Shift_JIS (NEC's row 13,
// NEC's selection of IBM's kanji, IBM's own) that it can write reads back as written.
TEST(DecodeText, EveryNecAndIbmCharacterOfEucJpMsReadsAsWritten) {
    std::string text = "7/24(金) ナイター ";
    int count = 0;
    for (const int lead : {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC})
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string cp932 = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<std::string> character = Convert("UTF-8", "CP932", cp932);
            if (!character || !Encode("EUC-JP-MS", *character))
                continue;
            text += *character;
            if (++count % 20 == 0)
                text += "\r\n";
        }
    EXPECT_GT(count, 700);
    const DecodedText decoded = Decode(*Encode("EUC-JP-MS", text));
    EXPECT_EQ(decoded.encoding, TextEncoding::EucJp);
    EXPECT_TRUE(decoded.text == text); // (not printed: hundreds of characters)
}

// Where bytes are valid in more than one encoding, the reading most plausible as Japanese wins;
// where it is a close thing, code page 932, the schedule's own. Short EUC-JP is often valid code
// page 932 (and half-width katakana valid EUC-JP): each reads as written.
TEST(DecodeText, TheMostPlausibleReadingWins) {
    const struct {
        const char *written;
        const char *encoding; // iconv's name
        TextEncoding read;
    } lines[] = {
        {"7/21(火) 試合なし", "EUC-JP", TextEncoding::EucJp},
        {"4/7(火) 雨天中止", "EUC-JP", TextEncoding::EucJp},
        {"試合なし", "EUC-JP", TextEncoding::EucJp},
        {"休み", "EUC-JP", TextEncoding::EucJp},
        {"ナイター", "EUC-JP", TextEncoding::EucJp},
        // Read as code page 932, each hiragana is ､ and a half-width character: ､ｪﾋﾟ, no word.
        {"8/15 お盆", "EUC-JP", TextEncoding::EucJp},
        {"雨", "EUC-JP", TextEncoding::EucJp},
        // Half-width katakana are words in EUC-JP and UTF-8 too, not the kanji or half-width
        // katakana that code page 932 or EUC-JP make of their bytes.
        {"ﾅｲﾀｰ", "EUC-JP", TextEncoding::EucJp},
        {"ﾃﾞｰｹﾞｰﾑ 13:00", "EUC-JP", TextEncoding::EucJp},
        {"ｷｰ", "UTF-8", TextEncoding::Utf8},
        {"ｱｸｾｽ", "UTF-8", TextEncoding::Utf8},
        {"ﾅｲﾀｰ ｶﾝｾﾝ", "CP932", TextEncoding::Cp932},
        {"ｵｰﾙｽﾀｰｹﾞｰﾑ", "CP932", TextEncoding::Cp932},
        {"ﾁｬﾝﾈﾙ 3", "CP932", TextEncoding::Cp932},
        {"7/24(金) ｵｰﾙｽﾀｰ第1戦", "CP932", TextEncoding::Cp932},
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.written);
        const std::optional<std::string> bytes = Encode(line.encoding, line.written);
        ASSERT_TRUE(bytes);
        const DecodedText decoded = Decode(*bytes);
        EXPECT_EQ(decoded.encoding, line.read) << EncodingName(decoded.encoding);
        EXPECT_EQ(decoded.text, line.written);
    }
}

// Files that the first decoder to accept them read wrong, without a word: each is read as
// written, or refused with NotText and the line where it goes wrong; never shown as other text.
TEST(DecodeText, FilesOnceShownAsOtherTextReadRightOrAreRefused) {
    const std::string cutLine = "4/12(日) 大阪戦 13:00 敵地";
    const std::string lines = *Encode("UTF-16LE", "4/8(水) 東京戦 18:00\r\n4/9(木) 休み\r\n");
    const struct {
        const char *name;
        std::string bytes;
        std::optional<std::string> text; // nothing: refused
        std::uintmax_t line = 1;         // where refused
        std::optional<std::string> orText = std::nullopt; // another reading as right
    } files[] = {
        {"short EUC-JP", *Encode("EUC-JP", "7/21(火) 試合なし\r\n"), "7/21(火) 試合なし\r\n"},
        // Cut inside its last character, the rest is also valid code page 932.
        {"UTF-8 cut short", cutLine.substr(0, cutLine.size() - 1),
         cutLine.substr(0, cutLine.size() - 3) + R},
        // Short, so that code page 932 reads the rest as kanji.
        {"UTF-8 of one line cut one byte short", std::string("8/15 お盆").substr(0, 10),
         "8/15 お" + R},
        {"UTF-8 of two lines cut two bytes short",
         std::string("8/15 お盆\r\n8/15 お盆").substr(0, 22), "8/15 お盆\r\n8/15 お" + R},
        {"UTF-16 without a mark, a byte lost in its first line",
         lines.substr(0, 7) + lines.substr(8), std::nullopt},
        {"a NUL inside a byte-order mark", std::string("\xFF\0\xFE", 3) + lines, std::nullopt},
        {"ASCII and UTF-8 with an ISO-2022-JP escape pasted into a later line",
         "4/8 東京 Tokyo 18:00\r\n4/9 Osaka \x1B$B5~\x1B(B\r\n",
         "4/8 東京 Tokyo 18:00\r\n4/9 Osaka " + R + "$B5~" + R + "(B\r\n"},
        {"UTF-8 after a line with an ISO-2022-JP escape pasted in",
         "Tokyo 18:00\r\n\x1B$B%*!<%k%9%?!<@o\x1B(B\r\n8/15 お盆\r\n",
         "Tokyo 18:00\r\n" + R + "$B%*!<%k%9%?!<@o" + R + "(B\r\n8/15 お盆\r\n", 1,
         // As ISO-2022-JP the pasted line reads, and UTF-8's bytes are damage.
         "Tokyo 18:00\r\nオールスター戦\r\n8/15 " + R + R + R + R + R + R + "\r\n"},
        {"a stray NUL after the last line end", std::string("7/21 Tokyo\n\0", 12),
         "7/21 Tokyo\n" + R},
        {"a stray NUL after the second line's end",
         std::string("7/21 Tokyo\r\n7/22 Osaka\r\n\0", 25), "7/21 Tokyo\r\n7/22 Osaka\r\n" + R},
        {"C0 control characters",
         Filler + Filler +
             "A\x01"
             "B\x1B\x7F\r\n",
         Filler + Filler + "A" + R + "B" + R + R + "\r\n"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        if (!f.text) {
            const auto failure =
                ExpectFailure([&] { (void)Decode(f.bytes); }, FailureKind::NotText);
            if (failure) {
                EXPECT_EQ(failure->line, f.line);
            }
            continue;
        }
        const std::string text = Decode(f.bytes).text;
        if (f.orText && text == *f.orText)
            continue;
        EXPECT_EQ(text, *f.text);
    }
}

// What no faster test saw: each reading's own faults.
TEST(DecodeText, EachReadingKeepsItsOwnRules) {
    // An invalid byte in EUC-JP or ISO-2022-JP shows as U+FFFD, not as ICU's own substitute
    // (U+001A, a control character that shows nothing).
    const std::string eucJp =
        *Encode("EUC-JP", "7/21(火) 試合なし 東京ドーム\r\n4/7(火) 開幕戦\r\n");
    EXPECT_EQ(Decode(eucJp.substr(0, 9) + "\xFF" + eucJp.substr(9)).text,
              "7/21(火) " + R + "試合なし 東京ドーム\r\n4/7(火) 開幕戦\r\n");
    EXPECT_EQ(Decode(Filler + "\x1B$B;n9g\xFF\x1B(B\r\n").text, Filler + "試合" + R + "\r\n");
    // Where both EUC-JP mappings read the bytes, the plain one's (ICU's, as Windows and nkf
    // write EUC-JP): IBM's kanji in rows 89 to 92 (髙 FCE2, 﨑 F9F5), which EUC-JP-MS reads as
    // private-use characters.
    const DecodedText ibm = Decode("4/7(\xB2\xD0) \xFC\xE2\xB6\xB6\xA1\xA6\xBB\xB3\xF9\xF5\r\n");
    EXPECT_EQ(ibm.encoding, TextEncoding::EucJp);
    EXPECT_EQ(ibm.text, "4/7(火) 髙橋・山﨑\r\n");
    // A few NUL bytes in what is text in no encoding: a document of some other kind, not code
    // page 932 with U+FFFD.
    std::string document = Filler + Filler;
    for (int i = 0; i < 20; ++i)
        document += "\x80\xFF\xA0";
    document += '\0';
    ExpectFailure([&] { (void)Decode(document); }, FailureKind::NotText);
    // Chinese that is valid EUC-JP is no plausible Japanese.
    ExpectFailure(
        [] {
            (void)Decode(*Encode(
                "GB2312", "今天的比赛在东京巨蛋举行，晚上六点开始。下雨时比赛顺延到第二天。\n"));
        },
        FailureKind::NotText);
}

// A stray NUL byte in a text file is read in the file's own encoding, as U+FFFD in its place, and
// nothing else changes: after a byte-order mark, inside an entry, in a long file of each encoding
// at byte 1,000 and at its end, and anywhere in the first lines, even inside a character or an
// escape sequence (the U+FFFD then follows it, whole).
TEST(DecodeText, AStrayNulIsAReplacementCharacter) {
    EXPECT_EQ(Items(Decode(Bom + std::string("before\0after\r\n", 14) + Filler).text),
              (std::vector<std::string>{"before" + R + "after", Dashes}));
    // ISO-2022-JP: a NUL inside an escape sequence, and one before a line end in a set of two
    // bytes a character, where the converter would take it with the line end as one character.
    EXPECT_EQ(Items(Decode(Filler + std::string("\x1B$\0B$\"\x1B(B\n", 10)).text),
              (std::vector<std::string>{Dashes, R + "あ"}));
    EXPECT_EQ(Items(Decode(Filler + std::string("\x1B$B$\"\0\nA\n", 9)).text),
              (std::vector<std::string>{Dashes, "あ" + R, "A"}));
    const std::string sample = ReadFixture(SAMPLE_SCHEDULE);
    const struct {
        const char *file;
        TextEncoding encoding;
    } files[] = {
        {"nittei-shift_jis.txt", TextEncoding::Cp932},
        {"nittei-euc-jp.txt", TextEncoding::EucJp},
        {"nittei-euc-jp-ms.txt", TextEncoding::EucJp},
        {"nittei-iso-2022-jp.txt", TextEncoding::Iso2022Jp},
        {"nittei-utf-8-bom.txt", TextEncoding::Utf8},
        {nullptr, TextEncoding::Utf8}, // the sample itself
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file ? f.file : "the UTF-8 sample");
        const std::string bytes =
            f.file ? ReadFixture(std::string(FIXTURES) + "/" + f.file) : sample;
        const std::string text = Decode(bytes).text;
        std::vector<std::size_t> places = {999, 1000, 1001, bytes.size()};
        // (A NUL before the end of a byte-order mark leaves none.)
        for (std::size_t at = bytes.starts_with(Bom) ? Bom.size() : 0; at < 300; ++at)
            places.push_back(at);
        for (const std::size_t at : places) {
            SCOPED_TRACE(at);
            const DecodedText decoded = Decode(bytes.substr(0, at) + '\0' + bytes.substr(at));
            EXPECT_EQ(decoded.encoding, f.encoding) << EncodingName(decoded.encoding);
            // The text as it was, with one U+FFFD put in.
            std::size_t same = 0;
            while (same < text.size() && decoded.text[same] == text[same])
                ++same;
            while (same < text.size() && (text[same] & 0xC0) == 0x80) // a character's start
                --same;
            EXPECT_TRUE(decoded.text.compare(same, R.size(), R) == 0 &&
                        decoded.text.substr(same + R.size()) == text.substr(same))
                << decoded.text.substr(same >= 12 ? same - 12 : 0, 40);
        }
    }
}

// A file damaged in a place or two is still read in its encoding: the damaged bytes show as
// U+FFFD, every other character as written. UTF-8 stays UTF-8 (text in the other encodings is no
// UTF-8 every few characters, and keeps the rule: Chinese GBK stays no text, in the table below);
// ISO-2022-JP stays ISO-2022-JP, whose escape sequences would otherwise show as text.
TEST(DecodeText, ADamagedFileCostsOnlyTheDamagedCharacters) {
    const std::string sample = ReadFixture(SAMPLE_SCHEDULE);
    std::size_t inKanji = 1000; // the second byte of a three-byte character
    while (static_cast<unsigned char>(sample[inKanji - 1]) < 0xE0)
        ++inKanji;
    const std::size_t lineEnd = sample.find('\n', 1000);
    const std::string jis = ReadFixture(std::string(FIXTURES) + "/nittei-iso-2022-jp.txt");
    const std::size_t jisLine = jis.find('\n', 1000) + 1; // a line's start, in ASCII
    const auto jisWith = [&](const std::string &pasted) {
        return jis.substr(0, jisLine) + pasted + jis.substr(jisLine);
    };
    const auto jisText = [&](const std::string &pasted) {
        return Decode(jis.substr(0, jisLine)).text + pasted + Decode(jis.substr(jisLine)).text;
    };
    const struct {
        const char *name;
        std::string bytes;
        std::string text;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8, a byte 0xFF put in at a line's start",
         sample.substr(0, lineEnd + 1) + "\xFF" + sample.substr(lineEnd + 1),
         sample.substr(0, lineEnd + 1) + R + sample.substr(lineEnd + 1), TextEncoding::Utf8},
        {"UTF-8, a word in Latin-1 pasted in",
         sample.substr(0, lineEnd) + " caf\xE9" + sample.substr(lineEnd),
         sample.substr(0, lineEnd) + " caf" + R + sample.substr(lineEnd), TextEncoding::Utf8},
        // A stray NUL is one more U+FFFD, as in a file without damage.
        {"UTF-8, a word in Latin-1 pasted in and a stray NUL",
         sample.substr(0, lineEnd) + " caf\xE9" + '\0' + sample.substr(lineEnd),
         sample.substr(0, lineEnd) + " caf" + R + R + sample.substr(lineEnd), TextEncoding::Utf8},
        {"UTF-8, a character cut short", sample.substr(0, inKanji) + sample.substr(inKanji + 2),
         sample.substr(0, inKanji - 1) + R + sample.substr(inKanji + 2), TextEncoding::Utf8},
        {"UTF-8, the file cut inside a character", sample.substr(0, inKanji + 1),
         sample.substr(0, inKanji - 1) + R, TextEncoding::Utf8},
        {"ISO-2022-JP, a byte 0xFF put in", jisWith("\xFF"), jisText(R), TextEncoding::Iso2022Jp},
        {"ISO-2022-JP, a word in UTF-8 pasted in", jisWith("東京 "),
         jisText(R + R + R + R + R + R + " "), TextEncoding::Iso2022Jp},
        {"ISO-2022-JP, a word in Shift_JIS pasted in", jisWith("\x93\x8C\x8B\x9E "),
         jisText(R + R + R + R + " "), TextEncoding::Iso2022Jp},
        // The other way round it is the ISO-2022-JP that is pasted in, shown as its bytes, the
        // escape characters as U+FFFD.
        {"UTF-8, a word in ISO-2022-JP pasted in", sample + "\x1B$B5~\x1B(B\n",
         sample + R + "$B5~" + R + "(B\n", TextEncoding::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = Decode(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << EncodingName(decoded.encoding);
        EXPECT_TRUE(decoded.text == c.text); // (not printed: the whole sample)
    }
}

// In UTF-16 a byte added (a stray NUL) or lost shifts every unit after it: the rest would read as
// other characters without an error, so the file is no text from the line where that happens.
// (Without a byte-order mark and with LF alone, the shifted rest shows no UTF-16 line end at all:
// then the file is a document with NUL bytes, no text from its first NUL on.)
TEST(DecodeText, AByteAddedToOrLostFromUtf16IsNoTextFromItsLine) {
    const struct {
        const char *file;
        std::size_t byteOrderMark;
        bool lineKnown;
    } files[] = {
        {"nittei-utf-16le-bom.txt", 2, true},
        {"nittei-utf-16be-bom.txt", 2, true},
        {"nittei-utf-16be.txt", 0, true},
        {"nittei-utf-16le.txt", 0, false},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const std::string bytes = ReadFixture(std::string(FIXTURES) + "/" + f.file);
        const std::string text = Decode(bytes).text;
        const auto lineAt = [&](std::size_t at) {
            const std::string before = Decode(bytes.substr(0, at)).text;
            return static_cast<std::uintmax_t>(std::count(before.begin(), before.end(), '\n') + 1);
        };
        // Byte 1000 lies between two units; the tenth LF unit is followed by the NUL of an ASCII
        // character or CR, whichever byte order.
        std::size_t tenth = f.byteOrderMark;
        for (int line = 0; line < 10; ++line)
            tenth = bytes.find(std::string(f.file).find("le") != std::string::npos
                                   ? std::string("\n\0", 2)
                                   : std::string("\0\n", 2),
                               tenth) +
                    2;
        const struct {
            const char *name;
            std::string changed;
            std::uintmax_t line;
        } changes[] = {
            {"a NUL at byte 1000", bytes.substr(0, 1000) + '\0' + bytes.substr(1000), lineAt(1000)},
            {"byte 1000 lost", bytes.substr(0, 1000) + bytes.substr(1001), lineAt(1000)},
            {"an 'A' after the tenth line", bytes.substr(0, tenth) + 'A' + bytes.substr(tenth), 11},
        };
        for (const auto &c : changes) {
            SCOPED_TRACE(c.name);
            const auto failure =
                ExpectFailure([&] { (void)Decode(c.changed); }, FailureKind::NotText);
            ASSERT_TRUE(failure);
            if (f.lineKnown) {
                EXPECT_EQ(failure->line, c.line);
            }
        }
        // A byte added at the very end shifts nothing: it is a last odd byte, U+FFFD.
        EXPECT_EQ(Decode(bytes + '\0').text, text + R);
    }
}

// No text: NUL bytes in what no encoding reads (a word processor's document, a picture), zeros
// where a crash left them, or much of a file that reads as no character. The failure names the
// line where it starts.
// A byte added or lost before the first line end leaves every line end after it in the other byte
// order: the file looks like whole UTF-16 of that order, its ASCII and kana right and its kanji
// other kanji. It is no text, at any place in that line, never other text shown; whole, the same
// texts read as written, also one whose lines end in 」 (U+300D) before a line end of LF alone
// (the bytes of a CR LF of the other order one byte off).
TEST(DecodeText, AByteAddedOrLostBeforeTheFirstLineEndIsNoText) {
    const struct {
        const char *text;
        std::uintmax_t line; // where refused; 0: wherever the damage first shows
    } files[] = {
        {"4/8(水) 東京戦 18:00\r\n4/9(木) 休み\r\n", 1},
        {"オールスター戦\r\nオールスター戦\r\n", 1},
        {"雨天中止\r\n移動日\r\n", 1},
        {"ﾅｲﾀｰ\r\nﾅｲﾀｰ\r\n", 0},
        {"「開幕戦」\n4/8 東京\n「休み」\n4/9 大阪\n", 0},
    };
    for (const auto &f : files) {
        for (const char *order : {"UTF-16LE", "UTF-16BE"}) {
            SCOPED_TRACE(std::string(order) + ": " + f.text);
            const std::string bytes = *Encode(order, f.text);
            EXPECT_EQ(Decode(bytes).text, f.text);
            const bool little = std::string_view(order) == "UTF-16LE";
            const std::size_t firstLineEnd =
                std::min(bytes.find(little ? std::string("\n\0", 2) : std::string("\0\n", 2)),
                         bytes.find(little ? std::string("\r\0", 2) : std::string("\0\r", 2)));
            for (const std::size_t at : {std::size_t{1}, std::size_t{3}, firstLineEnd / 2 | 1}) {
                SCOPED_TRACE(at);
                for (const std::string &changed : {bytes.substr(0, at) + bytes.substr(at + 1),
                                                   bytes.substr(0, at) + '\0' + bytes.substr(at)}) {
                    const auto failure =
                        ExpectFailure([&] { (void)Decode(changed); }, FailureKind::NotText);
                    ASSERT_TRUE(failure);
                    if (f.line != 0) {
                        EXPECT_EQ(failure->line, f.line);
                    }
                }
            }
        }
    }
}

TEST(DecodeText, WhatIsMostlyNoCharacterIsNoText) {
    std::string random;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245 + 12345;
        random += static_cast<char>(state >> 24);
    }
    const struct {
        const char *name;
        std::string bytes;
        std::uintmax_t line; // 0: wherever it happens to be
    } files[] = {
        {"a zip archive (a word processor's document)",
         std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(64, '\0'), 1},
        {"zeros", std::string(4096, '\0'), 1},
        {"UTF-8 followed by zeros", "試合\r\n休み\r\n" + std::string(8, '\0'), 3},
        {"NUL bytes on both sides without line ends", std::string("A\0\0B", 4), 1},
        {"line ends of both byte orders", std::string("A\0\r\0\0\nB", 7), 1},
        {"random bytes", random, 0},
        {"Chinese in GBK",
         Filler + *Encode("GBK", "今天的比赛在东京巨蛋举行，晚上六点开始。\n") +
             *Encode("GBK", "下雨时比赛顺延到第二天。门票可以在售票处退款。\n"),
         2},
        {"mostly undecodable code page 932", Filler + "A" + std::string(64, '\xFF'), 2},
        {"the same after a line that ends in CR alone",
         Dashes + "\r" + Dashes + "\r\n" + "A" + std::string(128, '\xFF'), 3},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const auto failure = ExpectFailure([&] { (void)Decode(f.bytes); }, FailureKind::NotText);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->file, "test.txt");
        if (f.line != 0) {
            EXPECT_EQ(failure->line, f.line);
        }
    }
}

// Ordinary Japanese as a user's schedule holds it, in each encoding, read as written: short
// names alone in EUC-JP, a team's roster of full names in kanji, UTF-16 without a mark of one
// line ending in LF and of kanji whose low byte is 00, 0A or 0D, a mark never overruled, UTF-8
// without kana or kanji, the katakana of old Windows schedules in code page 932, UTF-7.
TEST(DecodeText, OrdinaryJapaneseReadsAsWritten) {
    const auto repeated = [](const std::string &line, int times) {
        std::string text;
        for (int i = 1; i <= times; ++i)
            text += std::to_string(4) + "/" + std::to_string(i) + " " + line + "\n";
        return text;
    };
    std::string roster;
    const char *const names[] = {"佐藤健一郎", "鈴木美智子", "高橋誠", "田中裕太",
                                 "渡辺大輔",   "伊藤咲",     "山本勇気", "中村雅之"};
    for (int day = 1; day <= 30; ++day)
        roster += "5/" + std::to_string(day) + " " + names[day % 8] + "\r\n";
    std::string season;
    for (int day = 0; day < 183; ++day)
        season += std::to_string(day % 12 + 1) + "/" + std::to_string(day % 28 + 1) +
                  (day == 182 ? " 最終戦 紀伊 堀 儀式 刀 圀 簀 名古屋\n" : " 東京戦 18:00\n");
    const struct {
        const char *name;
        const char *encoding; // iconv's name
        std::string mark;
        std::string text;
        TextEncoding read;
    } files[] = {
        {"a place's name alone", "EUC-JP", "", "横浜\n", TextEncoding::EucJp},
        {"another", "EUC-JP", "", "江戸\n", TextEncoding::EucJp},
        {"a prefecture", "EUC-JP", "", "三重\n", TextEncoding::EucJp},
        {"a family name", "EUC-JP", "", "堀江\n", TextEncoding::EucJp},
        {"the weather", "EUC-JP", "", "晴\n", TextEncoding::EucJp},
        {"a date and a place", "EUC-JP", "", "4/7(火) 横浜\n", TextEncoding::EucJp},
        {"a date, a name, a time, kana", "EUC-JP", "", "10/3(土) 荒堀 18:00 こたつ\n",
         TextEncoding::EucJp},
        {"half-width katakana", "EUC-JP", "", "ﾅｺﾞﾔ\n", TextEncoding::EucJp},
        {"a roster of full names in kanji", "EUC-JP", "", roster, TextEncoding::EucJp},
        {"one line ending in LF", "UTF-16LE", "", "巨人\n", TextEncoding::Utf16LittleEndian},
        {"the last game", "UTF-16LE", "", "10/6(火) 最終戦 大阪戦 18:00 本拠地\n",
         TextEncoding::Utf16LittleEndian},
        {"the last game, big endian", "UTF-16BE", "", "10/6(火) 最終戦 大阪戦 18:00 本拠地\n",
         TextEncoding::Utf16BigEndian},
        {"a season ending in kanji with a low byte 00, 0A or 0D", "UTF-16LE", "", season,
         TextEncoding::Utf16LittleEndian},
        {"the same, big endian", "UTF-16BE", "", season, TextEncoding::Utf16BigEndian},
        {"a mark and LF", "UTF-16BE", "\xFE\xFF", repeated("対戦チーム名", 10),
         TextEncoding::Utf16BigEndian},
        {"a mark and 不, whose low byte is 0D", "UTF-16LE", "\xFF\xFE", repeated("試合不", 10),
         TextEncoding::Utf16LittleEndian},
        {"Latin letters", "UTF-8", "", "4/7 Café\n", TextEncoding::Utf8},
        {"a degree", "UTF-8", "", "25°C\n", TextEncoding::Utf8},
        {"a yen sign", "UTF-8", "", "4/7 外野席 ¥1500\n", TextEncoding::Utf8},
        {"an umlaut", "UTF-8", "", "Müller\n", TextEncoding::Utf8},
        {"two kanji", "UTF-8", "", "弥彦\n", TextEncoding::Utf8},
        {"two more", "UTF-8", "", "譲渡\n", TextEncoding::Utf8},
        {"kanji that are UTF-8 too", "CP932", "", "驛田\n", TextEncoding::Cp932},
        // ｳﾞ (ヴ) is a half-width word, not damage.
        {"a voiced mark", "CP932", "", "ｳﾞｨﾝｾﾝﾄ ｳﾞｫﾙﾌ\r\n", TextEncoding::Cp932},
        {"a schedule in half-width katakana", "CP932", "",
         "4/7 ｵｰﾌﾟﾝ戦\r\n4/8 ﾅｲﾀｰ\r\n4/9 ﾃﾞｰｹﾞｰﾑ\r\n", TextEncoding::Cp932},
        {"UTF-7", "UTF-7", "", "5/20(水) 雨天中止 13:00\r\n", TextEncoding::Utf7},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(std::string(f.name) + ", " + f.encoding + ": " + f.text);
        const std::optional<std::string> bytes = Encode(f.encoding, f.text);
        ASSERT_TRUE(bytes);
        try {
            const DecodedText decoded = Decode(f.mark + *bytes);
            EXPECT_EQ(decoded.encoding, f.read) << EncodingName(decoded.encoding);
            EXPECT_EQ(decoded.text, f.text);
        } catch (const Failure &failure) {
            ADD_FAILURE() << "refused at line " << failure.line;
        }
    }
}

// Behaviours each kept whatever the model's weights: a DEL among text is U+FFFD; one rare kanji
// (U+6F00, U+4100) in UTF-16 does not get it refused; short EUC-JP that is also well-formed
// UTF-8 with kana reads as EUC-JP; Chinese and Korean in their EUC encodings are refused; a
// byte-order mark with a NUL put in is refused at line 1; a NUL before every line end is one
// U+FFFD each, not UTF-16; a one-line file refused names line 1; a file with a mark is never
// refused but for a shift.
TEST(DecodeText, WhatTheModelKeeps) {
    EXPECT_EQ(Decode("4/7 Tokyo\x7F 18:00\r\n").text, "4/7 Tokyo" + R + " 18:00\r\n");
    for (const char *order : {"UTF-16LE", "UTF-16BE"})
        for (const char *rare : {"\xE6\xBC\x80", "\xE4\x84\x80"}) { // U+6F00, U+4100
            SCOPED_TRACE(order);
            const std::string text = "4/7(火) " + std::string(rare) + "山 18:00\r\n";
            EXPECT_EQ(Decode(*Encode(order, text)).text, text);
        }
    // B0 A4 and A4 AB are valid UTF-8 too, of no such text; EUC-JP's is "陰か".
    const DecodedText eucJp = Decode(*Encode("EUC-JP", "陰かな\r\n"));
    EXPECT_EQ(eucJp.encoding, TextEncoding::EucJp);
    EXPECT_EQ(eucJp.text, "陰かな\r\n");
    for (const auto &[encoding, text] :
         {std::pair("GB2312", "今天的比赛在东京巨蛋举行，晚上六点开始。\n下雨时比赛顺延到第二天。\n"),
          std::pair("EUC-KR", "오늘 경기는 도쿄 돔에서 열립니다.\n비가 오면 다음 날로 연기됩니다.\n")}) {
        SCOPED_TRACE(encoding);
        const auto failure =
            ExpectFailure([&] { (void)Decode(*Encode(encoding, text)); }, FailureKind::NotText);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->notText, NotTextKind::OtherLanguage);
        EXPECT_EQ(failure->line, 1u);
    }
    const auto marked = ExpectFailure(
        [] { (void)Decode(std::string("\xFF\0\xFE", 3) + *Encode("UTF-16LE", "4/7 東京\r\n")); },
        FailureKind::NotText);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->line, 1u);
    EXPECT_EQ(Decode(std::string("4/7 東京\0\r\n4/8 大阪\0\r\n", 26)).text,
              "4/7 東京" + R + "\r\n4/8 大阪" + R + "\r\n");
    const auto oneLine = ExpectFailure([] { (void)Decode(std::string(20, '\x01') + "\r\n"); },
                                       FailureKind::NotText);
    ASSERT_TRUE(oneLine);
    EXPECT_EQ(oneLine->line, 1u);
    // A mark is never overruled: the file is read in its encoding, or refused as UTF-16 shifted.
    for (const auto &[mark, encoding] :
         {std::pair(Bom, TextEncoding::Utf8),
          std::pair(std::string("\xFF\xFE"), TextEncoding::Utf16LittleEndian),
          std::pair(std::string("\xFE\xFF"), TextEncoding::Utf16BigEndian)}) {
        try {
            EXPECT_EQ(Decode(mark + std::string("\x01\x80\xFF\x7F", 4)).encoding, encoding);
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.notText, NotTextKind::ShiftedUtf16);
        }
    }
}

// The tables tools/reading_model wrote fit the model's code: every token has its class and
// costs, each context's followers are in order, and each encoding's table is whole.
TEST(ReadingModel, TheTablesFitTogether) {
    const ReadingModel &model = JapaneseReadingModel();
    const std::size_t tokens = model.tokenClass.size();
    EXPECT_EQ(model.bmpPage.size(), 256u);
    EXPECT_EQ(model.pages.size() % 256, 0u);
    EXPECT_EQ(model.cp932.size(), 60u * 189);
    EXPECT_EQ(model.jis0208.size(), 94u * 94);
    EXPECT_EQ(model.jis0212.size(), 94u * 94);
    EXPECT_EQ(model.otherLanguageCellCost.size(), 94u * 94);
    EXPECT_EQ(model.readingWeight.size(), std::size_t{ReadingCount});
    EXPECT_EQ(model.beyondAsciiWeight.size(), std::size_t{ReadingCount});
    for (const auto *costs : {&model.ownCost, &model.memberCost, &model.leaveCost})
        EXPECT_EQ(costs->size(), tokens);
    EXPECT_EQ(model.classCost.size(),
              static_cast<std::size_t>(model.classCount) * static_cast<std::size_t>(model.classCount));
    ASSERT_EQ(model.firstFollower.size(), tokens + 1);
    EXPECT_EQ(model.firstFollower.back(), model.followers.size());
    EXPECT_EQ(model.followerCost.size(), model.followers.size());
    for (std::size_t t = 0; t < tokens; ++t) {
        EXPECT_LT(model.tokenClass[t], model.classCount);
        const auto first = model.followers.begin() + model.firstFollower[t];
        const auto last = model.followers.begin() + model.firstFollower[t + 1];
        EXPECT_TRUE(std::is_sorted(first, last)) << "followers of token " << t;
    }
    for (const Token token : model.pages)
        EXPECT_TRUE(token == DamageToken || token < tokens);
    for (const auto *table : {&model.cp932, &model.jis0208, &model.jis0212})
        for (const Token token : *table)
            EXPECT_TRUE(token == DamageToken || token < tokens);
    for (const std::uint8_t page : model.bmpPage)
        EXPECT_LT(page * 256u, model.pages.size());
    EXPECT_EQ(model.TokenOf(U'\0'), DamageToken);
    EXPECT_EQ(model.TokenOf(0xE000), DamageToken); // private use
    EXPECT_EQ(model.TokenOf(0xFFFD), DamageToken);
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
    EXPECT_EQ(Decode(bytes).text, text);
}

} // namespace
