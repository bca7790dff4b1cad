/*
 * Maps each failure kind to the number its message box shows, giving every kind about reading,
 * writing or following a file one shared number, 75.
 */
#include "failure.h"

namespace schedule {

int FailureNumber(FailureKind kind) noexcept {
    switch (kind) {
    case FailureKind::FileNotFound:
        return 53;
    case FailureKind::ProgramFolderGone:
        return 76; // path not found
    case FailureKind::TooManyItems:
        return 9;
    case FailureKind::OutOfMemory:
        return 7;
    case FailureKind::Unexpected:
        return 51;
    case FailureKind::CannotRead:
    case FailureKind::NotRegularFile:
    case FailureKind::TooLarge:
    case FailureKind::NotText:
    case FailureKind::NoConverter:
    case FailureKind::CannotWrite:
    case FailureKind::AnotherUsersFile:
    case FailureKind::AnotherUsersLink:
    case FailureKind::BrokenLink:
        return 75; // file access
    }
    // Reached only by a value outside the listed kinds, which gets Unexpected's number.
    return 51;
}

} // namespace schedule
