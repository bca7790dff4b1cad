/*
 * Checks how ReadScheduleFile turns the nittei.txt in a folder into a table of cells. Each test
 * writes bytes into a fresh TempFolder, reads that folder, and compares the cell count and chosen
 * cells. The parameterized cases cover line layouts, commas and quotes, and three text encodings.
 * The failure tests use ExpectFailure to catch the reported kind, file and limit for too many
 * items, a missing file and the byte size limit.
 */
#include "expect_failure.h"
#include "schedule_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>

using namespace schedule;

namespace {

struct FileCase {
    const char *name;
    std::string bytes;
    int count;
    std::map<int, std::string> cells; // cells worth checking, besides the count
};
// Prints only the case's name, so a failing case is reported by its name and not by its bytes.
void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

class ScheduleFile : public testing::TestWithParam<FileCase> {};

TEST_P(ScheduleFile, ReadsItemsIntoCells) {
    TempFolder folder;
    folder.Write("nittei.txt", GetParam().bytes);
    const ScheduleTable table = ReadScheduleFile(Folder(folder.path()));
    // ASSERT rather than EXPECT: if the count were wrong, indexing the cells below could go past
    // the end of the table.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(GetParam().count));
    for (const auto &[index, text] : GetParam().cells)
        EXPECT_EQ(table[index], text) << "cell " << index;
}

std::string WithLine50(std::string_view line) {
    return NumberedLines(50) + std::string(line) + "\r\n" +
           NumberedLines(183).substr(NumberedLines(51).size());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ScheduleFile,
    testing::Values(
        FileCase{"Season", NumberedLines(183), 183, {{0, "E0"}, {100, "E100"}, {182, "E182"}}},
        FileCase{"NoLineEndAtTheEnd",
                 NumberedLines(183).substr(0, NumberedLines(183).size() - 2),
                 183,
                 {{182, "E182"}}},
        FileCase{"OneEmptyLineMore", NumberedLines(183) + "\r\n", 184, {{183, ""}}},
        FileCase{"CommaMovesLaterDaysUp",
                 WithLine50("x,y"),
                 184,
                 {{49, "E49"}, {50, "x"}, {51, "y"}, {52, "E51"}, {183, "E182"}}},
        FileCase{"QuotedCommaIsOneItem", WithLine50("\"x,y\""), 183, {{50, "x,y"}, {51, "E51"}}},
        FileCase{"Empty", "", 0, {}},
        FileCase{"FullTable", NumberedLines(366), 366, {{365, "E365"}}},
        FileCase{"Cp932",
                 "\x8A\x4A\x96\x8B\x90\xED\r\n\x87\x40\x83\x5C\r\n",
                 2,
                 {{0, "開幕戦"}, {1, "①ソ"}}},
        FileCase{
            "Utf8AsEditorsSaveIt", "開幕戦\n\"雨, 中止\"\n", 2, {{0, "開幕戦"}, {1, "雨, 中止"}}},
        FileCase{"Utf8WithByteOrderMark",
                 "\xEF\xBB\xBF開幕戦\r\n休み\r\n",
                 2,
                 {{0, "開幕戦"}, {1, "休み"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// 367 lines is one past the 366-item limit; the failure must name the file that was read and
// report that limit.
TEST(ScheduleFileFailures, MoreThan366ItemsFails) {
    TempFolder folder;
    folder.Write("nittei.txt", NumberedLines(367));
    const auto failure = ExpectFailure([&] { (void)ReadScheduleFile(Folder(folder.path())); },
                                       FailureKind::TooManyItems);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, folder / "nittei.txt");
    EXPECT_EQ(failure->limit, 366u);
}

TEST(ScheduleFileFailures, MissingFileFails) {
    TempFolder folder;
    const auto failure = ExpectFailure([&] { (void)ReadScheduleFile(Folder(folder.path())); },
                                       FailureKind::FileNotFound);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, folder / "nittei.txt");
}

TEST(ScheduleFileFailures, AFileAtTheSizeLimitIsReadAndOneByteMoreIsNot) {
    TempFolder folder;
    // 16 MiB, spelled out: the limit the README promises.
    const std::string entry(16 * 1024 * 1024 - 2, 'x');
    // The entry plus its CRLF is exactly 16 MiB, the largest file accepted, and the single item
    // keeps the entry's full length.
    folder.Write("nittei.txt", entry + "\r\n");
    const ScheduleTable table = ReadScheduleFile(Folder(folder.path()));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].size(), entry.size());

    // One byte past the limit must fail as TooLarge, and the failure must report ScheduleFileLimit
    // as its limit.
    folder.Write("nittei.txt", entry + "x\r\n");
    const auto failure = ExpectFailure([&] { (void)ReadScheduleFile(Folder(folder.path())); },
                                       FailureKind::TooLarge);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->limit, ScheduleFileLimit);
}

} // namespace
