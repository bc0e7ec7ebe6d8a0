#pragma once
// CStopWatch: the timing statistics of one phase of a renderer's loop, as
// both render libraries hand them out. Durations are microseconds; the
// class counts hold the durations above the previous bound up to their
// own (3, 6, 12, 17, 23, 28, 34 and 68 ms, then over). The getters read
// without the stopwatch's lock, so a reader may see one measurement half
// counted.
//
// The renderer owns its stopwatches; callers never delete one.

#include <cstdint>

class CStopWatch {
public:
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // Every statistic back to its start; the minimum to the largest 64-bit
    // value.
    virtual void Reset() = 0;
    // The number of durations the window average is taken over (64 at
    // first).
    virtual void SetWindowSize(int nSize) = 0;
    virtual int64_t GetLast() = 0;
    virtual int64_t GetMin() = 0;
    virtual int64_t GetMax() = 0;
    virtual int64_t GetAverage() = 0;
    virtual int64_t GetWindowAverage() = 0;
    virtual int64_t GetTotal() = 0;
    virtual int64_t GetCount3ms() = 0;
    // The first two classes together.
    virtual int64_t GetCountTo6ms() = 0;
    virtual int64_t GetCount6ms() = 0;
    virtual int64_t GetCount12ms() = 0;
    virtual int64_t GetCount17ms() = 0;
    virtual int64_t GetCount23ms() = 0;
    virtual int64_t GetCount28ms() = 0;
    virtual int64_t GetCount34ms() = 0;
    virtual int64_t GetCount68ms() = 0;
    // The last two classes together.
    virtual int64_t GetCountOver34ms() = 0;
    virtual int64_t GetCountOver() = 0;

protected:
    virtual ~CStopWatch() = default;

public:
    virtual void SetTitle(const char16_t* pszTitle) = 0;
    virtual void SetUserValue(int64_t nValue) = 0;
    // The one-line report, kept by the stopwatch until the next report.
    virtual const char16_t* GetReport() = 0;
    // The report into the caller's buffer of nSize characters; the
    // characters written.
    virtual int FormatReport(char16_t* pszBuffer, int nSize) = 0;
};
