#pragma once
// For tests that drive a board or an output from their own thread: the
// settle waits that thread takes (a second or two each in a front's
// initialise, set-up and delete, a real card's settling; a tenth of a
// second between a closing view's GL contexts) return at once,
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
    // Installs the clock for the calling thread as the test's thread, its
    // settle waits skipped or, with bSkipping false, kept until a CSkip
    // scope skips them.
    void Install(bool bSkipping = true)
    {
        IKwClock* pOther = &KwClock();
        if (pOther != this) m_pOther = pOther;
        m_testThread = std::this_thread::get_id();
        m_bSkipping = bSkipping;
        KwSetClock(this);
    }
    // Skips the settle waits for its lifetime: a test whose set-up races
    // the board's threads (the lines must be running before the first
    // frame) keeps those waits and skips the ones of its tear-down.
    class CSkip {
    public:
        CSkip() : m_bBefore(Get().m_bSkipping.exchange(true)) {}
        ~CSkip() { Get().m_bSkipping = m_bBefore; }
        CSkip(const CSkip&) = delete;
        CSkip& operator=(const CSkip&) = delete;

    private:
        const bool m_bBefore;
    };
    // Skips the settle waits of every thread for its lifetime: a release
    // that the code under test hands to a thread of its own (a renderer
    // closing its board output on its render thread) settles there.
    // Only for a stretch in which no thread paces a loop by a long sleep.
    class CSkipEverywhere {
    public:
        CSkipEverywhere() { ++Get().m_nEverywhere; }
        ~CSkipEverywhere() { --Get().m_nEverywhere; }
        CSkipEverywhere(const CSkipEverywhere&) = delete;
        CSkipEverywhere& operator=(const CSkipEverywhere&) = delete;
    };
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
        if (dwMilliseconds >= kSettleFrom
            && (m_nEverywhere.load() > 0
                || (m_bSkipping.load() && std::this_thread::get_id() == m_testThread.load())))
            return;
        Other().Sleep(dwMilliseconds);
    }

private:
    static constexpr DWORD kSettleFrom = 50;

    CTestThreadSettleClock() = default;
    // Set before the clock is first installed, so never null when asked.
    IKwClock& Other() { return *m_pOther.load(); }

    std::atomic<IKwClock*> m_pOther{nullptr};
    std::atomic<std::thread::id> m_testThread{};
    std::atomic<bool> m_bSkipping{true};
    std::atomic<int> m_nEverywhere{0};
};

// The clock installed for the calling thread for the scope's lifetime: a
// test whose code under test retries a failed read, write or lock a tenth
// of a second apart, with no other party that could end the failure,
// keeps every retry and skips the pauses between them.
class CTestThreadSettleScope {
public:
    CTestThreadSettleScope() { CTestThreadSettleClock::Get().Install(); }
    ~CTestThreadSettleScope() { CTestThreadSettleClock::Get().Uninstall(); }
    CTestThreadSettleScope(const CTestThreadSettleScope&) = delete;
    CTestThreadSettleScope& operator=(const CTestThreadSettleScope&) = delete;
};
