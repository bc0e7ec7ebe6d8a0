#pragma once
// CLog_Buffering: a worker thread that runs one job (func) when asked
// (Request) or when its wait time has passed, and tells when the job has
// run (WaitDone). The 3D libraries' buffered logs write their files on it,
// and the render library's one-job workers take the same core.
//
// The owner holds the thread and joins it; it is never left running past
// the object. A derived class starts the thread at the end of its own
// constructor (never the base's: the thread calls func, which must already
// be the derived one) and stops it first thing in its destructor.

#include <atomic>

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"
#include "scene3d/Lumora3DCommon/WorkerCore.h"

class CLog_Buffering {
public:
    CLog_Buffering();
    CLog_Buffering(const CLog_Buffering&) = delete;
    CLog_Buffering& operator=(const CLog_Buffering&) = delete;
    virtual ~CLog_Buffering();

    // Milliseconds between unasked runs; -1 waits for requests only. Set
    // it before StartThread so the thread's first wait already uses it.
    virtual void SetWaitTime(int nMilliseconds);
    virtual void StartThread(bool bLock);
    virtual void StopThread(bool bLock);
    // Restarts a running thread at the new priority.
    virtual void SetPriority(int nPriority);
    // Starts the thread if needed and asks it to run the job; with bLock
    // the request waits until a running job has finished.
    virtual void Request(bool bLock);
    // WAIT_OBJECT_0 once the job asked for has run, else WAIT_TIMEOUT
    // (-1 waits without limit).
    virtual DWORD WaitDone(int nMilliseconds);
    virtual int IsBusy();
    // The job; 0 ends the thread. nStop is the stop flag.
    virtual int func(int nStop);

protected:
    CCriticalSection m_csWork;          // held while the job runs
    int m_nPriority = 0;                // guarded by m_csControl
    CCriticalSection m_csControl;
    std::atomic<int> m_nWaitTime {-1};
    CLm3dWorkerCore m_core;             // started and stopped under m_csControl
};

class CLog;

// Writes its log's pending text on the worker: every request and every
// 5000 ms.
class CLog_Buffering_Entry : public CLog_Buffering {
public:
    explicit CLog_Buffering_Entry(CLog* pLog);
    ~CLog_Buffering_Entry() override;
    // Flushes the log; a file that cannot be opened is tried four times,
    // 16 ms apart, and what still cannot be written waits for the next run.
    int func(int nStop) override;

private:
    CLog* m_pLog;
};
