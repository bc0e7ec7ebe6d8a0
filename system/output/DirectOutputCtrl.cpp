/*
 * Plays captions on one output layer through a fixed set of slots, each with a caption object and
 * a state. Connect fills the slots and starts the output thread; a standby or direct call then
 * loads a caption into a free slot, and playing hands the slot's number to the thread as a
 * command. The standby status decides whether Play is accepted, the play status whether Pause and
 * Resume are. The playing calls hold m_csOperation so that they run one at a time, and m_csThread
 * is taken where a call must stay out of the thread's pass. Teardown undoes Connect, ending the
 * thread before the captions go.
 */
#include "system/output/DirectOutputCtrl.h"

#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/output/VacOutputManager.h"

namespace ovrin::plumo {

namespace {

constexpr int kWindowTemplate = 2010;
// Milliseconds between two looks at whether the thread's change transition has ended.
constexpr DWORD kProcessingPoll = 10;

} // namespace

CDirectOutputCtrl::CDirectOutputCtrl() : CLogWrite(u"CDirectOutputCtrl", kLogOutputCtrl) {}

CDirectOutputCtrl::~CDirectOutputCtrl()
{
    // The window was created with a pointer to this object, so it goes first.
    if (m_hDebugWindow != nullptr) CloseDebugWindow();
    if (m_bConnected) Teardown();
}

void CDirectOutputCtrl::SetLog(LogLevel nLevel, bool bFlush)
{
    CLogWrite::SetLog(nLevel, bFlush);
    m_counter.SetLog(nLevel, bFlush);
    // Slots are empty while not connected; captions made later take the level over in Connect.
    for (COutputCapto* p : m_pCapto)
        if (p != nullptr) p->SetLog(nLevel, bFlush);
}

// ---- Slots and statuses ------------------------------------------------

COutputCapto* CDirectOutputCtrl::GetCaptoScene(int nIndex) const
{
    // An index out of range gives null, so callers pass the -1 of a failed slot search straight in
    // and test only the pointer.
    return nIndex >= 0 && nIndex < kSlots ? m_pCapto[nIndex] : nullptr;
}

int CDirectOutputCtrl::LowestSlot(int nState) const
{
    for (int i = 0; i < kSlots; ++i)
        if (m_nSlotState[i] == nState) return i;
    return -1;
}

int CDirectOutputCtrl::GetCaptoSceneFree() const
{
    // This only finds the slot and does not reserve it: the caller marks it with SetSlot, and
    // until then the next search gives the same one.
    const int n = LowestSlot(kSlotFree);
    if (n < 0) AddLogErrorFormat(0, u"GetCaptoSceneFree() = Full");
    return n;
}

void CDirectOutputCtrl::SetSlot(int nSlot, int nState)
{
    if (nSlot >= 0 && nSlot < kSlots) m_nSlotState[nSlot] = nState;
}

void CDirectOutputCtrl::ChangeStandbyStatus(StandbyStatus nStatus)
{
    // The exchange sets the new status and fetches the old in one step, so two threads changing it
    // at once each log the change they really made. Setting the same status again logs nothing.
    const StandbyStatus nOld = m_nStandbyStatus.exchange(nStatus);
    if (nOld != nStatus)
        AddLogInfoFormat(0, u"StandbyStatus %s -> %s", GetStandbyStatusText(nOld), GetStandbyStatusText(nStatus));
}

void CDirectOutputCtrl::ChangePlayStatus(PlayStatus nStatus)
{
    const PlayStatus nOld = m_nPlayStatus.exchange(nStatus);
    if (nOld != nStatus)
        AddLogInfoFormat(0, u"PlayStatus %s -> %s", GetPlayStatusText(nOld), GetPlayStatusText(nStatus));
}

// ---- Connecting ------------------------------------------------------------

int64_t CDirectOutputCtrl::Connect(const void* pInfo)
{
    AddFuncLogFormat(u"Connect(%p)", pInfo);
    // A joinable thread means an earlier Connect is still in force; going on would replace the
    // slots' captions while that thread works with them.
    if (m_thread.joinable() || pInfo == nullptr)
        return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"Connect(%p)", pInfo);
    // The untyped pointer must be to a DIRECT_CONNECT_INFO; nothing here can check it.
    const auto& info = *static_cast<const DIRECT_CONNECT_INFO*>(pInfo);
    m_nFrameSize = info.nFrameSize;
    m_nLine = info.nLine;
    m_nLayer = info.nLayer;
    m_pManager = info.pManager;
    m_pLineCtrl = info.pLineCtrl;
    m_pMain = info.pMain;
    m_pRenderCtrl = info.pRenderCtrl;
    m_pCaptureCtrl = info.pCaptureCtrl;
    m_pNextImageParam = info.pNextImageParam;
    // The counters follow the board's clock when the manager has a board layer, else the tick
    // count. This is set before the thread that may show them starts.
    m_counter.SetVac(m_pManager != nullptr ? m_pManager->GetKwVac() : nullptr);
    for (int i = 0; i < kSlots; ++i) {
        m_pSceneCtrl[i] = info.pSceneCtrl[i];
        m_pAudioCtrl[i] = info.pAudioCtrl[i];
        auto* p = new COutputCapto;
        p->SetLog(GetLogLevel(), GetLogFlash());
        p->m_nOutputLayer = m_nLayer;
        p->m_pLineCtrl = m_pLineCtrl;
        p->m_pMain = m_pMain;
        p->m_pSceneCtrl = m_pSceneCtrl[i];
        p->m_pCommon = m_pSceneCtrl[i] != nullptr ? m_pSceneCtrl[i]->GetCommonClass() : nullptr;
        p->m_pSceneAudio = m_pAudioCtrl[i];
        p->m_pRenderCtrl = m_pRenderCtrl;
        p->m_pCaptureCtrl = m_pCaptureCtrl;
        p->m_pNextImageParam = m_pNextImageParam;
        p->m_nOutputFormat = m_nFrameSize;
        p->m_nOutputWidth = int32_t(COutputCapto::GetFrameWidth(m_nFrameSize));
        p->m_nOutputHeight = int32_t(COutputCapto::GetFrameHeight(m_nFrameSize));
        p->m_nSDUpConvert = m_nUpConvert0403to1609;
        p->m_nUpConvert = m_nUpConvert1609to1609;
        p->m_nSDDownConvert = m_nDownConvert1609to0403;
        p->m_nDownConvert = m_nDownConvert1609to1609;
        p->m_nTimingMode = 0;
        p->m_bBlankOnError = 1;
        p->m_strTempFolder = info.pszTempFolder != nullptr ? info.pszTempFolder : u"";
        // All slots share this one set of counters, so a counter runs on when one caption replaces
        // another.
        p->SetTimerCounter(&m_counter);
        p->m_bNextDrawnCarry = info.bNextOutSkip != 0;
        p->m_bFlagA = info.bNextWait != 0;
        p->m_b3DSupport = info.bSupportCapto[0] != 0;
        p->m_bMovieSupport = info.bSupportCapto[1] != 0;
        m_pCapto[i] = p;
        m_nSlotState[i] = kSlotFree;
    }
    m_nStartDelay = info.nStartDelay;
    m_nMotionStartDelay = info.nMotionStartDelay;
    m_bNextOutSkip = info.bNextOutSkip != 0;
    // Started last, when the slots and the members copied from the connect data are complete,
    // since the thread may use them from its first pass.
    const int64_t nResult = BeginThreadOutput();
    if (nResult == SUCCESS) m_bConnected = true;
    return AddReturnLogFormat(nResult, u"Connect(%p)", pInfo);
}

