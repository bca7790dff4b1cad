#pragma once

// The position file "ichi.txt" beside the program: where the window stood, as two numbers, Top
// then Left, each on a line of its own in print form (" 2400 \r\n 3600 \r\n").

#include "text_items.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace schedule {

// The window's outer top-left corner, frame included, relative to the screen's top-left corner.
struct WindowPosition {
    float Top;  // twips (1/1440 inch; 15 to a pixel at 96 pixels per inch)
    float Left; // twips
};

// How much of "ichi.txt" is read: far more than two numbers in print form need (17 bytes each).
inline constexpr std::size_t PositionFilePrefix = 4096;

[[nodiscard]] std::filesystem::path PositionFilePath(const std::filesystem::path &programFolder);

// Writes "ichi.txt" in `programFolder` (see ReplaceFile: the old file stays whole until the new
// one is complete, and a link stays a link). Fails as ReplaceFile does.
void SaveWindowPosition(const std::filesystem::path &programFolder, WindowPosition position);

// The saved place, or nothing when "ichi.txt" is missing, is no regular file, cannot be read, or
// holds fewer than two number items in its first PositionFilePrefix bytes; the window then takes
// its default place. An item that is no finite single-precision number reads as 0.
[[nodiscard]] std::optional<WindowPosition>
LoadWindowPosition(const std::filesystem::path &programFolder);

// The same, from a file already open.
[[nodiscard]] std::optional<WindowPosition> ReadWindowPosition(ItemReader &reader);

} // namespace schedule
