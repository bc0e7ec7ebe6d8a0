#pragma once
// What the soak benchmarks share: the two cores they run on and the
// percentiles they print.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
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

// The resident size sampled four times a second while the soak runs. A
// playout holds a few frames in flight whose number swings with the
// cycles' phase (a 4K frame is 32 MiB), so one reading at a moment says
// little; the lowest reading of a stretch is where nothing extra is in
// flight, and a leak raises it.
class CKwResidentWatch {
public:
    // Sleeps nSeconds from now, sampling fnRead (bytes).
    template <class FnRead>
    void Run(int nSeconds, FnRead fnRead)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::seconds(nSeconds);
        for (Clock::time_point t = start; t < end; t = Clock::now()) {
            std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(250), end - t));
            m_samples.push_back({std::chrono::duration<double>(Clock::now() - start).count(), fnRead()});
        }
    }
    // The last reading at or before dSecond, and the last of the run.
    uint64_t At(double dSecond) const
    {
        uint64_t n = m_samples.empty() ? 0 : m_samples.front().nBytes;
        for (const CSample& s : m_samples)
            if (s.dSecond <= dSecond) n = s.nBytes;
        return n;
    }
    uint64_t Last() const { return m_samples.empty() ? 0 : m_samples.back().nBytes; }
    // The lowest reading of the ten seconds up to dSecond.
    uint64_t LowBefore(double dSecond) const
    {
        uint64_t n = UINT64_MAX;
        for (const CSample& s : m_samples)
            if (s.dSecond > dSecond - 10 && s.dSecond <= dSecond) n = std::min(n, s.nBytes);
        return n == UINT64_MAX ? At(dSecond) : n;
    }
    double Seconds() const { return m_samples.empty() ? 0 : m_samples.back().dSecond; }

private:
    struct CSample {
        double dSecond;
        uint64_t nBytes;
    };
    std::vector<CSample> m_samples;
};
