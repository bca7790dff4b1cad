#include "schedule_view.h"

namespace schedule {

SeasonDay ComputeDayIndex(std::chrono::year_month_day today) noexcept {
    const auto days = (std::chrono::sys_days{today} - std::chrono::sys_days{SeasonStart}).count();
    if (days < 0)
        return {0, true};
    if (days > LastDayIndex)
        return {LastDayIndex, true};
    return {static_cast<int>(days), false};
}

ScheduleView BuildScheduleView(std::chrono::year_month_day today,
                               const std::filesystem::path &programFolder, ScheduleTable &table) {
    const SeasonDay day = ComputeDayIndex(today); // the date is settled before the file is read
    const int count = ReadScheduleFile(programFolder, table);

    ScheduleView view{day.DayIndex, day.OutOfPeriod, {}, {}};
    view.TodayText = day.OutOfPeriod ? std::string(OutOfPeriodText)
                                     : table[static_cast<std::size_t>(day.DayIndex)];
    for (int i = day.DayIndex; i < count; ++i)
        view.Rows.push_back(table[static_cast<std::size_t>(i)]);

    // From the last day on, the list opens with the end marker in place of that day's entry.
    if (day.DayIndex == LastDayIndex) {
        if (view.Rows.empty())
            view.Rows.emplace_back(EndMarkerText);
        else
            view.Rows.front() = EndMarkerText;
    }
    return view;
}

} // namespace schedule
