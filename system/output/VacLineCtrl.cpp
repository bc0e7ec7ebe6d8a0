#include "system/output/VacLineCtrl.h"

#include <algorithm>
#include <limits>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/MessageTarget.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/PlumoVac.h"
#include "system/output/VyrAudioCtrl.h"

namespace ovrin::plumo {

namespace {

const void* Ptr(const void* p) { return p; }

// The black-state lines by the blank test's result.
constexpr const char16_t* s_blackLines[] = {
    nullptr,
    u"OutputBuffer ch=%d frame=Black",
    u"OutputBuffer ch=%d even Field=Black",
    u"OutputBuffer ch=%d odd  Field=Black",
};

// A frame wait gives up after this many polls per frame: three frame
// times of a 29.97 output, so a board whose clock has stopped cannot hold
// the output thread for ever.
constexpr int kPollsPerFrame = 20;
constexpr DWORD kPollMs = 5;
constexpr DWORD kFrameMs = 33;

// A wait without a board to count frames: 33 ms a frame.
void SleepFrames(int nFrames)
{
    if (nFrames > 0) Sleep(DWORD(std::min<int64_t>(int64_t(nFrames) * kFrameMs, std::numeric_limits<DWORD>::max())));
}

void FreeNextPicture(WPARAM wParam, LPARAM) { delete reinterpret_cast<CKWFrameBuffer*>(wParam); }

// A picture made again at a size, its pixels left for the caller to
// write. One that has that size already keeps its buffer: a new UHD buffer
// costs a page fault every 4 kB, more than the composing itself, and a
// picture handed back to the layer it came from stays whole.
void Remake(CKWFrameBuffer& fb, LONG nWidth, LONG nHeight)
{
    if (!fb.IsBuffer() && LONG(fb.GetWidth()) == nWidth && LONG(fb.GetHeight()) == nHeight) return;
    fb.DeleteFrameBuffer();
    fb.CreateFrameBuffer(nWidth, nHeight, 0);
}

} // namespace

CVacLineCtrl::CVacLineCtrl() : CLogWrite(u"CVacLineCtrl", kLogLineCtrl)
{
    std::fill_n(&m_nSoundDelay[0][0], kAudioChannels * kSoundSlots, -1);
}

CVacLineCtrl::~CVacLineCtrl() = default;

int CVacLineCtrl::BlankTest(const unsigned char* pFrame, int nWidth, int nHeight)
{
    // The second set reads one row below 4·(h/5), which lies inside the
    // frame only from six rows up.
    if (!pFrame || nWidth < 1 || nHeight < 6) return 0;
    const auto* p = reinterpret_cast<const uint32_t*>(pFrame);
    const size_t w = size_t(nWidth);
    const int x1 = nWidth / 5, x4 = 4 * (nWidth / 5), xm = nWidth / 2;
    const int y1 = nHeight / 5, y4 = 4 * (nHeight / 5), ym = nHeight / 2;
    const auto black = [&](int d) {
        const auto at = [&](int x, int y) { return p[size_t(y + d) * w + size_t(x)]; };
        return (at(x1, y1) | at(x4, y1) | at(xm, ym) | at(x1, y4) | at(x4, y4)) == 0;
    };
    const bool bFirst = black(0), bSecond = black(1);
    return bFirst && bSecond ? 1 : bFirst ? 2 : bSecond ? 3 : 0;
}

int64_t CVacLineCtrl::OutputBuffer(const unsigned char* pFrame)
{
    if (!m_pVac) return 0;
    const int nChannel = m_nOaChannel;
    if (m_nOutputDevice == 0 && nChannel >= 0 && nChannel <= 3) {
        const int nBlank = BlankTest(pFrame, m_nOutputWidth, m_nOutputHeight);
        if (nBlank != 0 && nBlank != m_nBlackState[nChannel]) {
            // A black frame is noted without holding up the frame for a
            // flush of the log file.
            const bool bFlush = GetLogFlash();
            SetLog(GetLogLevel(), false);
            AddLogInfoFormat(0, s_blackLines[nBlank], nChannel);
            SetLog(GetLogLevel(), bFlush);
        }
        m_nBlackState[nChannel] = nBlank;
    }
    // The board only reads the frame.
    m_pVac->SetImageBuffer(nChannel, const_cast<unsigned char*>(pFrame));
    if (m_nOutputDevice == 0) {
        if (pFrame == m_pLastOutputFrame) OutputDebugStringW(u"OutputBuffer Same Buffer\n");
        m_pLastOutputFrame = pFrame;
    }
    return 0;
}

unsigned char* CVacLineCtrl::InputBuffer(int nInput)
{
    if (!m_pVac || nInput < 0 || nInput >= m_nInputCount || nInput >= 2) return nullptr;
    unsigned char* pBuffer = m_pVac->BgCap_GetBuffer(m_nInputChannel[nInput]);
    const char16_t* pszFormat = u"InputBuffer(%d) == OK\n";
    if (!pBuffer) pszFormat = u"InputBuffer(%d) == nullptr\n";
    else if (BlankTest(pBuffer, m_nInputImageWidth, m_nInputImageHeight) != 0)
        pszFormat = u"InputBuffer(%d) == Blank\n";
    OutputDebugStringW(KwFormat(pszFormat, nInput).c_str());
    return pBuffer;
}

int64_t CVacLineCtrl::OutputBufferNextLayer(int nLayer, CKWFrameBuffer* pPicture)
{
    if (nLayer < 0 || nLayer >= kLayers) return 1;
    AddLogInfoFormat(0, u"OutputBufferNextLayer(%d, 0x%p)", nLayer, Ptr(pPicture));
    CKWFrameBuffer& layer = m_fbNextLayer[nLayer];
    if (pPicture) {
        const LONG w = LONG(pPicture->GetWidth()), h = LONG(pPicture->GetHeight());
        Remake(layer, w, h);
        if (!layer.IsBuffer()) layer.FbCopy(pPicture, 0, 0, w, h, 0, 0, 0);
    } else {
        if (layer.IsBuffer()) return 0;
        layer.DeleteFrameBuffer();
    }
    RefreshNext();
    return AddReturnLogFormat(SUCCESS, u"OutputBufferNextLayer(%d, 0x%p)", nLayer, Ptr(pPicture));
}

void CVacLineCtrl::RefreshNext()
{
    const LONG w = m_nOutputWidth, h = m_nOutputHeight;
    Remake(m_fbNext, w, h);
    ComposeNext();
    if (m_pVac && m_nNextChannel >= 0) {
        if (m_nOutputDevice == 2 || m_nOutputDevice == 3) {
            // Packing fails only for a width the device cannot take; then
            // the board gets nothing rather than a null plane pair.
            unsigned char** pPlanes =
                m_nOutputDevice == 2 ? m_packer.PackV210(&m_fbNext) : m_packer.PackPA16(&m_fbNext);
            if (pPlanes) m_pVac->SetImageBuffer(m_nNextChannel, reinterpret_cast<unsigned char*>(pPlanes));
        } else {
            m_pVac->CopyGfbOut(m_nNextChannel, 0, &m_fbNext, 0, 0, w, h, 0, 0, 0);
        }
    }
    // The window paints on the GUI thread, from a copy of its own: the
    // next picture changes again while it paints.
    if (m_hNextWnd && !m_fbNext.IsBuffer()) {
        auto* pCopy = new CKWFrameBuffer(m_fbNext);
        if (!KwPostMessageOwned(m_hNextWnd, KwNextPictureMessage(), WPARAM(pCopy), 0, &FreeNextPicture)) delete pCopy;
    }
}

// Every row of the next picture is made in one go while it is in the
// cache, layer 3 first and layer 0 last (on top): the same pixels as
// clearing the picture and compositing each layer over the whole of it.
// Compositing over transparent black gives the source pixel itself, so
// the lowest layer of a row is copied and only the layers above it are
// composited.
void CVacLineCtrl::ComposeNext()
{
    if (m_fbNext.IsBuffer()) return;
    CKWFrameBuffer* pLayers[kLayers];
    int nLayers = 0;
    for (int n = kLayers - 1; n >= 0; --n)
        if (!m_fbNextLayer[n].IsBuffer()) pLayers[nLayers++] = &m_fbNextLayer[n];
    for (int i = 0; i < nLayers; ++i) pLayers[i]->ReadLock();
    m_fbNext.WriteLock();
    DWORD* pNext = m_fbNext.GetBufferDWord();
    const size_t w = m_fbNext.GetWidth();
    const int h = int(m_fbNext.GetHeight());
    KwForRows(h, w * size_t(h), [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y) {
            DWORD* pRow = pNext + size_t(y) * w;
            bool bEmpty = true;
            for (int i = 0; i < nLayers; ++i) {
                const CKWFrameBuffer& layer = *pLayers[i];
                if (DWORD(y) >= layer.GetHeight()) continue;
                const DWORD* pSrc = layer.GetBufferDWord() + size_t(y) * layer.GetWidth();
                const size_t n = std::min<size_t>(layer.GetWidth(), w);
                if (bEmpty) {
                    std::copy_n(pSrc, n, pRow);
                    std::fill(pRow + n, pRow + w, 0u);
                    bEmpty = false;
                } else {
                    KwCompositeRow(pRow, pSrc, n);
                }
            }
            if (bEmpty) std::fill_n(pRow, w, 0u);
        }
    });
    m_fbNext.WriteUnlock();
    for (int i = 0; i < nLayers; ++i) pLayers[i]->ReadUnlock();
}