void CDirectOutputCtrl::Disconnect()
{
    // A second call, or one without a successful Connect, does nothing.
    if (!m_bConnected) return;
    AddFuncLog(u"Disconnect()");
    Teardown();
    AddFuncEndLog(true, u"Disconnect() = END");
}

void CDirectOutputCtrl::Teardown()
{
    // The order matters: the clear command needs the running thread, and the standby has to be
    // cleared while its caption still exists.
    InvokeThreadCommand(ThreadCommand::Clear, 0, 0);
    // A load still in progress is cancelled here, before its caption is deleted below.
    if (m_nStandbyStatus != StandbyStatus::Clear) StandbyClearProc();
    // The thread works with the captions, so it has to end before the loop below deletes them.
    EndThreadOutput();
    m_pLineCtrl = nullptr;
    m_pRenderCtrl = nullptr;
    for (int i = 0; i < kSlots; ++i) {
        m_pSceneCtrl[i] = nullptr;
        // The captions were created in Connect and belong to this object; the scene and audio
        // objects came from the caller and are not deleted.
        delete m_pCapto[i];
        m_pCapto[i] = nullptr;
        m_nSlotState[i] = kSlotFree;
    }
    m_bConnected = false;
}

// ---- Enables -----------------------------------------------------------------

int64_t CDirectOutputCtrl::EnableVideoOutput(bool bEnable)
{
    AddFuncLogFormat(u"EnableVideoOutput(%s)", GetBooleanText(bEnable));
    // Before Connect there may be no render object; the flag below is kept all the same.
    if (m_pRenderCtrl != nullptr) m_pRenderCtrl->DsipSwitch(bEnable ? 1 : 0);
    m_bVideoOutput = bEnable;
    return AddReturnLogFormat(SUCCESS, u"EnableVideoOutput(%s)", GetBooleanText(bEnable));
}

