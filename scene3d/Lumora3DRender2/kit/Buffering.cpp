/*
 * Wraps a worker core whose job is the virtual func. Starting and stopping go through
 * StartUnlocked and StopUnlocked, normally under m_csLock, and the quit flag, once set, turns
 * later starts and requests into nothing.
 */
#include "scene3d/Lumora3DRender2/kit/Buffering.h"

CBuffering::CBuffering(int nPriority)
    : m_nPriority(nPriority),
      m_core("R2Buffering", {[this] { return func(); }, nullptr, [this] { return m_bQuit.load(); }, false, nullptr})
{
    std::lock_guard lock(m_csLock);
    StartUnlocked();
}

CBuffering::~CBuffering()
{
    std::lock_guard lock(m_csLock);
    m_bQuit = true;
    StopUnlocked();
}

void CBuffering::Close()
{
    std::lock_guard lock(m_csLock);
    m_bQuit = true;
    StopUnlocked();
}

void CBuffering::StartThread(bool bLock)
{
    if (!bLock) return StartUnlocked();
    std::lock_guard lock(m_csLock);
    StartUnlocked();
}

void CBuffering::StopThread(bool bLock)
{
    if (!bLock) return StopUnlocked();
    std::lock_guard lock(m_csLock);
    StopUnlocked();
}

void CBuffering::SetPriority(int nPriority)
{
    std::lock_guard lock(m_csLock);
    if (m_bQuit || nPriority == m_nPriority) return;
    m_nPriority = nPriority;
    // The core receives its priority only through Start, so a new value takes effect by ending the
    // thread and starting another.
    StopUnlocked();
    StartUnlocked();
}

void CBuffering::Request()
{
    // The start comes first so that a worker ended by StopThread can take the request.
    StartThread(true);
    if (m_bQuit) return;
    m_core.Request();
}

DWORD CBuffering::WaitDone(DWORD dwMilliseconds) { return m_core.WaitDone(m_bQuit ? 0 : dwMilliseconds); }

int CBuffering::IsBusy() { return m_core.IsBusy(); }

int CBuffering::func() { return 1; }

void CBuffering::StartUnlocked()
{
    if (!m_bQuit) m_core.Start(m_nPriority);
}

void CBuffering::StopUnlocked() { m_core.Stop(); }
