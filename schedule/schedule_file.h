#pragma once

// The schedule file "nittei.txt" beside the program: one text item per day of the season, item k
// being the entry of day k.

#include "folder.h"
#include "text_items.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace schedule {

inline constexpr std::string_view ScheduleFileName = "nittei.txt";
inline constexpr int ScheduleCapacity = 366; // the most items a schedule holds

// The largest schedule file read, in bytes: a hundred times a full schedule of 366 entries of
// 100 characters each in UTF-8 (3 bytes a character) is 11 MB. A larger file is taken for the
// wrong file rather than read.
inline constexpr std::size_t ScheduleFileLimit = 16 * 1024 * 1024;

// What the schedule file holds, one UTF-8 text per item: day k's entry at index k.
using ScheduleTable = std::vector<std::string>;

// Reads and decodes "nittei.txt" in the program's folder (read_file.h, decode_text.h). Fails as
// they do, TooLarge above ScheduleFileLimit bytes, and with TooManyItems when the file holds more
// than ScheduleCapacity items.
[[nodiscard]] ScheduleTable ReadScheduleFile(const Folder &programFolder);

// The same, from a file already open.
[[nodiscard]] ScheduleTable ReadScheduleItems(ItemReader &reader);

} // namespace schedule
