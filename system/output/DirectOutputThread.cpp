// The direct output control's output thread: one command at a time from
// the caller, a pass every 10 ms while the caption on air moves or the
// next picture is not settled, and no pass at all otherwise.

#include <exception>
#include <system_error>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "system/output/DirectOutputCtrl.h"
#include "system/output/OutputCapto.h"
#include "system/output/VacLineCtrl.h"

namespace ovrin::plumo {

namespace {

constexpr DWORD kPassRhythm = 10;

enum ThreadState : int32_t {
    kIdle = 0,
    kWaitStartTake = 1,
    kMotionWaitsTake = 3,
    kChange = 4,
    kStepping = 5,
    kHolding = 6,
    kPaused = 7,
};

} // namespace

// ---- Start, end and the hand-over ----------------------------------------

int64_t CDirectOutputCtrl::BeginThreadOutput()
{
    if (m_thread.joinable()) return ERROR_OUTCTRL_INTERNAL_ERROR;
    {
        std::lock_guard lock(m_csThread);
        m_nThreadCommand = ThreadCommand::Loop;
        m_nThreadFirst = m_nThreadSecond = 0;
        m_bCommandPending = m_bCommandEvent = false;
        m_nCommandIssued = m_nCommandDone = 0;
    }
    try {
        m_thread = std::thread(KwClockThreadBody([this] { ThreadOutput(this); }));
    } catch (const std::system_error&) {
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    return SUCCESS;
}

void CDirectOutputCtrl::EndThreadOutput()
{
    if (!m_thread.joinable()) return;
    InvokeThreadCommand(ThreadCommand::End, 0, 0);
    m_thread.join();
    m_thread = std::thread();
}

void CDirectOutputCtrl::InvokeThreadCommand(ThreadCommand nCommand, int32_t nFirst, int32_t nSecond)
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
    std::unique_lock lock(m_csThread);
    // Another caller's command not read yet keeps the field.
    KwWaitFor(m_cvThread, lock, INFINITE, [this] { return !m_bCommandPending; });
    m_nThreadCommand = nCommand;
    m_nThreadFirst = nFirst;
    m_nThreadSecond = nSecond;
    m_bCommandPending = true;
    const uint64_t nMine = ++m_nCommandIssued;
    m_bCommandEvent = true;
    m_cvThread.notify_all();
    KwWaitFor(m_cvThread, lock, INFINITE, [this, nMine] { return m_nCommandDone >= nMine; });
}

int CDirectOutputCtrl::ThreadOutput(CDirectOutputCtrl* pCtrl)
{
    KwNameThisThread("kw-outctrl");
    CDirectOutputCtrl& c = *pCtrl;
    for (;;) {
        std::unique_lock lock(c.m_csThread);
        KwWaitFor(c.m_cvThread, lock, INFINITE, [&c] { return c.m_bCommandEvent; });
        ++c.m_nThreadPasses;
        const ThreadCommand nCommand = c.m_nThreadCommand;
        const int32_t nFirst = c.m_nThreadFirst, nSecond = c.m_nThreadSecond;
        const bool bHanded = c.m_bCommandPending;
        c.m_nThreadCommand = ThreadCommand::Loop;
        c.m_nThreadFirst = c.m_nThreadSecond = 0;
        c.m_bCommandPending = false;
        bool bSettled = false;
        // One bad caption must not stop the output.
        try {
            switch (nCommand) {
            case ThreadCommand::Loop: bSettled = c.ThreadOutputLoop(nFirst); break;
            case ThreadCommand::Start: c.ThreadOutputStart(nFirst, nSecond); break;
            case ThreadCommand::Take: c.ThreadOutputTake(nFirst, nSecond); break;
            case ThreadCommand::Clear: c.ThreadOutputClear(); break;
            case ThreadCommand::Pause: c.ThreadOutputPause(nFirst); break;
            case ThreadCommand::ScrollSpeed: c.ThreadOutputChgScrSpd(nFirst); break;
            default: break;
            }
        } catch (const std::exception& e) {
            c.AddLogErrorFormat(0, u"ThreadOutput(%d) = %s", int(nCommand), CString(e.what()).GetString());
        }
        if (bHanded) c.m_nCommandDone = c.m_nCommandIssued;
        if (nCommand == ThreadCommand::End) {
            c.m_cvThread.notify_all();
            return 0;
        }
        if (bSettled && nCommand == ThreadCommand::Loop) c.m_bCommandEvent = false;
        c.m_cvThread.notify_all();
        // The 10 ms until the next pass; a command handed over meanwhile
        // is taken at once.
        if (!bSettled) KwWaitFor(c.m_cvThread, lock, kPassRhythm, [&c] { return c.m_bCommandPending; });
    }
}

// ---- The commands -----------------------------------------------------------

bool CDirectOutputCtrl::ThreadOutputLoop(int)
{
    const int32_t nState = m_nThreadState;
    if (nState == kChange) {
        const int nOnAir = GetCaptoSceneOA(), nProc = GetCaptoSceneProc();
        COutputCapto* pOnAir = GetCaptoScene(nOnAir);
        COutputCapto* pProc = GetCaptoScene(nProc);
        if (pProc == nullptr) {
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Error);
        } else if ((pOnAir == nullptr || pOnAir->IsChange()) && pProc->IsChange()) {
            pProc->StopChange(pOnAir);
            SetSlot(nProc, kSlotOnAir);
            m_nThreadState = kStepping;
            if (nOnAir >= 0) ClearPlayCaptoScene(nOnAir, false);
            const PlayStatus n = pProc->Step();
            ChangePlayStatus(n);
            if (n == PlayStatus::Wait) m_nThreadState = kHolding;
            else if (n == PlayStatus::Clear) ThreadOutputClear();
        }
    } else if (nState == kStepping) {
        if (COutputCapto* p = GetCaptoScene(GetCaptoSceneOA())) {
            const PlayStatus n = p->Step();
            ChangePlayStatus(n);
            if (n == PlayStatus::Wait) m_nThreadState = kHolding;
            else if (n == PlayStatus::Clear) ThreadOutputClear();
        }
    }
    const bool bNextSettled = UpdateNextImage(false);
    const bool bResting = nState == kIdle || nState == kWaitStartTake || nState == kMotionWaitsTake || nState == kHolding;
    return bResting && bNextSettled;
}

