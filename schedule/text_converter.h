#pragma once

// Converting text to UTF-8 with the libraries that know the encodings: the C library's iconv, and
// ICU where iconv falls short (see text_converter.cpp).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace schedule {

inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD, in UTF-8

// What becomes of bytes that are no valid character.
enum class InvalidBytes {
    Refuse,  // the conversion gives nothing
    Replace, // each becomes U+FFFD, and the conversion goes on after it
};

// Converts with iconv from `encoding` (iconv's name for it). In Replace mode an invalid character
// costs `unitSize` bytes: one for byte encodings, two for UTF-16, so that the next one is read
// whole. Fails with NoConverter, naming the encoding as `shownName` and giving the system's
// reason, when the C library has no such converter.
[[nodiscard]] std::optional<std::string>
ConvertWithIconv(std::string_view bytes, const char *encoding, std::size_t unitSize,
                 InvalidBytes invalid, const std::filesystem::path &source, const char *shownName);

// The same with ICU's converter of that name; a failure gives ICU's name for its error.
[[nodiscard]] std::optional<std::string> ConvertWithIcu(std::string_view bytes,
                                                        const char *converter, InvalidBytes invalid,
                                                        const std::filesystem::path &source,
                                                        const char *shownName);

} // namespace schedule
