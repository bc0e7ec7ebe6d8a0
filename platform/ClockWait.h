#pragma once
// Timed waits measured on KwClock(): with the real clock they are the
// standard ones; under a virtual clock (platform/VirtualClock.h) the time-
// out runs on virtual time and the wait tells the clock that its thread
// is blocked, so that the clock may step.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Wait.h"
#include "platform/WinTypes.h"

namespace kw {

// The virtual clock's record of one wait, held while the wait lasts.
class CClockWait {
public:
    enum { kNotReady = 0, kReady = 1, kUnknown = 2 };
    // Null unless a virtual clock is installed. fnReady is asked by the
    // clock (on its own thread) whether the wait could end now, and must
    // not block: kUnknown when it cannot tell (its lock is taken). fnWake
    // nudges the waiting thread once its deadline came.
    static std::unique_ptr<CClockWait> Begin(DWORD dwMilliseconds, std::function<int()> fnReady,
                                             std::function<void()> fnWake, const char* pszWhat);
    virtual ~CClockWait() = default;
    // The clock reached the deadline.
    virtual bool TimedOut() const = 0;
    // Whether the thread waits on the clock now (and is not the one that
    // drives it). Only from an fnReady, which the clock asks under its
    // own lock.
    static bool ThreadWaits(std::thread::id thread);
};

// How long a virtual waiter blocks in real time before it looks again; a
// nudge lost between its look and its wait costs no more.
constexpr auto kClockWaitSlice = std::chrono::milliseconds(50);

} // namespace kw

// Waits on cv until pred holds, at most dwMilliseconds (INFINITE: no time
// bound); the lock is held on return. Answers pred().
template <class CV, class M, class Pred>
bool KwWaitFor(CV& cv, std::unique_lock<M>& lock, DWORD dwMilliseconds, Pred pred)
{
    if (pred()) return true;
    if (dwMilliseconds == 0) return false;
    M* pMutex = lock.mutex();
    const std::thread::id self = std::this_thread::get_id();
    auto pWait = kw::CClockWait::Begin(
        dwMilliseconds,
        [pMutex, &pred, self]() -> int {
            (void)self; // read only for a lock that names its holder
            std::unique_lock probe(*pMutex, std::try_to_lock);
            if (!probe.owns_lock()) {
                // A lock that names its holder (platform/ClockMutex.h):
                // a holder that waits on the clock lets go of it only
                // after a step.
                if constexpr (requires { pMutex->Owner(); }) {
                    const std::thread::id owner = pMutex->Owner();
                    if (owner != self && kw::CClockWait::ThreadWaits(owner)) return kw::CClockWait::kNotReady;
                }
                return kw::CClockWait::kUnknown;
            }
            return pred() ? kw::CClockWait::kReady : kw::CClockWait::kNotReady;
        },
        [&cv] { cv.notify_all(); }, "KwWaitFor");
    if (!pWait) {
        if (dwMilliseconds == INFINITE) {
            cv.wait(lock, pred);
            return true;
        }
        return cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), pred);
    }
    while (!pred()) {
        if (pWait->TimedOut()) return pred();
        cv.wait_for(lock, kw::kClockWaitSlice);
    }
    return true;
}
