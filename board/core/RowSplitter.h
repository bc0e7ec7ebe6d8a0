#pragma once
// A second thread for the frame output's large copies: Run hands the
// lower part of a row range to the helper and does the upper part on the
// caller's thread, so that a plane upload is not held to one core's
// memory bandwidth. The helper starts at the first split and is joined
// with the object.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CRowSplitter {
public:
    explicit CRowSplitter(const char* pszName) : m_pszName(pszName) {}
    CRowSplitter(const CRowSplitter&) = delete;
    CRowSplitter& operator=(const CRowSplitter&) = delete;
    ~CRowSplitter();

    // fnRows over [nBegin, nEnd) once; split in two from nMinSplit rows.
    void Run(uint32_t nBegin, uint32_t nEnd, uint32_t nMinSplit, const std::function<void(uint32_t, uint32_t)>& fnRows);

private:
    void Work();

    const char* const m_pszName;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    const std::function<void(uint32_t, uint32_t)>* m_pJob = nullptr;   // guarded by m_mutex
    uint32_t m_nBegin = 0, m_nEnd = 0;
    bool m_bStop = false;
    std::thread m_thread;                                                 // last
};
