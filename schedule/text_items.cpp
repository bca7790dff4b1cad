#include "text_items.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace schedule {
namespace {

// A decimal number with an optional sign, point and exponent, as this program writes it; anything
// that is not a finite number reads as 0 so that a damaged file cannot move the window to NaN.
float ParseNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            return 0; // one sign only
    }
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return 0;
    return value;
}

// The offset of the first character of `delimiters` at or after `from`, or text.size(). `text`
// ends in a NUL (it is a std::string's), so the C library's fast strcspn serves, across any NUL
// within it.
std::size_t FindDelimiter(std::string_view text, std::size_t from, const char *delimiters) {
    while (from < text.size()) {
        from += std::strcspn(text.data() + from, delimiters);
        if (from >= text.size() || text[from] != '\0')
            return std::min(from, text.size());
        ++from; // a NUL inside the text is no delimiter
    }
    return text.size();
}

constexpr const char *EndsTextItem = ",\r\n";
constexpr const char *EndsNumberItem = " ,\r\n";

} // namespace

ItemReader::ItemReader(std::string text, std::filesystem::path source) noexcept
    : text_(std::move(text)), source_(std::move(source)) {}

void ItemReader::SkipSpaces() noexcept {
    while (!AtEnd(*this) && Peek() == ' ')
        ++position_;
}

void ItemReader::SkipSpacesAndLineEnds() noexcept {
    while (!AtEnd(*this) && (Peek() == ' ' || Peek() == '\r' || Peek() == '\n'))
        ++position_;
}

// Moves past one comma or one line end (CR LF, CR or LF), if one is next.
void ItemReader::SkipOneDelimiter() noexcept {
    if (AtEnd(*this))
        return;
    if (Peek() == ',' || Peek() == '\n') {
        ++position_;
        return;
    }
    if (Peek() != '\r')
        return;
    ++position_;
    if (!AtEnd(*this) && Peek() == '\n')
        ++position_;
}

bool AtEnd(const ItemReader &reader) noexcept { return reader.position_ >= reader.text_.size(); }

std::string_view ReadTextItem(ItemReader &reader) noexcept {
    reader.SkipSpaces();
    const std::string_view text = reader.text_;
    if (!AtEnd(reader) && reader.Peek() == '"') {
        // A quoted item runs to the closing quote, or to the end of a file that lacks one.
        const std::size_t start = reader.position_ + 1;
        const std::size_t end = std::min(text.find('"', start), text.size());
        reader.position_ = end < text.size() ? end + 1 : end;
        reader.SkipSpaces();
        reader.SkipOneDelimiter();
        return text.substr(start, end - start);
    }
    const std::size_t start = reader.position_;
    std::size_t end = FindDelimiter(text, start, EndsTextItem);
    reader.position_ = end;
    reader.SkipOneDelimiter();
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.substr(start, end - start);
}

std::optional<float> ReadNumberItem(ItemReader &reader) noexcept {
    reader.SkipSpacesAndLineEnds();
    if (AtEnd(reader))
        return std::nullopt;
    const std::string_view text = reader.text_;
    const std::size_t start = reader.position_;
    const std::size_t end = FindDelimiter(text, start, EndsNumberItem);
    reader.position_ = end;
    reader.SkipSpaces();
    reader.SkipOneDelimiter();
    return ParseNumber(text.substr(start, end - start));
}

void PrintNumberLine(std::string &out, float value) {
    out += value < 0 ? '-' : ' ';
    const float magnitude = std::fabs(value);
    // Whole numbers of up to 7 digits are written as plain digits ("1000000", not "1e+06");
    // everything else in the shortest form that reads back to the same value.
    const bool plainWhole = magnitude < 1e7f && magnitude == std::floor(magnitude);
    char digits[64];
    const auto result = plainWhole ? std::to_chars(digits, digits + sizeof digits, magnitude,
                                                   std::chars_format::fixed)
                                   : std::to_chars(digits, digits + sizeof digits, magnitude);
    out.append(digits, result.ptr);
    out += " \r\n";
}

} // namespace schedule
