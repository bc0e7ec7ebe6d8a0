#include "platform/RowSplitter.h"

#include "platform/ThreadPriority.h"

CKwRowSplitter::~CKwRowSplitter()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cvWork.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CKwRowSplitter::Run(uint32_t nBegin, uint32_t nEnd, uint32_t nMinSplit,
                         const std::function<void(uint32_t, uint32_t)>& fnRows)
{
    if (nEnd <= nBegin) return;
    if (nEnd - nBegin < nMinSplit) {
        fnRows(nBegin, nEnd);
        return;
    }
    if (!m_thread.joinable()) m_thread = KwStartThread(m_strName.c_str(), THREAD_PRIORITY_HIGHEST, [this] { Work(); });
    const uint32_t nMiddle = nBegin + (nEnd - nBegin) / 2;
    {
        std::lock_guard lock(m_mutex);
        m_pJob = &fnRows;
        m_nBegin = nMiddle;
        m_nEnd = nEnd;
    }
    m_cvWork.notify_one();
    fnRows(nBegin, nMiddle);
    std::unique_lock lock(m_mutex);
    m_cvDone.wait(lock, [this] { return m_pJob == nullptr; });
}

void CKwRowSplitter::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStop || m_pJob; });
        if (m_pJob) {
            const auto* pJob = m_pJob;
            const uint32_t nBegin = m_nBegin, nEnd = m_nEnd;
            lock.unlock();
            (*pJob)(nBegin, nEnd);
            lock.lock();
            m_pJob = nullptr;
            m_cvDone.notify_all();
        } else if (m_bStop) {
            return;
        }
    }
}
