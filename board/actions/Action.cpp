/*
 * Ties an action to its channel's frame state and to the buffer it draws into, and reports a
 * finished draw to the session or, without one, to the frame state itself.
 */
#include "board/actions/Action.h"

#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"

bool CAction::Step(uint32_t) { return true; }
uint32_t CAction::GetFrameCount() { return 0; }
uint32_t CAction::GetStartFrameTime() { return 0; }
int32_t CAction::GetKind() { return 0; }
int32_t CAction::GetNo() { return 0; }
int32_t CAction::GetArea() { return 0; }
int32_t CAction::GetPlayMode() { return 0; }

void CAction::SetThread(CMioThread* pThread)
{
    m_pThread = pThread;
    // A null only unlinks: resolution, scan mode and field mode keep their last values.
    if (!pThread) return;
    m_resolution = pThread->GetResolution();
    m_nScanMode = m_resolution.eScanMode;
    m_nFieldMode = FieldModeOf(m_nScanMode);
}

int32_t CAction::PlaneIndexOf(CMioThread* pThread, const CKwfbCs* pTarget)
{
    if (!pTarget || !pThread) return 0;
    const CMioSession* pSession = pThread->GetSession();
    // With a session its own planes are compared, otherwise the thread's streams.
    for (int i = 0; i < 4; ++i)
        if ((pSession ? pSession->m_pPlanes[i] : pThread->PlaneStream(i).m_pPlane) == pTarget) return i + 1;
    return 0;
}

void CAction::MarkPlaneChanged(CMioThread* pThread, int32_t nTargetPlane)
{
    if (nTargetPlane == 0 || !pThread) return;
    if (CMioSession* pSession = pThread->GetSession()) pSession->PlaneWritten(nTargetPlane - 1);
    else pThread->SetChanged();
}

void CAction::SetTarget(CKwfbCs* pTarget)
{
    m_pTarget = pTarget;
    // Worked out once, against the thread linked now: with no thread linked yet the index is 0 and
    // later draws mark nothing.
    m_nTargetPlane = PlaneIndexOf(m_pThread, pTarget);
}

void CAction::MarkTargetChanged() { MarkPlaneChanged(m_pThread, m_nTargetPlane); }

uint32_t CAction::GetFramePosition() const { return m_pThread ? m_pThread->GetPosition() : 0; }
