#pragma once
// A re-entrant lock whose contended wait is a wait on the platform clock
// (platform/ClockWait.h): under a virtual clock a thread that waits for it
// counts as blocked on the clock, so time may step while the holder sleeps
// or waits with the lock held. With the real clock it is a plain lock.
//
// The holder is kept in an atomic so that the clock's look at the wait
// (on the clock's thread, under the clock's own lock) never blocks.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CKwClockMutex {
public:
    CKwClockMutex() = default;
    CKwClockMutex(const CKwClockMutex&) = delete;
    CKwClockMutex& operator=(const CKwClockMutex&) = delete;

    void lock();
    bool try_lock();
    // Only by the holder; an unlock by another thread changes nothing.
    void unlock();
    bool HeldByMe() const { return m_owner.load() == std::this_thread::get_id(); }
    // The holder; none while it is free.
    std::thread::id Owner() const { return m_owner.load(); }

private:
    std::atomic<std::thread::id> m_owner {};
    int m_nDepth = 0;                 // the holder's
    std::atomic<int> m_nWaiters {0};
    std::mutex m_mutexWait;           // with m_cvFree, for the waiters only
    std::condition_variable m_cvFree;
};
