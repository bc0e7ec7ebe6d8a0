/*
 * Nothing ticks here: a counter's value is worked out when GetNowTime is asked, from its base, its
 * start stamp and the clock reading the caller passes in. Start stamps the clock and Stop folds
 * the value reached into the base, so that the next Start goes on from it, except for type 2,
 * whose base Start reads afresh. The setters change base, type and limits at any time, and the
 * limits act on the value read. Methods call one another with the lock held, which the re-entrant
 * mutex allows.
 */
#include "system/output/CounterCtrl.h"

#include "platform/Clock.h"
#include "system/output/PlumoVac.h"

namespace ovrin::plumo {

namespace {
constexpr uint64_t kDay = 86400000ULL;
constexpr uint64_t kNoLimit = UINT64_MAX;
} // namespace

CCounterCtrl::CCounterCtrl() : CLogWrite(u"CCounterCtrl", kLogCaptionObject) { ResetAll(); }

CCounterCtrl::~CCounterCtrl() = default;

void CCounterCtrl::SetVac(CPlumoVac* pVac)
{
    std::lock_guard lock(m_cs);
    m_pVac = pVac;
}

uint64_t CCounterCtrl::GetSystemTime()
{
    CPlumoVac* pVac = nullptr;
    {
        std::lock_guard lock(m_cs);
        pVac = m_pVac;
    }
    return pVac ? pVac->GetTimeClockMili(0) : GetTickCount64();
}

bool CCounterCtrl::Start(int64_t i)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    // A running counter refuses a second start, which would move its stamp and lose the time gone
    // by.
    if (m_aRun[i]) return false;
    if (m_aType[i] == 2) {
        SYSTEMTIME t{};
        GetLocalTime(&t);
        // Milliseconds since local midnight: 01:02:03.004 gives 3600000 + 120000 + 3000 + 4 =
        // 3723004. From here the clock moves on by GetSystemTime, not by the wall clock.
        m_aBase[i] = uint64_t(t.wHour) * 3600000ULL + uint64_t(t.wMinute) * 60000ULL + uint64_t(t.wSecond) * 1000ULL +
                     t.wMilliseconds;
    }
    m_aStart[i] = GetSystemTime();
    m_aRun[i] = true;
    return true;
}

bool CCounterCtrl::Stop(int64_t i)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    if (!m_aRun[i]) return false;
    // Must come before the run flag falls, or GetNowTime would leave out the elapsed time. A
    // countdown from 10000 stopped after 4000 keeps 6000.
    m_aBase[i] = GetNowTime(i, GetSystemTime());
    m_aRun[i] = false;
    return true;
}

bool CCounterCtrl::IsRun(int64_t i)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    return m_aRun[i];
}

uint64_t CCounterCtrl::GetNowTime(int64_t i, uint64_t qwClock)
{
    if (!Valid(i)) return 0;
    std::lock_guard lock(m_cs);
    const uint64_t base = m_aBase[i];
    uint64_t v = base;
    if (m_aRun[i]) {
        // The timers read the clock before they take the lock, so a Start
        // or SetNowTime in between leaves the clock behind the stamp: that
        // moment is the start itself, not a wrap to the far end.
        const uint64_t e = qwClock > m_aStart[i] ? qwClock - m_aStart[i] : 0;
        // With base 5000 and 2000 elapsed, type 0 gives 7000 and type 1 gives 3000, staying at 0
        // once 5000 have passed. Type 2 wraps at midnight: 86399000 + 2000 gives 1000.
        switch (m_aType[i]) {
        case 0: v = base + e; break;
        case 1: v = e < base ? base - e : 0; break;
        case 2: v = (base + e) % kDay; break;
        default: v = e; break;
        }
    } else if (m_aType[i] == 2) {
        v = base % kDay;
    }
    // The upper limit is applied last, so it wins if the two cross.
    if (v < m_aLower[i]) v = m_aLower[i];
    if (v > m_aUpper[i]) v = m_aUpper[i];
    return v;
}

bool CCounterCtrl::SetNowTime(int64_t i, uint64_t qwMSec)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    m_aBase[i] = qwMSec;
    // Without a new stamp the time already run would be added to the new value.
    if (m_aRun[i]) m_aStart[i] = GetSystemTime();
    return true;
}

bool CCounterCtrl::AddNowTime(int64_t i, uint64_t qwMSec)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    // The stamp stays, so a running counter jumps by this amount and runs on.
    m_aBase[i] += qwMSec;
    return true;
}

bool CCounterCtrl::SubNowTime(int64_t i, uint64_t qwMSec)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    m_aBase[i] = m_aBase[i] > qwMSec ? m_aBase[i] - qwMSec : 0;
    return true;
}

CounterType CCounterCtrl::GetType(int64_t i)
{
    if (!Valid(i)) return 1;
    std::lock_guard lock(m_cs);
    return m_aType[i];
}

bool CCounterCtrl::SetType(int64_t i, CounterType nType)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    m_aType[i] = nType;
    return true;
}

uint64_t CCounterCtrl::GetLimitUpper(int64_t i)
{
    if (!Valid(i)) return kNoLimit;
    std::lock_guard lock(m_cs);
    return m_aUpper[i];
}

bool CCounterCtrl::SetLimitUpper(int64_t i, uint64_t qwMSec)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    // Stored as the largest value, "no limit" needs no case of its own in GetNowTime.
    m_aUpper[i] = qwMSec == 0 ? kNoLimit : qwMSec;
    return true;
}

uint64_t CCounterCtrl::GetLimitLower(int64_t i)
{
    if (!Valid(i)) return 0;
    std::lock_guard lock(m_cs);
    return m_aLower[i];
}

bool CCounterCtrl::SetLimitLower(int64_t i, uint64_t qwMSec)
{
    if (!Valid(i)) return false;
    std::lock_guard lock(m_cs);
    m_aLower[i] = qwMSec;
    return true;
}

bool CCounterCtrl::CopyCounter(int64_t nFrom, int64_t nTo)
{
    if (!Valid(nFrom) || !Valid(nTo) || nFrom == nTo) return false;
    std::lock_guard lock(m_cs);
    m_aType[nTo] = m_aType[nFrom];
    m_aBase[nTo] = m_aBase[nFrom];
    m_aLower[nTo] = m_aLower[nFrom];
    m_aUpper[nTo] = m_aUpper[nFrom];
    // With flag and stamp copied too, the copy of a running counter runs on in step with its
    // source.
    m_aRun[nTo] = m_aRun[nFrom];
    m_aStart[nTo] = m_aStart[nFrom];
    return true;
}

void CCounterCtrl::Reset(int64_t i)
{
    if (!Valid(i)) return;
    std::lock_guard lock(m_cs);
    m_aType[i] = 0;
    m_aBase[i] = 0;
    m_aLower[i] = 0;
    m_aUpper[i] = kNoLimit;
    m_aRun[i] = false;
    m_aStart[i] = 0;
}

void CCounterCtrl::ResetAll()
{
    // The constructor relies on this to give the arrays their first values.
    for (int i = 0; i < kCounters; ++i) Reset(i);
}

} // namespace ovrin::plumo
