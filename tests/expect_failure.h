#pragma once

// Checks that an action fails with the program's failure type, of the given kind, and gives the
// failure for further checks of its facts.

#include "failure.h"

#include <gtest/gtest.h>

#include <optional>

template <typename Action>
std::optional<schedule::Failure> ExpectFailure(Action action, schedule::FailureKind kind) {
    try {
        action();
        ADD_FAILURE() << "the action did not fail";
    } catch (const schedule::Failure &failure) {
        EXPECT_EQ(failure.kind, kind) << "failure number " << schedule::FailureNumber(failure.kind)
                                      << ", system error " << failure.systemError;
        return failure;
    }
    return std::nullopt;
}
