// The board steps of frame waits, capture and background switching.
#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputInterfaceVacBase.h"

namespace {

// The board line of a capture type: 1 the on-air line 0, 2 the next line 1.
int LineOf(int nType) { return nType == 1 ? 0 : nType == 2 ? 1 : -1; }

// The slowest frame period the board runs at, so that the wait's limit
// never cuts a wait short on a slow format.
constexpr int kFramePeriodMs = 40;
constexpr int kPollMs = 5;

} // namespace

void CKwOutputInterfaceVacBase::WaitFrames(int nFrames)
{
    if (!m_pBordClass) return;
    uint64_t nNow = 0;
    m_pBordClass->GetSystemFrameCounter(0, &nNow);
    const uint64_t nTarget = nNow + static_cast<uint64_t>(static_cast<int64_t>(nFrames));
    if (nFrames <= 0) return;
    // A board whose counter stops would otherwise hold the caller for ever.
    const int64_t nLimitMs = std::max<int64_t>(200, int64_t(2) * nFrames * kFramePeriodMs);
    for (int64_t nWaited = 0; nNow < nTarget; nWaited += kPollMs) {
        if (nWaited >= nLimitMs) {
            LogErrorText(u" CKwVac::GetSystemFrameCounter() TimeOut");
            return;
        }
        m_pBordClass->GetSystemFrameCounter(0, &nNow);
        Sleep(kPollMs);
    }
}

void CKwOutputInterfaceVacBase::CaptureLine(int nType, int nInput)
{
    const int L = LineOf(nType);
    if (L < 0) return;
    if (nInput == 1 || nInput == 3) SetLiveInputChannel(L, 0);
    else if (nInput == 2 || nInput == 4) SetLiveInputChannel(L, 1);
    Sleep(66);
    if (nInput == 1) SetInternalSuperModeKey(L, true, 0);
    else if (nInput >= 2 && nInput <= 4) SetInternalSuperModeKey(L, true, 1);
}

void CKwOutputInterfaceVacBase::CaptureStart(int nType, int nInput, CKWFrameBuffer* pPicture, int nBackMode,
                                             int nWidth, int nHeight)
{
    pPicture->DeleteFrameBuffer();
    pPicture->CreateFrameBuffer(nWidth, nHeight, 1);
    if (nType == 1) {
        GetGfbOut(0, 0, pPicture);
        ScreenClear(0, 0);
        SetBackgroundBlack(0, false);
        Sleep(66);
    } else if (nType == 2) {
        GetGfbOut(1, 0, pPicture);
        ScreenClear(1, 0);
        if (nBackMode >= 4 && nBackMode <= 7) SetInternalSuperMode(0, false);
        SetBackgroundBlack(1, false);
        Sleep(66);
    }
    CaptureLine(nType, nInput);
}

namespace {
// The input a background mode 4 to 7 shows; -1 for the other modes.
int InputOf(int nBackMode) { return nBackMode == 4 || nBackMode == 6 ? 0 : nBackMode == 5 || nBackMode == 7 ? 1 : -1; }
} // namespace

void CKwOutputInterfaceVacBase::CaptureEnd(int nType, CKWFrameBuffer* pPicture, int nBackMode)
{
    const int nW = int(pPicture->GetWidth()), nH = int(pPicture->GetHeight());
    const int nInput = InputOf(nBackMode);
    if (nType == 1) {
        if (nBackMode == 0 || nBackMode == 1) {
            SetBackgroundBlack(0, nBackMode == 1);
            Sleep(66);
            SetInternalSuperMode(0, false);
            Sleep(66);
        } else if (nInput >= 0) {
            SetBackgroundBlack(0, false);
            Sleep(66);
            SetLiveInputChannel(0, nInput);
            Sleep(33);
            SetInternalSuperMode(0, true);
            Sleep(33);
        }
        CopyGfbOut(0, 0, pPicture, 0, 0, nW, nH, 0, 0, 0);
    } else if (nType == 2) {
        SetBackgroundBlack(1, false);
        Sleep(66);
        SetInternalSuperMode(1, false);
        Sleep(66);
        CopyGfbOut(1, 0, pPicture, 0, 0, nW, nH, 0, 0, 0);
        if (nInput >= 0) {
            SetLiveInputChannel(0, nInput);
            Sleep(33);
            SetInternalSuperMode(0, true);
            Sleep(33);
        }
    }
}

