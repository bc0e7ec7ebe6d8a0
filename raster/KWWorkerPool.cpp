#include "raster/KWWorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "platform/RowSplitter.h"
#include "platform/ThreadPriority.h"

namespace {

std::atomic<bool> s_bSplit{true};
// Set on the caller while it runs its part and on the worker throughout: a
// split inside a split runs where it is.
thread_local bool t_bInJob = false;

class CWorker {
public:
    ~CWorker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_cvWake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    // Runs fn on the caller and, once it wakes, on the worker too, and
    // returns once both are done; a worker that has not woken by the time
    // the caller's fn returns is not waited for, and its fn never runs. fn
    // shares its work out as it goes (each part taken by the first thread to
    // come to it), so the caller's run leaves nothing undone. False (nothing
    // run) when another caller has the worker.
    bool Run(const std::function<void()>& fn)
    {
        std::unique_lock busy(m_busy, std::try_to_lock);
        if (!busy) return false;
        {
            std::lock_guard lock(m_mutex);
            // Once stopped (the library unloading) everything runs on the
            // caller.
            if (m_bStop) return false;
            if (!m_thread.joinable()) {
                try {
                    m_thread = std::thread([this] { Loop(); });
                    // A new thread starts with its creator's scheduling.
                    m_scheduling = KwThisThreadScheduling();
                } catch (const std::system_error&) {
                    return false;
                }
            }
            // The worker does its half at the caller's scheduling, set
            // before it wakes: a real-time caller (the renderer's tick)
            // would otherwise wait for its half behind every normal thread.
            const CKwScheduling scheduling = KwThisThreadScheduling();
            if (scheduling != m_scheduling && KwApplyScheduling(m_thread, scheduling)) m_scheduling = scheduling;
            m_pJob = &fn;
            m_bDone = false;
        }
        m_cvWake.notify_all();
        t_bInJob = true;
        fn();
        t_bInJob = false;
        std::unique_lock lock(m_mutex);
        // Still offered: the worker has not begun, and is not waited for.
        if (m_pJob) {
            m_pJob = nullptr;
            m_bDone = true;
            return true;
        }
        m_cvDone.wait(lock, [this] { return m_bDone; });
        return true;
    }

private:
    void Loop()
    {
        pthread_setname_np(pthread_self(), "kw-frame-rows");
        t_bInJob = true;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cvWake.wait(lock, [this] { return m_bStop || m_pJob; });
            if (m_bStop) return;
            const std::function<void()>* pJob = m_pJob;
            m_pJob = nullptr;
            lock.unlock();
            // The kernels do not throw; a stray exception must not leave the
            // caller waiting.
            try {
                (*pJob)();
            } catch (...) {
            }
            lock.lock();
            m_bDone = true;
            m_cvDone.notify_all();
        }
    }

    std::mutex m_busy;               // held by the caller that has the worker
    std::mutex m_mutex;
    std::condition_variable m_cvWake, m_cvDone;
    const std::function<void()>* m_pJob = nullptr;  // guarded by m_mutex
    bool m_bDone = true;             // guarded by m_mutex
    bool m_bStop = false;            // guarded by m_mutex
    CKwScheduling m_scheduling;      // the worker's; guarded by m_busy
    std::thread m_thread;            // last: what it uses exists before it runs
};

CWorker s_worker;

}  // namespace

void KwSetFrameThreads(bool bOn) { s_bSplit.store(bOn); }

bool KwGetFrameThreads() { return s_bSplit.load(); }

void KwForRows(int nRows, size_t nPixels, const std::function<void(int, int)>& fnRows)
{
    if (nRows <= 0) return;
    // In pieces, each taken by the first thread to come to it: a worker that
    // wakes late (a busy machine) takes a small share, not a half the caller
    // would wait for.
    const uint32_t nPieces = std::min(kKwRowPieces, uint32_t(nRows));
    if (nPixels < kKwSplitPixels || nPieces < 2 || !s_bSplit.load() || t_bInJob) {
        fnRows(0, nRows);
        return;
    }
    std::atomic<uint32_t> nNext {0};
    const std::function<void(uint32_t, uint32_t)> rows = [&](uint32_t nBegin, uint32_t nEnd) {
        fnRows(int(nBegin), int(nEnd));
    };
    const std::function<void()> take = [&] { KwTakeRowPieces(nNext, 0, uint32_t(nRows), nPieces, rows); };
    if (!s_worker.Run(take)) fnRows(0, nRows);
}
