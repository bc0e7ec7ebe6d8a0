// Capture of a board input into pictures: live, frozen by field or frame,
// and copied out. Only the board and board-3D outputs capture. Each step is
// one request to the output thread; its handler works on the capture record
// and always succeeds, since the board reports its own failures.
#include "system/playout/KwVideo.h"

#include <mutex>

#include "system/output/KwOutputInterface.h"

namespace {

const char16_t* Txt(const char16_t* p) { return p ? p : u""; }

} // namespace

int64_t CKwVideo::CaptureStart(OutputLine nOutput, InputLine nInput)
{
    CString strCall;
    strCall.Format(u"CaptureStart(%s,%s)", Txt(GetTextOutputLine(nOutput)), Txt(GetTextInputLine(nInput)));
    if (const int64_t n = OAEntry(strCall, false); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StageGuard(strCall, true, false); n != SUCCESS_KWVIDEO) return n;
    const OutputDevice nMain = GetOutputMainDevice();
    if (nMain != deviceBoard && nMain != deviceBoard3D)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_DEVICE, strCall.GetString());
    if (nOutput < lineOutNon || nOutput > lineNext || nInput < line1 || nInput > line4)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strCall.GetString());

    CAPTURE_INFO& c = *m_pCaptureInfo;
    c.nStatus = statusCapNon;
    c.nOutputLine = nOutput;
    c.nInputLine = nInput;
    c.fbCapture.DeleteFrameBuffer();
    c.pTarget = nullptr;
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureStart, &c, 1); n != SUCCESS_KWVIDEO)
        return n;
    if (m_OutputInfo.nResult != 0) return ReturnAddLog(2, 1, ERROR_KWVIDEO_INTERNAL_ERROR, strCall.GetString());
    m_nCaptureStatus = c.nStatus;
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CaptureEnd()
{
    AddGlobalLogL2(0, u"CaptureEnd");
    std::lock_guard lock(m_csStatus);
    if (m_nCaptureStatus == statusCapNon) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, u"CaptureEnd()");
    CAPTURE_INFO& c = *m_pCaptureInfo;
    StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureEnd, &c, 1);
    c.nStatus = statusCapNon;
    m_nCaptureStatus = statusCapNon;
    c.fbCapture.DeleteFrameBuffer();
    c.fbFreeze.DeleteFrameBuffer();
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CaptureLine(InputLine nInput)
{
    AddGlobalLogL2Format(0, u"CaptureLine(%s)", Txt(GetTextInputLine(nInput)));
    std::lock_guard lock(m_csStatus);
    if (m_nCaptureStatus != statusCapPlay)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, u"CaptureLine()");
    // Passed on as given: the board makes no switch for a line it lacks.
    m_pCaptureInfo->nInputLine = nInput;
    StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureLine, m_pCaptureInfo.get(), 1);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CaptureFreeze(int bField)
{
    CString strCall;
    strCall.Format(u"CaptureFreeze(%s)", bField ? u"field" : u"frame");
    AddGlobalLogL2(0, strCall.GetString());
    std::lock_guard lock(m_csStatus);
    if (m_nCaptureStatus != statusCapPlay)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, strCall.GetString());
    CAPTURE_INFO& c = *m_pCaptureInfo;
    c.nStatus = bField ? statusCapFieldFreeze : statusCapFrameFreeze;
    StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureFreeze, &c, 1);
    m_nCaptureStatus = c.nStatus;
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CaptureUnFreeze()
{
    AddGlobalLogL2(0, u"CaptureUnFreeze()");
    std::lock_guard lock(m_csStatus);
    if (m_nCaptureStatus != statusCapFieldFreeze && m_nCaptureStatus != statusCapFrameFreeze)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, u"CaptureUnFreeze()");
    CAPTURE_INFO& c = *m_pCaptureInfo;
    StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureUnFreeze, &c, 1);
    c.nStatus = statusCapPlay;
    m_nCaptureStatus = statusCapPlay;
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CaptureImage(CKWFrameBuffer* pImage)
{
    CString strCall;
    strCall.Format(u"CaptureImage(0x%016llX)", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pImage)));
    AddGlobalLogL2(0, strCall.GetString());
    std::lock_guard lock(m_csStatus);
    if (m_nCaptureStatus == statusCapNon)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, strCall.GetString());
    if (pImage == nullptr) return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strCall.GetString());
    CAPTURE_INFO& c = *m_pCaptureInfo;
    c.pTarget = pImage;
    StartOutputEvent(OUTPUT_THREAD_INFO::eventCaptureImage, &c, 1);
    c.pTarget = nullptr;
    return SUCCESS_KWVIDEO;
}

// ---------------------------------------------------------------------------
// Handlers

uint32_t CKwVideo::ThreadCaptureStart(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface) pInfo->pOutputInterface->CaptureStart(c.nOutputLine, c.nInputLine, &c.fbCapture);
    c.nStatus = statusCapPlay;
    return 0;
}

uint32_t CKwVideo::ThreadCaptureEnd(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface) pInfo->pOutputInterface->CaptureEnd(c.nOutputLine, c.nInputLine);
    return 0;
}

uint32_t CKwVideo::ThreadCaptureLine(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface) pInfo->pOutputInterface->CaptureLine(c.nOutputLine, c.nInputLine);
    return 0;
}

uint32_t CKwVideo::ThreadCaptureFreeze(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface)
        pInfo->pOutputInterface->CaptureFreeze(c.nOutputLine, c.nInputLine, &c.fbFreeze,
                                               c.nStatus == statusCapFieldFreeze ? 1 : 0);
    return 0;
}

uint32_t CKwVideo::ThreadCaptureUnFreeze(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface) pInfo->pOutputInterface->CaptureUnFreeze(c.nOutputLine, c.nInputLine);
    return 0;
}

uint32_t CKwVideo::ThreadCaptureImage(OUTPUT_THREAD_INFO* pInfo)
{
    auto& c = *static_cast<CAPTURE_INFO*>(pInfo->pEventData);
    if (c.pTarget == nullptr) return 0;
    // A frozen picture is already here: the board is not asked again.
    if (c.nStatus == statusCapPlay) {
        if (pInfo->pOutputInterface) pInfo->pOutputInterface->CaptureImage(c.nOutputLine, c.nInputLine, c.pTarget);
    } else {
        *c.pTarget = c.fbFreeze;
    }
    return 0;
}
