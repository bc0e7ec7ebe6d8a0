// The on-air stage of the engine: the caller's operations that take the
// loaded caption on air, prepare its effect, start its play and pass takes,
// pauses and cancels to it, the refresh of the on-air status from the play
// record, and the output thread's effect set-up and clear handlers. The play
// itself is KwVideoOAPlay.cpp.
//
// Every operation holds the status lock to its end, its waits included; the
// output thread never takes it. The caller's waits for the handler sleep on
// the thread hand-shake's condition, which the handler signals at each
// store of the play record's status or take.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/ClockWait.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoLayer.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

// The statuses in which an output-thread handler owns the play record. OANewStatus() follows the
// record only in these.
bool IsRunning(int nStatus)
{
    return nStatus == CKwVideoBase::statusOAEffSetting || nStatus == CKwVideoBase::statusOAPlay ||
           nStatus == CKwVideoBase::statusOATake || nStatus == CKwVideoBase::statusOAAction ||
           nStatus == CKwVideoBase::statusOAPause;
}

// The statuses that change only through a caller's operation. No status is in both lists; one that
// is in neither makes OANewStatus() report an internal error, so a new status must be added to one
// of them.
bool IsSettled(int nStatus)
{
    return nStatus == CKwVideoBase::statusOAClear || nStatus == CKwVideoBase::statusOASet ||
           nStatus == CKwVideoBase::statusOAEffSet || nStatus == CKwVideoBase::statusOAWait ||
           nStatus == CKwVideoBase::statusOAError || nStatus == CKwVideoBase::statusOACancel;
}

// statusOutEnd does not count as playing; PutRefusal() tests it separately.
bool OutPlaying(int nOut) { return nOut == CKwVideoBase::statusOutPlay || nOut == CKwVideoBase::statusOutTake; }

} // namespace

// ---------------------------------------------------------------------------
// Shared-field hand-over on the caller's side

int64_t CKwVideo::OAEntry(const CString& strCall, bool bCaptureTest)
{
    // Logged before the tests, so a refused call shows up in the log as well. The operations take
    // the status lock after this entry check.
    AddGlobalLogL2(0, strCall.GetString());
    if (!IsConnected()) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, strCall.GetString());
    // OASet() and OACancelReset() pass false and so also work during a capture.
    if (bCaptureTest && m_nCaptureStatus != statusCapNon)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, strCall.GetString());
    return SUCCESS_KWVIDEO;
}

void CKwVideo::OAStoreTake(int32_t nTake) { kwoa::Store(m_OutputEvent, m_pOAPlayInfo->take, nTake); }

template <class Pred>
void CKwVideo::OAWaitChange(Pred fnDone)
{
    // One bounded sleep, not a full wait: it can return by timeout or because the thread is done
    // while fnDone() is still false. Callers must therefore loop on their own condition.
    std::unique_lock lock(m_OutputEvent.m_mutex);
    KwWaitFor(m_OutputEvent.m_cv, lock, 10, [&] { return fnDone() || m_OutputEvent.m_bDone.load(); });
}

// ---------------------------------------------------------------------------
// Status refresh

