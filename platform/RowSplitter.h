#pragma once
// A second thread for whole-frame work: Run hands the lower half of a row
// range to the helper and does the upper half on the caller's thread, so a
// frame's copy or composition is not held to one core. The helper starts
// at the first split and is joined with the object.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

class CKwRowSplitter {
public:
    explicit CKwRowSplitter(std::string strName) : m_strName(std::move(strName)) {}
    CKwRowSplitter(const CKwRowSplitter&) = delete;
    CKwRowSplitter& operator=(const CKwRowSplitter&) = delete;
    ~CKwRowSplitter();

    // fnRows over [nBegin, nEnd) once; split in two from nMinSplit rows.
    void Run(uint32_t nBegin, uint32_t nEnd, uint32_t nMinSplit, const std::function<void(uint32_t, uint32_t)>& fnRows);
    // fnRows over [0, nRows) once; on two threads when bSplit.
    void Run(int nRows, bool bSplit, const std::function<void(int, int)>& fnRows)
    {
        Run(0, nRows > 0 ? uint32_t(nRows) : 0, bSplit ? 2 : std::numeric_limits<uint32_t>::max(),
            [&fnRows](uint32_t nBegin, uint32_t nEnd) { fnRows(int(nBegin), int(nEnd)); });
    }

private:
    void Work();

    const std::string m_strName;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    const std::function<void(uint32_t, uint32_t)>* m_pJob = nullptr;   // guarded by m_mutex
    uint32_t m_nBegin = 0, m_nEnd = 0;
    bool m_bStop = false;
    std::thread m_thread;                                                 // last
};
