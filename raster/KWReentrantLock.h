#pragma once
// A re-entrant lock that any thread may release. The frame buffer's data
// lock is taken by the first of a group of readers and released by the
// last one to leave, which may run on another thread; std::recursive_mutex
// forbids that, so ownership is kept by hand.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CKWReentrantLock {
public:
    CKWReentrantLock() = default;
    CKWReentrantLock(const CKWReentrantLock&) = delete;
    CKWReentrantLock& operator=(const CKWReentrantLock&) = delete;

    // The owning thread enters again without blocking; each Lock is matched
    // by one Unlock.
    void Lock();
    // Releases one hold whoever calls it; the last release frees the lock.
    // A release of a free lock changes nothing.
    void Unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_cvFree;
    std::thread::id m_owner;      // guarded by m_mutex
    uint32_t m_nCount = 0;        // guarded by m_mutex
};
