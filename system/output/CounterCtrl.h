#pragma once
// CCounterCtrl: ten counters (0 to 9) that the output timers show:
// count-ups, countdowns and clocks of the time of day, each a base value
// in milliseconds plus, while it runs, the time since its start stamp,
// held between a lower and an upper limit. Time is the board's clock when
// a board layer is set, else the tick count.
//
// One re-entrant lock guards every table: the programs that run the
// counters change them while the timers' step thread reads them.

#include <cstdint>
#include <mutex>

#include "system/output/LogWrite.h"

namespace ovrin::plumo {

class CPlumoVac;

// 0 count up, 1 count down, 2 time of day.
using CounterType = int32_t;

class CCounterCtrl : public CLogWrite {
public:
    static constexpr int kCounters = 10;

    CCounterCtrl();
    ~CCounterCtrl() override;
    CCounterCtrl(const CCounterCtrl&) = delete;
    CCounterCtrl& operator=(const CCounterCtrl&) = delete;

    // Not owned; null returns to the tick count.
    void SetVac(CPlumoVac* pVac);
    uint64_t GetSystemTime();

    // An index outside 0 to 9 changes nothing and answers false, 0, type 1,
    // lower limit 0 or upper limit "none" (the largest value).
    bool Start(int64_t i);
    bool Stop(int64_t i);
    bool IsRun(int64_t i);
    uint64_t GetNowTime(int64_t i, uint64_t qwClock);
    bool SetNowTime(int64_t i, uint64_t qwMSec);
    bool AddNowTime(int64_t i, uint64_t qwMSec);
    bool SubNowTime(int64_t i, uint64_t qwMSec);
    CounterType GetType(int64_t i);
    bool SetType(int64_t i, CounterType nType);
    uint64_t GetLimitUpper(int64_t i);
    // 0 removes the limit.
    bool SetLimitUpper(int64_t i, uint64_t qwMSec);
    uint64_t GetLimitLower(int64_t i);
    bool SetLimitLower(int64_t i, uint64_t qwMSec);
    bool CopyCounter(int64_t nFrom, int64_t nTo);
    void Reset(int64_t i);
    void ResetAll();

private:
    static bool Valid(int64_t i) { return i >= 0 && i < kCounters; }

    CPlumoVac* m_pVac = nullptr;
    CounterType m_aType[kCounters];
    uint64_t m_aBase[kCounters];
    uint64_t m_aLower[kCounters];
    uint64_t m_aUpper[kCounters];
    bool m_aRun[kCounters];
    uint64_t m_aStart[kCounters];
    std::recursive_mutex m_cs;
};

} // namespace ovrin::plumo
