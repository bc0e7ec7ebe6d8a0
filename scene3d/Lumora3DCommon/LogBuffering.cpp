/*
 * Runs a log's Flush on a worker thread, on request or when the wait time runs out. The base class
 * passes its job, wait time and work lock to m_core, and the derived class supplies the job by
 * overriding func. Starting and stopping go through m_csControl, the job through m_csWork.
 */
#include "scene3d/Lumora3DCommon/LogBuffering.h"

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Wait.h"
#include "scene3d/Lumora3DCommon/Log.h"

CLog_Buffering::CLog_Buffering()
    : m_core("Lm3dBuffering",
             {[this] { return func(m_core.StopFlag()); },
              [this] {
                  // Read afresh on each call, so the wait time can change while the thread runs.
                  const int nWait = m_nWaitTime;
                  return nWait < 0 ? INFINITE : static_cast<DWORD>(nWait);
              },
              nullptr,
              // Reset before the job, not after: a request made while the
              // job runs (a line queued without the work lock) then runs the
              // job once more instead of waiting out the wait time.
              true, &m_csWork})
{
}

CLog_Buffering::~CLog_Buffering() { StopThread(true); }

void CLog_Buffering::SetWaitTime(int nMilliseconds) { m_nWaitTime = nMilliseconds; }

void CLog_Buffering::StartThread(bool bLock)
{
    if (bLock) m_csControl.Lock();
    m_core.Start(m_nPriority);
    if (bLock) m_csControl.Unlock();
}

void CLog_Buffering::StopThread(bool bLock)
{
    if (bLock) m_csControl.Lock();
    m_core.Stop();
    if (bLock) m_csControl.Unlock();
}

void CLog_Buffering::SetPriority(int nPriority)
{
    std::lock_guard lock(m_csControl);
    if (nPriority == m_nPriority) return;
    m_nPriority = nPriority;
    if (m_core.HasThread()) {
        // Passes false because m_csControl is already held here.
        StopThread(false);
        StartThread(false);
    }
}

void CLog_Buffering::Request(bool bLock)
{
    StartThread(true);
    if (bLock) m_csWork.Lock();
    m_core.Request();
    if (bLock) m_csWork.Unlock();
}

DWORD CLog_Buffering::WaitDone(int nMilliseconds)
{
    return m_core.WaitDone(nMilliseconds < 0 ? INFINITE : static_cast<DWORD>(nMilliseconds));
}

int CLog_Buffering::IsBusy() { return m_core.IsBusy(); }

int CLog_Buffering::func(int /*nStop*/) { return 1; }

CLog_Buffering_Entry::CLog_Buffering_Entry(CLog* pLog)
    : m_pLog(pLog)
{
    SetWaitTime(5000);
    StartThread(true);
}

// Stopped here, since in the base destructor func would already be the base version.
CLog_Buffering_Entry::~CLog_Buffering_Entry() { StopThread(true); }

int CLog_Buffering_Entry::func(int /*nStop*/)
{
    // Four failures cost 64 ms of sleep, during which a Request(true) waits.
    for (int nTry = 0; nTry < 4; ++nTry) {
        if (m_pLog->Flush()) break;
        Sleep(16);
    }
    return 1;
}
