/*
 * Keeps an owner and a hold count under one mutex; sleepers wait for count 0.
 */
#include "raster/KWReentrantLock.h"

void CKWReentrantLock::Lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    if (m_nCount > 0 && m_owner == self) {
        ++m_nCount;
        return;
    }
    m_cvFree.wait(lock, [this] { return m_nCount == 0; });
    m_owner = self;
    m_nCount = 1;
}

void CKWReentrantLock::Unlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_nCount == 0) return;
        if (--m_nCount > 0) return;
        m_owner = std::thread::id();
    }
    // One wake is enough: all sleepers share one condition and one can win.
    m_cvFree.notify_one();
}
