/*
 * Owns a channel's actions and guards the list with two locks. Changing the list takes both, list
 * lock first, so holding either one is enough to walk it: queries take the list lock, stepping the
 * action lock. The atomic count follows each change of size.
 */
#include "board/actions/ActionControl.h"

#include "board/core/MioThread.h"

CActionControl::~CActionControl() { ActionClearAll(); }

void CActionControl::SetThread(CMioThread* pThread)
{
    std::lock_guard listLock(m_csList);
    std::lock_guard actionLock(m_csAction);
    m_pThread = pThread;
    if (pThread) {
        m_resolution = pThread->GetResolution();
        m_nFieldMode = CAction::FieldModeOf(m_resolution.eScanMode);
    }
    for (const auto& p : m_actions) p->SetThread(pThread);
}

// Takes no lock, so the caller must hold one. n counts matches from 0; the walk goes on past the
// hit so that pnCount gets the total.
CAction* CActionControl::FindAction(int32_t nKind, int32_t nNo, int32_t n, int32_t* pnCount)
{
    CAction* pFound = nullptr;
    int32_t nCount = 0;
    for (const auto& p : m_actions)
        if (p->GetKind() == nKind && p->GetNo() == nNo) {
            if (nCount == n) pFound = p.get();
            ++nCount;
        }
    if (pnCount) *pnCount = nCount;
    return pFound;
}

int32_t CActionControl::StepAll(uint32_t nFrame)
{
    std::lock_guard actionLock(m_csAction);
    int32_t nTrue = 0;
    const size_t nSize = m_actions.size();
    for (size_t i = 0; i < nSize; ++i)
        if (m_actions[i]->Step(nFrame)) ++nTrue;
    return nTrue;
}

// The list lock is taken as well: the list operations walk the list under
// it alone, and must not find an action deleted under them.
bool CActionControl::ActionClearAll()
{
    std::lock_guard listLock(m_csList);
    std::lock_guard actionLock(m_csAction);
    while (!m_actions.empty()) {
        m_actions.pop_back();
        // Stored after each deletion, so the count falls one by one.
        m_nActionCount.store(static_cast<int32_t>(m_actions.size()), std::memory_order_release);
    }
    return true;
}

bool CActionControl::SetActionPlane(int32_t nPlane)
{
    // The cast turns a negative into a huge value (-1 becomes 4294967295), so one test refuses all
    // but 0 to 3.
    if (static_cast<uint32_t>(nPlane) > 3) return false;
    m_nActionPlane.store(nPlane, std::memory_order_relaxed);
    return true;
}

int32_t CActionControl::CountKindLocked(int32_t nKind) const
{
    int32_t n = 0;
    for (const auto& p : m_actions)
        if (p->GetKind() == nKind) ++n;
    return n;
}

int32_t CActionControl::CountKind(int32_t nKind)
{
    std::lock_guard listLock(m_csList);
    return CountKindLocked(nKind);
}

bool CActionControl::RemoveIf(const std::function<bool(CAction&)>& fnMatch)
{
    std::lock_guard listLock(m_csList);
    for (size_t i = 0; i < m_actions.size();) {
        // The match runs under the list lock alone, so stepping can go on meanwhile.
        if (!fnMatch(*m_actions[i])) {
            ++i;
            continue;
        }
        // Taken out under the action lock but deleted after its release, so a slow destructor does
        // not hold up the step. i stays put because the next action has moved into its place.
        std::unique_ptr<CAction> pRemoved;
        {
            std::lock_guard actionLock(m_csAction);
            pRemoved = std::move(m_actions[i]);
            m_actions.erase(m_actions.begin() + static_cast<std::ptrdiff_t>(i));
            m_nActionCount.store(static_cast<int32_t>(m_actions.size()), std::memory_order_release);
        }
        pRemoved.reset();
    }
    return true;
}

bool CActionControl::RemoveKind(int32_t nKind)
{
    return RemoveIf([nKind](CAction& a) { return a.GetKind() == nKind; });
}

bool CActionControl::RemoveNo(int32_t nKind, int32_t nNo)
{
    return RemoveIf([nKind, nNo](CAction& a) { return a.GetKind() == nKind && a.GetNo() == nNo; });
}

int32_t CActionControl::Append(std::unique_ptr<CAction> pAction)
{
    std::lock_guard listLock(m_csList);
    std::lock_guard actionLock(m_csAction);
    m_actions.push_back(std::move(pAction));
    const int32_t nSize = static_cast<int32_t>(m_actions.size());
    m_nActionCount.store(nSize, std::memory_order_release);
    // The new action's index, good only until an earlier one is removed.
    return nSize - 1;
}

int32_t CActionControl::GetPlayModeNo(int32_t nKind, int32_t nNo, const std::function<bool(CAction&)>& fnCounts)
{
    if (!m_pThread || m_pThread->GetState() != 2) return 0;
    std::lock_guard listLock(m_csList);
    // -1 means nothing counted yet. Enabled actions that agree give their common state, differing
    // ones give 1: 2 and 2 give 2, 0 and 2 give 1.
    int32_t nResult = -1;
    for (int32_t n = 0; CAction* p = FindAction(nKind, nNo, n); ++n) {
        if (!p->GetEnableFlag() || (fnCounts && !fnCounts(*p))) continue;
        const int32_t nState = p->GetPlayMode();
        if (nResult < 0) nResult = nState;
        else if (nResult != nState) nResult = 1;
    }
    return nResult < 0 ? 0 : nResult;
}

uint32_t CActionControl::GetEndFrame(int32_t nKind)
{
    std::lock_guard listLock(m_csList);
    uint32_t nEnd = 0;
    bool bAny = false;
    for (const auto& p : m_actions)
        if (p->GetKind() == nKind) {
            // A start at 100 with 30 frames ends at 130; the latest end wins, and 0 is returned
            // when the kind has no action.
            const uint32_t n = p->GetStartFrameTime() + p->GetFrameCount();
            if (!bAny || n > nEnd) nEnd = n;
            bAny = true;
        }
    return nEnd;
}
