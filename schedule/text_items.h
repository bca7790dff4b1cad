#pragma once

// The item rules of the program's two plain text files: reading text items and number items
// from a file's decoded text, and writing a number in print form.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace schedule {

// One open input file, decoded to UTF-8, and a read position in it.
class ItemReader {
public:
    // `text` is the file's whole text as UTF-8; `source` names the file in failures.
    ItemReader(std::string text, std::filesystem::path source) noexcept;

    [[nodiscard]] const std::filesystem::path &source() const noexcept { return source_; }

private:
    friend bool AtEnd(const ItemReader &reader) noexcept;
    friend std::string_view ReadTextItem(ItemReader &reader) noexcept;
    friend std::optional<float> ReadNumberItem(ItemReader &reader) noexcept;

    char Peek() const noexcept { return text_[position_]; }
    void SkipSpaces() noexcept;
    void SkipSpacesAndLineEnds() noexcept;
    void SkipOneDelimiter() noexcept;

    std::string text_;
    std::size_t position_ = 0; // byte offset of the next unread character in text_
    std::filesystem::path source_;
};

// True when no character remains after the read position.
[[nodiscard]] bool AtEnd(const ItemReader &reader) noexcept;

// One text item: a quoted item keeps its commas and spaces; an unquoted one runs to the next
// comma or line end, without its leading and trailing spaces. Never fails: at the end of the file
// it gives an empty item. The text lives in the reader and is valid as long as it is.
[[nodiscard]] std::string_view ReadTextItem(ItemReader &reader) noexcept;

// One number item, or nothing when no item is left. A text that is not a finite number in single
// precision ("1500px", "+-5", "1e39", "nan") reads as 0.
[[nodiscard]] std::optional<float> ReadNumberItem(ItemReader &reader) noexcept;

// Appends the print form of `value` and a line end: " 2400 \r\n", "-75 \r\n".
void PrintNumberLine(std::string &out, float value);

} // namespace schedule
