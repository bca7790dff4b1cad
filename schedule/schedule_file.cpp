#include "schedule_file.h"

#include "decode_text.h"
#include "failure.h"
#include "read_file.h"

namespace schedule {

ScheduleTable ReadScheduleFile(const Folder &programFolder) {
    const std::string bytes = ReadWholeFile(programFolder, ScheduleFileName, ScheduleFileLimit);
    // Where the file is, as the user is told it, is asked of the system only for a failure.
    try {
        ItemReader reader(DecodeText(bytes, {}).text, {});
        return ReadScheduleItems(reader);
    } catch (Failure &failure) {
        failure.file = programFolder.Shown(ScheduleFileName);
        throw;
    }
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
