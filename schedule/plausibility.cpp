#include "plausibility.h"

#include "failure.h"
#include "text_converter.h"

#include <algorithm>
#include <bitset>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace schedule {
namespace {

// What a character costs, in tenths: nothing for what Japanese text is made of, more the less
// likely it is there.
constexpr long Common = 0;
constexpr long Uncommon = 10;
constexpr long Rare = 20;    // Latin-1, Greek, Cyrillic; a kanji of level 1 beyond the school's
constexpr long Foreign = 30; // other scripts, rarer kanji; a lone half-width katakana among kanji
// Half-width katakana in an order no katakana word has: what a wrong reading makes of the bytes
// of kana and kanji (each of EUC-JP's hiragana read as code page 932 is ､ and a half-width
// character), never a word.
constexpr long NoWordHasIt = 100;
constexpr long Damage = DamageCost; // U+FFFD

constexpr char32_t FirstKanji = 0x4E00, LastKanji = 0x9FFF; // CJK Unified Ideographs

// The character of three bytes of UTF-8 that `text` starts with.
char32_t Decode3(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) |
           char32_t(byte(2) & 0x3F);
}

// The kanji taught in Japanese elementary schools (学年別漢字配当表, 2020), by code point: those
// most Japanese text is written with, the first two years' (240) most of all.
constexpr std::string_view FirstSchoolKanji =
    "一七万三上下中丸九二五交京人今休会体何作元兄先光入八公六内円冬出刀分切前力北十千"
    "午半南原友口古台右合同名四回図国園土地場声売夏夕外多夜大天太女妹姉子字学室家寺小"
    "少山岩川工左市帰年広店弓引弟弱強当形後心思戸手才教数文新方日早明星春昼時晴曜書月"
    "朝木本村来東林校森楽歌止正歩母毎毛気水池汽活海火点父牛犬玉王理生用田男町画番白百"
    "目直矢知石社秋科空立竹答算米糸紙細組絵線羽考耳聞肉自船色花茶草虫行西見親角言計記"
    "話語読谷貝買赤走足車近通週道遠里野金長門間雨雪雲電青音頭顔風食首馬高魚鳥鳴麦黄黒";
constexpr std::string_view LaterSchoolKanji =
    "丁不世両並主久乗乱乳予争事井亡仁仏仕他付代令以仮仲件任伝似位低住佐余使例供価便係"
    "保信修俳俵倉個倍候借値停健側備傷働像億優兆児党全共兵具典冊再写冷処刊列初判別利制"
    "刷券刻則副割創劇功加助努労効勇勉動務勝勢勤包化区医卒協単博印危卵厚厳去参反収取受"
    "句可史号司各后向君否吸告周味呼命和品員唱商問善喜営器因団困囲固圧在坂均垂型城域基"
    "埼堂報塩境墓増士変夢夫央失奈奏奮好妻始委姿婦媛存孝季孫宅宇守安完宗官宙定宝実客宣"
    "宮害容宿寄密富寒察寸対専射将尊導就尺局居届屋展属層岐岡岸島崎州巣差己巻布希師席帯"
    "帳常幕干平幸幹幼庁序底府度座庫庭康延建弁式張役往径待律徒従得復徳必志忘応忠快念急"
    "性恩息悪悲情想意愛感態慣憲成我戦所打批承技投折担招拝拡拾持指挙捨授採探接推提揮損"
    "操支改放政故救敗散敬整敵料断旅族旗旧易昔映昨昭晩景暑暖暗暮暴曲最有服朗望期未末札"
    "机材束条松板枚果枝染柱査栃栄株根格案桜梅梨械棒植検業極構様標模権横樹橋機欠次欲武"
    "歯歴死残段殺毒比氏民氷永求決沖河油治沿泉法波泣注泳洋洗派流浅浴消液深混清済減温測"
    "港湖湯満源準滋漁演漢潔潟潮激灯灰災炭無然焼照熊熟熱燃片版牧物特犯状独率班現球産由"
    "申界畑留略異疑病痛発登的皇皮皿益盛盟相省看県真眼着短砂研破確磁示礼祖祝神票祭禁福"
    "私秒秘移程税種穀積穴究窓章童競笑笛第筆等筋策管箱節築簡粉精糖系紀約紅納純級素終経"
    "結給統絶絹続綿総緑編練縄縦縮績織罪置署羊美群義翌習老者耕聖職肥育肺胃背胸能脈脳腸"
    "腹臓臣臨至興舌舎航良芸芽若苦英茨荷菜落葉著蒸蔵薬蚕血衆術街衛衣表裁装裏補製複要規"
    "視覚覧観解討訓訪設許訳証評詞試詩誌認誕誠誤説課調談論諸講謝識警議護豆豊象負財貧貨"
    "責貯貴貸費貿賀賃資賛賞質起路身軍転軽輪輸辞農辺返述迷追退送逆速造連進遊運過達適選"
    "遺郡部郵郷都配酒酸重量針鉄鉱銀銅銭鋼録鏡閉開関閣阜阪防降限陛院除陸険陽隊階際障集"
    "雑難静非面革頂順預領題額願類飛飯飲飼養館香駅験骨鹿鼻";

