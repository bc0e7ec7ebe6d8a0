/*
 * Reads the system's real-time and monotonic clocks and hands the results out as Windows-style
 * times, tick counts and counters. Callers reach a clock through KwClock, which yields the
 * installed pointer or, while that is null, the static real clock. Two helpers translate between
 * tm and SYSTEMTIME for the clocks and the free conversion functions. The base class works out UTC
 * and epoch seconds from GetLocalTime alone, so a replacement clock may leave both unoverridden.
 */
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

void FillSystemTime(SYSTEMTIME* pTime, const tm& t, WORD wMilliseconds)
{
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    pTime->wYear = static_cast<WORD>(t.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(t.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    pTime->wDay = static_cast<WORD>(t.tm_mday);
    pTime->wHour = static_cast<WORD>(t.tm_hour);
    pTime->wMinute = static_cast<WORD>(t.tm_min);
    // A leap second shows as 59, as Windows never reports 60.
    pTime->wSecond = static_cast<WORD>(t.tm_sec > 59 ? 59 : t.tm_sec);
    pTime->wMilliseconds = wMilliseconds;
}

tm TmOf(const SYSTEMTIME& st)
{
    tm t{};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    return t;
}

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class CRealClock final : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override
    {
        if (pTime == nullptr) return;
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        localtime_r(&ts.tv_sec, &local);
        FillSystemTime(pTime, local, static_cast<WORD>(ts.tv_nsec / 1000000));
    }

    void GetSystemTime(SYSTEMTIME* pTime) override
    {
        if (pTime == nullptr) return;
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        tm utc{};
        gmtime_r(&ts.tv_sec, &utc);
        FillSystemTime(pTime, utc, static_cast<WORD>(ts.tv_nsec / 1000000));
    }

    DWORD GetTickCount() override
    {
        // The narrowing keeps the low 32 bits: 4294967297 ms reads as 1.
        return static_cast<DWORD>(static_cast<uint64_t>(MonotonicNs() / 1000000));
    }

    uint64_t GetTickCount64() override { return static_cast<uint64_t>(MonotonicNs() / 1000000); }

    int64_t QueryPerformanceCounter() override { return MonotonicNs(); }
    // Must match the nanosecond unit of QueryPerformanceCounter, as callers divide by it.
    int64_t QueryPerformanceFrequency() override { return 1000000000; }

    int64_t GetTime64() override
    {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<int64_t>(ts.tv_sec);
    }

    void Sleep(DWORD dwMilliseconds) override
    {
        timespec ts{static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000};
        // An interrupted nanosleep leaves the remaining time in ts, so the retry sleeps only the
        // rest.
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
};

CRealClock s_realClock;
std::atomic<IKwClock*> s_pClock{nullptr};

} // namespace

void IKwClock::GetSystemTime(SYSTEMTIME* pTime)
{
    if (pTime == nullptr) return;
    SYSTEMTIME local{};
    GetLocalTime(&local);
    KwTime64ToSystemTime(GetTime64(), local.wMilliseconds, pTime);
}

int64_t IKwClock::GetTime64()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    tm local = TmOf(st);
    // -1 lets mktime decide from the time zone's rules whether daylight saving applies; 0 would
    // claim standard time and shift summer times.
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local));
}

int64_t KwSystemTimeToTime64(const SYSTEMTIME& utc)
{
    tm t = TmOf(utc);
    return static_cast<int64_t>(timegm(&t));
}

void KwTime64ToSystemTime(int64_t nTime, WORD wMilliseconds, SYSTEMTIME* pUtc)
{
    if (pUtc == nullptr) return;
    const time_t t = static_cast<time_t>(nTime);
    tm utc{};
    gmtime_r(&t, &utc);
    FillSystemTime(pUtc, utc, wMilliseconds);
}

IKwClock& KwClock()
{
    IKwClock* p = s_pClock.load(std::memory_order_acquire);
    // The acquire pairs with the release in KwSetClock, so a thread that sees the pointer also
    // sees the clock's state written before it was installed.
    return p ? *p : s_realClock;
}

void KwSetClock(IKwClock* pClock)
{
    s_pClock.store(pClock, std::memory_order_release);
}
