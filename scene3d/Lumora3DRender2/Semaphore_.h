#pragma once
// CSemaphore_: a semaphore of count 1 (not re-entrant, released by any
// thread), the renderer's and its controls' locks. Lock waits on the
// platform clock, so a virtual clock in a test may step while a thread
// waits for it.
//
// A release with threads waiting hands the count to the one that has
// waited longest, as a Windows semaphore hands it to a waiter: the render
// loop, which takes its locks again right after a frame, would otherwise
// keep them from a caller waiting between frames for frame after frame.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/ClockWait.h"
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
        std::unique_lock lock(m_cs);
        BOOL bTaken = FALSE;
        if (m_bFree && m_queue.empty()) {
            m_bFree = false;
            bTaken = TRUE;
        } else if (dwMilliseconds != 0) {
            const uint64_t nTicket = m_nNextTicket++;
            m_queue.push_back(nTicket);
            KwWaitFor(m_cv, lock, dwMilliseconds, [&] { return m_nGranted == nTicket; });
            if (m_nGranted == nTicket) {
                m_nGranted = kNone;
                bTaken = TRUE;
            } else {
                for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
                    if (*it == nTicket) {
                        m_queue.erase(it);
                        break;
                    }
            }
        }
        lock.unlock();
        --m_nWaiters;
        return bTaken;
    }
    // A second Unlock while the count is 1 leaves it at 1.
    void Unlock()
    {
        {
            std::lock_guard lock(m_cs);
            if (m_bFree || m_nGranted != kNone) return;
            if (m_queue.empty()) {
                m_bFree = true;
                return;
            }
            m_nGranted = m_queue.front();
            m_queue.pop_front();
        }
        m_cv.notify_all();
    }

    // Threads in Lock now (diagnostics and tests).
    int GetWaiters() const { return m_nWaiters.load(); }

private:
    static constexpr uint64_t kNone = ~uint64_t(0);

    std::atomic<int> m_nWaiters {0};
    std::mutex m_cs;
    std::condition_variable m_cv;
    bool m_bFree = true;                // guarded by m_cs, as the rest
    std::deque<uint64_t> m_queue;       // waiting tickets, longest first
    uint64_t m_nNextTicket = 0;
    uint64_t m_nGranted = kNone;        // handed over, not yet taken up
};
