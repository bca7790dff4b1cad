#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

namespace schedule {

// What went wrong, as the user may quote it: each kind has a stable number (Failure::number).
enum class FailureKind {
    FileNotFound,
    FileAccess,
    EndOfFile,
    IndexOutOfRange,
    InvalidPropertyValue,
    OutOfMemory,
    Internal, // a failure nobody expected
};

// Why, where the kind alone does not say what the user should do about it.
enum class FailureCause {
    Unspecified,
    CannotRead,     // opening or reading failed; FailureFacts::systemError says why
    CannotWrite,    // the save failed; FailureFacts::systemError says why
    NotRegularFile, // a folder, pipe, device or socket stands where the file should be
    TooLarge,       // the file holds more than FailureFacts::limit bytes
    TooManyItems,   // the file holds more than FailureFacts::limit items
    NoDecoder,      // the C library cannot convert code page 932
};

// The facts a message needs. The window words the message in the user's language from them.
struct FailureFacts {
    FailureCause cause = FailureCause::Unspecified;
    std::filesystem::path file; // the file concerned, as opened; empty when there is none
    int systemError = 0;        // errno of the call that failed; 0 when none did
    std::uintmax_t limit = 0;   // bytes for TooLarge, items for TooManyItems
    std::string detail;         // for Internal: the unexpected exception's own words
};

// The program's one failure type. A failure ends the program after a message box that shows its
// number and a message made from its facts. Each failure the program raises has its own maker.
class Failure : public std::exception {
public:
    Failure(FailureKind kind, FailureFacts facts);

    [[nodiscard]] static Failure FileNotFound(const std::filesystem::path &file);
    [[nodiscard]] static Failure CannotRead(const std::filesystem::path &file, int systemError);
    [[nodiscard]] static Failure CannotWrite(const std::filesystem::path &file, int systemError);
    [[nodiscard]] static Failure NotRegularFile(const std::filesystem::path &file);
    [[nodiscard]] static Failure TooLarge(const std::filesystem::path &file, std::uintmax_t bytes);
    [[nodiscard]] static Failure TooManyItems(const std::filesystem::path &file,
                                              std::uintmax_t items);
    [[nodiscard]] static Failure NoDecoder(const std::filesystem::path &file, int systemError);
    [[nodiscard]] static Failure PastEndOfFile(const std::filesystem::path &file);
    [[nodiscard]] static Failure OutOfMemory();
    [[nodiscard]] static Failure Unexpected(const std::string &detail);

    [[nodiscard]] FailureKind kind() const noexcept { return kind_; }
    [[nodiscard]] FailureCause cause() const noexcept { return facts_.cause; }
    [[nodiscard]] const FailureFacts &facts() const noexcept { return facts_; }
    [[nodiscard]] int number() const noexcept;

    // A short name of the kind and cause, for developers; users see the window's message.
    [[nodiscard]] const char *what() const noexcept override;

private:
    FailureKind kind_;
    FailureFacts facts_;
};

} // namespace schedule
