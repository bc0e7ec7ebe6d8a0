#pragma once
// The clock of one virtual card, in 100-ns ticks, divided into units
// (fields in interlaced modes, frames in progressive ones). Unit n begins
// at ceil(n x 10^7 x den / num) for a unit rate of num/den per second, the
// same rounding as the board library's frame-to-time conversion.
//
// Two drivers: real time, where a named timer thread of the card sleeps to
// each absolute unit boundary of the steady clock, and manual, where a test
// moves time with Advance, StepUnits and SetTime. Either way every event
// requested by a caller is set once per unit boundary passed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/vboard/MvInterfaces.h"

class CVirtualClock : public CMvUnknown, public IMvSystemClock {
public:
    explicit CVirtualClock(int nCard);

    // IMvClock
    HRESULT GetTime(uint64_t* pTime) override;
    HRESULT RequestEventAtEachUnit(CKwEvent* pEvent) override;
    HRESULT CancelEventAtEachUnit(CKwEvent* pEvent) override;
    HRESULT GetUnitRate(uint32_t* pNumerator, uint32_t* pDenominator) override;
    // IMvSystemClock: the card's own clock.
    HRESULT GetSystemClockType(uint32_t* pType) override
    {
        if (!pType) return MV_E_INVALID_PARAMETER;
        *pType = keMvSystemClockTypeCard;
        return MV_NOERROR;
    }

    // Units per second num/den (60000/1001 by default). Time stays.
    void SetUnitRate(uint32_t nNumerator, uint32_t nDenominator);
    static uint64_t UnitStart(uint64_t nUnit, uint32_t nNumerator, uint32_t nDenominator);
    static uint64_t UnitAt(uint64_t nTime, uint32_t nNumerator, uint32_t nDenominator);

    // Manual driver (the state after construction). Moving forward sets
    // the events once per boundary passed; SetTime may jump back, which
    // sets nothing.
    void Advance(uint64_t nTicks);
    void StepUnits(uint64_t nUnits);   // to the start of the unit nUnits on
    void SetTime(uint64_t nTime);

    // Real-time driver: time runs on from its current value with the
    // steady clock until Stop (which also ends manual driving until the
    // next SetTime or Advance).
    void StartRealTime();
    void Stop();
    bool IsRealTime() const;

    // Runs fn once the clock reaches nTime: at once on the caller's thread
    // when it has, else on the thread that moves the clock there (the
    // test's, or the timer's). Calls still waiting when the clock goes are
    // dropped.
    void CallAtTime(uint64_t nTime, std::function<void()> fn);

    // Unit boundaries passed since creation, for tests and diagnostics.
    uint64_t UnitEventCount() const;

protected:
    ~CVirtualClock() override;

private:
    uint64_t NowLocked() const;
    // With m_mutex held; the calls that came due are moved to *pDue, for
    // the caller to run once the mutex is released.
    void PassTo(uint64_t nTime, std::vector<std::function<void()>>* pDue);
    void RunTimer();

    mutable std::mutex m_mutex;
    std::condition_variable m_cvWake;
    const int m_nCard;
    uint32_t m_nNumerator = 60000;
    uint32_t m_nDenominator = 1001;
    uint64_t m_nTime = 0;              // manual time, or the real-time origin's value
    std::chrono::steady_clock::time_point m_origin;
    bool m_bRealTime = false;
    bool m_bStopTimer = false;
    uint64_t m_nEvents = 0;
    std::vector<CKwEvent*> m_events;
    std::multimap<uint64_t, std::function<void()>> m_calls;
    std::thread m_timer;               // last: what it uses exists before it runs
};