int64_t CVacLineCtrl::OutputBufferReset(int nLayer)
{
    if (nLayer < 0 || nLayer >= kLayers || !m_bLayerUse[nLayer]) return 1;
    const int nInUse = int(std::count(std::begin(m_bLayerUse), std::end(m_bLayerUse), true));
    if (nInUse == 1 && m_pVac && m_pVac->GetVac()) {
        const char16_t* pszDriver = m_pVac->GetDriverName();
        if (!pszDriver || CString(pszDriver) != u"DeckLink") m_pVac->Clear3dBuffer(m_nOaChannel);
    }
    return 0;
}

int64_t CVacLineCtrl::CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut)
{
    const auto fail = [&](int64_t nCode) {
        return AddReturnLogFormat(nCode, u"CaptureImage( %s, int, 0x%p )", GetInputLineText(nLine), Ptr(pOut));
    };
    if (!m_pVac) return fail(ERROR_OUTCTRL_INTERNAL_ERROR);
    if (nLine != InputLine::Fill1 && nLine != InputLine::FillKey1) return fail(UNIMPLEMENTED);
    if (m_nInputChannel[0] < 0) return fail(ERROR_OUTCTRL_INTERNAL_ERROR);
    if (!pOut) return fail(ERROR_OUTCTRL_INVALID_VALUE);
    pOut->DeleteFrameBuffer();
    pOut->CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
    // A capture the board refused leaves a black picture, which is no
    // capture.
    if (!m_pVac->CaptureFrame(m_nInputChannel[0], pOut)) return fail(ERROR_OUTCTRL_INTERNAL_ERROR);
    DWORD* p = pOut->GetBufferDWord();
    const size_t w = pOut->GetWidth(), h = pOut->GetHeight();
    if (!p) return SUCCESS;
    if (nLine == InputLine::Fill1)
        for (size_t i = 0; i < w * h; ++i) p[i] |= 0xFF000000u;
    if (m_nOutputFieldOrder == 0) nField = 0;
    if (nField == 1)
        for (size_t y = 0; y + 1 < h; y += 2) std::copy_n(p + y * w, w, p + (y + 1) * w);
    return SUCCESS;
}

