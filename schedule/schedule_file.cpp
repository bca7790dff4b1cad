#include "schedule_file.h"

#include "decode_text.h"
#include "failure.h"
#include "read_file.h"

namespace schedule {

ScheduleTable ReadScheduleFile(const Folder &programFolder) {
    const std::string bytes = ReadWholeFile(programFolder, ScheduleFileName, ScheduleFileLimit);
    const std::filesystem::path file = programFolder.Shown(ScheduleFileName);
    ItemReader reader(DecodeText(bytes, file).text, file);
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