void CDirectOutputCtrl::WaitStartFrames(const COutputCapto* pCapto)
{
    CVacLineCtrl::WaitFrames(m_pLineCtrl, pCapto->IsMotion() ? m_nMotionStartDelay : m_nStartDelay);
}

void CDirectOutputCtrl::ThreadOutputStart(int nSlot, int nMode)
{
    int nPrevious = GetCaptoSceneOA();
    COutputCapto* pPrevious = GetCaptoScene(nPrevious);
    if (m_nThreadState == kPaused) m_nThreadState = kStepping;
    if (m_nThreadState == kChange) {
        const int nProc = GetCaptoSceneProc();
        if (COutputCapto* pProc = GetCaptoScene(nProc)) {
            pProc->StopChange(pPrevious);
            if (nPrevious >= 0) ClearPlayCaptoScene(nPrevious, false);
            SetSlot(nProc, kSlotOnAir);
            m_nThreadState = kStepping;
            nPrevious = nProc;
            pPrevious = pProc;
        }
    }
    COutputCapto* pNew = GetCaptoScene(nSlot);
    if (pNew == nullptr || nSlot == nPrevious) return;
    const auto clearPrevious = [&](bool bDetach) {
        if (nPrevious >= 0) ClearPlayCaptoScene(nPrevious, bDetach);
    };
    if (nMode == 2 || nMode == 3 || (nMode == 1 && pNew->IsChangeTransition())) {
        SetSlot(nSlot, kSlotOnAir);
        m_nThreadState = kWaitStartTake;
        ChangePlayStatus(PlayStatus::Take);
        clearPrevious(true);
    } else if (nMode == 1 && pNew->IsMotion()) {
        pNew->Play(false, pPrevious);
        SetSlot(nSlot, kSlotOnAir);
        m_nThreadState = kMotionWaitsTake;
        ChangePlayStatus(PlayStatus::Take);
        clearPrevious(false);
    } else if (nMode == 1) {
        CVacLineCtrl::WaitFrames(m_pLineCtrl, m_nStartDelay);
        pNew->Play(true, pPrevious);
        SetSlot(nSlot, kSlotOnAir);
        m_nThreadState = kStepping;
        ChangePlayStatus(PlayStatus::Effect);
        clearPrevious(false);
    } else {
        WaitStartFrames(pNew);
        pNew->Play(true, pPrevious);
        if (pNew->IsChangeTransition()) {
            // The previous caption stays on air until the transition ends.
            SetSlot(nSlot, kSlotProcessing);
            m_nThreadState = kChange;
            ChangePlayStatus(PlayStatus::Effect);
        } else {
            SetSlot(nSlot, kSlotOnAir);
            m_nThreadState = kStepping;
            ChangePlayStatus(PlayStatus::Effect);
            clearPrevious(false);
        }
    }
    UpdateNextImage(false);
}