// The kanji by how common they are: the school's, and JIS X 0208's by level, from the C
// library's EUC-JP: level 1 is rows 16 to 47, level 2 rows 48 to 84 (EUC-JP B0A1 to CFD3, and
// D0A1 to F4A6).
struct KanjiLevels {
    std::bitset<LastKanji - FirstKanji + 1> firstSchool, laterSchool, first, second;
};

void AddKanji(std::bitset<LastKanji - FirstKanji + 1> &set, std::string_view kanji) {
    for (std::size_t at = 0; at + 2 < kanji.size(); at += 3)
        set.set(Decode3(kanji.substr(at)) - FirstKanji);
}

void AddRows(std::bitset<LastKanji - FirstKanji + 1> &level, unsigned char firstRow,
             unsigned char lastRow, unsigned char lastCellOfLastRow) {
    std::string bytes;
    for (unsigned row = firstRow; row <= lastRow; ++row) {
        const unsigned lastCell = row == lastRow ? lastCellOfLastRow : 0xFE;
        for (unsigned cell = 0xA1; cell <= lastCell; ++cell) {
            bytes += static_cast<char>(row);
            bytes += static_cast<char>(cell);
        }
    }
    const std::optional<std::string> text =
        ConvertWithIconv(bytes, "EUC-JP", 1, InvalidBytes::Refuse, {}, "EUC-JP");
    if (!text)
        return;
    // Each is a character of three bytes in UTF-8.
    for (std::size_t at = 0; at + 2 < text->size(); at += 3)
        if (const char32_t c = Decode3(std::string_view(*text).substr(at));
            c >= FirstKanji && c <= LastKanji)
            level.set(c - FirstKanji);
}

// Made once, when first asked for; without the C library's converter every kanji is common.
const KanjiLevels *Levels() {
    static const std::optional<KanjiLevels> levels = []() -> std::optional<KanjiLevels> {
        try {
            KanjiLevels made;
            AddKanji(made.firstSchool, FirstSchoolKanji);
            AddKanji(made.laterSchool, LaterSchoolKanji);
            AddRows(made.first, 0xB0, 0xCF, 0xD3);
            AddRows(made.second, 0xD0, 0xF4, 0xA6);
            return made;
        } catch (const Failure &) {
            return std::nullopt;
        }
    }();
    return levels ? &*levels : nullptr;
}

// A kanji's cost, by how much likelier it is in Japanese text than in half-width katakana read as
// EUC-JP, which gives kanji of levels 1 and 2 at random: less than nothing for a school kanji,
// more the rarer it is.
long KanjiCost(char32_t c) {
    const KanjiLevels *levels = Levels();
    if (!levels)
        return Common;
    const std::size_t index = c - FirstKanji;
    if (levels->firstSchool.test(index))
        return -15;
    if (levels->laterSchool.test(index))
        return -6;
    if (levels->first.test(index))
        return 16;
    return Foreign;
}

bool IsHalfWidthKatakana(char32_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// Kana, kanji, and full-width punctuation, letters and digits.
bool IsFullWidthJapanese(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= FirstKanji && c <= LastKanji) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60);
}

// Half-width katakana (U+FF61 to U+FF9F), by their order there: ｡｢｣､･ｦ, the small ｧｨｩｪｫｬｭｮｯ, ｰ,
// ｱ to ﾝ, and the voiced marks ﾞﾟ.
constexpr char32_t HalfWidth(std::size_t index) { return 0xFF61 + static_cast<char32_t>(index); }
constexpr char32_t SmallA = HalfWidth(6), SmallO = HalfWidth(10), SmallYa = HalfWidth(11),
                   SmallYo = HalfWidth(13), SmallTsu = HalfWidth(14), LongMark = HalfWidth(15),
                   KanaN = HalfWidth(60), Voiced = HalfWidth(61), SemiVoiced = HalfWidth(62);

bool IsHalfWidthLetter(char32_t c) { return c >= SmallA - 1 && c <= SemiVoiced; } // ｦ up

bool IsOneOf(char32_t c, std::u32string_view set) { return set.find(c) != set.npos; }

// Whether the half-width katakana `c` may follow `before` in a word: a voiced mark only after a
// kana that takes it, a small kana only after one it goes with, ｯ and ｰ only after a kana. This
// is what tells katakana as old Windows schedules write it ("ﾅｲﾀｰ ｶﾝｾﾝ") from EUC-JP read as code
// page 932, whose bytes fall on them at random.
bool MayFollow(char32_t before, char32_t c) {
    if (c == Voiced)
        return IsOneOf(before, U"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ");
    if (c == SemiVoiced)
        return IsOneOf(before, U"ﾊﾋﾌﾍﾎ");
    if (c >= SmallYa && c <= SmallYo) // ｬｭｮ after an i-sound, or ﾃ, ﾌ (ﾃｭ, ﾌｭ)
        return IsOneOf(before, U"ｷｼﾁﾆﾋﾐﾘﾃﾌﾞﾟ");
    if (c >= SmallA && c <= SmallO) // ｧｨｩｪｫ after the kana of foreign sounds (ﾌｧ, ﾃｨ, ｼｪ)
        return IsOneOf(before, U"ｲｳｸｼﾁﾂﾃﾄﾌﾞ");
    if (c == SmallTsu || c == LongMark) // after a kana, small or not, or a voiced mark
        return IsHalfWidthLetter(before) && before != SmallTsu && before != LongMark &&
               before != KanaN;
    return true;
}

