/*
 * Keeps a card's time in 100 ns ticks and turns it into video units at a rational rate, setting
 * registered events at unit boundaries and running callbacks queued for a time. Time moves by hand
 * through Advance, StepUnits and SetTime, or by the steady clock once StartRealTime has started a
 * timer thread; the manual calls do nothing while that runs. Both ways go through PassTo, which
 * works under the mutex and hands due callbacks back, so that they run after the lock is released
 * and may use the clock themselves.
 */
#include "outside/vboard/VirtualClock.h"

#include <algorithm>

#include "platform/Event.h"
#include "platform/ThreadPriority.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;

uint64_t TicksSince(std::chrono::steady_clock::time_point origin, std::chrono::steady_clock::time_point now)
{
    const auto d = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin).count();
    // A negative difference becomes 0 rather than wrapping to a huge unsigned tick count.
    return d <= 0 ? 0 : static_cast<uint64_t>(d / 100);
}

} // namespace

CVirtualClock::CVirtualClock(int nCard) : CMvUnknown("CVirtualClock"), m_nCard(nCard) {}

CVirtualClock::~CVirtualClock()
{
    // The timer thread uses the members, so it has to be joined before they go.
    Stop();
    // Dropped outside the lock: a call may hold the last reference of
    // something that reads the clock as it goes.
    std::multimap<uint64_t, std::function<void()>> calls;
    {
        std::lock_guard lock(m_mutex);
        calls.swap(m_calls);
    }
}

// Rounds up so that UnitAt of the result gives nUnit again. At 30000/1001, unit 1 starts at
// 333666.67 ticks, returned as 333667; 333666 would still count as unit 0. The 128-bit product
// keeps large unit numbers from overflowing.
uint64_t CVirtualClock::UnitStart(uint64_t nUnit, uint32_t nNumerator, uint32_t nDenominator)
{
    if (nNumerator == 0) return 0;
    const unsigned __int128 x = static_cast<unsigned __int128>(nUnit) * kTicksPerSecond * nDenominator;
    return static_cast<uint64_t>((x + nNumerator - 1) / nNumerator);
}

uint64_t CVirtualClock::UnitAt(uint64_t nTime, uint32_t nNumerator, uint32_t nDenominator)
{
    if (nDenominator == 0) return 0;
    const unsigned __int128 x = static_cast<unsigned __int128>(nTime) * nNumerator;
    return static_cast<uint64_t>(x / (static_cast<unsigned __int128>(kTicksPerSecond) * nDenominator));
}

HRESULT CVirtualClock::GetTime(uint64_t* pTime)
{
    if (!pTime) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    *pTime = NowLocked();
    return MV_NOERROR;
}

HRESULT CVirtualClock::RequestEventAtEachUnit(CKwEvent* pEvent)
{
    std::lock_guard lock(m_mutex);
    // Null removes every registered event; an event registered twice is still set once per
    // boundary.
    if (!pEvent) {
        m_events.clear();
        return MV_NOERROR;
    }
    if (std::find(m_events.begin(), m_events.end(), pEvent) == m_events.end())
        m_events.push_back(pEvent);
    return MV_NOERROR;
}

// Events are set under this same mutex, so once this returns the clock no longer touches pEvent.
HRESULT CVirtualClock::CancelEventAtEachUnit(CKwEvent* pEvent)
{
    std::lock_guard lock(m_mutex);
    m_events.erase(std::remove(m_events.begin(), m_events.end(), pEvent), m_events.end());
    return MV_NOERROR;
}

HRESULT CVirtualClock::GetUnitRate(uint32_t* pNumerator, uint32_t* pDenominator)
{
    if (!pNumerator || !pDenominator) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    *pNumerator = m_nNumerator;
    *pDenominator = m_nDenominator;
    return MV_NOERROR;
}

void CVirtualClock::SetUnitRate(uint32_t nNumerator, uint32_t nDenominator)
{
    // A zero in either part is ignored, leaving the previous rate in force.
    if (nNumerator == 0 || nDenominator == 0) return;
    {
        std::lock_guard lock(m_mutex);
        m_nNumerator = nNumerator;
        m_nDenominator = nDenominator;
    }
    m_cvWake.notify_all();
}

uint64_t CVirtualClock::NowLocked() const
{
    if (!m_bRealTime) return m_nTime;
    return m_nTime + TicksSince(m_origin, std::chrono::steady_clock::now());
}

