#pragma once

// What one refresh of the window shows: today's entry and the entries from today to the end.

#include "folder.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace schedule {

// Day 0 of the season, and the last day's index: 7 April 2009 to 6 October 2009, 183 days.
inline constexpr std::chrono::year_month_day SeasonStart{std::chrono::year{2009},
                                                         std::chrono::April, std::chrono::day{7}};
inline constexpr int LastDayIndex = 182;

inline constexpr std::string_view OutOfPeriodText = "期間外です。";
inline constexpr std::string_view EndMarkerText = "終了";

struct SeasonDay {
    int DayIndex;     // 0..LastDayIndex, today clamped into the season
    bool OutOfPeriod; // today lies before SeasonStart or after the last day
};

struct ScheduleView {
    std::string TodayText;         // what today's label shows
    std::vector<std::string> Rows; // the list's rows, top first; row 0 is the selected one
};

[[nodiscard]] SeasonDay ComputeDayIndex(std::chrono::year_month_day today) noexcept;

// Reads the schedule file in the program's folder and gives the view for `today`. Fails as
// ReadScheduleFile does.
[[nodiscard]] ScheduleView BuildScheduleView(std::chrono::year_month_day today,
                                             const Folder &programFolder);

} // namespace schedule
