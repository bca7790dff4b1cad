#include "schedule/position_file.h"

#include "schedule/failure.h"

#include <string>

namespace schedule {

std::filesystem::path PositionFilePath(const std::filesystem::path &programFolder) {
    return programFolder / "ichi.txt";
}

void SaveWindowPosition(const std::filesystem::path &programFolder, WindowPosition position) {
    std::string text;
    PrintNumberLine(text, position.Top);
    PrintNumberLine(text, position.Left);
    ReplaceFile(PositionFilePath(programFolder), text);
}

std::optional<WindowPosition> LoadWindowPosition(const std::filesystem::path &programFolder) {
    try {
        ItemReader reader = OpenForInput(PositionFilePath(programFolder));
        return ReadWindowPosition(reader);
    } catch (const Failure &) {
        // Missing or unreadable: the window is better off at its default place than not shown at
        // all.
        return std::nullopt;
    }
}

std::optional<WindowPosition> ReadWindowPosition(ItemReader &reader) {
    try {
        const float top = ReadNumberItem(reader);
        const float left = ReadNumberItem(reader);
        return WindowPosition{top, left};
    } catch (const Failure &) {
        return std::nullopt; // the file ended before the second number
    }
}

} // namespace schedule
