#pragma once

// Checks that an action fails with the program's failure type, of the given kind, with a message
// that names each of `mentions` (a file's path, say).

#include "schedule/failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename Action>
void ExpectFailure(Action action, schedule::FailureKind kind,
                   const std::vector<std::string> &mentions = {}) {
    try {
        action();
        ADD_FAILURE() << "the action did not fail";
    } catch (const schedule::Failure &failure) {
        EXPECT_EQ(failure.kind(), kind);
        const std::string message = failure.what();
        for (const std::string &mention : mentions)
            EXPECT_NE(message.find(mention), std::string::npos) << message;
    }
}
