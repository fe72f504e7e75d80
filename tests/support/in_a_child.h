#pragma once
// Steps that leave state behind for good (a quit request: a second one ends the process) run
// in a child process of the test, which ends with 0 when every check in them held, so that
// the tests after them in the same process start clean.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#define KARN_EXPECT_IN_A_CHILD(steps)                      \
  EXPECT_EXIT(                                             \
      {                                                    \
        steps;                                             \
        std::fflush(stdout);                               \
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0); \
      },                                                   \
      ::testing::ExitedWithCode(0), "")
