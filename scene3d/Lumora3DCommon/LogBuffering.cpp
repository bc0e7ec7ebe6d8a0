#include "scene3d/Lumora3DCommon/LogBuffering.h"

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"
#include "platform/Wait.h"
#include "scene3d/Lumora3DCommon/Log.h"

CLog_Buffering::~CLog_Buffering() { StopThread(true); }

void CLog_Buffering::SetWaitTime(int nMilliseconds) { m_nWaitTime = nMilliseconds; }

void CLog_Buffering::StartThread(bool bLock)
{
    if (bLock) m_csControl.Lock();
    if (!m_thread.joinable()) {
        m_evRequest.ResetEvent();
        m_evDone.SetEvent();
        m_nBusy = 0;
        m_nStop = 0;
        m_thread = KwStartThread("Lm3dBuffering", m_nPriority, KwClockThreadBody([this] { Run(); }));
    }
    if (bLock) m_csControl.Unlock();
}

void CLog_Buffering::StopThread(bool bLock)
{
    if (bLock) m_csControl.Lock();
    if (m_thread.joinable()) {
        m_nStop = 1;
        m_evRequest.SetEvent();
        m_evDone.SetEvent();
        m_thread.join();
    }
    if (bLock) m_csControl.Unlock();
}

void CLog_Buffering::SetPriority(int nPriority)
{
    std::lock_guard lock(m_csControl);
    if (nPriority == m_nPriority) return;
    m_nPriority = nPriority;
    if (m_thread.joinable()) {
        StopThread(false);
        StartThread(false);
    }
}

void CLog_Buffering::Request(bool bLock)
{
    StartThread(true);
    if (bLock) m_csWork.Lock();
    m_nBusy = 1;
    m_evDone.ResetEvent();
    m_evRequest.SetEvent();
    if (bLock) m_csWork.Unlock();
}

DWORD CLog_Buffering::WaitDone(int nMilliseconds)
{
    return m_evDone.Wait(nMilliseconds < 0 ? INFINITE : static_cast<DWORD>(nMilliseconds));
}

int CLog_Buffering::IsBusy() { return m_nBusy; }

int CLog_Buffering::func(int /*nStop*/) { return 1; }

void CLog_Buffering::Run()
{
    for (;;) {
        const int nWait = m_nWaitTime;
        m_evRequest.Wait(nWait < 0 ? INFINITE : static_cast<DWORD>(nWait));
        if (m_nStop) return;
        int nResult = 1;
        {
            std::lock_guard lock(m_csWork);
            // Reset before the job, not after: a request made while the
            // job runs (a line queued without the work lock) then runs the
            // job once more instead of waiting out the wait time.
            m_evRequest.ResetEvent();
            try {
                nResult = func(m_nStop);
            } catch (...) {
                OutputDebugStringW(u"CLog_Buffering: the job failed\n");
            }
            m_nBusy = 0;
            m_evDone.SetEvent();
        }
        if (nResult == 0) return;
    }
}

CLog_Buffering_Entry::CLog_Buffering_Entry(CLog* pLog)
    : m_pLog(pLog)
{
    SetWaitTime(5000);
    StartThread(true);
}

CLog_Buffering_Entry::~CLog_Buffering_Entry() { StopThread(true); }

int CLog_Buffering_Entry::func(int /*nStop*/)
{
    for (int nTry = 0; nTry < 4; ++nTry) {
        if (m_pLog->Flush()) break;
        Sleep(16);
    }
    return 1;
}
