#include "position_file.h"

#include "decode_text.h"
#include "failure.h"
#include "read_file.h"
#include "replace_file.h"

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
    const std::filesystem::path file = PositionFilePath(programFolder);
    try {
        ItemReader reader(DecodeText(ReadFileStart(file, PositionFilePrefix), file).text, file);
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
