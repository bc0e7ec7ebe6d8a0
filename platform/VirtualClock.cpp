#include "platform/VirtualClock.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ClockWait.h"

namespace {

constexpr uint64_t kNoDeadline = std::numeric_limits<uint64_t>::max();

// How long the clock keeps asking a waiter on its way back into its wait:
// the wait lets go of the waiter's lock in a moment, and says nothing.
constexpr auto kReturnGrace = std::chrono::microseconds(200);
// The driver's longest wait for a wake-up, by what kept the last look from
// stepping. A thread that runs wakes the driver when it waits or ends; a
// waiter whose condition holds, or whose lock it holds itself, when its
// wait ends or when it goes back into it. The time-outs only cover a lock
// let go without a word (a waiter held up between its look and its wait,
// a lock held by a thread the clock does not know) and the watchdog.
constexpr auto kBusyWait = std::chrono::milliseconds(20);
constexpr auto kUnsureWait = std::chrono::milliseconds(2);
// A waiter woken by a step that has not ended its wait after this long is
// nudged again: a nudge that came between its look and its wait was lost.
constexpr auto kNudgeAgain = std::chrono::microseconds(250);

enum class EQuiet { kQuiet, kBusy, kReady, kUnknown };

struct CWaiter {
    uint64_t nDeadline;
    uint64_t nSeq;
    std::function<int()> fnReady;
    std::function<void()> fnWake;
    const char* pszWhat;
    std::thread::id tid;
    bool bWoken = false;                   // guarded by the clock's mutex
    // The waiter looked, found its wait not over and goes back into it
    // (guarded by the clock's mutex): a lock it holds is let go at once.
    bool bReturning = false;
    // The wait this one began inside (a lock taken again on the way out of
    // a condition wait), the thread's wait again once this one ends.
    CWaiter* pOuter = nullptr;
    // A sleeper's own wake-up, so that a step wakes the one sleeper due and
    // not every other with it.
    std::condition_variable* pcvSleep = nullptr;
};

struct CThreadState {
    CWaiter* pWait = nullptr;              // null while it runs
    std::string strName;
};

std::string ThreadName()
{
    char sz[32] = {};
    pthread_getname_np(pthread_self(), sz, sizeof(sz));
    return sz;
}

} // namespace

struct CKwVirtualClock::CImpl {
    mutable std::mutex mutex;
    std::condition_variable cvDriver;      // a wait began or ended, a thread came or went
    std::atomic<uint64_t> nNow {0};
    SYSTEMTIME localAtZero {};
    std::map<std::thread::id, CThreadState> threads;
    std::list<CWaiter*> waiters;           // in the order the waits began
    uint64_t nSeq = 0;
    int nPending = 0;                      // threads announced, not yet running
    std::thread::id driver;
    std::map<int, ADVANCE_LISTENER> listeners;
    int nNextListener = 1;
    DWORD dwWatchdog = 10000;
    std::string strStall;
    // The waiter whose answer kept the last look from stepping, told when
    // it goes back into its wait; null when none did.
    CWaiter* pUnsure = nullptr;
    // The woken waiter that kept the last look from stepping; null when none.
    CWaiter* pWoken = nullptr;
    uint64_t nPauses = 0;
    // The driver waits for every known thread to be blocked: a change that
    // leaves one running outside the clock's waits cannot let it step, and
    // would only wake it to look. (A woken waiter that has not left its
    // wait yet is the driver's to nudge again, so it is woken for that.)
    bool bDriverAwaitsQuiet = false;

    void Changed()
    {
        if (bDriverAwaitsQuiet && RunsFree()) return;
        cvDriver.notify_all();
    }
    // A known thread other than the driver runs outside every wait, or an
    // announced thread has not started.
    bool RunsFree() const
    {
        if (nPending > 0) return true;
        for (const auto& [tid, state] : threads)
            if (tid != driver && !state.pWait) return true;
        return false;
    }

    // The calling thread as known and running; under mutex.
    CThreadState& Know()
    {
        auto it = threads.find(std::this_thread::get_id());
        if (it == threads.end()) it = threads.emplace(std::this_thread::get_id(), CThreadState {nullptr, ThreadName()}).first;
        return it->second;
    }

