#include "schedule/failure.h"

namespace schedule {

Failure::Failure(FailureKind kind, const std::string &description)
    : std::runtime_error(description), kind_(kind) {}

int Failure::number() const {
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
    }
    return 0;
}

std::string QuotedPath(const std::filesystem::path &file) { return "\"" + file.string() + "\""; }

} // namespace schedule
