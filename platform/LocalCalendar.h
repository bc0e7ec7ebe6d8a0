#pragma once
// Local wall-clock times moved on by a number of milliseconds on the
// calendar: midnight, month ends and leap days roll over as the calendar
// says, daylight saving as the system's time zone decides.

#include <cstdint>
#include <ctime>

#include "platform/WinTypes.h"

// The day of week comes from the result; the milliseconds stay 0 to 999
// also for a negative count.
inline SYSTEMTIME KwAddLocalMilliseconds(const SYSTEMTIME& time, int64_t nMilliseconds)
{
    const int64_t nSum = nMilliseconds + time.wMilliseconds;
    int64_t nSeconds = nSum / 1000, nRest = nSum % 1000;
    if (nRest < 0) nRest += 1000, --nSeconds;
    std::tm tm{};
    tm.tm_year = time.wYear - 1900;
    tm.tm_mon = time.wMonth - 1;
    tm.tm_mday = time.wDay;
    tm.tm_hour = time.wHour;
    tm.tm_min = time.wMinute;
    tm.tm_sec = int(time.wSecond + nSeconds);
    tm.tm_isdst = -1;
    std::mktime(&tm);
    SYSTEMTIME out{};
    out.wYear = WORD(tm.tm_year + 1900);
    out.wMonth = WORD(tm.tm_mon + 1);
    out.wDay = WORD(tm.tm_mday);
    out.wHour = WORD(tm.tm_hour);
    out.wMinute = WORD(tm.tm_min);
    out.wSecond = WORD(tm.tm_sec);
    out.wMilliseconds = WORD(nRest);
    out.wDayOfWeek = WORD(tm.tm_wday);
    return out;
}
