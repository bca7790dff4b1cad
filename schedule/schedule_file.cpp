#include "schedule_file.h"

#include "failure.h"

namespace schedule {

std::filesystem::path ScheduleFilePath(const std::filesystem::path &programFolder) {
    return programFolder / "nittei.txt";
}

int ReadScheduleFile(const std::filesystem::path &programFolder, ScheduleTable &table) {
    ItemReader reader = OpenForInput(ScheduleFilePath(programFolder), ScheduleFileLimit);
    return ReadScheduleItems(reader, table);
}

int ReadScheduleItems(ItemReader &reader, ScheduleTable &table) {
    int count = 0;
    while (!AtEnd(reader)) {
        if (count >= ScheduleCapacity)
            throw Failure{.kind = FailureKind::TooManyItems,
                          .file = reader.source(),
                          .limit = ScheduleCapacity};
        // Assigned into the cell, so that a refresh reuses the cell's memory.
        table[static_cast<std::size_t>(count)].assign(ReadTextItem(reader));
        ++count;
    }
    for (std::size_t i = static_cast<std::size_t>(count); i < table.size(); ++i)
        table[i].clear();
    return count;
}

} // namespace schedule