int64_t CDirectOutputCtrl::EnableAudioOutput(bool bEnable)
{
    AddFuncLogFormat(u"EnableAudioOutput(%s)", GetBooleanText(bEnable));
    // The switch goes through the first slot's audio object alone, not through each slot's.
    if (m_pAudioCtrl[0] != nullptr) m_pAudioCtrl[0]->SetEnable(0, bEnable ? 1 : 0);
    m_bAudioOutput = bEnable;
    return AddReturnLogFormat(SUCCESS, u"EnableAudioOutput(%s)", GetBooleanText(bEnable));
}

// ---- Standing by ---------------------------------------------------------------

int64_t CDirectOutputCtrl::StandbyClearProc()
{
    // Read once, so that both branches below judge the same moment even if a load changes the
    // status meanwhile.
    const StandbyStatus nStatus = m_nStandbyStatus;
    const int nSlot = GetCaptoSceneStandby();
    if (COutputCapto* p = GetCaptoScene(nSlot)) {
        if (nStatus == StandbyStatus::Processing) {
            p->Cancel();
            // A load that ended before the cancel reached it leaves its
            // scene lending the caption's pictures, which the slot's next
            // load rewrites: the caption goes empty with the slot.
            p->Clear();
            SetSlot(nSlot, kSlotFree);
        } else if (nStatus == StandbyStatus::Complete || nStatus == StandbyStatus::Error) {
            // Nothing is left to cancel here: the load has ended, well or badly, and only its
            // content has to go.
            p->Clear();
            SetSlot(nSlot, kSlotFree);
        }
    }
    // Also reached without a slot: when LoadAsync fails at once, Standby has freed the slot
    // already and only the Error status remains to be reset.
    if (nStatus != StandbyStatus::Clear) ChangeStandbyStatus(StandbyStatus::Clear);
    return SUCCESS;
}

int64_t CDirectOutputCtrl::StandbyClear(bool bUpdateNext)
{
    AddFuncLogFormat(u"StandbyClear(%s)", GetBooleanText(bUpdateNext));
    StandbyClearProc();
    if (bUpdateNext) {
        // Never in the middle of one of the thread's passes.
        std::lock_guard lock(m_csThread);
        UpdateNextImage(true);
    }
    return AddReturnLogFormat(SUCCESS, u"StandbyClear(%s)", GetBooleanText(bUpdateNext));
}

