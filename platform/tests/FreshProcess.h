#pragma once
// A scenario run in a fresh run of the test program, for what a process
// keeps once (registrations, instance counters): gtest's threadsafe
// death-test style starts the program again with only the current test.
// A failed CHILD_CHECK prints there and fails the run's exit code.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

inline bool g_bChildFailed = false;

#define CHILD_CHECK(cond)                                                                    \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "line %d: check failed: %s\n", __LINE__, #cond);            \
            g_bChildFailed = true;                                                           \
        }                                                                                    \
    } while (0)

inline void InFreshProcess(const std::function<void()>& fnScenario)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fnScenario();
            std::fflush(stderr);
            std::_Exit(g_bChildFailed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
