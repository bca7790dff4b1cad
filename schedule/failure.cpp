#include "failure.h"

#include <utility>

namespace schedule {

namespace {

FailureFacts FileFacts(FailureCause cause, const std::filesystem::path &file, int systemError = 0,
                       std::uintmax_t limit = 0) {
    FailureFacts facts;
    facts.cause = cause;
    facts.file = file;
    facts.systemError = systemError;
    facts.limit = limit;
    return facts;
}

} // namespace

Failure::Failure(FailureKind kind, FailureFacts facts) : kind_(kind), facts_(std::move(facts)) {}

Failure Failure::FileNotFound(const std::filesystem::path &file) {
    return {FailureKind::FileNotFound, FileFacts(FailureCause::Unspecified, file)};
}

Failure Failure::CannotRead(const std::filesystem::path &file, int systemError) {
    return {FailureKind::FileAccess, FileFacts(FailureCause::CannotRead, file, systemError)};
}

Failure Failure::CannotWrite(const std::filesystem::path &file, int systemError) {
    return {FailureKind::FileAccess, FileFacts(FailureCause::CannotWrite, file, systemError)};
}

Failure Failure::NotRegularFile(const std::filesystem::path &file) {
    return {FailureKind::FileAccess, FileFacts(FailureCause::NotRegularFile, file)};
}

Failure Failure::TooLarge(const std::filesystem::path &file, std::uintmax_t bytes) {
    return {FailureKind::FileAccess, FileFacts(FailureCause::TooLarge, file, 0, bytes)};
}

Failure Failure::TooManyItems(const std::filesystem::path &file, std::uintmax_t items) {
    return {FailureKind::IndexOutOfRange, FileFacts(FailureCause::TooManyItems, file, 0, items)};
}

Failure Failure::NoDecoder(const std::filesystem::path &file, int systemError) {
    return {FailureKind::FileAccess, FileFacts(FailureCause::NoDecoder, file, systemError)};
}

Failure Failure::PastEndOfFile(const std::filesystem::path &file) {
    return {FailureKind::EndOfFile, FileFacts(FailureCause::Unspecified, file)};
}

Failure Failure::OutOfMemory() { return {FailureKind::OutOfMemory, {}}; }

Failure Failure::Unexpected(const std::string &detail) {
    FailureFacts facts;
    facts.detail = detail;
    return {FailureKind::Internal, std::move(facts)};
}

int Failure::number() const noexcept {
    // The numbers users of this kind of program already know from its message boxes.
    switch (kind_) {
    case FailureKind::FileNotFound:
        return 53;
    case FailureKind::FileAccess:
        return 75;
    case FailureKind::EndOfFile:
        return 62;
    case FailureKind::IndexOutOfRange:
        return 9;
    case FailureKind::InvalidPropertyValue:
        return 380;
    case FailureKind::OutOfMemory:
        return 7;
    case FailureKind::Internal:
        return 51;
    }
    return 51;
}

const char *Failure::what() const noexcept {
    switch (facts_.cause) {
    case FailureCause::CannotRead:
        return "file access: cannot read";
    case FailureCause::CannotWrite:
        return "file access: cannot write";
    case FailureCause::NotRegularFile:
        return "file access: not a regular file";
    case FailureCause::TooLarge:
        return "file access: file too large";
    case FailureCause::TooManyItems:
        return "index out of range: too many items";
    case FailureCause::NoDecoder:
        return "file access: no code page 932 converter";
    case FailureCause::Unspecified:
        break;
    }
    switch (kind_) {
    case FailureKind::FileNotFound:
        return "file not found";
    case FailureKind::EndOfFile:
        return "input past end of file";
    case FailureKind::InvalidPropertyValue:
        return "invalid property value";
    case FailureKind::OutOfMemory:
        return "out of memory";
    default:
        return "internal error";
    }
}

} // namespace schedule