int64_t CDirectOutputCtrl::Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    AddFuncLogFormat(u"Standby(%p, %s)", pEvent, pszPath);
    // A new standby replaces the old one. Clearing first gives the old slot back, so the search
    // below can find it even if no other is free.
    if (m_nStandbyStatus != StandbyStatus::Clear) StandbyClearProc();
    const int nSlot = GetCaptoSceneFree();
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr) return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"Standby(%p, %s)", pEvent, pszPath);
    // Status and slot are set before the load starts. The load is given the status's address and
    // may finish before LoadAsync returns; writing Processing after that would wipe out its
    // result.
    ChangeStandbyStatus(StandbyStatus::Processing);
    SetSlot(nSlot, kSlotStandby);
    const int64_t nResult = p->LoadAsync(pEvent, pszPath, &m_nStandbyStatus);
    if (nResult != SUCCESS) {
        SetSlot(nSlot, kSlotFree);
        // The status stays at Error, with no slot behind it, until the next standby or a
        // StandbyClear resets it.
        ChangeStandbyStatus(StandbyStatus::Error);
        return AddReturnLogFormat(nResult, u"Standby(%p, %s)", pEvent, pszPath);
    }
    // The thread shows the new caption's next picture once it has loaded.
    InvokeThreadCommand(ThreadCommand::Loop, 0, 0);
    return AddReturnLogFormat(SUCCESS, u"Standby(%p, %s)", pEvent, pszPath);
}

int64_t CDirectOutputCtrl::StartStandbyDirect(COutputCapto** ppOut)
{
    AddFuncLogFormat(u"StartStandbyDirect(0x%p)", ppOut);
    std::lock_guard lock(m_csOperation);
    // As in Standby, an earlier standby gives way to the new one.
    if (m_nStandbyStatus != StandbyStatus::Clear) StandbyClearProc();
    const int nSlot = GetCaptoSceneFree();
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr) return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"StartStandbyDirect(0x%p)", ppOut);
    SetSlot(nSlot, kSlotStandby);
    // No load runs here: the caller fills the caption itself, and the status stays at Processing
    // until EndStandbyDirect reports it complete.
    ChangeStandbyStatus(StandbyStatus::Processing);
    p->SetTemp(true);
    // The pointer is lent: the caption stays in its slot and is deleted by Teardown, so the caller
    // must not free it or use it after Disconnect.
    if (ppOut != nullptr) *ppOut = p;
    return AddReturnLogFormat(SUCCESS, u"StartStandbyDirect(0x%p)", ppOut);
}

int64_t CDirectOutputCtrl::EndStandbyDirect()
{
    AddFuncLog(u"EndStandbyDirect()");
    std::lock_guard lock(m_csOperation);
    // Refused when no standby is open, for example after a StandbyClear in between has set the
    // status back to Clear.
    if (m_nStandbyStatus != StandbyStatus::Processing)
        return AddReturnLog(ERROR_OUTCTRL_INVALID_STATUS, u"EndStandbyDirect()");
    // Complete is what Play asks for, so from here on the caption can be played.
    ChangeStandbyStatus(StandbyStatus::Complete);
    InvokeThreadCommand(ThreadCommand::Loop, 0, 0);
    return AddReturnLog(SUCCESS, u"EndStandbyDirect()");
}

// ---- Playing -------------------------------------------------------------------

