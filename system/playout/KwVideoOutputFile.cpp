// The output background, the 3D render mode and the output-file commands of
// the engine: the settings of the file the window output writes in file
// mode, and the passes that count a caption's length and then write it.
#include "system/playout/KwVideo.h"

#include <algorithm>
#include <mutex>

#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

// Turns a null text into an empty one, so the %s formats below are not handed a null pointer.
const char16_t* Txt(const char16_t* p) { return p ? p : u""; }


} // namespace

// The common entry check of the stage settings. The first test that fails decides the code
// returned, and the three tests made here log the call's text with it. The status fields are read
// directly, so the callers in these commands take m_csStatus first.
int64_t CKwVideo::StageGuard(const CString& strCall, bool bCapture, bool bOutEnd)
{
    if (const int64_t n = OANewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (const int64_t n = OutNewStatus(); n != SUCCESS_KWVIDEO) return n;
    if (bCapture && m_nCaptureStatus != statusCapNon)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_CAPTURE_STATUS, strCall.GetString());
    if (kwoa::OABusy(m_nOAStatus)) return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OA_STATUS, strCall.GetString());
    // statusOutEnd is tested apart from OutBusy, so a caller chooses with bOutEnd whether a
    // finished out also refuses the call.
    if (kwoa::OutBusy(m_nOutStatus) || (bOutEnd && m_nOutStatus == statusOutEnd))
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_BAT_OUT_STATUS, strCall.GetString());
    return SUCCESS_KWVIDEO;
}

// Two paths: with a window output the change is applied at once and skips StageGuard, so it works
// during a play. With other devices, or without an output interface, the stage must be idle and
// the output thread, if there is one, gets the change as an event.
int64_t CKwVideo::SetBackground(BackgroundMode nMode, void* pData)
{
    CString strCall;
    strCall.Format(u"SetBackground(%s)", Txt(GetTextBackgroundMode(nMode)));
    AddGlobalLogL2(0, strCall.GetString());
    std::lock_guard lock(m_csStatus);

    CKwOutputInterface* pIf = m_OutputInfo.pOutputInterface;
    if (m_nOutputDevice == deviceWindow && pIf) {
        // A window output changes its background while a play runs: the
        // render lock keeps the renderer's frame out of the change.
        if (pData && nMode == modeColor) {
            // A colour becomes a 100 x 100 picture filled with it, and the mode turns into
            // modeImage. After this path m_nBackgroundMode therefore reads modeImage although the
            // caller asked for modeColor; m_dwBackgroundColor still holds the colour.
            m_dwBackgroundColor = *static_cast<const uint32_t*>(pData);
            m_fbBackground.CreateFrameBuffer(100, 100, 0);
            m_fbBackground.ClearCol(m_dwBackgroundColor);
            nMode = modeImage;
        } else if (pData && nMode == modeImage) {
            m_fbBackground = *static_cast<const CKWFrameBuffer*>(pData);
        }
        // With a null pData the mode passes through as given, and the colour and picture stored
        // earlier stay in use.
        m_nBackgroundMode = nMode;
        pIf->Lock3DRender();
        pIf->SetBackground(nMode, m_dwBackgroundColor, &m_fbBackground);
        pIf->Unlock3DRender();
        return SUCCESS_KWVIDEO;
    }

    if (const int64_t n = StageGuard(strCall, true, false); n != SUCCESS_KWVIDEO) return n;
    m_nBackgroundMode = nMode;
    if (pData && nMode == modeColor) m_dwBackgroundColor = *static_cast<const uint32_t*>(pData);
    else if (pData && nMode == modeImage) m_fbBackground = *static_cast<const CKWFrameBuffer*>(pData);
    if (m_pOutputThread) {
        // The record holds the picture by address, not a copy: m_fbBackground is the member
        // itself.
        BACKGROUND_INFO info{m_nBackgroundMode, m_dwBackgroundColor, &m_fbBackground};
        StartOutputEvent(OUTPUT_THREAD_INFO::eventBackground, &info, 1);
    }
    return SUCCESS_KWVIDEO;
}

// The mode is tested before the lock and before the stage state, so a bad value gives
// ERROR_KWVIDEO_INVALID_VALUE even during a play. Without an output thread the mode is just
// stored.
int64_t CKwVideo::Set3DRenderMode(TDRenderMode nMode)
{
    CString strCall;
    strCall.Format(u"Set3DRenderMode(%s)", Txt(GetTextTDRenderMode(nMode)));
    AddGlobalLogL2(0, strCall.GetString());
    if (nMode != modeRenderSkip && nMode != modeRenderAll)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strCall.GetString());
    std::lock_guard lock(m_csStatus);
    if (const int64_t n = StageGuard(strCall, true, false); n != SUCCESS_KWVIDEO) return n;
    m_n3DRenderMode = nMode;
    if (m_pOutputThread) StartOutputEvent(OUTPUT_THREAD_INFO::event3DRenderMode, &m_n3DRenderMode, 1);
    return SUCCESS_KWVIDEO;
}

