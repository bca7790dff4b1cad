#pragma once

// The schedule file "nittei.txt" beside the program: one text item per day of the season, item k
// being the entry of day k.

#include "schedule/text_items.h"

#include <array>
#include <filesystem>
#include <string>

namespace schedule {

inline constexpr int ScheduleCapacity = 366; // cells in a ScheduleTable

// What the schedule file holds now, one UTF-8 text per cell; cells past its items are empty.
using ScheduleTable = std::array<std::string, ScheduleCapacity>;

std::filesystem::path ScheduleFilePath(const std::filesystem::path &programFolder);

// Reads "nittei.txt" from `programFolder` into `table` and gives the number of items n. Cells n
// and on are emptied, so the table never shows an entry the file no longer holds. Fails with
// FileNotFound or FileAccess when the file cannot be read, and with IndexOutOfRange when it holds
// more than ScheduleCapacity items, when cells 0 to 365 hold the first 366 items.
int ReadScheduleFile(const std::filesystem::path &programFolder, ScheduleTable &table);

// The same, from a file already open.
int ReadScheduleItems(ItemReader &reader, ScheduleTable &table);

} // namespace schedule