// Needs the mutex held. Due callbacks move to pDue in time order, and each boundary crossed sets
// every event once: going from unit 4 to unit 7 sets each three times and adds 3 to m_nEvents.
void CVirtualClock::PassTo(uint64_t nTime, std::vector<std::function<void()>>* pDue)
{
    while (!m_calls.empty() && m_calls.begin()->first <= nTime) {
        pDue->push_back(std::move(m_calls.begin()->second));
        m_calls.erase(m_calls.begin());
    }
    const uint64_t nFrom = UnitAt(m_nTime, m_nNumerator, m_nDenominator);
    const uint64_t nTo = UnitAt(nTime, m_nNumerator, m_nDenominator);
    m_nTime = nTime;
    for (uint64_t n = nFrom; n < nTo; ++n) {
        ++m_nEvents;
        for (CKwEvent* pEvent : m_events) pEvent->SetEvent();
    }
}

namespace {

void RunAll(std::vector<std::function<void()>>& due)
{
    for (auto& fn : due) fn();
    due.clear();
}

} // namespace

void CVirtualClock::Advance(uint64_t nTicks)
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_mutex);
        if (!m_bRealTime) PassTo(m_nTime + nTicks, &due);
    }
    RunAll(due);
}

void CVirtualClock::StepUnits(uint64_t nUnits)
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_mutex);
        if (m_bRealTime) return;
        const uint64_t nUnit = UnitAt(m_nTime, m_nNumerator, m_nDenominator);
        // Lands on a boundary even from mid-unit: at 25/1, one step from tick 500000 (unit 1) goes
        // to 800000, the start of unit 2.
        PassTo(UnitStart(nUnit + nUnits, m_nNumerator, m_nDenominator), &due);
    }
    RunAll(due);
}

void CVirtualClock::SetTime(uint64_t nTime)
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_mutex);
        if (m_bRealTime) return;
        // Going back sets no events and runs no callbacks; queued ones wait until their time is
        // reached again.
        if (nTime < m_nTime) m_nTime = nTime;
        else PassTo(nTime, &due);
    }
    RunAll(due);
}

void CVirtualClock::CallAtTime(uint64_t nTime, std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        if (nTime > NowLocked()) {
            // In real time the timer wakes only at unit boundaries, so the call runs at the first
            // one at or after nTime.
            m_calls.emplace(nTime, std::move(fn));
            return;
        }
    }
    // The time has already come, so fn runs on the caller's thread before this returns.
    fn();
}

void CVirtualClock::StartRealTime()
{
    std::lock_guard lock(m_mutex);
    if (m_bRealTime) return;
    m_bRealTime = true;
    m_bStopTimer = false;
    m_origin = std::chrono::steady_clock::now();
    const std::string strName = "vb-clock" + std::to_string(m_nCard);
    m_timer = KwStartThread(strName.c_str(), THREAD_PRIORITY_TIME_CRITICAL, [this] { RunTimer(); });
}

void CVirtualClock::Stop()
{
    std::thread timer;
    {
        std::lock_guard lock(m_mutex);
        if (m_bRealTime) {
            // Folds the elapsed real time into m_nTime while NowLocked still counts it, so manual
            // time carries on from here.
            m_nTime = NowLocked();
            m_bRealTime = false;
        }
        m_bStopTimer = true;
        timer = std::move(m_timer);
    }
    m_cvWake.notify_all();
    // Joined without the lock, which the timer needs to wake and see the stop flag.
    if (timer.joinable()) timer.join();
}

bool CVirtualClock::IsRealTime() const
{
    std::lock_guard lock(m_mutex);
    return m_bRealTime;
}

uint64_t CVirtualClock::UnitEventCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nEvents;
}

void CVirtualClock::RunTimer()
{
    std::unique_lock lock(m_mutex);
    // Boundaries are counted from the time the driver started with, so a
    // late wake-up sets the events it missed and sleeps to the next
    // boundary, never drifting.
    uint64_t nPassed = m_nTime;
    const uint64_t nBase = m_nTime;
    while (!m_bStopTimer) {
        const uint64_t nNext = UnitStart(UnitAt(nPassed, m_nNumerator, m_nDenominator) + 1, m_nNumerator,
                                         m_nDenominator);
        const auto wake = m_origin + std::chrono::nanoseconds((nNext - nBase) * 100);
        m_cvWake.wait_until(lock, wake, [&] { return m_bStopTimer; });
        if (m_bStopTimer) break;
        const uint64_t nNow = nBase + TicksSince(m_origin, std::chrono::steady_clock::now());
        // No boundary has been reached yet, so wait again.
        if (nNow < nNext) continue;
        // In real time m_nTime is the base to which NowLocked adds the time since m_origin. PassTo
        // needs the last passed time there and overwrites it, so the base is put back afterwards;
        // otherwise elapsed time would count twice.
        const uint64_t nKeep = m_nTime;
        m_nTime = nPassed;
        std::vector<std::function<void()>> due;
        PassTo(nNow, &due);
        nPassed = nNow;
        m_nTime = nKeep;
        if (!due.empty()) {
            lock.unlock();
            RunAll(due);
            lock.lock();
        }
    }
}