// Takes over the settings of the next file and puts the two-pass state back to its start. No
// argument is tested here, and a null path is stored as an empty one.
void CKwVideo::SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStartNumber, int64_t nLeadIn,
                             int64_t nHold, int64_t nTail, int64_t nTake, DWORD dwWidth, DWORD dwHeight)
{
    const char16_t* pszFile = Txt(pszPath);
    AddGlobalLogL2Format(0, u"SetOutputFile(%s,%s,%lld,%lld,%lld,%lld,%lld,%lld,%lld)", pszFile,
                         GetTextOutputFileOption(nOption).GetString(), static_cast<long long>(nStartNumber),
                         static_cast<long long>(nLeadIn), static_cast<long long>(nHold), static_cast<long long>(nTail),
                         static_cast<long long>(nTake), static_cast<long long>(dwWidth),
                         static_cast<long long>(dwHeight));
    m_bOutputFileStart = 0;
    m_strOutputFile = pszFile;
    m_nOutputFileOption = nOption;
    m_nOutputFileStartNumber = nStartNumber;
    m_nOutputFileLeadIn = nLeadIn;
    m_nOutputFileHold = nHold;
    m_nOutputFileTail = nTail;
    m_nOutputFileTake = nTake;
    m_dwOutputFileWidth = dwWidth;
    m_dwOutputFileHeight = dwHeight;
    // Both counts go back to zero, so a length counted for the previous file cannot become the
    // target of this one.
    m_nOutputFileTargetFrames = 0;
    m_nOutputFileCounter = 0;
    // A new file starts without the sound of the previous one.
    if (m_nOutputDevice == deviceFile)
        if (auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(m_OutputInfo.pOutputInterface)) {
            // The empty path is set in each of the four sound places, 0 to 3. The cast gives null
            // for an interface of another class or for no interface, and then the sound is left
            // alone.
            for (int i = 0; i < 4; ++i) pWnd->SetAudioFile(i, u"");
            pWnd->SetAudioDelay(0);
        }
}

void CKwVideo::SetOutputFile2(int64_t n1, int64_t n2, int64_t n3, int64_t n4, int64_t n5, int64_t n6, int64_t n7,
                              int64_t n8)
{
    const int64_t v[8] = {n1, n2, n3, n4, n5, n6, n7, n8};
    AddGlobalLogL2Format(0, u"SetOutputFile2(%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld)", static_cast<long long>(n1),
                         static_cast<long long>(n2), static_cast<long long>(n3), static_cast<long long>(n4),
                         static_cast<long long>(n5), static_cast<long long>(n6), static_cast<long long>(n7),
                         static_cast<long long>(n8));
    // The eight values are stored in argument order, n1 at index 0 and n8 at index 7.
    std::copy(std::begin(v), std::end(v), m_nOutputFileExtended);
}

// All four parts are tested before the first is stored, so a refused call leaves the former time
// code whole.
int64_t CKwVideo::SetOutputFileTimeCode(int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames)
{
    CString strCall;
    strCall.Format(u"SetOutputFileTimeCode(%lld,%lld,%lld,%lld)", static_cast<long long>(nHours),
                   static_cast<long long>(nMinutes), static_cast<long long>(nSeconds), static_cast<long long>(nFrames));
    AddGlobalLogL2(0, strCall.GetString());
    // Both ends of a range are allowed: 99,59,59,59 is the highest time code accepted, while 100
    // hours, 60 seconds or a negative part is refused.
    const auto in = [](int64_t n, int64_t nMax) { return n >= 0 && n <= nMax; };
    if (!in(nHours, 99) || !in(nMinutes, 59) || !in(nSeconds, 59) || !in(nFrames, 59))
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strCall.GetString());
    m_nOutputFileTimeCode[0] = nHours;
    m_nOutputFileTimeCode[1] = nMinutes;
    m_nOutputFileTimeCode[2] = nSeconds;
    m_nOutputFileTimeCode[3] = nFrames;
    return SUCCESS_KWVIDEO;
}

// Called with bWrite 0 for the counting pass, then with 1 for the writing pass, which takes the
// count of the first as its target length.
int64_t CKwVideo::StartOutputFile(int bWrite)
{
    CString strCall;
    strCall.Format(u"StartOutputFile(%s)", bWrite ? u"TRUE" : u"FALSE");
    AddGlobalLogL2(0, strCall.GetString());
    m_bOutputFileStart = bWrite ? 1 : 0;
    // The target must be taken before the counter is cleared. With 300 frames counted, the writing
    // pass starts with target 300 and counter 0; in the other order the target would be 0.
    m_nOutputFileTargetFrames = bWrite ? m_nOutputFileCounter : 0;
    m_nOutputFileCounter = 0;
    // Two failures are told apart: an event that could not be carried out returns its code as it
    // is, while a render start that reports a failure in nResult is logged here with nError.
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventRenderStart, nullptr, 1); n != SUCCESS_KWVIDEO)
        return n;
    if (m_OutputInfo.nResult != 0) return ReturnAddLog(2, 1, m_OutputInfo.nError, strCall.GetString());
    return SUCCESS_KWVIDEO;
}

// Ends either pass. It leaves m_nOutputFileCounter alone, which the next StartOutputFile with
// bWrite 1 reads as the target length.
int64_t CKwVideo::EndOutputFile()
{
    AddGlobalLogL2(0, u"EndOutputFile");
    if (const int64_t n = StartOutputEvent(OUTPUT_THREAD_INFO::eventRenderEnd, nullptr, 1); n != SUCCESS_KWVIDEO)
        return n;
    if (m_OutputInfo.nResult != 0) return ReturnAddLog(2, 1, m_OutputInfo.nError, u"EndOutputFile");
    return SUCCESS_KWVIDEO;
}

// Lengthens the counted caption and its hold by the same amount, so the two stay in step. With
// counter 200 and hold 30, adding 15 gives 215 and 45, and the writing pass then gets target 215.
// The counter is cleared by StartOutputFile, so the call belongs between the two passes.
void CKwVideo::AppendOutputFileStillWait(int64_t nFrames)
{
    m_nOutputFileCounter += nFrames;
    m_nOutputFileHold += nFrames;
}
