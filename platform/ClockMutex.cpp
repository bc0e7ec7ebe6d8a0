#include "platform/ClockMutex.h"

#include "platform/ClockWait.h"

bool CKwClockMutex::try_lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none;
    if (m_owner.load() != self && !m_owner.compare_exchange_strong(none, self)) return false;
    ++m_nDepth;
    return true;
}

void CKwClockMutex::lock()
{
    if (try_lock()) return;
    // Begun without the waiters' lock held: the clock looks at its waits
    // under its own lock.
    // Once the waiter holds it, it runs until the wait's record is gone.
    const std::thread::id self = std::this_thread::get_id();
    auto pWait = kw::CClockWait::Begin(
        INFINITE,
        [this, self] {
            const std::thread::id owner = m_owner.load();
            return owner == std::thread::id() ? kw::CClockWait::kReady
                   : owner == self            ? kw::CClockWait::kUnknown
                                              : kw::CClockWait::kNotReady;
        },
        {}, "a lock");
    std::unique_lock lock(m_mutexWait);
    ++m_nWaiters;
    while (!try_lock()) {
        // Under a virtual clock the waiter also looks again now and then,
        // as every wait on it does.
        if (pWait) m_cvFree.wait_for(lock, kw::kClockWaitSlice);
        else m_cvFree.wait(lock);
    }
    --m_nWaiters;
}

void CKwClockMutex::unlock()
{
    if (m_owner.load() != std::this_thread::get_id() || m_nDepth == 0) return;
    if (--m_nDepth != 0) return;
    m_owner.store(std::thread::id());
    if (m_nWaiters.load() != 0) {
        std::lock_guard lock(m_mutexWait);
        m_cvFree.notify_one();
    }
}