int64_t CDirectOutputCtrl::Play(int nMode)
{
    AddFuncLogFormat(u"Play(%d)", nMode);
    std::lock_guard lock(m_csOperation);
    const int nSlot = GetCaptoSceneStandby();
    // A caption still loading, or one whose load failed, is refused.
    if (m_nStandbyStatus != StandbyStatus::Complete || nSlot < 0)
        return AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"Play(%d)", nMode);
    InvokeThreadCommand(ThreadCommand::Start, nSlot, nMode);
    // Once the status is Clear, the next Standby skips StandbyClearProc and so does not empty the
    // caption that has just been sent to play.
    ChangeStandbyStatus(StandbyStatus::Clear);
    return AddReturnLogFormat(SUCCESS, u"Play(%d)", nMode);
}

void CDirectOutputCtrl::StartDirect(int nSlot, int nMode, int64_t nResult)
{
    // Common end of DirectPlay and EndRealtimeDirectPlayStandbyDirect, both of which hold
    // m_csOperation here.
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr) return;
    // The marks are set before the start command goes out, since the thread may take the caption
    // up as soon as it has the command. With the skip option on, a caption following one whose
    // last next picture was drawn counts as drawn too.
    if (m_bNextOutSkip) {
        const COutputCapto* pOnAir = GetCaptoScene(GetCaptoSceneOA());
        if (pOnAir != nullptr && pOnAir->IsLastNextDrawn()) p->SetNextDrawn(true);
    }
    if (p->GetTakeTotal() == 0 && nMode == 0) p->SetNextDrawn(true);
    // After a failed load nothing is started, yet the standby caption's mark below is still reset,
    // so the preview returns to it either way.
    if (nResult == SUCCESS) InvokeThreadCommand(ThreadCommand::Start, nSlot, nMode);
    // The preview shows the caption stood by again.
    if (COutputCapto* pStandby = GetCaptoScene(GetCaptoSceneStandby())) pStandby->SetNextDrawn(false);
}

int64_t CDirectOutputCtrl::DirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    AddFuncLogFormat(u"DirectPlay(%d, %p, %s)", nMode, pEvent, pszPath);
    // Held through the wait below, which keeps other playing calls from taking a slot meanwhile.
    // If the thread ever needed this lock to end its transition, both would wait for ever.
    std::lock_guard lock(m_csOperation);
    // The thread ends a change transition without the operation lock.
    while (GetCaptoSceneProc() >= 0) Sleep(kProcessingPoll);
    const int nSlot = GetCaptoSceneFree();
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr)
        return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"DirectPlay(%d, %p, %s)", nMode, pEvent, pszPath);
    // The result is needed at once, so the operation lock stays held for the whole load and other
    // playing calls wait that long.
    const int64_t nResult = p->LoadSync(pEvent, pszPath);
    // Called after a failure too, for the sake of the preview; StartDirect looks at the result
    // itself.
    StartDirect(nSlot, nMode, nResult);
    return AddReturnLogFormat(nResult, u"DirectPlay(%d, %p, %s)", nMode, pEvent, pszPath);
}

int64_t CDirectOutputCtrl::StartRealtimeDirectPlayStandbyDirect(COutputCapto** ppOut)
{
    AddFuncLogFormat(u"StartStandbyDirect(0x%p)", ppOut);
    std::lock_guard lock(m_csOperation);
    while (GetCaptoSceneProc() >= 0) Sleep(kProcessingPoll);
    // Unlike StartStandbyDirect this leaves the standby alone: a caption standing by keeps its
    // slot and its status.
    COutputCapto* p = GetCaptoScene(GetCaptoSceneFree());
    if (p == nullptr) return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"StartStandbyDirect(0x%p)", ppOut);
    p->SetTemp(true);
    if (ppOut != nullptr) *ppOut = p;
    return AddReturnLogFormat(SUCCESS, u"StartStandbyDirect(0x%p)", ppOut);
}

