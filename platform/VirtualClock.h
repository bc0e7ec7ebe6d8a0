#pragma once
// A clock for tests in which time stands still until the test runs it.
// Installed with KwSetClock, it answers every time read with virtual time,
// and Sleep and the timed waits of platform/ClockWait.h and of the events
// block until virtual time reaches their deadline.
//
// RunFor and RunUntil advance from deadline to deadline. A step is taken
// as soon as every thread known to the clock is blocked in one of its waits
// and none of those waits could end now; one waiter is woken per step (the
// earliest deadline, ties in the order the waits began), so wake-ups come
// in a fixed order and ten minutes of playout run in seconds. A thread is
// known from its first wait (or from KwClockThreadBody) until it ends.
//
// A known thread blocked outside the clock (a socket, a plain mutex held
// by the test) stops every step. After the watchdog's real time without
// progress the run gives up: it answers false and GetStallReport names
// every known thread and what it waits for.
//
// The test's own thread drives the clock and must not wait on it while it
// does: calls that sleep or wait go to another thread, which the test
// joins after RunUntil saw it finish.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"

class CKwVirtualClock : public IKwClock {
public:
    // Virtual time 0 is the local time given (2026-01-05 09:00:00.000 when
    // none is).
    explicit CKwVirtualClock(const SYSTEMTIME* pLocalAtZero = nullptr);
    // Uninstalls itself when installed. No thread may still wait on it.
    ~CKwVirtualClock() override;
    CKwVirtualClock(const CKwVirtualClock&) = delete;
    CKwVirtualClock& operator=(const CKwVirtualClock&) = delete;

    // Virtual milliseconds since the clock was made.
    uint64_t Now() const;
    // The local time that virtual time 0 stands for.
    void SetLocalTimeAtZero(const SYSTEMTIME& local);

    // Runs every wake-up due within dwMilliseconds, then sets the time to
    // the end. False when the watchdog fired.
    bool RunFor(DWORD dwMilliseconds);
    // Runs wake-ups until fnDone answers true (asked whenever all known
    // threads are blocked), at most dwLimit of virtual time. False when the
    // limit passed, the watchdog fired, or everything waits without a
    // deadline while fnDone is still false.
    bool RunUntil(const std::function<bool()>& fnDone, DWORD dwLimit = 3600000);

    // Called on the driving thread after each step that moved the time.
    using ADVANCE_LISTENER = std::function<void(uint64_t nFrom, uint64_t nTo)>;
    int AddAdvanceListener(ADVANCE_LISTENER fnListener);
    void RemoveAdvanceListener(int nId);

    // Real milliseconds without progress before a run gives up; 10 s.
    void SetWatchdog(DWORD dwRealMilliseconds);
    // Why the last run gave up: one line per known thread.
    std::string GetStallReport() const;
    // Times a run paused before it looked again at a waiter that could not
    // tell whether its wait was over; every other change wakes it at once.
    uint64_t GetPauses() const;

    void GetLocalTime(SYSTEMTIME* pTime) override;
    DWORD GetTickCount() override;
    uint64_t GetTickCount64() override;
    int64_t QueryPerformanceCounter() override;
    int64_t QueryPerformanceFrequency() override;
    void Sleep(DWORD dwMilliseconds) override;

    struct CImpl;

private:
    std::unique_ptr<CImpl> m_pImpl;
};

// Wraps the body of a thread about to be started, so that the thread
// counts as running from now on: the clock cannot step past a thread that
// has not run yet. Without a virtual clock the body is returned unchanged.
std::function<void()> KwClockThreadBody(std::function<void()> fnBody);

// Runs fn on a thread known to the clock while the clock runs it to its
// end, at most dwLimit of virtual time, then joins the thread: the
// driving thread itself must not wait on the clock. False as RunUntil
// answers.
bool KwRunOnClockThread(CKwVirtualClock& clock, const std::function<void()>& fn, DWORD dwLimit);
