#include "schedule/text_items.h"

#include "schedule/failure.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace schedule {
namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

std::string ErrnoText(int error) { return std::strerror(error); }

[[noreturn]] void ThrowOpenFailure(const std::filesystem::path &file, int error) {
    if (error == ENOENT || error == ENOTDIR)
        throw Failure(FailureKind::FileNotFound, "Cannot find the file " + QuotedPath(file) + ".");
    throw Failure(FailureKind::FileAccess,
                  "Cannot read the file " + QuotedPath(file) + ": " + ErrnoText(error) + ".");
}

// A decimal number with an optional sign, point and exponent, as this program writes it; anything
// that is not a finite number reads as 0 so that a damaged file cannot move the window to NaN.
float ParseNumber(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return 0;
    return value;
}

[[noreturn]] void ThrowWriteFailure(const std::filesystem::path &file, int error) {
    throw Failure(FailureKind::FileAccess,
                  "Cannot write the file " + QuotedPath(file) + ": " + ErrnoText(error) + ".");
}

// The offset of the first character at or after `from` that ends an item, or text.size().
template <typename IsDelimiter>
std::size_t FindDelimiter(std::string_view text, std::size_t from, IsDelimiter isDelimiter) {
    return static_cast<std::size_t>(
        std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), isDelimiter) -
        text.begin());
}

constexpr auto EndsTextItem = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
constexpr auto EndsNumberItem = [](char c) { return c == ' ' || EndsTextItem(c); };

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail the save.
void SyncFolder(const std::filesystem::path &folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Code page 932 to UTF-8; each byte that starts no valid character (or an unfinished one)
// becomes U+FFFD by itself, so that the bytes after it keep their meaning.
std::string DecodeCp932(std::string_view bytes, const std::filesystem::path &source) {
    const iconv_t decoder = ::iconv_open("UTF-8", "CP932");
    if (decoder == reinterpret_cast<iconv_t>(-1))
        throw Failure(FailureKind::FileAccess, "Cannot decode the file " + QuotedPath(source) +
                                                   ": the C library has no CP932 converter.");
    // Every input byte gives at most three UTF-8 bytes, U+FFFD included.
    std::string out(bytes.size() * 3, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *outNext = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (::iconv(decoder, &in, &inLeft, &outNext, &outLeft) != static_cast<std::size_t>(-1))
            break;
        std::memcpy(outNext, ReplacementCharacter.data(), ReplacementCharacter.size());
        outNext += ReplacementCharacter.size();
        outLeft -= ReplacementCharacter.size();
        ++in;
        --inLeft;
    }
    ::iconv_close(decoder);
    out.resize(out.size() - outLeft);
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

ItemReader::ItemReader(std::string_view bytes, std::filesystem::path source)
    : source_(std::move(source)) {
    if (bytes.starts_with(Utf8ByteOrderMark))
        text_ = CheckUtf8(bytes.substr(Utf8ByteOrderMark.size()));
    else
        text_ = DecodeCp932(bytes, source_);
}

void ItemReader::SkipSpaces() {
    while (!AtEnd(*this) && Peek() == ' ')
        ++position_;
}

void ItemReader::SkipSpacesAndLineEnds() {
    while (!AtEnd(*this) && (Peek() == ' ' || Peek() == '\r' || Peek() == '\n'))
        ++position_;
}

// Moves past one comma or one line end (CR LF, CR or LF), if one is next.
void ItemReader::SkipOneDelimiter() {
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

ItemReader OpenForInput(const std::filesystem::path &file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenFailure(file, errno);
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            ThrowOpenFailure(file, error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ItemReader(bytes, file);
}

bool AtEnd(const ItemReader &reader) { return reader.position_ >= reader.text_.size(); }

std::string_view ReadTextItem(ItemReader &reader) {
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

float ReadNumberItem(ItemReader &reader) {
    reader.SkipSpacesAndLineEnds();
    if (AtEnd(reader))
        throw Failure(FailureKind::EndOfFile, "The file " + QuotedPath(reader.source_) +
                                                  " ended where a number was expected.");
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

void ReplaceFile(const std::filesystem::path &file, std::string_view bytes, RenameFunction rename) {
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        ThrowWriteFailure(file, errno);
    struct stat old;
    ::fchmod(fd, ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error == 0) {
        SyncFolder(file.parent_path());
        return;
    }
    ::unlink(temporary.c_str());
    ThrowWriteFailure(file, error);
}

} // namespace schedule