    CWaiter* Add(uint64_t nDeadline, std::function<int()> fnReady, std::function<void()> fnWake, const char* pszWhat);
    void Remove(CWaiter* pWait);
    bool Quiescent() { return Look() == EQuiet::kQuiet; }
    // Whether a step may be taken, or what keeps it from being taken.
    EQuiet Look();
    CWaiter* Next();
    std::string Report();
    // Waits, on the driving thread, until a step may be taken. False when
    // the watchdog fired.
    bool Settle(std::unique_lock<std::mutex>& lock);
    void MoveTo(std::unique_lock<std::mutex>& lock, uint64_t nTo);
    void Wake(CWaiter* pWait);
    // Moves the time to the waiter's deadline and wakes it.
    void Step(std::unique_lock<std::mutex>& lock, CWaiter* pWait);
    void Stall();
};

namespace {

// The live virtual clock, for waits and for threads that end.
std::mutex g_mutexLive;
CKwVirtualClock::CImpl* g_pLive = nullptr;

// Forgets the thread when it ends.
struct CThreadSlot {
    bool bKnown = false;
    ~CThreadSlot()
    {
        if (!bKnown) return;
        std::lock_guard live(g_mutexLive);
        if (!g_pLive) return;
        std::lock_guard lock(g_pLive->mutex);
        g_pLive->threads.erase(std::this_thread::get_id());
        g_pLive->Changed();
    }
};
thread_local CThreadSlot t_slot;

CKwVirtualClock* Installed() { return dynamic_cast<CKwVirtualClock*>(&KwClock()); }

class CVirtualWait final : public kw::CClockWait {
public:
    CVirtualWait(CKwVirtualClock::CImpl* pImpl, CWaiter* pWait) : m_pImpl(pImpl), m_pWait(pWait) {}
    ~CVirtualWait() override { m_pImpl->Remove(m_pWait); }
    bool TimedOut() const override
    {
        std::lock_guard lock(m_pImpl->mutex);
        if (m_pWait->bWoken) return true;
        // Back into the wait: a driver that could not ask this waiter looks
        // again now rather than after a pause.
        m_pWait->bReturning = true;
        if (m_pImpl->pUnsure == m_pWait) m_pImpl->Changed();
        return false;
    }

private:
    CKwVirtualClock::CImpl* m_pImpl;
    CWaiter* m_pWait;
};

} // namespace

CWaiter* CKwVirtualClock::CImpl::Add(uint64_t nDeadline, std::function<int()> fnReady, std::function<void()> fnWake,
                                     const char* pszWhat)
{
    auto* p = new CWaiter {nDeadline, ++nSeq, std::move(fnReady), std::move(fnWake), pszWhat,
                           std::this_thread::get_id()};
    t_slot.bKnown = true;
    CThreadState& state = Know();
    p->pOuter = state.pWait;
    state.pWait = p;
    state.strName = ThreadName();
    waiters.push_back(p);
    Changed();
    return p;
}

void CKwVirtualClock::CImpl::Remove(CWaiter* pWait)
{
    {
        std::lock_guard lock(mutex);
        waiters.remove(pWait);
        if (pUnsure == pWait) pUnsure = nullptr;
        if (pWoken == pWait) pWoken = nullptr;
        auto it = threads.find(pWait->tid);
        if (it != threads.end() && it->second.pWait == pWait) it->second.pWait = pWait->pOuter;
        Changed();
    }
    delete pWait;
}

EQuiet CKwVirtualClock::CImpl::Look()
{
    pUnsure = nullptr;
    pWoken = nullptr;
    if (nPending > 0) return EQuiet::kBusy;
    for (auto& [tid, state] : threads) {
        if (tid == driver) continue;
        if (!state.pWait) return EQuiet::kBusy;
        if (state.pWait->bWoken) {
            pWoken = state.pWait;
            return EQuiet::kBusy;
        }
    }
    for (CWaiter* p : waiters) {
        if (p->tid == driver || !p->fnReady) continue;
        const int nReady = p->fnReady();
        if (nReady != kw::CClockWait::kNotReady) {
            pUnsure = p;
            return nReady == kw::CClockWait::kReady ? EQuiet::kReady : EQuiet::kUnknown;
        }
    }
    return EQuiet::kQuiet;
}

CWaiter* CKwVirtualClock::CImpl::Next()
{
    CWaiter* pBest = nullptr;
    for (CWaiter* p : waiters) {
        if (p->nDeadline == kNoDeadline || p->bWoken) continue;
        if (!pBest || p->nDeadline < pBest->nDeadline) pBest = p;  // the list keeps ties in order
    }
    return pBest;
}

