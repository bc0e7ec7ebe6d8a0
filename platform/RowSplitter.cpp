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

namespace {
// Pieces a split range is cut into: enough that a late helper's share is
// small when the caller has to wait for it, few enough that taking one
// costs nothing beside its rows.
constexpr uint32_t kPieces = 16;
} // namespace

void CKwRowSplitter::TakePieces(CJob& job)
{
    const uint64_t nRows = job.nEnd - job.nBegin;
    for (uint32_t k; (k = job.nNext.fetch_add(1, std::memory_order_relaxed)) < job.nPieces;) {
        const auto nFrom = uint32_t(job.nBegin + nRows * k / job.nPieces);
        const auto nTo = uint32_t(job.nBegin + nRows * (k + 1) / job.nPieces);
        (*job.pRows)(nFrom, nTo);
    }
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
    const uint32_t nLeast = std::max<uint32_t>(1, nMinSplit / 2);
    CJob job {&fnRows, nBegin, nEnd, std::clamp<uint32_t>((nEnd - nBegin) / nLeast, 2, kPieces)};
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
            m_pJob = nullptr;
            m_cvDone.notify_all();
        } else if (m_bStop) {
            return;
        }
    }
}