CKWFrameBuffer* CVacLineCtrl::GetNextLayerBuffer(int nLayer)
{
    return nLayer >= 0 && nLayer < kLayers ? &m_fbNextLayer[nLayer] : nullptr;
}

void CVacLineCtrl::ChangeHwBackground(BackgroundType nType)
{
    if (!m_pVac) return;
    if (nType != BackgroundType::Linear && nType != BackgroundType::Black && nType != BackgroundType::Input1) return;
    const bool bBlack = nType == BackgroundType::Black;
    const bool bSuper = nType == BackgroundType::Input1;
    m_pVac->SetBackgroundBlack(m_nOaChannel, bBlack);
    m_pVac->SetInternalSuperMode(m_nOaChannel, bSuper);
}

void CVacLineCtrl::WaitFrames(int nFrames)
{
    if (nFrames <= 0) return;
    uint64_t nStart = 0;
    // Without a counter to read, a frame is waited for as without a board.
    if (!m_pVac || !m_pVac->GetSystemFrameCounter(0, &nStart)) return SleepFrames(nFrames);
    const int64_t nPolls = int64_t(nFrames) * kPollsPerFrame;
    for (int64_t n = 0; n < nPolls; ++n) {
        Sleep(kPollMs);
        uint64_t nNow = nStart;
        if (m_pVac->GetSystemFrameCounter(0, &nNow) && nNow - nStart >= uint64_t(nFrames)) return;
    }
    AddLogWarningFormat(0, u"WaitFrames(%d) TimeOut", nFrames);
}

void CVacLineCtrl::WaitFrames(CVacLineCtrl* pLine, int nFrames)
{
    if (pLine) pLine->WaitFrames(nFrames);
    else SleepFrames(nFrames);
}