std::string CKwVirtualClock::CImpl::Report()
{
    std::string str = "virtual clock at " + std::to_string(nNow.load()) + " ms, nothing progresses:\n";
    if (nPending > 0) str += "  " + std::to_string(nPending) + " announced thread(s) not started\n";
    for (auto& [tid, state] : threads) {
        if (tid == driver) continue;
        str += "  thread \"" + state.strName + "\": ";
        if (!state.pWait) str += "blocked outside the clock\n";
        else if (state.pWait->nDeadline == kNoDeadline) str += std::string("waits in ") + state.pWait->pszWhat + ", no deadline\n";
        else
            str += std::string("waits in ") + state.pWait->pszWhat + " until " + std::to_string(state.pWait->nDeadline) +
                   " ms\n";
    }
    return str;
}

bool CKwVirtualClock::CImpl::Settle(std::unique_lock<std::mutex>& lock)
{
    auto last = std::chrono::steady_clock::now();
    uint64_t nLastSeq = nSeq;
    size_t nLastThreads = threads.size();
    auto graceEnd = std::chrono::steady_clock::time_point::max();
    for (EQuiet eLook = Look(); eLook != EQuiet::kQuiet; eLook = Look()) {
        if (eLook == EQuiet::kUnknown && pUnsure->bReturning) {
            // Its lock let go in a moment, or its look at this clock
            // comes: it is asked again, the clock's lock let go meanwhile.
            const auto now = std::chrono::steady_clock::now();
            if (graceEnd == std::chrono::steady_clock::time_point::max()) graceEnd = now + kReturnGrace;
            if (now < graceEnd) {
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
                continue;
            }
        }
        graceEnd = std::chrono::steady_clock::time_point::max();
        // A waiter whose wait could end is told so rather than left to its
        // next look of its own.
        if (eLook == EQuiet::kReady && pUnsure->fnWake) pUnsure->fnWake();
        bDriverAwaitsQuiet = eLook == EQuiet::kBusy;
        if (eLook == EQuiet::kBusy && pWoken) {
            const bool bLate = cvDriver.wait_for(lock, kNudgeAgain) == std::cv_status::timeout;
            if (bLate && pWoken && pWoken->fnWake) pWoken->fnWake();
        } else {
            const auto wait = eLook == EQuiet::kBusy ? kBusyWait : kUnsureWait;
            if (cvDriver.wait_for(lock, wait) == std::cv_status::timeout && eLook != EQuiet::kBusy) ++nPauses;
        }
        bDriverAwaitsQuiet = false;
        const auto now = std::chrono::steady_clock::now();
        if (nSeq != nLastSeq || threads.size() != nLastThreads) {
            nLastSeq = nSeq;
            nLastThreads = threads.size();
            last = now;
        } else if (now - last > std::chrono::milliseconds(dwWatchdog)) {
            Stall();
            return false;
        }
    }
    return true;
}

void CKwVirtualClock::CImpl::MoveTo(std::unique_lock<std::mutex>& lock, uint64_t nTo)
{
    const uint64_t nFrom = nNow.load();
    if (nTo <= nFrom) return;
    nNow = nTo;
    std::vector<ADVANCE_LISTENER> copies;
    for (auto& [id, fn] : listeners) copies.push_back(fn);
    lock.unlock();
    for (auto& fn : copies) fn(nFrom, nTo);
    lock.lock();
}

void CKwVirtualClock::CImpl::Wake(CWaiter* pWait)
{
    pWait->bWoken = true;
    if (pWait->fnWake) pWait->fnWake();
    if (pWait->pcvSleep) pWait->pcvSleep->notify_one();
}

void CKwVirtualClock::CImpl::Step(std::unique_lock<std::mutex>& lock, CWaiter* pWait)
{
    const uint64_t nWaitSeq = pWait->nSeq;
    MoveTo(lock, pWait->nDeadline);
    // The waiter may have ended while the listeners ran (and its memory
    // gone to another): found again by its number.
    for (CWaiter* p : waiters) {
        if (p->nSeq == nWaitSeq) {
            Wake(p);
            break;
        }
    }
}

void CKwVirtualClock::CImpl::Stall()
{
    strStall = Report();
    std::fputs(strStall.c_str(), stderr);
}

