/*
 * Divides a row range between the calling thread and one helper thread. Run publishes a job that
 * lives on its own stack, works on it, then either withdraws it or waits until Work clears m_pJob,
 * so the helper never holds a dead job. There is one job slot, so calls to Run must not overlap.
 */
#include "platform/RowSplitter.h"

#include <algorithm>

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

void KwTakeRowPieces(std::atomic<uint32_t>& next, uint32_t nBegin, uint32_t nEnd, uint32_t nPieces,
                     const std::function<void(uint32_t, uint32_t)>& fnRows)
{
    // 64 bits keep nRows * k from overflowing. Neighbours share a bound: 10 rows in 4 pieces give
    // 0-2, 2-5, 5-7, 7-10.
    const uint64_t nRows = nEnd - nBegin;
    for (uint32_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < nPieces;)
        fnRows(uint32_t(nBegin + nRows * k / nPieces), uint32_t(nBegin + nRows * (k + 1) / nPieces));
}

void CKwRowSplitter::TakePieces(CJob& job) { KwTakeRowPieces(job.nNext, job.nBegin, job.nEnd, job.nPieces, *job.pRows); }

void CKwRowSplitter::Run(uint32_t nBegin, uint32_t nEnd, uint32_t nMinSplit,
                         const std::function<void(uint32_t, uint32_t)>& fnRows)
{
    if (nEnd <= nBegin) return;
    if (nEnd - nBegin < nMinSplit) {
        fnRows(nBegin, nEnd);
        return;
    }
    if (!m_thread.joinable()) m_thread = KwStartThread(m_strName.c_str(), THREAD_PRIORITY_HIGHEST, [this] { Work(); });
    // With nMinSplit 100, 250 rows make 250 / 50 = 5 pieces.
    const uint32_t nLeast = std::max<uint32_t>(1, nMinSplit / 2);
    CJob job {&fnRows, nBegin, nEnd, std::clamp<uint32_t>((nEnd - nBegin) / nLeast, 2, kKwRowPieces)};
    {
        std::lock_guard lock(m_mutex);
        m_pJob = &job;
        m_bTaken = false;
    }
    m_cvWork.notify_one();
    TakePieces(job);
    std::unique_lock lock(m_mutex);
    // Not begun: withdrawn, every piece is done.
    if (!m_bTaken) {
        m_pJob = nullptr;
        return;
    }
    // Every piece is taken by now, but the helper may still be inside its last one.
    m_cvDone.wait(lock, [this] { return m_pJob == nullptr; });
}

void CKwRowSplitter::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStop || (m_pJob && !m_bTaken); });
        if (m_pJob && !m_bTaken) {
            CJob* pJob = m_pJob;
            m_bTaken = true;
            lock.unlock();
            TakePieces(*pJob);
            lock.lock();
            // After this the job must not be touched: Run may return once the lock is free.
            m_pJob = nullptr;
            m_cvDone.notify_all();
        } else if (m_bStop) {
            return;
        }
    }
}
