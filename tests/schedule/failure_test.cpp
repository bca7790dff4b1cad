/*
 * Checks that each listed failure kind gives a fixed number by building a Failure of that kind and
 * comparing number() with the table.
 */
#include "failure.h"

#include <gtest/gtest.h>

using namespace schedule;

namespace {

TEST(Failure, NumbersAreStablePerKind) {
    const struct {
        FailureKind kind;
        int number;
    } cases[] = {{FailureKind::FileNotFound, 53},
                 {FailureKind::FileAccess, 75},
                 {FailureKind::EndOfFile, 62},
                 {FailureKind::IndexOutOfRange, 9},
                 {FailureKind::InvalidPropertyValue, 380},
                 {FailureKind::OutOfMemory, 7},
                 {FailureKind::Internal, 51}};
    // The details are empty, so only the kind can set the number.
    for (const auto &c : cases)
        EXPECT_EQ(Failure(c.kind, {}).number(), c.number);
}

} // namespace