CKwVirtualClock::CKwVirtualClock(const SYSTEMTIME* pLocalAtZero) : m_pImpl(std::make_unique<CImpl>())
{
    m_pImpl->localAtZero = pLocalAtZero ? *pLocalAtZero : SYSTEMTIME {2026, 1, 1, 5, 9, 0, 0, 0};
    std::lock_guard live(g_mutexLive);
    g_pLive = m_pImpl.get();
}

CKwVirtualClock::~CKwVirtualClock()
{
    if (&KwClock() == this) KwSetClock(nullptr);
    std::lock_guard live(g_mutexLive);
    if (g_pLive == m_pImpl.get()) g_pLive = nullptr;
}

uint64_t CKwVirtualClock::Now() const { return m_pImpl->nNow.load(); }

void CKwVirtualClock::SetLocalTimeAtZero(const SYSTEMTIME& local)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->localAtZero = local;
}

bool CKwVirtualClock::RunFor(DWORD dwMilliseconds)
{
    CImpl& c = *m_pImpl;
    std::unique_lock lock(c.mutex);
    c.driver = std::this_thread::get_id();
    const uint64_t nEnd = c.nNow.load() + dwMilliseconds;
    bool bOk = true;
    for (;;) {
        if (!c.Settle(lock)) {
            bOk = false;
            break;
        }
        CWaiter* p = c.Next();
        if (!p || p->nDeadline > nEnd) {
            c.MoveTo(lock, nEnd);
            break;
        }
        c.Step(lock, p);
    }
    c.driver = std::thread::id();
    return bOk;
}

bool CKwVirtualClock::RunUntil(const std::function<bool()>& fnDone, DWORD dwLimit)
{
    CImpl& c = *m_pImpl;
    std::unique_lock lock(c.mutex);
    c.driver = std::this_thread::get_id();
    const uint64_t nEnd = c.nNow.load() + dwLimit;
    bool bOk = false;
    for (;;) {
        if (!c.Settle(lock)) break;
        lock.unlock();
        const bool bDone = fnDone();
        lock.lock();
        if (bDone) {
            bOk = true;
            break;
        }
        // fnDone may have let a thread go; look again before stepping.
        if (!c.Quiescent()) continue;
        CWaiter* p = c.Next();
        if (!p) {
            c.Stall();
            break;
        }
        if (p->nDeadline > nEnd) {
            c.MoveTo(lock, nEnd);
            break;
        }
        c.Step(lock, p);
    }
    c.driver = std::thread::id();
    return bOk;
}

int CKwVirtualClock::AddAdvanceListener(ADVANCE_LISTENER fnListener)
{
    std::lock_guard lock(m_pImpl->mutex);
    const int nId = m_pImpl->nNextListener++;
    m_pImpl->listeners[nId] = std::move(fnListener);
    return nId;
}

void CKwVirtualClock::RemoveAdvanceListener(int nId)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->listeners.erase(nId);
}

void CKwVirtualClock::SetWatchdog(DWORD dwRealMilliseconds)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->dwWatchdog = dwRealMilliseconds;
}

uint64_t CKwVirtualClock::GetPauses() const
{
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->nPauses;
}

std::string CKwVirtualClock::GetStallReport() const
{
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->strStall;
}