void CKwOutputInterfaceVacBase::CaptureImage(int nType, int nMode, CKWFrameBuffer* pPicture, int nWidth, int nHeight)
{
    pPicture->DeleteFrameBuffer();
    pPicture->CreateFrameBuffer(nWidth, nHeight, 1);
    if (nType == 0 || nType == 1) CaptureFrame(0, pPicture);
    else if (nType == 2) CaptureFrame(1, pPicture);
    ApplyCaptureKeyMode(pPicture, nMode);
}

void CKwOutputInterfaceVacBase::ApplyCaptureKeyMode(CKWFrameBuffer* pPicture, int nMode)
{
    BYTE* p = pPicture->GetBufferByte();
    if (!p || (nMode != 1 && nMode != 2)) return;
    const size_t nPixels = size_t(pPicture->GetWidth()) * pPicture->GetHeight();
    for (size_t i = 0; i < nPixels; ++i, p += 4) {
        if (nMode == 1) {
            p[3] = 0xFF;
        } else {
            p[0] = p[1] = p[2] = p[3];
            p[3] = 0;
        }
    }
}

void CKwOutputInterfaceVacBase::DoubleCaptureLines(CKWFrameBuffer* pPicture)
{
    BYTE* p = pPicture->GetBufferByte();
    if (!p) return;
    // The picture's own height: the one made, whatever was asked.
    const size_t nLine = pPicture->GetLineByte();
    const uint32_t nPairs = pPicture->GetHeight() / 2u;
    for (uint32_t i = 0; i < nPairs; ++i) std::memcpy(p + (2 * i + 1) * nLine, p + 2 * i * nLine, nLine);
}

void CKwOutputInterfaceVacBase::CaptureFreeze(int nType, int nMode, CKWFrameBuffer* pPicture, int bDoubleLines,
                                              int nWidth, int nHeight)
{
    CaptureImage(nType, nMode, pPicture, nWidth, nHeight);
    if (bDoubleLines) DoubleCaptureLines(pPicture);
    const int L = LineOf(nType);
    if (L < 0) return;
    CopyGfbOut(L, 0, pPicture, 0, 0, int(pPicture->GetWidth()), int(pPicture->GetHeight()), 0, 0, 0);
    Sleep(66);
    SetBackgroundBlack(L, false);
    Sleep(66);
    SetInternalSuperModeKey(L, false, 0);
    Sleep(66);
}

void CKwOutputInterfaceVacBase::CaptureUnFreeze(int nType, int nInput)
{
    const int L = LineOf(nType);
    if (L >= 0) {
        ScreenClear(L, 0);
        Sleep(66);
    }
    CaptureLine(nType, nInput);
}

int CKwOutputInterfaceVacBase::SetBackground(int nLine, int nBackMode, uint32_t /*dwColour*/,
                                             CKWFrameBuffer* /*pImage*/, uint32_t dwOutputFormat)
{
    if (!m_pBordClass) return 0;
    Sleep(100);
    const int nInput = InputOf(nBackMode);
    if (nBackMode == 1) {
        SetOpenGlDirectOutput(nLine, false);
        Sleep(100);
        SetBackgroundBlack(nLine, true);
        Sleep(66);
        SetInternalSuperMode(nLine, false);
        Sleep(66);
    } else if (nInput >= 0) {
        SetOpenGlDirectOutput(nLine, false);
        Sleep(100);
        SetBackgroundBlack(nLine, false);
        Sleep(66);
        SetLiveInputChannel(nLine, nInput);
        SetInternalSuperMode(nLine, true);
        Sleep(66);
    } else {
        const bool bKeyMode3 = ((dwOutputFormat >> 20) & 0xF) == 3;
        SetOpenGlDirectOutput(nLine, !bKeyMode3);
        Sleep(100);
        SetBackgroundBlack(nLine, false);
        Sleep(66);
        SetInternalSuperMode(nLine, false);
        Sleep(66);
    }
    return 1;
}
