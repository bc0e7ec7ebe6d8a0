#pragma once
// For tests that drive a board or an output from their own thread: the
// settle waits that thread takes (a second or two each in a front's
// initialise, set-up and delete, a real card's settling) return at once,
// while every other thread, the board's lines among them, sleeps and reads
// time as the clock it replaced. A short sleep is a polling step (a wait
// for a frame buffer) and stays, so that the test's thread does not spin
// against the lines.
//
// One object for the process, never destroyed: a board thread may still be
// inside Sleep when the test uninstalls it.

#include <atomic>
#include <thread>

#include "platform/Clock.h"

class CTestThreadSettleClock : public IKwClock {
public:
    static CTestThreadSettleClock& Get()
    {
        static CTestThreadSettleClock& s_clock = *new CTestThreadSettleClock;
        return s_clock;
    }
    // Installs the clock for the calling thread as the test's thread.
    void Install()
    {
        IKwClock* pOther = &KwClock();
        if (pOther != this) m_pOther = pOther;
        m_testThread = std::this_thread::get_id();
        KwSetClock(this);
    }
    // Puts back the clock that was in use at Install.
    void Uninstall()
    {
        IKwClock* pOther = m_pOther.load();
        KwSetClock(pOther == this ? nullptr : pOther);
    }

    void GetLocalTime(SYSTEMTIME* pTime) override { Other().GetLocalTime(pTime); }
    void GetSystemTime(SYSTEMTIME* pTime) override { Other().GetSystemTime(pTime); }
    DWORD GetTickCount() override { return Other().GetTickCount(); }
    uint64_t GetTickCount64() override { return Other().GetTickCount64(); }
    int64_t QueryPerformanceCounter() override { return Other().QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return Other().QueryPerformanceFrequency(); }
    int64_t GetTime64() override { return Other().GetTime64(); }
    void Sleep(DWORD dwMilliseconds) override
    {
        if (dwMilliseconds >= kSettleFrom && std::this_thread::get_id() == m_testThread.load()) return;
        Other().Sleep(dwMilliseconds);
    }

private:
    static constexpr DWORD kSettleFrom = 50;

    CTestThreadSettleClock() = default;
    // Set before the clock is first installed, so never null when asked.
    IKwClock& Other() { return *m_pOther.load(); }

    std::atomic<IKwClock*> m_pOther{nullptr};
    std::atomic<std::thread::id> m_testThread{};
};
