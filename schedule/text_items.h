#pragma once

// Reading and writing the program's two plain text files.
//
// A file is read whole, decoded to UTF-8 in one go, and then split into items. A file that begins
// with the UTF-8 byte-order mark is UTF-8; every other file is code page 932. Decoding first is
// safe: the bytes the item rules react to (space, double quote, comma, CR, LF) are single bytes
// that never occur inside a code page 932 or UTF-8 character, and a byte that starts no valid
// character becomes U+FFFD on its own, so no item boundary moves.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace schedule {

// One open input file and a read position in it.
class ItemReader {
public:
    // `bytes` is the whole file; `source` names it in failure messages.
    ItemReader(std::string_view bytes, std::filesystem::path source);

    const std::filesystem::path &source() const { return source_; }

private:
    friend bool AtEnd(const ItemReader &reader);
    friend std::string_view ReadTextItem(ItemReader &reader);
    friend float ReadNumberItem(ItemReader &reader);

    char Peek() const { return text_[position_]; }
    void SkipSpaces();
    void SkipSpacesAndLineEnds();
    void SkipOneDelimiter();

    std::string text_;         // the whole file, decoded to UTF-8
    std::size_t position_ = 0; // byte offset of the next unread character in text_
    std::filesystem::path source_;
};

// Reads the whole file. Fails with FileNotFound when it does not exist, FileAccess otherwise.
ItemReader OpenForInput(const std::filesystem::path &file);

// True when no character remains after the read position.
bool AtEnd(const ItemReader &reader);

// One text item, as UTF-8: a quoted item keeps its commas and spaces; an unquoted one runs to the
// next comma or line end, without its leading and trailing spaces. Never fails: at the end of the
// file it gives an empty item. The text lives in the reader and is valid as long as it is.
std::string_view ReadTextItem(ItemReader &reader);

// One number item. Fails with EndOfFile when no item is left; a text that is no finite number
// reads as 0.
float ReadNumberItem(ItemReader &reader);

// Appends the print form of `value` and a line end: " 2400 \r\n", "-75 \r\n".
void PrintNumberLine(std::string &out, float value);

using RenameFunction = int (*)(const char *from, const char *to);

// Replaces `file` with `bytes` so that it is never seen half-written: writes a temporary file in
// the same folder, flushes it to disk and renames it over `file`. When any step fails, `file` is
// left as it was, the temporary file is removed and the failure is FileAccess. `rename` is there
// so that tests can make the last step fail.
void ReplaceFile(const std::filesystem::path &file, std::string_view bytes,
                 RenameFunction rename = std::rename);

} // namespace schedule
