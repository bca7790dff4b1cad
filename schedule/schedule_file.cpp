#include "schedule_file.h"

#include "failure.h"

namespace schedule {

std::filesystem::path ScheduleFilePath(const std::filesystem::path &programFolder) {
    return programFolder / "nittei.txt";
}

ScheduleTable ReadScheduleFile(const std::filesystem::path &programFolder) {
    ItemReader reader = OpenForInput(ScheduleFilePath(programFolder), ScheduleFileLimit);
    return ReadScheduleItems(reader);
}

ScheduleTable ReadScheduleItems(ItemReader &reader) {
    ScheduleTable table;
    table.reserve(ScheduleCapacity);
    while (!AtEnd(reader)) {
        if (table.size() >= ScheduleCapacity)
            throw Failure{.kind = FailureKind::TooManyItems,
                          .file = reader.source(),
                          .limit = ScheduleCapacity};
        table.emplace_back(ReadTextItem(reader));
    }
    return table;
}

} // namespace schedule
