#include "position_file.h"

#include "decode_text.h"
#include "failure.h"
#include "read_file.h"
#include "replace_file.h"

#include <string>

namespace schedule {

void SaveWindowPosition(const Folder &programFolder, WindowPosition position) {
    std::string text;
    PrintNumberLine(text, position.Top);
    PrintNumberLine(text, position.Left);
    ReplaceFile(programFolder, PositionFileName, text);
}

std::optional<WindowPosition> LoadWindowPosition(const Folder &programFolder) {
    try {
        const std::string bytes =
            ReadFileStart(programFolder, PositionFileName, PositionFilePrefix);
        ItemReader reader(DecodeText(bytes, PositionFileName).text, PositionFileName);
        return ReadWindowPosition(reader);
    } catch (const Failure &) {
        // Missing or unreadable: the window is better off at its default place than not shown at
        // all.
        return std::nullopt;
    }
}

std::optional<WindowPosition> ReadWindowPosition(ItemReader &reader) {
    const std::optional<float> top = ReadNumberItem(reader);
    const std::optional<float> left = ReadNumberItem(reader);
    if (!top || !left)
        return std::nullopt; // the file ended before the second number
    return WindowPosition{*top, *left};
}

} // namespace schedule
