#pragma once
// CLm3dWorkerCore: the thread-and-events core of the 3D libraries' one-job
// workers (the buffered logs' writer, the render libraries' hand-over,
// streaming and loader workers). One thread sleeps on a manual-reset
// request event, runs the job once per wake-up, clears the busy flag, sets
// the manual-reset done event, and ends when the job answers 0 or the stop
// flag is set. The workers differ only in what the job is, how long the
// thread waits for a request, and whether a request made while the job
// runs is kept (request reset before the job) or absorbed (reset after).
//
// The owner holds the core as a member, starts and stops it under its own
// lock and stops it before anything the job uses goes away. The thread
// object stays after the thread ended by itself (the job answered 0), so
// HasThread stays true until Stop.

#include <atomic>
#include <functional>
#include <thread>

#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/WinTypes.h"

class CLm3dWorkerCore {
public:
    struct CJob {
        std::function<int()> fnRun;            // the job; 0 ends the thread
        std::function<DWORD()> fnWait;         // the wait for a request; null waits without limit
        std::function<bool()> fnLeave;         // besides the stop flag: leave instead of running
        bool bResetBeforeJob = false;          // keep a request made while the job runs
        CCriticalSection* pWorkLock = nullptr; // held from the reset to done, or null
    };

    CLm3dWorkerCore(const char* pszThreadName, CJob job);
    ~CLm3dWorkerCore();
    CLm3dWorkerCore(const CLm3dWorkerCore&) = delete;
    CLm3dWorkerCore& operator=(const CLm3dWorkerCore&) = delete;

    bool HasThread() const { return m_thread.joinable(); }
    // When there is no thread object: request reset, done set, busy and
    // stop 0, and a new thread at the Windows priority.
    void Start(int nPriority);
    // When there is a thread object: stop set, both events set (whatever
    // the thread waits for, it wakes), the thread joined and forgotten.
    void Stop();
    // Busy, done reset, request set.
    void Request();
    DWORD WaitDone(DWORD dwMilliseconds) { return m_evDone.Wait(dwMilliseconds); }
    int IsBusy() const { return m_nBusy; }
    int StopFlag() const { return m_nStop; }

private:
    void Run();

    const char* m_pszThreadName;
    CJob m_job;
    std::atomic<int> m_nBusy {0};
    std::atomic<int> m_nStop {0};
    CKwEvent m_evRequest {TRUE, FALSE};
    CKwEvent m_evDone {TRUE, FALSE};
    std::thread m_thread;               // last: what it uses exists before it runs
};
