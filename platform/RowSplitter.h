#pragma once
// A second thread for whole-frame work: Run offers the rows to the helper
// in pieces and works through them on the caller's thread too, each piece
// taken by whichever thread comes to it first, so a frame's copy or
// composition is not held to one core. A helper that has not woken by the
// time the caller has taken every piece is not waited for: on a busy
// machine the caller would otherwise sit idle while the helper's half
// waited for a core. The helper starts at the first split and is joined
// with the object.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

// Pieces a split range is cut into: enough that a late helper's share is
// small when the caller has to wait for it, few enough that taking one
// costs nothing beside its rows.
constexpr uint32_t kKwRowPieces = 16;

// [nBegin, nEnd) cut into nPieces; fnRows over each piece not yet taken
// through next, so that threads sharing next do each piece once, whichever
// comes to it first.
void KwTakeRowPieces(std::atomic<uint32_t>& next, uint32_t nBegin, uint32_t nEnd, uint32_t nPieces,
                     const std::function<void(uint32_t, uint32_t)>& fnRows);

class CKwRowSplitter {
public:
    explicit CKwRowSplitter(std::string strName) : m_strName(std::move(strName)) {}
    CKwRowSplitter(const CKwRowSplitter&) = delete;
    CKwRowSplitter& operator=(const CKwRowSplitter&) = delete;
    ~CKwRowSplitter();

    // fnRows over pieces covering [nBegin, nEnd) once; shared with the
    // helper from nMinSplit rows, in pieces of at least half that.
    void Run(uint32_t nBegin, uint32_t nEnd, uint32_t nMinSplit, const std::function<void(uint32_t, uint32_t)>& fnRows);
    // fnRows over [0, nRows) once; on two threads when bSplit.
    void Run(int nRows, bool bSplit, const std::function<void(int, int)>& fnRows)
    {
        Run(0, nRows > 0 ? uint32_t(nRows) : 0, bSplit ? 2 : std::numeric_limits<uint32_t>::max(),
            [&fnRows](uint32_t nBegin, uint32_t nEnd) { fnRows(int(nBegin), int(nEnd)); });
    }

private:
    struct CJob {
        const std::function<void(uint32_t, uint32_t)>* pRows;
        uint32_t nBegin, nEnd, nPieces;
        std::atomic<uint32_t> nNext {0};   // the next piece to take
    };
    static void TakePieces(CJob& job);
    void Work();

    const std::string m_strName;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    CJob* m_pJob = nullptr;    // guarded by m_mutex: offered to the helper, or being worked on by it
    bool m_bTaken = false;     // guarded by m_mutex: the helper has begun on m_pJob
    bool m_bStop = false;      // guarded by m_mutex
    std::thread m_thread;      // last
};
