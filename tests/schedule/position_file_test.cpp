/*
 * Tests how the window position is saved to and loaded from ichi.txt in a Folder.
 * SaveWindowPosition writes two CRLF lines and replaces any older file whole. LoadWindowPosition
 * reads the two numbers back, or gives nothing when the file is missing, too short, or not a
 * regular file. Each case gets a fresh TempFolder, and ExpectFailure catches the failure kind that
 * is expected.
 */
#include "expect_failure.h"
#include "position_file.h"
#include "special_files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace schedule;

namespace {

TEST(SaveWindowPosition, WritesTheExactLayoutAndReadsItBack) {
    // Each number has a space, or its minus sign, before it and a space after it: 300 becomes "
    // 300 " and -1200 becomes "-1200 ".
    const struct {
        WindowPosition position;
        std::string bytes;
    } cases[] = {
        {{2400, 3600}, " 2400 \r\n 3600 \r\n"},
        {{300, -1200}, " 300 \r\n-1200 \r\n"},
        {{-15, 0}, "-15 \r\n 0 \r\n"},
    };
    for (const auto &c : cases) {
        // A new folder for each case keeps one case's file out of the next.
        TempFolder folder;
        SaveWindowPosition(Folder(folder.path()), c.position);
        EXPECT_EQ(folder.Read("ichi.txt"), c.bytes);
        const auto loaded = LoadWindowPosition(Folder(folder.path()));
        ASSERT_TRUE(loaded.has_value()) << c.bytes;
        EXPECT_EQ(loaded->Top, c.position.Top);
        EXPECT_EQ(loaded->Left, c.position.Left);
    }
}

TEST(SaveWindowPosition, ReplacesALongerFileWhole) {
    TempFolder folder;
    folder.Write("ichi.txt", " 123456 \r\n 654321 \r\n and more\r\n");
    SaveWindowPosition(Folder(folder.path()), {15, 30});
    EXPECT_EQ(folder.Read("ichi.txt"), " 15 \r\n 30 \r\n");
    // One file left shows that the save leaves no extra file beside ichi.txt.
    EXPECT_EQ(folder.FileCount(), 1);
}

TEST(SaveWindowPosition, UnwritableFolderIsAnAccessFailure) {
    TempFolder folder;
    const auto failure = ExpectFailure(
        [&] {
            // The folder does not exist, so the write fails, and the failure names the full path
            // of ichi.txt inside it.
            SaveWindowPosition(Folder(folder / "missing"), {15, 30});
        },
        FailureKind::CannotWrite);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, folder / "missing" / "ichi.txt");
}

struct LoadCase {
    const char *name;
    std::optional<std::string> bytes; // nothing: no file at all
    // Nothing here means LoadWindowPosition must give no position.
    std::optional<WindowPosition> position;
};
// gtest shows the case's name instead of dumping its fields.
void PrintTo(const LoadCase &c, std::ostream *out) { *out << c.name; }

class LoadWindowPositionTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadWindowPositionTest, GivesThePlaceOrNothing) {
    TempFolder folder;
    if (GetParam().bytes)
        folder.Write("ichi.txt", *GetParam().bytes);
    const auto loaded = LoadWindowPosition(Folder(folder.path()));
    // Whether a value exists must match first, so the fields below are read only when both sides
    // hold one.
    ASSERT_EQ(loaded.has_value(), GetParam().position.has_value());
    if (!loaded)
        return;
    EXPECT_EQ(loaded->Top, GetParam().position->Top);
    EXPECT_EQ(loaded->Left, GetParam().position->Left);
}

// Only the first PositionFilePrefix bytes are read. With P for that size, the late case starts "
// 30" at byte 4 + P - 20 = P - 16, which is inside, while the next case starts it at P + 4, which
// is beyond, so there is only one number. Letters and 1e39 each read as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadWindowPositionTest,
    testing::Values(
        LoadCase{"PrintForm", " 2400 \r\n 3600 \r\n", WindowPosition{2400, 3600}},
        LoadCase{"CommaOnOneLine", "100,200\r\n", WindowPosition{100, 200}},
        LoadCase{"LettersReadAsZero", "a\r\nb\r\n", WindowPosition{0, 0}},
        LoadCase{"NegativeAndFarAway", "-99990 \r\n 999990 \r\n", WindowPosition{-99990, 999990}},
        LoadCase{"BeyondSinglePrecisionReadsAsZero", "1e39\r\n 3000 \r\n", WindowPosition{0, 3000}},
        LoadCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF 15 \r\n 30 \r\n", WindowPosition{15, 30}},
        LoadCase{"HundredSpacesFirst", std::string(100, ' ') + " 15 \r\n 30 \r\n",
                 WindowPosition{15, 30}},
        LoadCase{"SecondNumberLateInTheReadPrefix",
                 " 15 " + std::string(PositionFilePrefix - 20, ' ') + " 30 \r\n",
                 WindowPosition{15, 30}},
        LoadCase{"SecondNumberBeyondTheReadPrefix",
                 " 15 " + std::string(PositionFilePrefix, ' ') + " 30 \r\n", std::nullopt},
        LoadCase{"OnlyOneNumber", "100\r\n", std::nullopt}, LoadCase{"EmptyFile", "", std::nullopt},
        LoadCase{"NoFile", std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// No saved place, at once: a reader that blocked on the pipe or read the device without end
// would hit the test's timeout instead.
TEST(LoadWindowPosition, NoRegularFileGivesNothing) {
    const struct {
        const char *name;
        void (*make)(const std::filesystem::path &file);
    } cases[] = {
        {"folder", [](const auto &file) { std::filesystem::create_directory(file); }},
        {"pipe", [](const auto &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to a device",
         [](const auto &file) {
             // If no device could be made, no link is made either, so the case is skipped below.
             if (MakeDevice(file.parent_path() / "zero", 5))
                 std::filesystem::create_symlink("zero", file);
         }},
    };
    for (const auto &c : cases) {
        TempFolder folder;
        c.make(folder / "ichi.txt");
        // symlink_status looks at the entry itself, so a link counts as made even when its target
        // is gone.
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder / "ichi.txt")))
            continue; // this process may not make a device
        // The case name shows which kind of file failed.
        EXPECT_FALSE(LoadWindowPosition(Folder(folder.path())).has_value()) << c.name;
    }
}

} // namespace
