#pragma once
// A critical section: re-entrant for its owning thread, taken with Lock and
// Unlock or held by std::lock_guard. A contended Lock waits on the platform
// clock, so that a virtual clock may step while the holder waits on it.

#include "platform/ClockMutex.h"

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    bool HeldByMe() const { return m_mutex.HeldByMe(); }
    // The std::lock_guard / std::unique_lock shape.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    CKwClockMutex m_mutex;
};
