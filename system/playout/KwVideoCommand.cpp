// The engine's picture reads and direct puts, its next-preview window, the
// switches for movie sound and loaded next pictures, and the numbered debug
// and extension commands.
#include "system/playout/KwVideo.h"

#include <mutex>

#include "platform/MessageTarget.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceVac3D.h"
#include "system/output/KwOutputInterfaceVacBase.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/NextPictureMessage.h"

namespace {

int32_t Value(const void* p) { return *static_cast<const int32_t*>(p); }

} // namespace

int64_t CKwVideo::GetOutputImage(int nLine, CKWFrameBuffer* pImage)
{
    CString strCall;
    strCall.Format(u"GetOutputImage( %d, pfb )", nLine);
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    if (pImage == nullptr) return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strCall.GetString());
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StageGuard(strCall, false, true); n != SUCCESS_KWVIDEO) return n;
    if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) {
        const CKWFrameBuffer* pSrc = nLine == 0 ? pIf->GetOutputImage() : pIf->GetNextImage();
        if (pSrc) *pImage = *pSrc;
    }
    AddGlobalLogL2Format(0, u"GetOutputImage( %d, pfb ) End", nLine);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::DirectDraw(int nLine, CKWFrameBuffer* pImage)
{
    CString strCall;
    strCall.Format(u"DirectDraw( %d, pfb )", nLine);
    if (const int64_t n = OAEntry(strCall, true); n != SUCCESS_KWVIDEO) return n;
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StageGuard(strCall, false, true); n != SUCCESS_KWVIDEO) return n;
    if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) pIf->InstantPut(nLine, pImage);
    AddGlobalLogL2Format(0, u"DirectDraw( %d, pfb ) End", nLine);
    return SUCCESS_KWVIDEO;
}

void CKwVideo::SetNextPv(HWND hWnd)
{
    if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) pIf->SetNextPv(hWnd);
}

namespace {
void FreeNextPicture(WPARAM wParam, LPARAM) { delete reinterpret_cast<CKWFrameBuffer*>(wParam); }
} // namespace

void CKwVideo::DrawNextPv(HWND hWnd, void*)
{
    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    if (pIf == nullptr || hWnd == nullptr) return;
    const CKWFrameBuffer* pNext = pIf->GetNextImage();
    if (pNext == nullptr || !pNext->GetBufferDWord()) return;
    auto* pCopy = new CKWFrameBuffer(*pNext);
    if (!KwPostMessageOwned(hWnd, KwNextPictureMessage(), WPARAM(pCopy), 0, &FreeNextPicture)) delete pCopy;
}

int CKwVideo::Get3DSceneEnd()
{
    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    return pIf ? pIf->IsLastTakeLocked(-1) : 0;
}

int CKwVideo::Get3DTakeEnd()
{
    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    return pIf ? pIf->IsMotionSetLocked(-1) : 0;
}

int64_t CKwVideo::SetEnableMovieAudio(int bEnable, int bApply)
{
    AddGlobalLogL2Format(0, u"SetEnableMovieAudio(%s)", bEnable ? u"TRUE" : u"FALSE");
    std::lock_guard lock(m_csStatus);
    m_bMovieAudio = bEnable;
    if (IsConnected())
        if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) pIf->SetEnableMovieAudio(bEnable, bApply);
    return SUCCESS_KWVIDEO;
}

int CKwVideo::GetEnableMovieAudio() { return m_bMovieAudio; }

int64_t CKwVideo::SetEnableNextImageLoaded(int nMode)
{
    AddGlobalLogL2Format(0, u"SetEnableNextImageLoaded(%s)", nMode ? u"TRUE" : u"FALSE");
    std::lock_guard lock(m_csStatus);
    m_nNextImageLoaded = nMode;
    if (CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface) pIf->SetEnableNextImageLoaded(nMode == 3 ? 1 : 0);
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideo::CommandDebug(int64_t nCode, void* p, void*, void*)
{
    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(pIf);
    const bool bFile = m_nOutputDevice == deviceFile;
    const OutputDevice nMain = GetOutputMainDevice();
    // Every code but 9999 and the posted ones reads its argument.
    const bool bArg = p != nullptr;
    if (nCode == 9800) {
        if (bFile && bArg) {
            AddGlobalLogL2Format(0, u"SetQuality(%d)", Value(p));
            m_nOutputFileExtended[0] = Value(p);
        }
    } else if (nCode >= 9801 && nCode <= 9804) {
        if (bFile && bArg) {
            const auto* pszPath = static_cast<const char16_t*>(p);
            AddGlobalLogL2Format(0, u"SetAudio(%d, %s)", int(nCode - 9801), pszPath);
            if (pWnd) pWnd->SetAudioFile(int(nCode - 9801), pszPath);
        }
    } else if (nCode == 9805) {
        if (bFile && bArg) {
            AddGlobalLogL2Format(0, u"SetAudioDelay(%d)", Value(p));
            if (pWnd) pWnd->SetAudioDelay(Value(p));
        }
    } else if (nCode >= 9806 && nCode <= 9899) {
    } else if (nCode == 9993) {
        if (pWnd && bArg) pWnd->SetWriterOption(Value(p));
    } else if (nCode == 9994) {
        if (bFile && pWnd && bArg) pWnd->SetStepsPerFrame(Value(p));
    } else if (nCode == 9995) {
        if (pIf && bArg) pIf->SetDebugValue(Value(p));
    } else if (nCode == 9996) {
        if (nMain != deviceNon && bArg) {
            const int bOn = Value(p) != 0 ? 1 : 0;
            m_nNextLoadLoopCnt = bOn;
            if (pIf) pIf->SetNextLoadLoop(bOn);
            AddGlobalLogL3(0, bOn ? u"SetAutoCtrl( TRUE )" : u"SetAutoCtrl( FALSE )");
        }
    } else if (nCode == 9997) {
        if (nMain == deviceBoard3D && pIf && bArg) pIf->SetBoard3DDebug(Value(p));
    } else if (nCode == 9998) {
        if (nMain == deviceBoard3D && bArg)
            if (auto* pBoard3D = dynamic_cast<CKwOutputInterfaceVac3D*>(pIf)) pBoard3D->SetAudioDelayFrame(Value(p));
    } else if (nCode == 9999) {
        if (nMain == deviceBoard || nMain == deviceBoard3D)
            if (auto* pBoard = dynamic_cast<CKwOutputInterfaceVacBase*>(pIf)) pBoard->LogBoardCounters();
    } else if (m_pOutputThread) {
        StartOutputEvent(OUTPUT_THREAD_INFO::eventCommandDebug, p, 1);
    }
    return SUCCESS_KWVIDEO;
}