int64_t CDirectOutputCtrl::EndRealtimeDirectPlayStandbyDirect(int nMode, COutputCapto* pCapto)
{
    AddFuncLogFormat(u"EndRealtimeDirectPlayStandbyDirect(%d, 0x%p)", nMode, pCapto);
    std::lock_guard lock(m_csOperation);
    int nSlot = -1;
    // The caption is recognised by its address, which must be the one the start call lent out.
    // Null is ruled out first because an empty slot holds null and would match. A pointer found in
    // no slot leaves -1 and ends in the error below.
    for (int i = 0; i < kSlots && pCapto != nullptr; ++i)
        if (m_pCapto[i] == pCapto) nSlot = i;
    if (nSlot < 0)
        return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"EndRealtimeDirectPlayStandbyDirect(%d, 0x%p)", nMode,
                                  pCapto);
    // SUCCESS is passed because the caller has filled the caption itself and there is no load
    // result to judge.
    StartDirect(nSlot, nMode, SUCCESS);
    return AddReturnLogFormat(SUCCESS, u"EndRealtimeDirectPlayStandbyDirect(%d, 0x%p)", nMode, pCapto);
}

int64_t CDirectOutputCtrl::Draw(int nTarget, CKWFrameBuffer* pPicture)
{
    AddFuncLogFormat(u"Draw(%d,%p)", nTarget, pPicture);
    std::lock_guard lock(m_csOperation);
    // A target other than 0 sends the picture to this layer's next-picture output, without using a
    // slot or the thread. Target 0 puts it on air as a caption of its own.
    if (nTarget != 0) {
        if (m_pLineCtrl != nullptr) m_pLineCtrl->OutputBufferNextLayer(m_nLayer, pPicture);
        return AddReturnLogFormat(SUCCESS, u"Draw(%d,%p)", nTarget, pPicture);
    }
    const int nSlot = GetCaptoSceneFree();
    COutputCapto* p = GetCaptoScene(nSlot);
    if (p == nullptr) return AddReturnLogFormat(ERROR_OUTCTRL_INTERNAL_ERROR, u"Draw(%d,%p)", nTarget, pPicture);
    // Marked before loading, so that a search for a free slot passes over it; a failed load gives
    // it back.
    SetSlot(nSlot, kSlotProcessing);
    const int64_t nResult = p->LoadFrameBuffer(pPicture);
    if (nResult != SUCCESS) {
        SetSlot(nSlot, kSlotFree);
        return AddReturnLogFormat(nResult, u"Draw(%d,%p)", nTarget, pPicture);
    }
    InvokeThreadCommand(ThreadCommand::Start, nSlot, 0);
    return AddReturnLogFormat(SUCCESS, u"Draw(%d,%p)", nTarget, pPicture);
}

int64_t CDirectOutputCtrl::Take(int nTake)
{
    AddFuncLogFormat(u"Take(%d)", nTake);
    std::lock_guard lock(m_csOperation);
    // The play status is not looked at here: the take number goes to the thread as it came.
    InvokeThreadCommand(ThreadCommand::Take, nTake, 0);
    return AddReturnLogFormat(SUCCESS, u"Take(%d)", nTake);
}

int64_t CDirectOutputCtrl::Clear()
{
    AddFuncLog(u"Clear()");
    std::lock_guard lock(m_csOperation);
    InvokeThreadCommand(ThreadCommand::Clear, 0, 0);
    return AddReturnLog(SUCCESS, u"Clear()");
}

int64_t CDirectOutputCtrl::Pause()
{
    AddFuncLog(u"Pause()");
    std::lock_guard lock(m_csOperation);
    // Copied once, since the thread can change the status between the four comparisons.
    const PlayStatus n = m_nPlayStatus;
    // Only a caption in motion or waiting can be paused, so a second Pause in a row is refused.
    if (n != PlayStatus::Effect && n != PlayStatus::Action && n != PlayStatus::Take && n != PlayStatus::Wait)
        return AddReturnLog(ERROR_OUTCTRL_INVALID_STATUS, u"Pause()");
    InvokeThreadCommand(ThreadCommand::Pause, 0, 0);
    return AddReturnLog(SUCCESS, u"Pause()");
}