void CKwVirtualClock::GetLocalTime(SYSTEMTIME* pTime)
{
    if (!pTime) return;
    SYSTEMTIME base;
    {
        std::lock_guard lock(m_pImpl->mutex);
        base = m_pImpl->localAtZero;
    }
    // Local time as a plain calendar, so that no zone rule can shift it.
    tm t {};
    t.tm_year = base.wYear - 1900;
    t.tm_mon = base.wMonth - 1;
    t.tm_mday = base.wDay;
    t.tm_hour = base.wHour;
    t.tm_min = base.wMinute;
    t.tm_sec = base.wSecond;
    const uint64_t nMs = Now() + base.wMilliseconds;
    const time_t tNow = timegm(&t) + static_cast<time_t>(nMs / 1000);
    tm out {};
    gmtime_r(&tNow, &out);
    pTime->wYear = static_cast<WORD>(out.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(out.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(out.tm_wday);
    pTime->wDay = static_cast<WORD>(out.tm_mday);
    pTime->wHour = static_cast<WORD>(out.tm_hour);
    pTime->wMinute = static_cast<WORD>(out.tm_min);
    pTime->wSecond = static_cast<WORD>(out.tm_sec);
    pTime->wMilliseconds = static_cast<WORD>(nMs % 1000);
}

DWORD CKwVirtualClock::GetTickCount() { return static_cast<DWORD>(Now()); }

uint64_t CKwVirtualClock::GetTickCount64() { return Now(); }

int64_t CKwVirtualClock::QueryPerformanceCounter() { return static_cast<int64_t>(Now()) * 1000; }

int64_t CKwVirtualClock::QueryPerformanceFrequency() { return 1000000; }

void CKwVirtualClock::Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    CImpl& c = *m_pImpl;
    std::unique_lock lock(c.mutex);
    const uint64_t nDeadline = dwMilliseconds == INFINITE ? kNoDeadline : c.nNow.load() + dwMilliseconds;
    CWaiter* p = c.Add(nDeadline, {}, {}, "Sleep");
    std::condition_variable cvWoken;
    p->pcvSleep = &cvWoken;
    cvWoken.wait(lock, [p] { return p->bWoken; });
    lock.unlock();
    c.Remove(p);
}

std::unique_ptr<kw::CClockWait> kw::CClockWait::Begin(DWORD dwMilliseconds, std::function<int()> fnReady,
                                                       std::function<void()> fnWake, const char* pszWhat)
{
    CKwVirtualClock* pClock = Installed();
    if (!pClock) return nullptr;
    CKwVirtualClock::CImpl* pImpl;
    {
        std::lock_guard live(g_mutexLive);
        pImpl = g_pLive;
    }
    if (!pImpl) return nullptr;
    std::lock_guard lock(pImpl->mutex);
    const uint64_t nDeadline = dwMilliseconds == INFINITE ? kNoDeadline : pImpl->nNow.load() + dwMilliseconds;
    CWaiter* p = pImpl->Add(nDeadline, std::move(fnReady), std::move(fnWake), pszWhat);
    return std::make_unique<CVirtualWait>(pImpl, p);
}

bool kw::CClockWait::ThreadWaits(std::thread::id thread)
{
    // Under the clock's lock already (see the declaration).
    CKwVirtualClock::CImpl* pImpl = g_pLive;
    if (!pImpl || thread == std::thread::id() || thread == pImpl->driver) return false;
    const auto it = pImpl->threads.find(thread);
    return it != pImpl->threads.end() && it->second.pWait && !it->second.pWait->bWoken;
}

std::function<void()> KwClockThreadBody(std::function<void()> fnBody)
{
    if (!Installed()) return fnBody;
    CKwVirtualClock::CImpl* pImpl;
    {
        std::lock_guard live(g_mutexLive);
        pImpl = g_pLive;
    }
    if (!pImpl) return fnBody;
    // Released when the body starts, or when it is dropped unrun (the
    // thread could not be started).
    struct CTicket {
        explicit CTicket(CKwVirtualClock::CImpl* p) : pImpl(p) {}
        CTicket(const CTicket&) = delete;
        CTicket& operator=(const CTicket&) = delete;
        CKwVirtualClock::CImpl* pImpl;
        bool bUsed = false;
        void Use()
        {
            std::lock_guard lock(pImpl->mutex);
            if (bUsed) return;
            bUsed = true;
            --pImpl->nPending;
            t_slot.bKnown = true;
            pImpl->Know();
            pImpl->Changed();
        }
        ~CTicket()
        {
            std::lock_guard live(g_mutexLive);
            if (bUsed || g_pLive != pImpl) return;
            std::lock_guard lock(pImpl->mutex);
            --pImpl->nPending;
            pImpl->Changed();
        }
    };
    {
        std::lock_guard lock(pImpl->mutex);
        ++pImpl->nPending;
    }
    auto pTicket = std::make_shared<CTicket>(pImpl);
    return [pTicket, fn = std::move(fnBody)] {
        pTicket->Use();
        fn();
    };
}

bool KwRunOnClockThread(CKwVirtualClock& clock, const std::function<void()>& fn, DWORD dwLimit)
{
    std::atomic<bool> bDone {false};
    std::thread t(KwClockThreadBody([&] {
        fn();
        bDone = true;
    }));
    const bool bOk = clock.RunUntil([&] { return bDone.load(); }, dwLimit);
    t.join();
    return bOk;
}
