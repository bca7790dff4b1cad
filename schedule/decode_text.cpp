#include "decode_text.h"

#include "failure.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <type_traits>

namespace schedule {
namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

struct IconvCloser {
    void operator()(std::remove_pointer_t<iconv_t> *handle) const noexcept {
        ::iconv_close(handle);
    }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Code page 932 to UTF-8; each byte that starts no valid character (or an unfinished one at the
// end) becomes U+FFFD by itself, so that the bytes after it keep their meaning.
std::string DecodeCp932(std::string_view bytes, const std::filesystem::path &source) {
    const Iconv decoder(::iconv_open("UTF-8", "CP932"));
    if (decoder.get() == reinterpret_cast<iconv_t>(-1))
        throw Failure{.kind = FailureKind::NoConverter,
                      .file = source,
                      .systemError = errno,
                      .detail = "CP932"};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2); // a two-byte character gives three
    char *in = const_cast<char *>(bytes.data());  // iconv does not write through it
    std::size_t inLeft = bytes.size();
    char buffer[65536];
    while (inLeft > 0) {
        char *next = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t result = ::iconv(decoder.get(), &in, &inLeft, &next, &room);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (result != static_cast<std::size_t>(-1) || error == E2BIG)
            continue; // all converted, or the buffer is full and now emptied
        if (error != EILSEQ && error != EINVAL)
            throw Failure{.kind = FailureKind::NoConverter,
                          .file = source,
                          .systemError = error,
                          .detail = "CP932"};
        out += ReplacementCharacter; // an invalid or unfinished character: skip one byte
        ++in;
        --inLeft;
    }
    return out;
}

// The length of the well-formed UTF-8 character that `text` starts with, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF. (The C library's converter lets old five- and
// six-byte forms through, so it cannot check this.)
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (lead == 0xE0)
        low = 0xA0;
    if (lead == 0xED)
        high = 0x9F;
    if (lead == 0xF0)
        low = 0x90;
    if (lead == 0xF4)
        high = 0x8F;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Well-formed UTF-8 throughout, with at least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyondAscii = false;
    while (!bytes.empty()) {
        const std::size_t length = Utf8CharacterLength(bytes);
        if (length == 0)
            return false;
        beyondAscii |= length > 1;
        bytes.remove_prefix(length);
    }
    return beyondAscii;
}

// UTF-8 as it is, but each byte that starts no well-formed character becomes U+FFFD.
std::string CheckUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = Utf8CharacterLength(bytes);
        out.append(length ? bytes.substr(0, length) : ReplacementCharacter);
        bytes.remove_prefix(length ? length : 1);
    }
    return out;
}

} // namespace

std::string DecodeText(std::string_view bytes, const std::filesystem::path &source) {
    if (bytes.starts_with(Utf8ByteOrderMark))
        return CheckUtf8(bytes.substr(Utf8ByteOrderMark.size()));
    if (IsUtf8BeyondAscii(bytes))
        return std::string(bytes);
    return DecodeCp932(bytes, source);
}

} // namespace schedule