int64_t CDirectOutputCtrl::Resume()
{
    AddFuncLog(u"Resume()");
    std::lock_guard lock(m_csOperation);
    if (m_nPlayStatus != PlayStatus::Pause) return AddReturnLog(ERROR_OUTCTRL_INVALID_STATUS, u"Resume()");
    // Resume shares the Pause command: a first argument of 0 holds, 1 goes on.
    InvokeThreadCommand(ThreadCommand::Pause, 1, 0);
    return AddReturnLog(SUCCESS, u"Resume()");
}

int64_t CDirectOutputCtrl::ChangeScrollSpeed(int nSpeed)
{
    AddFuncLogFormat(u"ChangeScrollSpeed(%d)", nSpeed);
    std::lock_guard lock(m_csOperation);
    InvokeThreadCommand(ThreadCommand::ScrollSpeed, nSpeed, 0);
    return AddReturnLogFormat(SUCCESS, u"ChangeScrollSpeed(%d)", nSpeed);
}

// ---- Pictures, background, commands ----------------------------------------------

int64_t CDirectOutputCtrl::CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut)
{
    AddFuncLogFormat(u"CaptureImage(%s,%d,0x%08p)", GetInputLineText(nLine), nField, pOut);
    // Stays the answer when this is not layer 0 or no line object is set: only layer 0 captures
    // the input.
    int64_t nResult = ERROR_OUTCTRL_INTERNAL_ERROR;
    if (m_nLayer == 0 && m_pLineCtrl != nullptr) {
        std::lock_guard lock(m_csOperation);
        nResult = m_pLineCtrl->CaptureImage(nLine, nField, pOut);
    }
    return AddReturnLogFormat(nResult, u"CaptureImage(%s,%d,0x%08p)", GetInputLineText(nLine), nField, pOut);
}

int64_t CDirectOutputCtrl::CaptureOutput(int nWhich, CKWFrameBuffer* pOut)
{
    AddFuncLogFormat(u"CaptureOutput(%d, 0x%p)", nWhich, pOut);
    std::lock_guard lock(m_csOperation);
    // Checked before the buffer is touched, so a refused call leaves the caller's picture as it
    // was.
    if ((nWhich != 0 && nWhich != 1) || pOut == nullptr)
        return AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"CaptureOutput(%d, 0x%p)", nWhich, pOut);
    if (nWhich == 0) {
        const LONG w = COutputCapto::GetFrameWidth(m_nFrameSize), h = COutputCapto::GetFrameHeight(m_nFrameSize);
        // The caller's buffer is made anew at the frame's size, because Capture below is told to
        // write w by h pixels into it.
        pOut->DeleteFrameBuffer();
        pOut->CreateFrameBuffer(w, h, 1);
        // The capture waits for a rendered frame; no render lock is held.
        if (m_pCaptureCtrl != nullptr && pOut->GetBufferByte() != nullptr)
            m_pCaptureCtrl->Capture(pOut->GetBufferByte(), w, h);
    } else {
        // The other choice is the layer's next picture, which is copied into the caller's buffer.
        CKWFrameBuffer* pNext = m_pLineCtrl != nullptr ? m_pLineCtrl->GetNextLayerBuffer(m_nLayer) : nullptr;
        if (pNext != nullptr && pNext->GetBufferByte() != nullptr) {
            *pOut = *pNext;
        } else {
            // With no next picture the caller still gets a fresh buffer of the output's size
            // instead of whatever it held before.
            pOut->DeleteFrameBuffer();
            if (m_pLineCtrl != nullptr)
                pOut->CreateFrameBuffer(m_pLineCtrl->GetOutputWidth(), m_pLineCtrl->GetOutputHeight(), 1);
        }
    }
    return AddReturnLogFormat(SUCCESS, u"CaptureOutput(%d, 0x%p)", nWhich, pOut);
}

