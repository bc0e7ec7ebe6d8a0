#pragma once
// What the soak benchmarks share: the two cores they run on and the
// percentiles they print.

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Pins the process to the first two cores it may use; false when it
// cannot.
inline bool KwPinToTwoCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    int nTaken = 0;
    for (int c = 0; c < CPU_SETSIZE && nTaken < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &two);
            ++nTaken;
        }
    return sched_setaffinity(0, sizeof two, &two) == 0;
}

// The value at fraction q of the sorted values, nearest rank; 0 for none.
inline double KwPercentile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size() - 1) + 0.5))];
}
