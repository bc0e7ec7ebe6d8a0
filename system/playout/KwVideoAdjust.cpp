// Adjustments of the caption on air: moving a prepared still caption before
// it plays, or only showing the move on the next line; changing the speed
// of a running roll; and the count of pictures the 3D output can still
// hold.
#include "system/playout/KwVideo.h"

#include <atomic>
#include <mutex>

#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

std::atomic<CKwVideo::VRAMQUERY> s_pfnVramQuery = nullptr;

bool OutHolds(int n)
{
    return n == CKwVideoBase::statusOutPlay || n == CKwVideoBase::statusOutTake || n == CKwVideoBase::statusOutEnd;
}

// The picture moved by (x, y) into a cleared copy of its size: what leaves
// the frame is lost, what is uncovered is transparent.
void Shifted(CKWFrameBuffer& dst, CKWFrameBuffer* pSrc, POINT pt)
{
    dst.CreateFrameBuffer(LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 1);
    dst.FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), pt.x, pt.y, 0);
}

bool HasPixels(const CKWFrameBuffer* p) { return p && p->GetBufferDWord() != nullptr; }

} // namespace

void CKwVideo::SetVramQuery(VRAMQUERY pfnQuery) { s_pfnVramQuery = pfnQuery; }

int64_t CKwVideo::StandbyGuard(const CString& strCall)
{
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (m_nOAStatus != statusOAEffSet) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
    if (OutHolds(m_nOutStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, strCall.GetString());
    return SUCCESS_KWVIDEO;
}

int CKwVideo::OAKind()
{
    const DATA_INFO& d = m_DataInfo[m_nOASlot];
    const int nKind = GetEventPathType(&d.event);
    return nKind == actionLayer && d.event.InEffect.Type != 12 ? actionStill : nKind;
}

int64_t CKwVideo::OAStandbyChangePos(POINT pt)
{
    CString strCall;
    strCall.Format(u"OAStandbyChangePos(POINT(x=%d,y=%d))", int(pt.x), int(pt.y));
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StandbyGuard(strCall); n != SUCCESS_KWVIDEO) return n;

    if (OAKind() == actionStill) {
        DATA_INFO& d = m_DataInfo[m_nOASlot];
        CKWFrameBuffer work;
        // The on-air picture shares the base picture's buffer and moves with it.
        for (CKWFrameBuffer* p : {d.imageBase, d.imageSub, d.imageNext}) {
            if (!HasPixels(p)) continue;
            Shifted(work, p, pt);
            p->FbCopy(&work, 0, 0, LONG(work.GetWidth()), LONG(work.GetHeight()), 0, 0, 0);
        }
        // The effect is prepared again for the moved pictures, and waited for.
        OA_PLAY_INFO& rec = *m_pOAPlayInfo;
        rec = OA_PLAY_INFO{};
        rec.kind = 2;
        rec.status = statusOAEffSetting;
        rec.data = &d;
        m_nOAStatus = statusOAEffSetting;
        if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventOAEffSet, &rec, 1); n != SUCCESS_KWVIDEO) {
            m_nOAStatus = statusOAEffSet;
            return n;
        }
        OANewStatus();
    }
    AddGlobalLogL2Format(0, u"OAStandbyChangePos(POINT(x=%d,y=%d)) End", int(pt.x), int(pt.y));
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OAStandbyChangePosPrv(POINT pt)
{
    CString strCall;
    strCall.Format(u"OAStandbyChangePosPrv(POINT(x=%d,y=%d))", int(pt.x), int(pt.y));
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StandbyGuard(strCall); n != SUCCESS_KWVIDEO) return n;

    if (OAKind() == actionStill) {
        DATA_INFO& d = m_DataInfo[m_nOASlot];
        CKWFrameBuffer* pSrc = HasPixels(d.imageNext) ? d.imageNext : d.imageOA;
        CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
        if (HasPixels(pSrc) && m_nNextPreviewMode != 0 && pIf) {
            CKWFrameBuffer moved;
            Shifted(moved, pSrc, pt);
            pIf->PutNextImage(&moved, d.imageNext2);
        }
    }
    AddGlobalLogL2Format(0, u"OAStandbyChangePosPrv(POINT(x=%d,y=%d)) End", int(pt.x), int(pt.y));
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::OAScrollChangeSpeed(int nPixels)
{
    AddGlobalLogL2Format(0, u"OAScrollChange(%d)", nPixels);
    CString strCall;
    strCall.Format(u"OAScrollChangeSpeed(%d)", nPixels);
    if (!IsConnected()) return ReturnAddLog(2, 1, ERROR_KWVIDEO_NOT_CONNECTION, strCall.GetString());
    if (m_nCaptureStatus != statusCapNon)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, strCall.GetString());
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (m_nOAStatus != statusOATake && m_nOAStatus != statusOAAction)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
    // The roll runs on the output thread meanwhile: the render lock keeps
    // its frame out of the change.
    if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) {
        pIf->Lock3DRender();
        pIf->ChangeScrollSpeed(nPixels);
        pIf->Unlock3DRender();
    }
    AddGlobalLogL2Format(0, u"OAScrollChangeSpeed(%d) End", nPixels);
    return SUCCESS_KWVIDEO;
}

int CKwVideo::CheckVideoMemory(int nWidth, int nHeight, int nCount)
{
    AddGlobalLogL2Format(0, u"CheckVideoMemory(%d,%d,%d)", nWidth, nHeight, nCount);
    const OAStatus nOA = OACheckStatus();
    const OutStatus nOut = OutCheckStatus();
    int nResult = -1;
    const bool bBusy = kwoa::OABusy(nOA) || kwoa::OutBusy(nOut);
    CKwOutputInterface* pIf = IsConnected() ? m_OutputInfo.pOutputInterface : nullptr;
    CLumora3DRender* pRender = pIf ? pIf->Get3DRender() : nullptr;
    if (!bBusy && pRender) {
        const VRAMQUERY pfnQuery = s_pfnVramQuery.load();
        const int64_t nFreeKb = pfnQuery ? pfnQuery() : GetVram_AvailableMemKb();
        const int64_t nPicture = int64_t(nWidth) * nHeight * 4;
        if (nFreeKb > 0 && nPicture > 0 && nFreeKb * 1024 < nPicture * nCount)
            nResult = int(nFreeKb * 1024 / nPicture);
        else
            nResult = pRender->CheckGMemory(nCount, nWidth, nHeight, nullptr);
    }
    if (nResult == -1 || nResult < nCount)
        AddGlobalLogFormat(0, u"CheckVideoMemory(%d,%d,%d) = %d", nWidth, nHeight, nCount, nResult);
    return nResult;
}
