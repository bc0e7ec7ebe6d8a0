#include "scene3d/Lumora3DCommon/WorkerCore.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/DebugOutput.h"
#include "platform/ThreadPriority.h"
#include "platform/VirtualClock.h"

CLm3dWorkerCore::CLm3dWorkerCore(const char* pszThreadName, CJob job)
    : m_pszThreadName(pszThreadName), m_job(std::move(job))
{
}

CLm3dWorkerCore::~CLm3dWorkerCore() { Stop(); }

void CLm3dWorkerCore::Start(int nPriority)
{
    if (m_thread.joinable()) return;
    m_evRequest.ResetEvent();
    m_evDone.SetEvent();
    m_nBusy = 0;
    m_nStop = 0;
    m_thread = KwStartThread(m_pszThreadName, nPriority, KwClockThreadBody([this] { Run(); }));
}

void CLm3dWorkerCore::Stop()
{
    if (!m_thread.joinable()) return;
    m_nStop = 1;
    m_evRequest.SetEvent();
    m_evDone.SetEvent();
    m_thread.join();
    m_thread = std::thread();
}

void CLm3dWorkerCore::Request()
{
    m_nBusy = 1;
    m_evDone.ResetEvent();
    m_evRequest.SetEvent();
}

void CLm3dWorkerCore::Run()
{
    for (;;) {
        m_evRequest.Wait(m_job.fnWait ? m_job.fnWait() : INFINITE);
        if (m_nStop || (m_job.fnLeave && m_job.fnLeave())) return;
        int nResult = 1;
        {
            std::unique_lock<CCriticalSection> lock;
            if (m_job.pWorkLock) lock = std::unique_lock<CCriticalSection>(*m_job.pWorkLock);
            if (m_job.bResetBeforeJob) m_evRequest.ResetEvent();
            try {
                nResult = m_job.fnRun();
            } catch (...) {
                // One failed job must not end the worker its owner waits on.
                OutputDebugStringA((std::string(m_pszThreadName) + ": the job failed\n").c_str());
            }
            m_nBusy = 0;
            if (!m_job.bResetBeforeJob) m_evRequest.ResetEvent();
            m_evDone.SetEvent();
        }
        // A stop that came while the job ran may have had its wake-up
        // reset with the absorbed request; its flag was set before that
        // reset, so it shows here.
        if (nResult == 0 || m_nStop) return;
    }
}
