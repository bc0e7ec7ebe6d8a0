/*
 * Keeps a table of named points and the failures waiting at each, which VbFaultAt consults and
 * uses up. A mutex guards the tables, while two atomics let calls return early when there is
 * nothing to do.
 */
#include "outside/vboard/VbFaults.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

struct CFault {
    int nSkip = 0;
    int nCount = 0;
    HRESULT hr = S_OK;
};

std::mutex s_mutex;
// The transparent comparison lets find take a plain char pointer without building a string.
std::map<std::string, CFault, std::less<>> s_faults;
std::map<std::string, int, std::less<>> s_counts;
// Lets the common path skip the lock while nothing is injected or counted.
std::atomic<int> s_nArmed {0};
std::atomic<bool> s_bCounting {false};

} // namespace

void VbInjectFault(const char* pszPoint, int nCount, HRESULT hr, int nSkip)
{
    std::lock_guard lock(s_mutex);
    if (nCount <= 0) s_faults.erase(pszPoint);
    else s_faults[pszPoint] = CFault {nSkip > 0 ? nSkip : 0, nCount, hr};
    s_nArmed = static_cast<int>(s_faults.size());
}

void VbClearFaults()
{
    std::lock_guard lock(s_mutex);
    s_faults.clear();
    s_nArmed = 0;
    s_counts.clear();
    s_bCounting = false;
}

HRESULT VbFaultAt(const char* pszPoint)
{
    if (s_nArmed.load(std::memory_order_relaxed) == 0 && !s_bCounting.load(std::memory_order_relaxed)) return S_OK;
    std::lock_guard lock(s_mutex);
    if (s_bCounting) {
        auto itCount = s_counts.find(pszPoint);
        if (itCount == s_counts.end()) s_counts.emplace(pszPoint, 1);
        else ++itCount->second;
    }
    auto it = s_faults.find(pszPoint);
    if (it == s_faults.end()) return S_OK;
    if (it->second.nSkip > 0) {
        --it->second.nSkip;
        return S_OK;
    }
    // Copied out first, as the erase below destroys the entry.
    const HRESULT hr = it->second.hr;
    if (--it->second.nCount <= 0) s_faults.erase(it);
    s_nArmed = static_cast<int>(s_faults.size());
    return hr;
}

int VbFaultRemaining(const char* pszPoint)
{
    std::lock_guard lock(s_mutex);
    auto it = s_faults.find(pszPoint);
    return it == s_faults.end() ? 0 : it->second.nCount;
}

void VbResetCallCounts()
{
    std::lock_guard lock(s_mutex);
    s_counts.clear();
    // Counting stays on until VbClearFaults.
    s_bCounting = true;
}

int VbCallCount(const char* pszPoint)
{
    std::lock_guard lock(s_mutex);
    auto it = s_counts.find(pszPoint);
    return it == s_counts.end() ? 0 : it->second;
}