void CDirectOutputCtrl::ThreadOutputTake(int nTake, int)
{
    const int nOnAir = GetCaptoSceneOA();
    COutputCapto* pOnAir = GetCaptoScene(nOnAir);
    switch (m_nThreadState) {
    case kWaitStartTake:
        if (pOnAir == nullptr) {
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Error);
        } else if (nTake == -1) {
            ClearPlayCaptoScene(nOnAir, true);
            if (const int nProc = GetCaptoSceneProc(); nProc >= 0) ClearPlayCaptoScene(nProc, true);
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Wait);
        } else {
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Clear);
            WaitStartFrames(pOnAir);
            pOnAir->Play(true, nullptr);
            if (pOnAir->IsChangeTransition()) {
                SetSlot(nOnAir, kSlotProcessing);
                m_nThreadState = kChange;
            } else {
                m_nThreadState = kStepping;
            }
            ChangePlayStatus(PlayStatus::Effect);
            UpdateNextImage(false);
        }
        break;
    case kMotionWaitsTake:
        // Entered only with a caption on air; without one the take finds
        // nothing to start.
        if (pOnAir == nullptr) {
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Error);
            break;
        }
        if (nTake == -1) {
            ChangePlayStatus(pOnAir->Take(-1));
        } else {
            WaitStartFrames(pOnAir);
            pOnAir->Resume();
            ChangePlayStatus(PlayStatus::Effect);
        }
        m_nThreadState = kStepping;
        UpdateNextImage(false);
        break;
    case kChange: {
        if (nTake != -1) break;
        const int nProc = GetCaptoSceneProc();
        COutputCapto* pProc = GetCaptoScene(nProc);
        if (pProc == nullptr) {
            m_nThreadState = kIdle;
            ChangePlayStatus(PlayStatus::Error);
            break;
        }
        pProc->StopChange(pOnAir);
        pProc->Take(-1);
        SetSlot(nProc, kSlotOnAir);
        m_nThreadState = kStepping;
        if (nOnAir >= 0) ClearPlayCaptoScene(nOnAir, false);
        break;
    }
    case kStepping:
    case kHolding:
        if (pOnAir != nullptr) {
            ChangePlayStatus(pOnAir->Take(nTake));
            UpdateNextImage(false);
        }
        break;
    default: break;
    }
}

void CDirectOutputCtrl::ThreadOutputClear()
{
    if (const int n = GetCaptoSceneOA(); n >= 0) ClearPlayCaptoScene(n, true);
    if (const int n = GetCaptoSceneProc(); n >= 0) ClearPlayCaptoScene(n, true);
    m_nThreadState = kIdle;
    ChangePlayStatus(PlayStatus::Clear);
}

void CDirectOutputCtrl::ThreadOutputPause(int nResume)
{
    COutputCapto* p = GetCaptoScene(GetCaptoSceneOA());
    if (p == nullptr) return;
    if (nResume != 0) {
        if (m_nThreadState != kPaused) return;
        p->Resume();
        m_nThreadState = kStepping;
    } else if (m_nThreadState == kStepping || m_nThreadState == kHolding) {
        p->Pause();
        m_nThreadState = kPaused;
        ChangePlayStatus(PlayStatus::Pause);
    }
}

void CDirectOutputCtrl::ThreadOutputChgScrSpd(int nSpeed)
{
    COutputCapto* p = GetCaptoScene(GetCaptoSceneOA());
    if (p != nullptr && m_nThreadState == kStepping) p->ChangeScrollSpeed(nSpeed);
}

void CDirectOutputCtrl::ClearPlayCaptoScene(int nSlot, bool bDetach)
{
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr) return;
    if (bDetach) p->Detach();
    p->Clear();
    SetSlot(nSlot, kSlotFree);
}

// ---- The next picture -------------------------------------------------------

void CDirectOutputCtrl::ShowNext(CKWFrameBuffer* pPicture)
{
    if (m_pLineCtrl != nullptr) m_pLineCtrl->OutputBufferNextLayer(m_nLayer, pPicture);
}

bool CDirectOutputCtrl::UpdateNextImage(bool bForce)
{
    if (m_bDisableNextUpdate) return true;
    const int nProc = GetCaptoSceneProc();
    COutputCapto* pCurrent = GetCaptoScene(nProc >= 0 ? nProc : GetCaptoSceneOA());
    COutputCapto* pStandby = GetCaptoScene(GetCaptoSceneStandby());
    // After the caption on air has shown its last, the first of the one
    // stood by.
    const auto standbyNext = [&] {
        if (pStandby == nullptr) {
            if (bForce || pCurrent == nullptr) ShowNext(nullptr);
            return true;
        }
        if (!pStandby->IsLoaded()) {
            if (bForce) ShowNext(nullptr);
            return false;
        }
        if (pStandby->IsNextDrawn()) return true;
        ShowNext(pStandby->GetNextImage(true));
        return false;
    };
    if (pCurrent == nullptr) return standbyNext();
    if (!pCurrent->IsNextDrawn()) {
        ShowNext(pCurrent->GetNextImage(true));
        return false;
    }
    const int32_t nState = m_nThreadState;
    if (nState == kWaitStartTake || nState == kMotionWaitsTake || nState == kChange) return false;
    if (!pCurrent->IsLastNextDrawn()) return false;
    return standbyNext();
}

} // namespace ovrin::plumo
