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
    if (!pThread) return;
    m_resolution = pThread->GetResolution();
    m_nScanMode = m_resolution.eScanMode;
    m_nFieldMode = FieldModeOf(m_nScanMode);
}

void CAction::SetTarget(CKwfbCs* pTarget)
{
    m_pTarget = pTarget;
    m_nTargetPlane = 0;
    if (!pTarget || !m_pThread) return;
    const CMioSession* pSession = m_pThread->GetSession();
    for (int i = 0; i < 4; ++i)
        if ((pSession ? pSession->m_pPlanes[i] : m_pThread->PlaneStream(i).m_pPlane) == pTarget) {
            m_nTargetPlane = i + 1;
            return;
        }
}

void CAction::MarkTargetChanged()
{
    if (m_nTargetPlane == 0 || !m_pThread) return;
    if (CMioSession* pSession = m_pThread->GetSession()) pSession->PlaneWritten(m_nTargetPlane - 1);
    else m_pThread->SetChanged();
}

uint32_t CAction::GetFramePosition() const { return m_pThread ? m_pThread->GetPosition() : 0; }
