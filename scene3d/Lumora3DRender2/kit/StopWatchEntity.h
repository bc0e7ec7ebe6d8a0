#pragma once
// CStopWatchEntity: one timed phase of a render loop. StartMeasure and
// StopMeasure bracket the phase; each duration (microseconds, from the
// platform performance counter) updates the last, minimum, maximum, total,
// average and window average and is counted in one of nine classes.
// StartMeasure, StopMeasure and Reset take the watch's lock, so a reset
// from another thread never tears a measurement; the getters read without
// it. A watch that is not enabled costs one test per call.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "scene3d/Lumora3DRender2/StopWatch.h"

class CStopWatchEntity : public CStopWatch {
public:
    // The render library 2 makes its watches disabled; the older render
    // library passes the flag.
    explicit CStopWatchEntity(int nEnabled = 0);
    ~CStopWatchEntity() override;

    void Enable() override;
    void Disable() override;
    void Reset() override;
    void SetWindowSize(int nSize) override;
    int64_t GetLast() override;
    int64_t GetMin() override;
    int64_t GetMax() override;
    int64_t GetAverage() override;
    int64_t GetWindowAverage() override;
    int64_t GetTotal() override;
    int64_t GetCount3ms() override;
    int64_t GetCountTo6ms() override;
    int64_t GetCount6ms() override;
    int64_t GetCount12ms() override;
    int64_t GetCount17ms() override;
    int64_t GetCount23ms() override;
    int64_t GetCount28ms() override;
    int64_t GetCount34ms() override;
    int64_t GetCount68ms() override;
    int64_t GetCountOver34ms() override;
    int64_t GetCountOver() override;
    void SetTitle(const char16_t* pszTitle) override;
    void SetUserValue(int64_t nValue) override;
    const char16_t* GetReport() override;
    int FormatReport(char16_t* pszBuffer, int nSize) override;

    void StartMeasure();
    void StopMeasure();

    // The upper bounds of the first eight classes, inclusive.
    static constexpr int64_t kClassBounds[8] = {3000, 6000, 12000, 17000, 23000, 28000, 34000, 68000};

private:
    void ResetLocked();

    int64_t m_nFrequency;
    int64_t m_nStart = 0;               // 0: no measurement runs
    int64_t m_nMax = 0;
    int64_t m_nMin = INT64_MAX;
    int64_t m_nTotal = 0;
    int64_t m_nCounts[9] = {};
    int64_t m_nLast = 0;
    int64_t m_nAverage = 0;
    int m_nCount = 0;
    std::atomic<bool> m_bEnabled {false};
    std::mutex m_csLock;
    CString m_strTitle;
    CString m_strReport;
    int64_t m_nUserValue = 0;
    int m_nWindowSize = 64;
    int64_t m_nWindowSum = 0;
    int m_nWindowCount = 0;
    int64_t m_nWindowAverage = 0;
};