int64_t CKwVideo::OANewStatus()
{
    const OAStatus nOld = m_nOAStatus;
    // Until the handler is done its record supplies the status. After that the record is ignored
    // and the thread result decides, which normally moves the status to a settled one, so an end
    // is evaluated once.
    if (IsRunning(nOld)) {
        if (!m_OutputEvent.IsDoneNow())
            m_nOAStatus = static_cast<OAStatus>(kwoa::Load(m_pOAPlayInfo->status));
        else
            OAAfterStopThread(m_OutputInfo.nResult);
    } else if (!IsSettled(nOld)) {
        return ReturnAddLog(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, u"OANewStatus()");
    }
    if (m_nOAStatus != nOld)
        AddGlobalLogL2Format(0, u" OANewStatus %s -> %s", GetTextOAStatus(nOld), GetTextOAStatus(m_nOAStatus));

    // The pending number and its two pictures belong together and are read and reset under csPut.
    std::lock_guard lock(m_OutputInfo.csPut);
    const int64_t nPending = m_OutputInfo.nPendingPut;
    // Pending 1 is put out when the play reaches a take wait. Pending 2 goes out during the action
    // of a caption without an out effect, or once the next effect is set and the Out stage is
    // idle. OutCheckPlay() is asked only when the Out status is not already clear.
    const bool bPut =
        (nPending == 1 && m_nOAStatus == statusOATake) ||
        (nPending == 2 && m_nOAStatus == statusOAAction && m_DataInfo[m_nOASlot].event.OutEffect.Type == 0) ||
        (nPending == 2 && m_nOAStatus == statusOAEffSet && (m_nOutStatus == statusOutClear || OutCheckPlay() == 0));
    if (bPut) {
        if (m_OutputInfo.pOutputInterface)
            m_OutputInfo.pOutputInterface->PutNextImage(m_OutputInfo.pPutImage1, m_OutputInfo.pPutImage2);
        // Reset even without an interface, so an old request is not carried out after a later
        // connection.
        m_OutputInfo.nPendingPut = 0;
    }
    return SUCCESS_KWVIDEO;
}

// Blocks until the handler has ended. A play that waits for a take does not end by itself, so
// OATake() and OAClear() store a cancel before they call this.
void CKwVideo::OAStopThread()
{
    WaitOutputThreadDone();
    OAAfterStopThread(m_OutputInfo.nResult);
}

void CKwVideo::OAAfterStopThread(int64_t nResult)
{
    // The kind tells which operation started the thread: OAEffectSet() writes 2 and OAPlay()
    // writes 6. Result 0 means a different status for each.
    const int32_t nKind = m_pOAPlayInfo->kind;
    // A play that ended leaves nothing for the Out stage to continue.
    if (nKind == 6) {
        // Done before the result is looked at, so a failed or cancelled play resets the Out stage
        // as well.
        m_nOutStatus = statusOutClear;
        m_OutDataInfo = OUT_DATA_INFO{};
    }
    if (nResult == 0) {
        if (nKind == 2) m_nOAStatus = statusOAEffSet;
        else if (nKind == 6) m_nOAStatus = statusOAWait;
        else ReturnAddLogFormat(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, u"OAAfterStopThread(%d)", int(nResult));
    } else if (nResult == 1) {
        // Results 1 and 2 are mapped alike for an effect set-up and a play. A result other than 0,
        // 1 or 2 leaves the status as it is.
        m_nOAStatus = statusOAError;
    } else if (nResult == 2) {
        m_nOAStatus = statusOACancel;
    }
}

// ---------------------------------------------------------------------------
// The caller's operations

