#pragma once

// The position file "ichi.txt" beside the program: where the window stood, as two numbers, Top
// then Left, each on a line of its own in print form (" 2400 \r\n 3600 \r\n").

#include "folder.h"
#include "text_items.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace schedule {

// The window's outer top-left corner, frame included, relative to the screen's top-left corner.
struct WindowPosition {
    float Top;  // twips (1/1440 inch; 15 to a pixel at 96 pixels per inch)
    float Left; // twips
};

inline constexpr std::string_view PositionFileName = "ichi.txt";
// How much of "ichi.txt" is read: far more than two numbers in print form need (17 bytes each).
inline constexpr std::size_t PositionFilePrefix = 4096;

// Writes "ichi.txt" in the program's folder (see ReplaceFile: the old file stays whole until the
// new one is complete, and a link stays a link). Fails as ReplaceFile does.
void SaveWindowPosition(const Folder &programFolder, WindowPosition position);

// The saved place, or nothing when "ichi.txt" is missing, is no regular file, cannot be read, or
// holds fewer than two number items in its first PositionFilePrefix bytes; the window then takes
// its default place. An item that is no finite single-precision number reads as 0.
[[nodiscard]] std::optional<WindowPosition> LoadWindowPosition(const Folder &programFolder);

// The same, from a file already open.
[[nodiscard]] std::optional<WindowPosition> ReadWindowPosition(ItemReader &reader);

} // namespace schedule
