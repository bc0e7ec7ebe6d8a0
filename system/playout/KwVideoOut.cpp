// The Out stage of the engine: the caller's operations that copy what the
// on-air caption's out effect needs, prepare and play that effect and clear
// it, the refresh of the Out status from the Out play record, and the
// output thread's set-up handler. The play itself is KwVideoOutPlay.cpp.
//
// As in the on-air stage every operation holds the status lock to its end,
// its waits included, and the output thread never takes it.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <cstring>

#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

using kwoa::OABusy;
using kwoa::OutBusy;

bool OutSettled(int n)
{
    return n == CKwVideoBase::statusOutClear || n == CKwVideoBase::statusOutSet || n == CKwVideoBase::statusOutEnd ||
           n == CKwVideoBase::statusOutError || n == CKwVideoBase::statusOutCancel;
}

} // namespace

void CKwVideo::OutStoreTake(int32_t nTake) { kwoa::Store(m_OutputEvent, m_pOutPlayInfo->take, nTake); }

int64_t CKwVideo::OutNewStatus()
{
    if (OutBusy(m_nOutStatus)) {
        if (!m_OutputEvent.IsDoneNow())
            m_nOutStatus = static_cast<OutStatus>(kwoa::Load(m_pOutPlayInfo->status));
        else
            OutAfterStopThread(m_OutputInfo.nResult);
    } else if (!OutSettled(m_nOutStatus)) {
        return ReturnAddLog(1, 2, ERROR_KWVIDEO_INTERNAL_ERROR, u"OutNewStatus()");
    }
    return SUCCESS_KWVIDEO;
}

void CKwVideo::OutStopThread()
{
    WaitOutputThreadDone();
    OutAfterStopThread(m_OutputInfo.nResult);
}

void CKwVideo::OutAfterStopThread(int64_t nResult)
{
    if (nResult == 0) m_nOutStatus = statusOutEnd;
    else if (nResult == 1) m_nOutStatus = statusOutError;
    else if (nResult == 2) m_nOutStatus = statusOutCancel;

    // A next picture the on-air stage held back until the out effect
    // left the output goes there now.
    std::lock_guard lock(m_OutputInfo.csPut);
    if (m_OutputInfo.nPendingPut == 2) {
        if (m_OutputInfo.pOutputInterface)
            m_OutputInfo.pOutputInterface->PutNextImage(m_OutputInfo.pPutImage1, m_OutputInfo.pPutImage2);
        m_OutputInfo.nPendingPut = 0;
    }
}

int64_t CKwVideo::OAOutSet()
{
    if (const int64_t n = OAEntry(u"OAOutSet()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (OutBusy(m_nOutStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, u"OAOutSet()");
    if (m_nOAStatus != statusOAWait) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OAOutSet()");

    const DATA_INFO& d = m_DataInfo[m_nOASlot];
    OUT_DATA_INFO& o = m_OutDataInfo;
    o = OUT_DATA_INFO{};
    o.event = d.event;
    std::copy(std::begin(d.slideOut), std::end(d.slideOut), o.slideOut);
    o.slideOutCount = std::clamp(d.slideOutCount, 0, KWVIDEO_SLIDE_MAX);
    o.area43 = d.area43;
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventOutSet, &o, 1); n != SUCCESS_KWVIDEO) return n;
    m_nOutStatus = statusOutSet;
    AddGlobalLogL2(0, u"OAOutSet() End statusOutSet");
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OutPlay()
{
    if (const int64_t n = OAEntry(u"OutPlay()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (OABusy(m_nOAStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OutPlay()");
    if (m_nOutStatus != statusOutSet) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, u"OutPlay()");

    OUT_PLAY_INFO& rec = *m_pOutPlayInfo;
    rec = OUT_PLAY_INFO{};
    rec.kind = 2;
    rec.status = statusOutPlay;
    rec.startDelay = m_nStartDelayFrameAll;
    rec.cutStartDelay = m_nStartDelayFrameCut;
    rec.data = &m_OutDataInfo;
    m_nOutStatus = statusOutPlay;
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventOutPlay, &rec, 0); n != SUCCESS_KWVIDEO) {
        m_nOutStatus = statusOutSet;
        return n;
    }
    AddGlobalLogL2Format(0, u"OutPlay() End %s", GetTextOutStatus(m_nOutStatus));
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OutClear()
{
    if (const int64_t n = OAEntry(u"OutClear()", true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    // An Out status outside its table is logged by the refresh and
    // cleared below rather than kept.
    OutNewStatus();
    if (OABusy(m_nOAStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, u"OutClear()");

    if (OutBusy(m_nOutStatus)) {
        OutStoreTake(takeCancel);
        OutStopThread();
    } else if (!OutSettled(m_nOutStatus)) {
        // Logged only: whatever the status, the output is cleared.
        ReturnAddLog(2, 1, ERROR_KWVIDEO_INTERNAL_ERROR, u"OutClear()");
    }
    if (m_nOutStatus != statusOutClear) {
        m_nOutStatus = statusOutClear;
        m_OutDataInfo = OUT_DATA_INFO{};
    }
    // Also on a clear stage: the interface lets go of its Out picture.
    StartOutputEvent(OUTPUT_THREAD_INFO::eventOutClear, &m_OutDataInfo, 1);
    AddGlobalLogL2(0, u"OutClear() End statusOutClear");
    return SUCCESS_KWVIDEO;
}

CKwVideoBase::OutStatus CKwVideo::OutCheckStatus()
{
    std::lock_guard lock(m_csStatus);
    OutNewStatus();
    return m_nOutStatus;
}

int CKwVideo::OutCheckPlay() { return m_OutDataInfo.event.OutEffect.Type != 0 ? 1 : 0; }

uint32_t CKwVideo::ThreadOutSet(OUTPUT_THREAD_INFO* pInfo)
{
    CKwOutputInterface* pIf = pInfo->pOutputInterface;
    auto* pData = static_cast<OUT_DATA_INFO*>(pInfo->pEventData);
    if (pIf == nullptr || pData == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    // The out effect starts from what is on the output now.
    pIf->ReadOutputImage();
    if (pData->event.OutEffect.Type == 6)
        pIf->SetEffectImage(pData->slideOut, pData->slideOutCount, 0, 0, nullptr, nullptr);
    return 0;
}
