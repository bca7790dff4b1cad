#pragma once

// The schedule file "nittei.txt" beside the program: one text item per day of the season, item k
// being the entry of day k.

#include "text_items.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

namespace schedule {

inline constexpr int ScheduleCapacity = 366; // cells in a ScheduleTable

// The largest schedule file read, in bytes: a hundred times a full schedule of 366 entries of
// 100 characters each in UTF-8 (3 bytes a character) is 11 MB. A larger file is taken for the
// wrong file rather than read.
inline constexpr std::size_t ScheduleFileLimit = 16 * 1024 * 1024;

// What the schedule file holds now, one UTF-8 text per cell; cells past its items are empty.
using ScheduleTable = std::array<std::string, ScheduleCapacity>;

[[nodiscard]] std::filesystem::path ScheduleFilePath(const std::filesystem::path &programFolder);

// Reads "nittei.txt" from `programFolder` into `table` and gives the number of items n. Cells n
// and on are emptied, so the table never shows an entry the file no longer holds. Fails as
// OpenForInput does (the table is then untouched), and with IndexOutOfRange (TooManyItems) when
// the file holds more than ScheduleCapacity items; cells 0 to 365 then hold the first 366.
int ReadScheduleFile(const std::filesystem::path &programFolder, ScheduleTable &table);

// The same, from a file already open.
int ReadScheduleItems(ItemReader &reader, ScheduleTable &table);

} // namespace schedule
