#pragma once

// Checks that an action fails with the program's failure type, of the given kind and cause, and
// gives the failure for further checks of its facts.

#include "failure.h"

#include <gtest/gtest.h>

#include <optional>

template <typename Action>
std::optional<schedule::Failure>
ExpectFailure(Action action, schedule::FailureKind kind,
              schedule::FailureCause cause = schedule::FailureCause::Unspecified) {
    try {
        action();
        ADD_FAILURE() << "the action did not fail";
    } catch (const schedule::Failure &failure) {
        EXPECT_EQ(failure.kind(), kind) << failure.what();
        EXPECT_EQ(failure.cause(), cause) << failure.what();
        return failure;
    }
    return std::nullopt;
}