int64_t CKwVideo::OASet()
{
    if (const int64_t n = OAEntry(u"OASet()", false); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    // Both stages are refreshed before they are tested, since either may have moved on since the
    // last call.
    if (const int64_t n = NextNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (m_nOAStatus != statusOAClear) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OASet()");
    if (m_nNextStatus != statusLoaded) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_NEXT_STATUS, u"OASet()");

    // Takes the loaded caption on air by swapping the slots, without copying it. With on-air 0 and
    // next 1, on-air becomes 1 and next 0. The two must always be opposite, and the old on-air
    // slot is free here because the status was statusOAClear.
    m_nOASlot = 1 - m_nOASlot;
    m_nNextSlot = 1 - m_nNextSlot;
    m_nOAStatus = statusOASet;
    m_nNextStatus = statusEmpty;

    const int nSlot = m_nOASlot;
    DATA_INFO& d = m_DataInfo[nSlot];
    if (CKwVideoLayer* pLayer = m_OutputInfo.pVideoLayer) {
        // The count comes from the caption data: a negative one gives no layers, and one above
        // KWVIDEO_LAYER_MAX stays inside the arrays.
        for (int i = 0, n = std::clamp(d.layerCount, 0, KWVIDEO_LAYER_MAX); i < n; ++i) {
            DATA_LAYER_INFO& l = m_pLayerInfo[nSlot][i];
            // Value-initialised, so the pointers that do not belong to the layer's kind stay null.
            CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO rec{};
            rec.pImage = &m_pLayerImage[nSlot][i];
            // The scroll images of all layers lie in one array, KWVIDEO_SCROLL_MAX to a layer;
            // layer 2 starts at 2 * KWVIDEO_SCROLL_MAX.
            rec.pImageScroll = &m_pLayerScrollImage[nSlot][size_t(i) * KWVIDEO_SCROLL_MAX];
            rec.pLayerData = &l;
            switch (GetEventPathType(&l.event)) {
            case actionScroll: rec.pScroll = &l.scroll; break;
            case actionZoom: rec.pZoom = &l.zoom; break;
            case actionMovie: rec.pMovie = &l.movie; break;
            case action3D: rec.pszScenePath = l.scenePath; break;
            case actionAnime:
                rec.nAnimeCount = l.animeCount;
                rec.pAnime = l.anime;
                break;
            default: break;
            }
            // The effect steps depend on the effect type and not on the layer's kind, so they are
            // set outside the switch.
            if (l.event.InEffect.Type == 6 && l.slideInCount != 0) rec.nSlideInCount = l.slideInCount, rec.pSlideIn = l.slideIn;
            if (l.event.OutEffect.Type == 6 && l.slideOutCount != 0)
                rec.nSlideOutCount = l.slideOutCount, rec.pSlideOut = l.slideOut;
            pLayer->SetLayerInfo(i, rec);
        }
        // The layer object is given addresses inside the slot. OAClear() has to withdraw them when
        // the slot is emptied.
        pLayer->SetLayerList(&d.layerInfo);
        pLayer->SetEventInfo(&d.event);
    }
    AddGlobalLogL2(0, u"OASet() End statusOASet");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OAEffectSet()
{
    if (const int64_t n = OAEntry(u"OAEffectSet()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    // statusOAWait is accepted so that a caption that has played can be prepared and played again.
    // After a cancel, OACancelReset() must first bring the status there.
    if (m_nOAStatus != statusOASet && m_nOAStatus != statusOAWait)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OAEffectSet()");
    if (OutPlaying(m_nOutStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, u"OAEffectSet()");

    const OAStatus nOld = m_nOAStatus;
    *m_pOAPlayInfo = OA_PLAY_INFO{};
    // The record is filled with plain assignments before the event starts, while no on-air handler
    // is using it.
    m_pOAPlayInfo->kind = 2;
    m_pOAPlayInfo->status = statusOAEffSetting;
    m_pOAPlayInfo->data = &m_DataInfo[m_nOASlot];
    m_nOAStatus = statusOAEffSetting;
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventOAEffSet, m_pOAPlayInfo.get(), 0); n != 0) {
        // The thread did not start, so the old status returns and the operation can be repeated.
        m_nOAStatus = nOld;
        return n;
    }
    AddGlobalLogL2(0, u"OASetEffect End statusOAEffSetting");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OAPlay(int nStartMode)
{
    CString strCall;
    strCall.Format(u"OAPlay(%d)", nStartMode);
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    // Each play needs a set-up of its own: a finished play leaves statusOAWait, which is refused
    // here until OAEffectSet() has run again.
    if (m_nOAStatus != statusOAEffSet)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
    if (OutPlaying(m_nOutStatus))
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, strCall.GetString());

    OA_PLAY_INFO& rec = *m_pOAPlayInfo;
    rec = OA_PLAY_INFO{};
    rec.mode = nStartMode;
    rec.kind = 6;
    // Preset to statusOAPlay, because the wait below treats any other status as the end of the
    // preparation.
    rec.status = statusOAPlay;
    rec.data = &m_DataInfo[m_nOASlot];
    rec.startDelay = m_nStartDelayFrameAll;
    rec.cutStartDelay = m_nStartDelayFrameCut;
    m_nOAStatus = statusOAPlay;
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventOAPlay, &rec, 0); n != 0) {
        m_nOAStatus = statusOAEffSet;
        return n;
    }
    // The play prepares its caption, then waits for the take (or ends).
    if (nStartMode != 0) {
        // In mode 1, for example, a slide is set up and TakeWait() stores statusOATake; that store
        // wakes this wait, OANewStatus() copies the status and the loop ends. A play that fails or
        // ends earlier leaves the loop through its thread result. Mode 0 returns without waiting.
        while (m_nOAStatus == statusOAPlay) {
            OAWaitChange([&] { return kwoa::Load(rec.status) != statusOAPlay; });
            if (OANewStatus() != SUCCESS_KWVIDEO) break;
        }
    }
    AddGlobalLogL2Format(0, u"OAPlay(%d) End %s", nStartMode, GetTextOAStatus(m_nOAStatus));
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OATake(TakeMode nTake)
{
    const char16_t* pszTake = GetTextTakeMode(nTake);
    CString strCall;
    strCall.Format(u"OATake(%s)", pszTake);
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    // A take may belong to the on-air play or to the Out stage, so both statuses must be current
    // before the choice below.
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;

    OA_PLAY_INFO& rec = *m_pOAPlayInfo;
    OUT_PLAY_INFO& out = *m_pOutPlayInfo;
    const char16_t* pszAfter = u"";
    switch (nTake) {
    case takeOK:
        // A take of 1 is refused during statusOAPlay, so a running slide cannot be cut short this
        // way. When the on-air play cannot use the take, it goes to an Out stage that waits for
        // one.
        if (m_nOAStatus != statusOATake && m_nOAStatus != statusOAAction && m_nOAStatus != statusOAPause) {
            if (m_nOutStatus != statusOutTake)
                return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
            OutStoreTake(takeOK);
            while (kwoa::Load(out.take) != 0 && !m_OutputEvent.IsDoneNow())
                OAWaitChange([&] { return kwoa::Load(out.take) == 0; });
            // Read after the take has been cleared, by which time the handler has stored its new
            // status.
            m_nOutStatus = static_cast<OutStatus>(kwoa::Load(out.status));
            pszAfter = GetTextOutStatus(m_nOutStatus);
            break;
        }
        OAStoreTake(takeOK);
        // A handler that ended without consuming the take would leave it
        // set for good; its end stops the wait as well.
        while (kwoa::Load(rec.take) != 0 && !m_OutputEvent.IsDoneNow())
            OAWaitChange([&] { return kwoa::Load(rec.take) == 0; });
        // If the handler has already ended, this may still be a running status. The next
        // OANewStatus() then finds the thread done and replaces it by the result.
        m_nOAStatus = static_cast<OAStatus>(kwoa::Load(rec.status));
        pszAfter = GetTextOAStatus(m_nOAStatus);
        break;
    case takeCancel:
        if (!IsRunning(m_nOAStatus)) {
            // With neither stage playing there is nothing to cancel, and the call succeeds without
            // doing anything.
            if (!OutPlaying(m_nOutStatus)) break;
            OutStoreTake(takeCancel);
            // Waits only until the field no longer holds the cancel, then for the end of the
            // thread, so that the Out status refreshed below is the final one.
            while (kwoa::Load(out.take) == takeCancel && !m_OutputEvent.IsDoneNow())
                OAWaitChange([&] { return kwoa::Load(out.take) != takeCancel; });
            m_nOutStatus = static_cast<OutStatus>(kwoa::Load(out.status));
            OutStopThread();
            OutNewStatus();
            pszAfter = GetTextOutStatus(m_nOutStatus);
            break;
        }
        // No wait for the take field here: the run loops leave a cancel in it and end, so the end
        // of the thread is the answer.
        OAStoreTake(takeCancel);
        OAStopThread();
        OANewStatus();
        pszAfter = GetTextOAStatus(m_nOAStatus);
        break;
    case takePause:
        // A play that stands at a take point or is already paused has nothing to pause; its
        // handler would drop the request.
        if (m_nOAStatus != statusOAPlay && m_nOAStatus != statusOAAction)
            return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
        OAStoreTake(takePause);
        // The handler answers by storing statusOAPause and clearing the take, or by dropping the
        // pause when it has just reached a take point. The status read next tells which.
        while (kwoa::Load(rec.take) == takePause && !m_OutputEvent.IsDoneNow())
            OAWaitChange([&] { return kwoa::Load(rec.take) != takePause; });
        m_nOAStatus = static_cast<OAStatus>(kwoa::Load(rec.status));
        pszAfter = GetTextOAStatus(m_nOAStatus);
        break;
    default: return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_TAKE, strCall.GetString());
    }
    AddGlobalLogL2Format(0, u"OATake(%s) End %s", pszTake, pszAfter);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OACancelReset()
{
    if (const int64_t n = OAEntry(u"OACancelReset()", false); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    // statusOAWait is accepted too, so a second call does no harm.
    if (m_nOAStatus != statusOACancel && m_nOAStatus != statusOAWait)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OACancelReset()");
    m_nOAStatus = statusOAWait;
    AddGlobalLogL2(0, u"OACancelReset() End statusOAWait");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OAClear()
{
    if (const int64_t n = OAEntry(u"OAClear()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (OutPlaying(m_nOutStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, u"OAClear()");

    int64_t nResult = SUCCESS_KWVIDEO;
    // The status from before the stop. OAStopThread() changes m_nOAStatus, while the branches
    // below need to know whether a caption was on air at all.
    const OAStatus nStatus = m_nOAStatus;
    if (IsRunning(nStatus)) {
        // The handler must have ended before the slot is emptied further down, because it works
        // directly on the slot's data.
        OAStoreTake(takeCancel);
        OAStopThread();
    } else if (!IsSettled(nStatus)) {
        // The error is kept for the return value, and the caption is cleared all the same.
        nResult = ReturnAddLog(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, u"OAClear()");
    }
    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    if (nStatus == statusOAClear) {
        if (m_nNextPreviewMode != 0 && pIf) pIf->InstantPut(1, nullptr);
    } else {
        // The clear handler receives the slot's data, so it has to come before DataInfoClear().
        StartOutputEvent(OUTPUT_THREAD_INFO::eventOAClear, &m_DataInfo[m_nOASlot], 1);
        DataInfoClear(m_nOASlot);
        if (CKwVideoLayer* pLayer = m_OutputInfo.pVideoLayer) {
            // A layer's timers may have counted on while the caption stood.
            pLayer->StopLayerTimers();
            pLayer->ClearLayerInfo();
            pLayer->SetLayerList(nullptr);
            pLayer->SetEventInfo(nullptr);
        }
        m_nOAStatus = statusOAClear;
    }
    if (nResult == SUCCESS_KWVIDEO) AddGlobalLogL2(0, u"OAClear() End statusOAClear");
    return nResult;
}

CKwVideoBase::OAStatus CKwVideo::OACheckStatus()
{
    std::lock_guard lock(m_csStatus);
    // The result is ignored: when the refresh fails, the last known status is returned.
    OANewStatus();
    return m_nOAStatus;
}

int CKwVideo::GetOAStart()
{
    std::lock_guard lock(m_csStatus);
    // Stays 1 after the play has ended and returns to 0 when OAEffectSet() or OAPlay() resets the
    // record.
    return kwoa::Load(m_pOAPlayInfo->started);
}

namespace {

// The refusals OAImageClear and InstantPut share: 0 when the output may
// take a picture now.
int64_t PutRefusal(int nOA, int nOut)
{
    // The on-air stage is tested first, so its error is the one reported when both stages are
    // busy.
    if (IsRunning(nOA)) return ERROR_KWVIDEO_BAT_OA_STATUS;
    if (OutPlaying(nOut) || nOut == CKwVideoBase::statusOutEnd) return ERROR_KWVIDEO_BAT_OUT_STATUS;
    return SUCCESS_KWVIDEO;
}

} // namespace

int64_t CKwVideo::OAImageClear()
{
    if (const int64_t n = OAEntry(u"OAImageClear()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = PutRefusal(m_nOAStatus, m_nOutStatus); n != SUCCESS_KWVIDEO)
        return ReturnAddLog(2, 1, n, u"OAImageClear()");
    StartOutputEvent(OUTPUT_THREAD_INFO::eventOAImageClear, nullptr, 1);
    AddGlobalLogL2(0, u"OAImageClear() End");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::InstantPut(CKWFrameBuffer* pImage)
{
    if (const int64_t n = OAEntry(u"InstantPut(pfb)", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = PutRefusal(m_nOAStatus, m_nOutStatus); n != SUCCESS_KWVIDEO)
        return ReturnAddLog(2, 1, n, u"InstantPut(pfb)");
    StartOutputEvent(OUTPUT_THREAD_INFO::eventInstantPut, pImage, 1);
    AddGlobalLogL2(0, u"InstantPut(pfb) End");
    return SUCCESS_KWVIDEO;
}

// Counts the segments of an effect, each ending at a step with ExternalCtrl 1. Steps after the
// last mark form one more segment: marks 0,1,0,1,0 give 2 + 1 = 3, marks 0,1,0,1 give 2, and steps
// without a mark give 1. COAPlay::EffectImages() asks for a take for each segment after the first.
int CKwVideo::GetSlideTakeCount(const VYR_SLIDE_INFO* pSteps, int nCount)
{
    nCount = std::min(nCount, KWVIDEO_SLIDE_MAX);
    if (pSteps == nullptr || nCount <= 0) return 0;
    int n = int(std::count_if(pSteps, pSteps + nCount, [](const VYR_SLIDE_INFO& s) { return s.ExternalCtrl == 1; }));
    if (pSteps[nCount - 1].ExternalCtrl != 1) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Output-thread handlers

uint32_t CKwVideo::ThreadOAEffSet(OUTPUT_THREAD_INFO* pInfo)
{
    CKwOutputInterface* pIf = pInfo->pOutputInterface;
    auto* pPlay = static_cast<OA_PLAY_INFO*>(pInfo->pEventData);
    if (pIf == nullptr || pPlay == nullptr || pPlay->data == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    DATA_INFO& d = *pPlay->data;
    // A reference into the caption, so a type changed below is also what the play and later
    // set-ups see.
    VYR_EVENT_EFFECT_W& in = d.event.InEffect;
    pIf->SetAudioDelayMode(1);
    // DATA_INFO is passed as DATA_LAYER_INFO, so the two types must agree in the fields that
    // OAClear() reads. The same holds for ThreadOAClear().
    pIf->OAClear(reinterpret_cast<DATA_LAYER_INFO*>(&d), 0);

    // By default the effect runs over the picture now on air; in global overlay mode there is
    // none. Direction 2 replaces it by the caption's own sub image in the lambda below.
    CKWFrameBuffer* pSub = d.event.GlobalOverlayMode != 0 ? nullptr : pIf->GetOAImage();
    const int bSound = KwEventSoundMark(d.event) == 2 ? 1 : 0;
    const int nVolume = d.event.AudioOption;
    const auto setEffectImage = [&] {
        if (in.Dir == 2) pSub = d.imageSub;
        return pIf->SetEffectImage(d.slideIn, d.slideInCount, 0, 1, d.imageOA, pSub);
    };
    int nKind = GetEventPathType(&d.event);
    if (nKind == actionLayer && in.Type != 12) nKind = actionStill;

    // 0 is the failure. A kind that needs no set-up keeps the 1 and counts as prepared.
    int nResult = 1;
    switch (nKind) {
    case actionStill:
        // A speed below 1 cannot move anything, so the effect becomes a cut. Type 6 is left out,
        // as it runs by its steps.
        if (in.Type != 6 && in.Speed < 1) in.Type = 1;
        MakeSubImage(pIf, &d);
        if (in.Type == 6) nResult = setEffectImage();
        break;
    case actionScroll: nResult = pIf->SetScroll(&d.scroll, d.imageOA, d.imageScroll); break;
    case actionZoom: nResult = pIf->SetZoom(&d.zoom, d.imageOA); break;
    case actionAnime: {
        MakeSubImage(pIf, &d);
        int nMode = 0;
        if (in.Type == 6) nMode = CKwOutputInterface::HasItemKind10To14(d.slideIn, d.slideInCount) ? 2 : 1;
        if (nMode != 0) {
            // Steps that run with an animation must not stop for a take, because COAPlay::Anime()
            // does not wait for one. The marks are removed from the caption itself, not from a
            // copy.
            for (int i = 0, n = std::clamp(d.slideInCount, 0, KWVIDEO_SLIDE_MAX); i < n; ++i) d.slideIn[i].ExternalCtrl = 0;
            setEffectImage();
        }
        // Only this call decides whether the set-up succeeded; the result of the effect images is
        // not looked at.
        nResult = pIf->SetAnime(d.anime, d.animeCount, d.imageOA, nMode, KwEventTimingMode(d.event) == 3 ? 1 : 0);
        break;
    }
    case actionMovie:
        nResult = pIf->SetMovie(d.movie.MoviePath, d.movie.MovieLoopCnt, d.movie.MovieEndMode, d.imageOA, bSound, nVolume);
        break;
    case action3D:
        nResult = pIf->Set3DScene(d.scenePath, d.imageOA, bSound, nVolume);
        // A file render has no operator to try again: the scene is retried
        // here, and a scene that will not load is dropped.
        for (int i = 0; nResult == 0 && pInfo->nConnectDevice == deviceFile && i < 2; ++i) {
            Sleep(500);
            nResult = pIf->Set3DScene(d.scenePath, d.imageOA, bSound, nVolume);
        }
        if (nResult == 0 && pInfo->nConnectDevice == deviceFile) std::fill(std::begin(d.scenePath), std::end(d.scenePath), u'\0');
        break;
    case actionLayer:
        pIf->SetEffectAudio(bSound, nVolume);
        // A layer caption without a layer object is a failed set-up.
        nResult = pInfo->pVideoLayer ? pInfo->pVideoLayer->PrepareLayers() : 0;
        break;
    case actionComposite: nResult = pIf->SetComp(d.scenePath); break;
    default: break;
    }
    if (nResult == 0) {
        pInfo->nError = ERROR_KWVIDEO_INTERNAL_ERROR;
        kwoa::Store(*pInfo->pEvent, pPlay->status, statusOAError);
        kwoa::Store(*pInfo->pEvent, pPlay->take, 0);
        return 1;
    }
    // The next image is put out early only when the preview mode is on and none is loaded yet.
    // Without a usable imageNext the on-air picture takes its place.
    if (pInfo->pNextPreviewMode && *pInfo->pNextPreviewMode != 0 && pIf->GetEnableNextImageLoaded() == 0) {
        CKWFrameBuffer* pNext = d.imageNext && !d.imageNext->IsBuffer() ? d.imageNext : d.imageOA;
        pIf->PutNextImage(pNext, d.imageNext2);
    }
    return 0;
}

uint32_t CKwVideo::ThreadOAClear(OUTPUT_THREAD_INFO* pInfo)
{
    // Passes 1 where the effect set-up passes 0 to the same call.
    if (pInfo->pOutputInterface)
        pInfo->pOutputInterface->OAClear(static_cast<DATA_LAYER_INFO*>(pInfo->pEventData), 1);
    return 0;
}

bool CKwVideo::OAWaitFrame(OUTPUT_THREAD_INFO* pInfo, OA_PLAY_INFO* pPlay, int bFlag)
{
    const int64_t n = pInfo->pOutputInterface->WaitNextFrame(bFlag);
    if (n == 0) return true;
    pInfo->nError = n;
    // A running status is stored although the play has failed: OANewStatus() then looks at the
    // finished thread and takes statusOAError from its result 1. The take is cleared last, which
    // releases a caller waiting in OATake().
    kwoa::Store(*pInfo->pEvent, pPlay->status, statusOAPlay);
    kwoa::Store(*pInfo->pEvent, pPlay->take, 0);
    return false;
}