// How much likelier each half-width katakana is in katakana words than in EUC-JP read as code page
// 932, in tenths of its natural logarithm (U+FF61 up): counted on the katakana of 39,000 lines of
// Japanese text (bench/encoding_survey's), written half-width, and on the same lines in EUC-JP
// read as code page 932. ﾝ, ﾙ and ｰ are katakana's own; ﾇ and ﾖ seldom stand in a loanword. The
// punctuation (｡｢｣､･) is given a cost of its own, as the lines counted had none.
constexpr long HalfWidthWeights[] = {-30, -20, -20, -30, -42, -71, 17, 9,   -17, 3,  -5, -11, -6,
                                     18,  10,  20,  11,  22,  1,   8,  -3,  11,  -9, 9,  -17, 4,
                                     -3,  1,   12,  4,   -16, 9,   -4, -19, 8,   20, 1,  -19, -46,
                                     -23, -30, 7,   -8,  21,  1,   -8, -6,  -14, 0,  21, 10,  -28,
                                     -7,  -40, 10,  17,  28,  19,  21, 0,   31,  17, 20};
static_assert(std::size(HalfWidthWeights) == 63);

// What half-width katakana costs after `before`, the half-width character before it in its run
// (0 where it begins one). Katakana as old Windows schedules write it ("ﾅｲﾀｰ ｶﾝｾﾝ") costs less
// than nothing, EUC-JP read as code page 932 more.
long HalfWidthCost(char32_t before, char32_t c) {
    if (before == 0 && (c == Voiced || c == SemiVoiced || (c >= SmallA && c <= LongMark)))
        return NoWordHasIt; // a mark, small kana or long mark cannot begin a word
    if (before != 0 && !MayFollow(before, c))
        return NoWordHasIt;
    return -HalfWidthWeights[c - 0xFF61];
}

long CharacterCost(char32_t c) {
    if (c < 0x80)
        return Common;
    if (c == 0xFFFD)
        return Damage;
    if (c >= FirstKanji && c <= LastKanji)
        return KanjiCost(c);
    if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF01 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6))
        return Common; // kana, CJK and full-width punctuation, letters and digits
    if ((c >= 0x2150 && c <= 0x218F) || (c >= 0x3200 && c <= 0x33FF))
        return Uncommon; // Roman numerals, enclosed and squared letters (Ⅷ, ㈱, ㍉) of NEC's row
    if (c >= 0x2000 && c <= 0x2BFF)
        return Common; // punctuation, arrows, symbols, box drawing, circled digits (①)
    if (c >= 0xF900 && c <= 0xFAFF)
        return Rare; // compatibility kanji (﨑 of IBM's rows)
    if ((c >= 0x00A0 && c <= 0x00FF) || (c >= 0x0370 && c <= 0x04FF))
        return Rare; // Latin-1, Greek and Cyrillic: in JIS X 0208, seldom in a schedule
    return Foreign;
}

// The code point at `at` of valid UTF-8 text, and its length.
char32_t Decode(std::string_view text, std::size_t at, std::size_t &length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

} // namespace

bool IsUnlikelyInJapanese(char32_t c) { return CharacterCost(c) >= Foreign; }

Plausibility JudgeAsJapanese(std::string_view text) {
    Plausibility judged;
    // A run of half-width characters: its first is judged once the run ends, because a lone one
    // beside full-width characters is what a wrong reading leaves between kanji.
    std::size_t runLength = 0;
    char32_t firstOfRun = 0, beforeRun = 0;
    const auto endRun = [&](char32_t after) {
        const bool lone =
            runLength == 1 && (IsFullWidthJapanese(beforeRun) || IsFullWidthJapanese(after));
        judged.cost += lone ? Foreign : HalfWidthCost(0, firstOfRun);
        runLength = 0;
    };
    char32_t before = 0;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t c = Decode(text, at, length);
        ++judged.characters;
        judged.replacements += c == 0xFFFD;
        judged.kana += (c >= 0x3041 && c <= 0x30FA) || (c >= 0xFF66 && c <= 0xFF9D);
        if (IsHalfWidthKatakana(c)) {
            if (runLength == 0) {
                firstOfRun = c;
                beforeRun = before;
            } else {
                judged.cost += HalfWidthCost(before, c);
            }
            ++runLength;
        } else {
            if (runLength > 0)
                endRun(c);
            judged.cost += CharacterCost(c);
        }
        before = c;
    }
    if (runLength > 0)
        endRun(0);
    return judged;
}

} // namespace schedule