int CVacLineCtrl::AudioStandby(int nChannel, const char16_t* pszFile, int nDelay)
{
    // An empty name marks a free slot, so a sound without one cannot be
    // kept.
    if (!AudioOk(nChannel) || !pszFile || !*pszFile) return -1;
    for (int nSlot = 0; nSlot < kSoundSlots; ++nSlot) {
        if (!m_strSoundName[nChannel][nSlot].IsEmpty()) continue;
        if (m_pVac->Sound_AudioSet(m_nOaChannel, m_nAudioChannel[nChannel], nSlot, pszFile, uint32_t(nDelay), 1) != 0)
            return -1;
        m_strSoundName[nChannel][nSlot] = pszFile;
        m_nSoundDelay[nChannel][nSlot] = nDelay;
        return nSlot;
    }
    return -1;
}

void CVacLineCtrl::AudioClear(int nChannel, int nSlot)
{
    if (!AudioOk(nChannel) || !SlotOk(nSlot)) return;
    m_pVac->Sound_AudioClear(m_nOaChannel, m_nAudioChannel[nChannel], nSlot);
    m_strSoundName[nChannel][nSlot].Empty();
    m_nSoundDelay[nChannel][nSlot] = 0;
}

void CVacLineCtrl::AudioSetEnable(int nChannel, bool bEnable)
{
    if (!AudioOk(nChannel)) return;
    m_bAudioEnable[nChannel] = bEnable;
    if (bEnable) m_pVac->Sound_SetAudioVolume(m_nOaChannel, m_nAudioChannel[nChannel], m_fAudioGain[nChannel]);
    else m_pVac->Sound_SetAudioVolumeMute(m_nOaChannel, m_nAudioChannel[nChannel]);
}

void CVacLineCtrl::AudioSetVolume(int nChannel, int nVolume)
{
    if (!AudioOk(nChannel)) return;
    m_fAudioGain[nChannel] = float(VolumeToGain(nVolume));
    if (m_bAudioEnable[nChannel])
        m_pVac->Sound_SetAudioVolume(m_nOaChannel, m_nAudioChannel[nChannel], m_fAudioGain[nChannel]);
}

void CVacLineCtrl::AudioMute(int nChannel)
{
    if (!AudioOk(nChannel)) return;
    m_fAudioGain[nChannel] = 0.0f;
    if (m_bAudioEnable[nChannel]) m_pVac->Sound_SetAudioVolumeMute(m_nOaChannel, m_nAudioChannel[nChannel]);
}

bool CVacLineCtrl::AudioPlay(int nChannel, int nSlot)
{
    if (!AudioOk(nChannel) || !SlotOk(nSlot) || m_strSoundName[nChannel][nSlot].IsEmpty()) return false;
    if (!m_pVac->Sound_AudioPlay(m_nOaChannel, m_nAudioChannel[nChannel], nSlot)) return false;
    m_nPlayingSound[nChannel] = nSlot;
    return true;
}

void CVacLineCtrl::AudioStop(int nChannel)
{
    if (!AudioOk(nChannel) || m_nPlayingSound[nChannel] < 0) return;
    m_pVac->Sound_AudioStop(m_nOaChannel, m_nAudioChannel[nChannel], m_nPlayingSound[nChannel]);
    m_nPlayingSound[nChannel] = -1;
}

int CVacLineCtrl::AudioGetLength(int nChannel, int nSlot)
{
    if (!AudioOk(nChannel) || !SlotOk(nSlot)) return 0;
    const uint64_t d = m_pVac->Sound_GetAudioDuration(m_nOaChannel, m_nAudioChannel[nChannel], nSlot);
    if (d == 0) return 0;
    // Whole milliseconds rounded up of (d + delay) / 29.97 * 1000, in whole
    // numbers so that 300 frames give 10011 and not a float's neighbour.
    // A duration past about 64 million frames would not fit the result.
    constexpr uint64_t kLongest = uint64_t(1) << 40;
    if (d > kLongest) return std::numeric_limits<int>::max();
    const int64_t nFrames = int64_t(d) + m_nSoundDelay[nChannel][nSlot];
    if (nFrames <= 0) return 0;
    const int64_t nMs = (nFrames * 100000 + 2996) / 2997;
    return int(std::min<int64_t>(nMs, std::numeric_limits<int>::max()));
}

int CVacLineCtrl::AudioGetPlayNo(int nChannel)
{
    if (!AudioOk(nChannel)) return -1;
    const int nSlot = m_nPlayingSound[nChannel];
    if (nSlot < 0) return -1;
    return m_pVac->Sound_GetAudioPlayMode(m_nOaChannel, m_nAudioChannel[nChannel], nSlot) == 1 ? nSlot : -1;
}

} // namespace ovrin::plumo
