#pragma once

// The position file "ichi.txt" beside the program: where the window stood, as two numbers, Top
// then Left, each on a line of its own in print form (" 2400 \r\n 3600 \r\n").

#include "schedule/text_items.h"

#include <filesystem>
#include <optional>

namespace schedule {

// The window's outer top-left corner, frame included, relative to the screen's top-left corner.
struct WindowPosition {
    float Top;  // twips (1/1440 inch; 15 to a pixel at 96 pixels per inch)
    float Left; // twips
};

std::filesystem::path PositionFilePath(const std::filesystem::path &programFolder);

// Writes "ichi.txt" in `programFolder`. The old file stays whole until the new one is complete;
// fails with FileAccess when the file cannot be written.
void SaveWindowPosition(const std::filesystem::path &programFolder, WindowPosition position);

// The saved place, or nothing when "ichi.txt" is missing, unreadable or holds fewer than two
// number items; the window then takes its default place. An item that is no number reads as 0.
std::optional<WindowPosition> LoadWindowPosition(const std::filesystem::path &programFolder);

// The same, from a file already open.
std::optional<WindowPosition> ReadWindowPosition(ItemReader &reader);

} // namespace schedule
