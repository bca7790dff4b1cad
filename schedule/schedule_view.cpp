#include "schedule_view.h"

#include "schedule_file.h"

#include <iterator>

namespace schedule {

SeasonDay ComputeDayIndex(std::chrono::year_month_day today) noexcept {
    const auto days = (std::chrono::sys_days{today} - std::chrono::sys_days{SeasonStart}).count();
    if (days < 0)
        return {0, true};
    if (days > LastDayIndex)
        return {LastDayIndex, true};
    return {static_cast<int>(days), false};
}

ScheduleView BuildScheduleView(std::chrono::year_month_day today, const Folder &programFolder) {
    const SeasonDay day = ComputeDayIndex(today); // the date is settled before the file is read
    ScheduleTable table = ReadScheduleFile(programFolder);
    const auto index = static_cast<std::size_t>(day.DayIndex);

    ScheduleView view;
    if (day.OutOfPeriod)
        view.TodayText = OutOfPeriodText;
    else if (index < table.size())
        view.TodayText = table[index]; // a day past the file's items has an empty entry
    if (index < table.size())
        view.Rows.assign(
            std::make_move_iterator(table.begin() + static_cast<std::ptrdiff_t>(index)),
            std::make_move_iterator(table.end()));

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
