/*
 * Keeps an atomic reference count per object and one process-wide count of live objects.
 */
#include "outside/vboard/MvUnknown.h"

namespace {
std::atomic<int64_t> s_nLive {0};
} // namespace

CMvUnknown::CMvUnknown(const char* pszName) : m_strName(pszName ? pszName : "")
{
    ++s_nLive;
}

CMvUnknown::~CMvUnknown()
{
    --s_nLive;
}

uint32_t CMvUnknown::AddRef()
{
    return ++m_nRef;
}

bool CMvUnknown::TryAddRef()
{
    uint32_t n = m_nRef.load();
    // A failed exchange reloads n, so a count fallen to zero meanwhile ends the loop unraised.
    while (n != 0)
        if (m_nRef.compare_exchange_weak(n, n + 1)) return true;
    return false;
}

uint32_t CMvUnknown::Release()
{
    const uint32_t n = --m_nRef;
    // Tests the local n, so one decrement to zero triggers one call.
    if (n == 0) OnFinalRelease();
    return n;
}

int64_t CMvUnknown::LiveObjects()
{
    return s_nLive.load();
}