int CDirectOutputCtrl::GetNowVolume(int nChannel)
{
    {
        // Not in the middle of a pass of the thread.
        std::lock_guard lock(m_csThread);
    }
    // In thread state 4 the volume is that of the caption being processed, otherwise that of the
    // one on air.
    const int nSlot = m_nThreadState == 4 ? GetCaptoSceneProc() : GetCaptoSceneOA();
    // With no such caption, or no audio object for its slot, the volume is 0.
    if (nSlot < 0 || m_pCapto[nSlot] == nullptr || m_pAudioCtrl[nSlot] == nullptr) return 0;
    return m_pAudioCtrl[nSlot]->GetNowVolume(nChannel);
}

int64_t CDirectOutputCtrl::ChangeBackground(BackgroundType nType)
{
    AddFuncLogFormat(u"ChangeBackground(%s)", GetBackgroundTypeText(nType));
    std::lock_guard lock(m_csOperation);
    // The background is set for the whole line through the manager, so it is not this layer's
    // alone; without a manager the call fails.
    const int64_t nResult = m_pManager != nullptr ? m_pManager->ChangeBackground(m_nLine, 0, nType, 0, nullptr)
                                                  : ERROR_OUTCTRL_INTERNAL_ERROR;
    return AddReturnLogFormat(nResult, u"ChangeBackground(%s)", GetBackgroundTypeText(nType));
}

BackgroundType CDirectOutputCtrl::GetBackgroundType()
{
    // Without a manager there is no line to ask, and Linear is the answer.
    if (m_pManager == nullptr) return BackgroundType::Linear;
    // The output is the board's when its line goes through the board.
    return m_pManager->GetLineHwMode(m_nLine) != 0 ? m_pManager->GetHwBackground(m_nLine)
                                                   : m_pManager->GetPvBackground(m_nLine);
}

int64_t CDirectOutputCtrl::Command(int nCommand, int nFirst, int nSecond, void* pData)
{
    AddFuncLogFormat(u"Command(%d, %d, %d, 0x%p)", nCommand, nFirst, nSecond, pData);
    { std::lock_guard lock(m_csOperation); }
    // No command is carried out, whatever its number. Taking and dropping the lock above merely
    // makes the call wait for an operation in progress.
    return AddReturnLogFormat(UNIMPLEMENTED, u"Command(%d, %d, %d, 0x%p)", nCommand, nFirst, nSecond, pData);
}

// ---- The debug window ------------------------------------------------------------

bool CDirectOutputCtrl::IsOpenDebugWindow()
{
    return m_hDebugWindow != nullptr;
}

void CDirectOutputCtrl::OpenDebugWindow()
{
    AddFuncLog(u"OpenDebugWindow()");
    // An open window is left as it is, so there is one for each object at most.
    if (m_hDebugWindow == nullptr) {
        // Without a window provider, or when it cannot create the window, the handle stays null
        // and IsOpenDebugWindow goes on answering false.
        if (IKwOutputCtrlWindows* pWindows = KwGetOutputCtrlWindows()) {
            m_hDebugWindow = pWindows->Create(kWindowTemplate, this);
            if (m_hDebugWindow != nullptr) {
                // Kept so that CloseDebugWindow destroys the window through the same provider that
                // made it.
                m_pWindows = pWindows;
                pWindows->Show(m_hDebugWindow);
            }
        }
    }
    AddFuncEndLog(true, u"OpenDebugWindow() = END");
}

void CDirectOutputCtrl::CloseDebugWindow()
{
    AddFuncLog(u"CloseDebugWindow()");
    if (m_hDebugWindow != nullptr && m_pWindows != nullptr) m_pWindows->Destroy(m_hDebugWindow);
    // Cleared so that a second close does nothing and the window can be opened again.
    m_hDebugWindow = nullptr;
    m_pWindows = nullptr;
    AddFuncEndLog(true, u"CloseDebugWindow() = END");
}

} // namespace ovrin::plumo
