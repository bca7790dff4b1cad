/*
 * Tests how dates map onto the season and how BuildScheduleView turns the schedule file into
 * today's text and the rows shown. ComputeDayIndex is checked directly with dates before, inside
 * and after the season. BuildScheduleView is run on files of numbered lines written into a fresh
 * TempFolder, and its text and rows are compared. A last test rewrites the file between two builds
 * to see that nothing of the longer file remains.
 */
#include "schedule_view.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace schedule;
using namespace std::chrono;

namespace {

std::string DateText(year_month_day date) {
    return std::to_string(int(date.year())) + "-" + std::to_string(unsigned(date.month())) + "-" +
           std::to_string(unsigned(date.day()));
}

// The season runs from 2009-04-07 (index 0) to 2009-10-06 (index 182); dates outside it clamp to
// the nearer end and set OutOfPeriod. May 1 is index 24 because April 7 to 30 fills indices 0 to
// 23.
TEST(ComputeDayIndex, ClampsIntoTheSeasonWithStrictTests) {
    const struct {
        year_month_day today;
        int dayIndex;
        bool outOfPeriod;
    } cases[] = {
        {1999y / January / 1, 0, true},     {2009y / April / 6, 0, true},
        {2009y / April / 7, 0, false},      {2009y / April / 8, 1, false},
        {2009y / May / 1, 24, false},       {2009y / October / 5, 181, false},
        {2009y / October / 6, 182, false},  {2009y / October / 7, 182, true},
        {2026y / December / 12, 182, true},
    };
    for (const auto &c : cases) {
        const SeasonDay day = ComputeDayIndex(c.today);
        // The date goes out with each failure, since all cases share one loop.
        EXPECT_EQ(day.DayIndex, c.dayIndex) << DateText(c.today);
        EXPECT_EQ(day.OutOfPeriod, c.outOfPeriod) << DateText(c.today);
    }
}

std::vector<std::string> Entries(int first, int last) {
    std::vector<std::string> rows;
    for (int k = first; k <= last; ++k)
        rows.push_back("E" + std::to_string(k));
    return rows;
}

// Puts 終了 ahead of the given rows, the view expected when the file holds items past the season's
// last day.
std::vector<std::string> EndThen(std::vector<std::string> rows) {
    rows.insert(rows.begin(), "終了");
    return rows;
}

struct ViewCase {
    const char *name;
    int items; // the schedule file holds E0 .. E(items-1)
    year_month_day today;
    std::string todayText;
    std::vector<std::string> rows;
};
void PrintTo(const ViewCase &c, std::ostream *out) { *out << c.name; }

class BuildScheduleViewTest : public testing::TestWithParam<ViewCase> {};

TEST_P(BuildScheduleViewTest, GivesTodayAndTheRowsFromToday) {
    const ViewCase &c = GetParam();
    TempFolder folder;
    folder.Write("nittei.txt", NumberedLines(c.items));
    const ScheduleView view = BuildScheduleView(c.today, Folder(folder.path()));
    EXPECT_EQ(view.TodayText, c.todayText);
    EXPECT_EQ(view.Rows, c.rows);
}

// In ShortFileInsideSeason, September 5 is index 151, past the end of a 100-item file, so today's
// text and the rows are both empty and not out of period.
INSTANTIATE_TEST_SUITE_P(
    Dates, BuildScheduleViewTest,
    testing::Values(
        ViewCase{"DayBeforeSeason", 183, 2009y / April / 6, "期間外です。", Entries(0, 182)},
        ViewCase{"FirstDay", 183, 2009y / April / 7, "E0", Entries(0, 182)},
        ViewCase{"SecondDay", 183, 2009y / April / 8, "E1", Entries(1, 182)},
        ViewCase{"LastDay", 183, 2009y / October / 6, "E182", {"終了"}},
        ViewCase{"DayAfterSeason", 183, 2009y / October / 7, "期間外です。", {"終了"}},
        ViewCase{"YearsLater", 183, 2026y / December / 12, "期間外です。", {"終了"}},
        ViewCase{"ItemsBeyondTheSeason", 190, 2009y / December / 31, "期間外です。",
                 EndThen(Entries(183, 189))},
        ViewCase{"ShortFileInsideSeason", 100, 2009y / September / 5, "", {}},
        ViewCase{"ShortFileAfterSeason", 100, 2010y / January / 1, "期間外です。", {"終了"}},
        ViewCase{"EmptyFileBeforeSeason", 0, 2009y / March / 1, "期間外です。", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that shrank since the last refresh leaves nothing of its old entries.
TEST(BuildScheduleView, ShrunkFileShowsNoStaleEntry) {
    TempFolder folder;
    folder.Write("nittei.txt", NumberedLines(183));
    // ASSERT first that the full file gives E151 for September 5, so the empty result after
    // shrinking to 10 lines cannot come from a wrong date.
    ASSERT_EQ(BuildScheduleView(2009y / September / 5, Folder(folder.path())).TodayText, "E151");
    folder.Write("nittei.txt", NumberedLines(10));
    const ScheduleView view = BuildScheduleView(2009y / September / 5, Folder(folder.path()));
    EXPECT_EQ(view.TodayText, "");
    EXPECT_TRUE(view.Rows.empty());
}

} // namespace
