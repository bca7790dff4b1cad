#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace schedule {

enum class FailureKind {
    FileNotFound,
    FileAccess,
    EndOfFile,
    IndexOutOfRange,
    InvalidPropertyValue,
};

// The program's one failure type. Every failure ends the program after a message box that shows
// number() and what(); the number is stable per kind so that a user can quote it.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string &description);

    FailureKind kind() const { return kind_; }
    int number() const;

private:
    FailureKind kind_;
};

// "Cannot find the file "/path/name"." and its siblings, so that every message names the file.
std::string QuotedPath(const std::filesystem::path &file);

} // namespace schedule
