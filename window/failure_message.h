#pragma once

// The message box text for a failure, in the user's language: what went wrong, the file's full
// path, and what to do about it.

#include "failure.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>

class FailureMessage {
    Q_DECLARE_TR_FUNCTIONS(FailureMessage)

public:
    // "Error 53" and the message below it.
    [[nodiscard]] static QString Text(const schedule::Failure &failure);

    // A path as the user reads it; bytes that are not UTF-8 show as U+FFFD.
    [[nodiscard]] static QString ShownPath(const std::filesystem::path &path);

private:
    static QString Explanation(const schedule::Failure &failure);
    static bool IsOfSchedule(const schedule::Failure &failure);
    static QString AnotherUsersLink(const schedule::Failure &failure);
    static QString BrokenLink(const schedule::Failure &failure);
    static QString NotSaved();
    static QString NotText(const schedule::Failure &failure);
    static QString SystemError(int error);
    static QString Reason(const schedule::Failure &failure);
    static QString LongPathHint();
    static QString DiskErrorHint();
    static QString ReadHint(int error);
    static QString WriteHint(int error);
};
