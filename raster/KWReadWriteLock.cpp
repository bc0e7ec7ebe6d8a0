/*
 * Calls change the counts and the gate under m_mutex, and blocked ones sleep in Wait until MayGo
 * accepts the state. WriteLock waits twice, first for the gate, then for the readers to drain. The
 * unlock that ends a group or a write wakes the sleepers, and each tests its own condition again.
 */
#include "raster/KWReadWriteLock.h"

bool CKWReadWriteLock::MayGo(EWait eWait) const
{
    switch (eWait) {
    case EWait::FirstReader: return m_nReaders > 0 || m_gate == std::thread::id();
    case EWait::Gate: return m_gate == std::thread::id();
    case EWait::Data: return m_nReaders == 0;
    }
    return true;
}

void CKWReadWriteLock::Wait(std::unique_lock<std::mutex>& lock, EWait eWait)
{
    if (MayGo(eWait)) return;
    // The list node lives on this thread's stack, so it must be unlinked before Wait returns.
    CWaiter self{eWait, m_pWaiters};
    m_pWaiters = &self;
    m_cvChanged.wait(lock, [&] { return MayGo(eWait); });
    CWaiter** pp = &m_pWaiters;
    while (*pp != &self) pp = &(*pp)->m_pNext;
    *pp = self.m_pNext;
}

void CKWReadWriteLock::ReadLock()
{
    std::unique_lock lock(m_mutex);
    if (m_nWriteDepth > 0 && m_gate == std::this_thread::get_id()) {
        ++m_nWriterReads;
        return;
    }
    Wait(lock, EWait::FirstReader);
    ++m_nReaders;
}

void CKWReadWriteLock::ReadUnlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_nWriteDepth > 0 && m_gate == std::this_thread::get_id() && m_nWriterReads > 0) {
            --m_nWriterReads;
            return;
        }
        if (m_nReaders == 0 || --m_nReaders > 0) return;
    }
    // One condition variable serves three conditions, so a single wake could land on a thread that
    // still cannot go.
    m_cvChanged.notify_all();
}

void CKWReadWriteLock::WriteLock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    if (m_nWriteDepth > 0 && m_gate == self) {
        ++m_nWriteDepth;
        return;
    }
    Wait(lock, EWait::Gate);
    // Claimed before the second wait releases m_mutex, or another writer could pass the gate
    // meanwhile.
    m_gate = self;
    Wait(lock, EWait::Data);
    m_nWriteDepth = 1;
}

void CKWReadWriteLock::WriteUnlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_nWriteDepth == 0 || --m_nWriteDepth > 0) return;
        m_gate = std::thread::id();
        m_nReaders += m_nWriterReads;
        m_nWriterReads = 0;
    }
    m_cvChanged.notify_all();
}

size_t CKWReadWriteLock::Blocked() const
{
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    for (const CWaiter* p = m_pWaiters; p; p = p->m_pNext)
        if (!MayGo(p->m_eWait)) ++n;
    return n;
}
