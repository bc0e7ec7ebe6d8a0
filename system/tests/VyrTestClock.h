#pragma once
// A clock that tests set by hand: local time stays where it is put, and
// sleeping only counts.

#include "platform/Clock.h"

class CVyrTestClock final : public IKwClock {
public:
    CVyrTestClock() { KwSetClock(this); }
    ~CVyrTestClock() override { KwSetClock(nullptr); }

    void Set(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms)
    {
        m_time = SYSTEMTIME{y, mo, 0, d, h, mi, s, ms};
    }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = m_time; }
    DWORD GetTickCount() override { return m_dwSlept; }
    int64_t QueryPerformanceCounter() override { return m_dwSlept; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dwMilliseconds) override
    {
        ++m_nSleeps;
        m_dwSlept += dwMilliseconds;
    }

    SYSTEMTIME m_time{2024, 1, 3, 31, 12, 34, 56, 789};
    int m_nSleeps = 0;
    DWORD m_dwSlept = 0;
};
