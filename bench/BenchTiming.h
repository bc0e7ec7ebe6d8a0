#pragma once
// The best of several timed runs of a reference operation (memcpy, pixman),
// printed beside a kernel as its ratio: the best run is the one least
// disturbed by other work on the machine.

#include <algorithm>
#include <chrono>

template <class F>
double BestMs(F&& run, int nRuns = 5)
{
    double best = 1e30;
    for (int i = 0; i < nRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}
