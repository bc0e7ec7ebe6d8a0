#pragma once
// CSemaphore_: a semaphore of count 1 (not re-entrant, released by any
// thread), the renderer's and its controls' locks. Lock waits on the
// platform clock, so a virtual clock in a test may step while a thread
// waits for it.

#include <atomic>

#include "platform/Event.h"
#include "platform/Wait.h"

class CSemaphore_ {
public:
    CSemaphore_() = default;
    CSemaphore_(const CSemaphore_&) = delete;
    CSemaphore_& operator=(const CSemaphore_&) = delete;

    // TRUE when taken within dwMilliseconds.
    BOOL Lock(DWORD dwMilliseconds = INFINITE)
    {
        ++m_nWaiters;
        const BOOL bTaken = m_free.Wait(dwMilliseconds) == WAIT_OBJECT_0;
        --m_nWaiters;
        return bTaken;
    }
    // A second Unlock while the count is 1 leaves it at 1.
    void Unlock() { m_free.SetEvent(); }

    // Threads in Lock now (diagnostics and tests).
    int GetWaiters() const { return m_nWaiters.load(); }

private:
    std::atomic<int> m_nWaiters {0};
    // An automatic-reset event lets one waiter through at a time: the
    // semaphore's single count.
    CKwEvent m_free {FALSE, TRUE};
};
