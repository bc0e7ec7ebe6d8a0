#pragma once
// Threads started with a Windows priority. Time-critical and highest ask
// for real-time scheduling (SCHED_FIFO) and stay at normal priority
// without a word when the process lacks the right; below normal and lower
// are niceness. The caller owns the returned thread and joins it.

#include <functional>
#include <thread>

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Gives the calling thread nPriority; true when the system took it
// exactly, false when it stayed at a nearer priority it allows.
//
// bWoken: the thread waits for a tick and works a moment each time (a
// board's copy thread). Windows runs a thread whose wait just ended ahead
// of the threads of its priority that compute; real-time scheduling runs
// each thread of one priority until it waits, so a tick that came while
// renderers of that priority held the cores waited for a render pass, and
// once more after every lock the tick met. A woken thread at the highest
// priority runs one real-time level above the threads of that priority
// and still below the time-critical ones; elsewhere the flag changes
// nothing.
bool KwSetThisThreadPriority(int nPriority, bool bWoken = false);

// A thread's scheduling class and real-time priority: what a helper that
// does part of a caller's work takes over for it, so that the caller's
// half is not kept waiting on a helper that lower threads hold off.
struct CKwScheduling {
    int nPolicy = 0;     // SCHED_OTHER
    int nPriority = 0;   // 0 outside the real-time classes
    bool operator==(const CKwScheduling&) const = default;
};
CKwScheduling KwThisThreadScheduling();
// Gives thread t that scheduling (its niceness stays); false when the
// system refused it or t is not running.
bool KwApplyScheduling(std::thread& t, const CKwScheduling& scheduling);

// The calling thread's turn on a core between wake-ups, in microseconds
// (0: the system's own). A thread in the normal class that sleeps often
// and works a moment each time (waiting on the disk) takes a short one, so
// that when it wakes it runs ahead of threads that compute instead of
// waiting for their turn to end; it still gets no more of a core than
// they do. Its niceness stays. False where the system has no such choice.
bool KwSetThisThreadSlice(int nMicroseconds);
// The slice the calling thread has now (0 when the system cannot say).
int KwThisThreadSlice();

// Starts fnRun on a new thread named pszName (first 15 characters) at
// nPriority.
std::thread KwStartThread(const char* pszName, int nPriority, std::function<void()> fnRun);
// The same for a thread that waits for a tick and works a moment (bWoken
// above).
std::thread KwStartWokenThread(const char* pszName, int nPriority, std::function<void()> fnRun);
