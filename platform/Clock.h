#pragma once
// Time as the system reads it: local time with milliseconds, the tick
// count, a high-resolution counter and sleeping. Everything goes through
// one replaceable clock so that tests can fix the date and time.

#include <cstdint>

#include "platform/WinTypes.h"

class IKwClock {
public:
    virtual ~IKwClock() = default;
    virtual void GetLocalTime(SYSTEMTIME* pTime) = 0;
    // UTC. A clock that only fixes the local time answers the UTC of
    // GetTime64 with the milliseconds of its local time.
    virtual void GetSystemTime(SYSTEMTIME* pTime);
    virtual DWORD GetTickCount() = 0;            // milliseconds, wraps at 2^32
    // Milliseconds that do not wrap; a clock that keeps only the 32-bit
    // count answers that.
    virtual uint64_t GetTickCount64() { return GetTickCount(); }
    virtual int64_t QueryPerformanceCounter() = 0;
    virtual int64_t QueryPerformanceFrequency() = 0;
    virtual void Sleep(DWORD dwMilliseconds) = 0;
    // Seconds since 1970-01-01 UTC. A clock that only fixes the local time
    // gets the moment of that local time, so both reads agree.
    virtual int64_t GetTime64();
};

// The clock in use (the real one unless a test installed another).
IKwClock& KwClock();
// Installs pClock for the whole process; nullptr restores the real clock.
// The caller keeps ownership and uninstalls it before destroying it.
void KwSetClock(IKwClock* pClock);

// A UTC SYSTEMTIME as seconds since 1970 (milliseconds ignored), and such
// seconds back as a UTC SYSTEMTIME with the milliseconds given.
int64_t KwSystemTimeToTime64(const SYSTEMTIME& utc);
void KwTime64ToSystemTime(int64_t nTime, WORD wMilliseconds, SYSTEMTIME* pUtc);

// The Windows-shaped entry points callers use.
inline void GetLocalTime(SYSTEMTIME* pTime) { KwClock().GetLocalTime(pTime); }
inline void GetSystemTime(SYSTEMTIME* pTime) { KwClock().GetSystemTime(pTime); }
inline DWORD GetTickCount() { return KwClock().GetTickCount(); }
inline uint64_t GetTickCount64() { return KwClock().GetTickCount64(); }
inline void Sleep(DWORD dwMilliseconds) { KwClock().Sleep(dwMilliseconds); }
inline int64_t _time64(int64_t* pTime)
{
    const int64_t t = KwClock().GetTime64();
    if (pTime != nullptr) *pTime = t;
    return t;
}
