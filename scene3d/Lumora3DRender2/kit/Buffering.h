#pragma once
// CBuffering: the render libraries' one-job worker. Its thread sleeps
// until Request asks for the job once, runs func, and sets the done event,
// so a caller hands slow work (a frame to the board, texture streaming,
// movie frames) to another thread and waits only when it must. Subclasses
// supply func.
//
// One job runs at a time. A Request that arrives while the job runs is
// absorbed: the worker resets the request after the job, so the job does
// not run again for it. When func answers 0 the thread ends but its
// thread object stays, so Request then only marks the worker busy until
// StopThread and StartThread (SetPriority with another value) start a new
// thread. Close and the destructor set quit for good: no thread starts
// and no request is taken afterwards, and WaitDone never blocks.
//
// A subclass whose func uses its own members calls Close first thing in
// its destructor, so a running job has finished before they go.

#include <atomic>
#include <mutex>

#include "platform/CriticalSection.h"

#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/WorkerCore.h"

class CBuffering {
public:
    // Starts the worker at the Windows priority (0 normal).
    explicit CBuffering(int nPriority);
    CBuffering(const CBuffering&) = delete;
    CBuffering& operator=(const CBuffering&) = delete;

    // Sets quit and stops the thread, waiting for a running job.
    virtual ~CBuffering();
    virtual void Close();
    // bLock: take the start-and-stop lock (false when the caller holds it).
    virtual void StartThread(bool bLock);
    virtual void StopThread(bool bLock);
    // Another value restarts the worker at it; the same value does nothing.
    virtual void SetPriority(int nPriority);
    virtual void Request();
    // WAIT_OBJECT_0 once the job asked for has run, WAIT_TIMEOUT when it
    // still runs after dwMilliseconds; after quit only a test.
    virtual DWORD WaitDone(DWORD dwMilliseconds);
    virtual int IsBusy();
    // The job; non-zero keeps the worker, 0 ends its thread.
    virtual int func();

private:
    void StartUnlocked();
    void StopUnlocked();

    CCriticalSection m_csLock;          // guards starting and stopping
    int m_nPriority;                    // guarded by m_csLock
    std::atomic<bool> m_bQuit {false};
    CLm3dWorkerCore m_core;             // last: stopped before the rest goes
};
