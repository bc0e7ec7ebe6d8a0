#include "system/output/KwOutputInterfaceVac3D.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "raster/KWResize.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputTimerDisplay.h"
#include "system/playout/KwVideoLayerWnd.h"

namespace {

// A picture object without pixels counts the same as a null pointer. W and H read through the
// pointer untested, so this check comes before them for pictures handed in by callers.
bool IsEmpty(const CKWFrameBuffer* p) { return !p || p->GetBufferByte() == nullptr; }

LONG W(const CKWFrameBuffer* p) { return LONG(p->GetWidth()); }
LONG H(const CKWFrameBuffer* p) { return LONG(p->GetHeight()); }

// A board that never reports the end of the 2D-effect priming is left
// after this long, counted in pauses so that it holds on any clock.
constexpr DWORD kPrimingBoundMs = 1000;

} // namespace

CKwOutputInterfaceVac3D::CKwOutputInterfaceVac3D(int& nLogLevel, int& nLogFlush)
    : CKwOutputInterfaceWnd(nLogLevel, nLogFlush), CKwOutputInterfaceVacBase(nLogLevel, nLogFlush)
{
    // Its own control until OpenMultiChannelSub points this at the owner's. The delay setting
    // always goes to the own control, not through this pointer.
    m_pAudioCtrlInUse = &m_AudioCtrl;
    m_nTakeWaitStatus = 8;
    // The window output's timer displays take the window part as their
    // context; only the clock is the board's.
    m_OutputTimer.SetCallbackFunc(static_cast<CKwOutputInterfaceWnd*>(this), &OnTimerCounterClock,
                                  &CKwOutputInterfaceWnd::OnTimerThreadStart, &CKwOutputInterfaceWnd::OnTimerThreadEnd,
                                  &CKwOutputInterfaceWnd::OnTimerInEffect, &CKwOutputInterfaceWnd::OnTimerOutEffect,
                                  &CKwOutputInterfaceWnd::OnTimerDraw, &CKwOutputInterfaceWnd::OnTimerRefresh,
                                  &CKwOutputInterfaceWnd::OnTimerPrepared, &CKwOutputInterfaceWnd::OnTimerRemoved);
}

CKwOutputInterfaceVac3D::~CKwOutputInterfaceVac3D()
{
    // The timers' callbacks need this object whole.
    KwDetachOutputTimer(m_OutputTimer);
    // A board left open by the engine would otherwise outlive its owner;
    // a sub-channel line must not release the renderer it borrows.
    if (m_bSubChannel) ReleaseObjects();
    else if (GetVac()) Close();
}

uint64_t CKwOutputInterfaceVac3D::OnTimerCounterClock(void* pContext)
{
    // The constructor registered the window part's address, so the void pointer has to become that
    // type first. With several bases, a direct cast to this class could give a wrong address.
    auto& self = static_cast<CKwOutputInterfaceVac3D&>(*static_cast<CKwOutputInterfaceWnd*>(pContext));
    return self.GetVac() ? self.GetVac()->GetTimeClockMili(self.m_nLineIndex) : 0;
}

std::u16string CKwOutputInterfaceVac3D::GetBoardDriverName() const
{
    return GetVac() ? std::u16string(GetVac()->GetDriverName()) : std::u16string();
}

int CKwOutputInterfaceVac3D::SetEnableMovieAudio(int bEnable, int bApply)
{
    // Non-zero bApply changes the sound now and leaves m_bMovieAudio alone; zero only stores the
    // flag, which Play3DScene reads when a scene starts.
    if (bApply) AudioInUse()->SetVolumeTemp(m_nChannel, bEnable);
    else m_bMovieAudio = bEnable;
    return 0;
}

CVyrAudioCtrl* CKwOutputInterfaceVac3D::GetAudioCtrl() { return m_pAudioCtrlInUse; }

void CKwOutputInterfaceVac3D::SetAudioDelayMode(int nMode)
{
    const int16_t n = int16_t(nMode);
    if (n == 0) m_AudioCtrl.SetDelayFrames(0);
    else if (n == 1) m_AudioCtrl.SetDelayFrames(m_nAudioDelayFrames);
}

void CKwOutputInterfaceVac3D::SetAudioDelayFrame(int nFrames)
{
    // A negative count asks for the board's buffer count: -1 with 6 buffers stores 6. Zero is kept
    // as a real value and means no delay.
    m_nAudioDelayFrames = nFrames >= 0 ? nFrames : int16_t(GetBufferCount());
    char sz[64];
    std::snprintf(sz, sizeof sz, "SetAudioDelayFrame(%d)\n", m_nAudioDelayFrames);
    OutputDebugStringA(sz);
}

void CKwOutputInterfaceVac3D::SetSecondEntry(int nLine, int nCode)
{
    int32_t codes[4] = {0, 0, 0, 0};
    GetComposeLayer(nLine, codes);
    codes[1] = nCode;
    SetComposeLayer(nLine, codes);
}

int64_t CKwOutputInterfaceVac3D::Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                                      HWND /*hWnd4*/)
{
    CLumora3DRender* pRender = nullptr;
    const int64_t nResult = OpenBoard(dwFormat, dwMulti, hWnd1, hWnd2, &pRender, 6, true);
    if (nResult != 0) return nResult;
    // Each opening starts again from the board's buffer count and drops a count set before it.
    m_nAudioDelayFrames = GetBufferCount();
    m_bRefusalLogged = 0;
    OpenBase(dwFormat, dwMulti, hWnd1, hWnd2, hWnd3, pRender, new CKwVideoLayerWnd);

    char sz[96];
    std::snprintf(sz, sizeof sz, "Multi %d %d, %d, %d, %d\n", m_bMultiChannel, m_nLines, m_nLayersPerLine,
                  m_nLineIndex, m_nLayerIndex);
    OutputDebugStringA(sz);

    m_AudioCtrl.Initialize(this, GetVac(), m_nLines, m_nLayersPerLine);
    const int nChannels = m_nLines * m_nLayersPerLine;
    if (m_p3DRender) {
        for (int i = 0; i < nChannels; ++i) {
            OutputDebugStringA("SetAudioCtrl\n");
            AddLogTraceFormat(u" CLumora3DRender::ChangeCurrentTargetChannel(%d)", i);
            m_p3DRender->ChangeCurrentTargetChannel(i);
            AddLogTrace(u" CLumora3DRender::SetAudioCtrl()");
            // The scenes read the pointer as the interface, whatever the class.
            CVyrAudioCtrl* pAudio = m_pAudioCtrlInUse;
            m_p3DRender->SetAudioCtrl(pAudio);
            if (CLumora3DCommon* pScene = m_p3DRender->Get3DCommon()) {
                AddLogTrace(u" CLumora3DCommon::SetAudioCtrl()");
                pScene->SetAudioCtrl(pAudio);
            }
        }
        m_p3DRender->ChangeCurrentTargetChannel(0);

        // The scene's pixel values are given at HD size: 4K and 8K scale
        // them down.
        const uint32_t nSize = dwFormat & 0xF;
        const int nLayers = m_nLayersPerLine > 0 ? m_nLayersPerLine : 1;
        const int nRounds = GetFrameMode() == 0 ? 4 : 2;
        for (int i = 0; i < nChannels; ++i) {
            AddLogTraceFormat(u" CLumora3DRender::ChangeCurrentTargetChannel(%d)", i);
            m_p3DRender->ChangeCurrentTargetChannel(i);
            if (CLumora3DCommon* pScene = m_p3DRender->Get3DCommon(); pScene && (nSize == 7 || nSize == 8))
                pScene->SetReduceMode(nSize == 7 ? 1 : 2);
            StartSceneRendering();
            for (int n = 0; n < nRounds; ++n) {
                Clear3dBuffer(i / nLayers);
                WaitRendering(1);
            }
            StopSceneRendering();
            CKwOutputInterface::Pause();
        }
    }

    // The renderer's entry goes onto the lines only after the warm-up above, so those rounds run
    // before it is switched in. Each line then plays from frame 0, and scene rendering starts
    // again below for all channels.
    for (int k = 0; k < m_nLines; ++k) {
        Clear3dBuffer(k);
        SetSecondEntry(k, kOutputEntry);
        CKwOutputInterfaceVacBase::Play(k, 0);
    }

    if (m_p3DRender) {
        for (int i = 0; i < nChannels; ++i) {
            AddLogTraceFormat(u" CLumora3DRender::ChangeCurrentTargetChannel(%d)", i);
            m_p3DRender->ChangeCurrentTargetChannel(i);
            StartSceneRendering();
        }
    }

    PrimeEffectPath(&m_fbNextImage);

    // Only one line shared by several layers needs mixing. In other set-ups m_fbCompose is not
    // made here, and ComposeNext returns at once while it is empty. The marks are set to 1 to
    // match the new, still clear pictures.
    if (m_bMultiChannel && m_nLines == 1 && m_nLayersPerLine > 1) {
        const LONG w = W(&m_fbNextImage), h = H(&m_fbNextImage);
        m_fbCompose.DeleteFrameBuffer();
        m_fbCompose.CreateFrameBuffer(w, h, 1);
        for (int k = 0; k < kLayers; ++k) {
            m_fbFill[k].DeleteFrameBuffer();
            m_fbFill[k].CreateFrameBuffer(w, h, 1);
            m_fbSecond[k].DeleteFrameBuffer();
            m_fbSecond[k].CreateFrameBuffer(w, h, 1);
            m_bFillEmpty[k] = m_bSecondEmpty[k] = 1;
        }
    }
    TakeMovieHostUse();
    return 0;
}

int64_t CKwOutputInterfaceVac3D::OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain)
{
    auto* pOwner = dynamic_cast<CKwOutputInterfaceVac3D*>(pMain);
    if (pOwner) {
        ShareBoardOf(*pOwner);
        // Open is what initializes a sound control, and a sub-channel does not go through it, so
        // its sound calls have to reach the owner's.
        m_pAudioCtrlInUse = pOwner->m_pAudioCtrlInUse;
        OpenBase(dwFormat, dwMulti, nullptr, nullptr, pOwner->m_hWnd3, pOwner->m_p3DRender, new CKwVideoLayerWnd);
    } else {
        OpenBase(dwFormat, dwMulti, nullptr, nullptr, nullptr, nullptr, new CKwVideoLayerWnd);
    }
    m_bSubChannel = 1;
    m_bRefusalLogged = 0;
    PrimeEffectPath(nullptr);
    m_pMainInterface = pOwner;
    return 0;
}

void CKwOutputInterfaceVac3D::PrimeEffectPath(CKWFrameBuffer* pOnAir)
{
    Lock3DRender();
    VYR_EVENT_EFFECT_W effect;
    std::memset(&effect, 0, sizeof effect);
    effect.Type = 8;
    effect.Pattern = 61;
    effect.Speed = 10;
    const RECT rc {0, 0, m_nOutputWidth, m_nOutputHeight};
    Set2DEffect(&effect, 1, &m_fbOutputImage, nullptr, rc);
    Play2DEffect(&effect, 1);
    DWORD dwWaited = 0;
    while (Check2DEffect(&effect, 1) != 0) {
        // The bound is tested before each 10 ms pause, so at most 100 pauses are made. After a
        // time-out the effect is still cleared and the picture below still put.
        if (dwWaited >= kPrimingBoundMs) {
            AddLogError(u"Open: the 2D effect priming did not end; going on");
            break;
        }
        Sleep(10);
        dwWaited += 10;
        Clear3dBuffer(m_nLineIndex);
    }
    Clear2DEffect(&effect, 1, 0);
    ScreenClear(m_nLineIndex, 0);
    InstantPut(0, pOnAir);
    Unlock3DRender();
}

void CKwOutputInterfaceVac3D::Close()
{
    m_OutputTimer.ClearAll();
    if (m_bSubChannel) {
        ReleaseObjects();
        return;
    }
    // The audio control clears its board slots as it ends: before the
    // board goes.
    m_AudioCtrl.Finalize();
    CKwOutputInterface::Close();
    CloseBoard();
}

// ---- Capture and background ----

int CKwOutputInterfaceVac3D::CaptureStart(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureStart(nOutputLine, nInputLine, pImage, m_nBoardBackMode, m_nOutputWidth,
                                            m_nOutputHeight);
    if (nOutputLine != 0) {
        // Plane 0 in place of the renderer's output while the capture holds.
        SetSecondEntry(0, 1);
        Scrub(0, 0);
        Sleep(66);
        if (m_p3DRender) {
            Lock3DRender();
            StopSceneRendering();
            CKwOutputInterface::Pause();
            Pause3DMotion(-1);
            Unlock3DRender();
        }
    }
    return 1;
}

int CKwOutputInterfaceVac3D::CaptureEnd(int nOutputLine, int /*nInputLine*/)
{
    if (m_bSubChannel) return 0;
    CKwOutputInterfaceVacBase::CaptureEnd(nOutputLine, &m_fbOutputImage, m_nBoardBackMode);
    if (nOutputLine != 0 && m_p3DRender) {
        Lock3DRender();
        Play3DMotion(-1);
        CKwOutputInterface::Play();
        Unlock3DRender();
    }
    CKwOutputInterfaceVacBase::Play(0, 0);
    if (nOutputLine != 0) SetSecondEntry(0, kOutputEntry);
    return 1;
}

int CKwOutputInterfaceVac3D::CaptureLine(int nOutputLine, int nInputLine)
{
    if (m_bSubChannel) return 0;
    CKwOutputInterfaceVacBase::CaptureLine(nOutputLine, nInputLine);
    return 1;
}

int CKwOutputInterfaceVac3D::CaptureFreeze(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage, int bField)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureFreeze(nOutputLine, nInputLine, pImage, bField, m_nOutputWidth,
                                             m_nOutputHeight);
    return 1;
}

int CKwOutputInterfaceVac3D::CaptureUnFreeze(int nOutputLine, int nInputLine)
{
    if (m_bSubChannel) return 0;
    CKwOutputInterfaceVacBase::CaptureUnFreeze(nOutputLine, nInputLine);
    return 1;
}

int CKwOutputInterfaceVac3D::CaptureImage(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureImage(nOutputLine, nInputLine, pImage, m_nOutputWidth, m_nOutputHeight);
    return 1;
}

int CKwOutputInterfaceVac3D::SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage)
{
    int32_t codes[4] = {0, 0, 0, 0};
    GetComposeLayer(m_nLineIndex, codes);
    // The second and third entries are off while the background changes. On success only the
    // second is set again; the third stays 0.
    codes[1] = codes[2] = 0;
    SetComposeLayer(m_nLineIndex, codes);
    // On failure the renderer's output stays off the line.
    if (!CKwOutputInterfaceVacBase::SetBackground(m_nLineIndex, nMode, dwColor, pImage, GetOutputFormat())) return 0;
    SetSecondEntry(m_nLineIndex, kOutputEntry);
    m_nBoardBackMode = nMode;
    return 1;
}

int CKwOutputInterfaceVac3D::WaitFrames(int nFrames)
{
    CKwOutputInterfaceVacBase::WaitFrames(nFrames);
    return 1;
}

// ---- Sound ----

int CKwOutputInterfaceVac3D::SetEffectAudio(int bOn, int nVolume)
{
    if (bOn) {
        AudioInUse()->SetVolume(m_nChannel, int16_t(nVolume));
    } else {
        AudioInUse()->ClearAll(m_nChannel);
        AudioInUse()->SetVolumeScale(m_nChannel, 0.0f);
    }
    return 1;
}

int CKwOutputInterfaceVac3D::ClearEffectAudio(int bKeep)
{
    // With bKeep the sound is left as it is and the call still counts as done; without it, the
    // channel is silenced in the same way as by SetEffectAudio with bOn 0.
    if (bKeep) return 1;
    AudioInUse()->ClearAll(m_nChannel);
    AudioInUse()->SetVolumeScale(m_nChannel, 0.0f);
    return 1;
}

int CKwOutputInterfaceVac3D::Set3DScene(const char16_t* pszPath, CKWFrameBuffer* pImage, int bKeepSounds,
                                        int nVolume)
{
    if (!CKwOutputInterfaceWnd::Set3DScene(pszPath, pImage, bKeepSounds, nVolume)) return 0;
    // Reached only when the window class took the scene, so a scene that failed leaves the running
    // sound untouched.
    if (bKeepSounds) AudioInUse()->SetVolume(m_nChannel, int16_t(nVolume));
    else AudioInUse()->ClearAll(m_nChannel);
    return 1;
}

int CKwOutputInterfaceVac3D::Play3DScene(int nMode)
{
    // The old sound is cleared before the scene starts, as a clear after it could cut off the new
    // scene's own sound.
    if ((nMode == 0 || nMode == 2) && m_bMovieAudio == 0) AudioInUse()->ClearAll(m_nChannel);
    return CKwOutputInterfaceWnd::Play3DScene(nMode);
}

// ---- Line 1 ----

int CKwOutputInterfaceVac3D::Line1Packing() const
{
    // Answers 1 for V210, 2 for PA16 and 0 for a plain copy into plane 0. Packing needs size code
    // 7 and an exact driver name; without a board the name is empty, which gives 0.
    if ((GetOutputFormat() & 0xF) != 7) return 0;
    const std::u16string strDriver = GetBoardDriverName();
    return strDriver == u"DeckLink" ? 1 : strDriver == u"NDI" ? 2 : 0;
}

void CKwOutputInterfaceVac3D::SendPacked(unsigned char** ppFrame)
{
    LogTraceFormat(0, u" CKwVac::SetImageBuffer(1,0x%p)", static_cast<void*>(ppFrame));
    // The front copies a whole surface from what it is given; the pair is
    // handed over with the bytes it really holds, so that no board reads
    // beyond them.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(ppFrame);
    // ppFrame points to two plane pointers, so the size is 16 bytes in a 64-bit build; a null
    // ppFrame is sent with size 0.
    const int32_t nAnswer = GetVac()->SetImageBuffer(1, pBytes, ppFrame ? sizeof(unsigned char*) * 2 : 0);
    // Logged once per opening, since a board that refuses one frame may refuse each one after it
    // and flood the log.
    if (nAnswer != 0 && !m_bRefusalLogged) {
        m_bRefusalLogged = 1;
        LogErrorFormat(1, u" CKwVac::SetImageBuffer(1,0x%p)=0x%08X: the board refused the packed frame",
                       static_cast<void*>(ppFrame), unsigned(nAnswer));
    }
}

void CKwOutputInterfaceVac3D::PutLine1(CKWFrameBuffer* pImage)
{
    if (!GetVac() || IsEmpty(pImage)) return;
    switch (Line1Packing()) {
    case 1:
        SendPacked(m_Packer.PackV210(pImage));
        break;
    case 2:
        SendPacked(m_Packer.PackPA16(pImage));
        break;
    default:
        CopyGfbOut(1, 0, pImage, 0, 0, int32_t(W(pImage)), int32_t(H(pImage)), 0, 0, 0);
        break;
    }
}

void CKwOutputInterfaceVac3D::ClearLine1()
{
    if (!GetVac()) return;
    // On a packed line the frames go in through SetImageBuffer and not plane 0, so the clear takes
    // the same way, with m_fbOAImage as the picture.
    switch (Line1Packing()) {
    case 1:
        SendPacked(m_Packer.PackV210(&m_fbOAImage));
        break;
    case 2:
        SendPacked(m_Packer.PackPA16(&m_fbOAImage));
        break;
    default:
        ScreenClear(1, 0);
        break;
    }
}

void CKwOutputInterfaceVac3D::ComposeNext(int nLayer, CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2)
{
    std::lock_guard lock(m_csCompose);
    if (nLayer < 0 || nLayer >= kLayers || IsEmpty(&m_fbCompose)) return;
    CKWFrameBuffer& fill = m_fbFill[nLayer];
    CKWFrameBuffer& second = m_fbSecond[nLayer];
    // A picture marked empty is clear already (it is made clear and marked
    // so at the opening, and cleared wherever it is marked after), and one
    // at least the layer's size overwrites all of it: neither needs a clear.
    const auto prepare = [](CKWFrameBuffer& fb, int32_t bEmpty, const CKWFrameBuffer* pNew) {
        if (!bEmpty && (IsEmpty(pNew) || W(pNew) < W(&fb) || H(pNew) < H(&fb))) fb.Clear();
    };
    // Without a first picture the layer is emptied altogether, even when pImage2 holds something.
    if (IsEmpty(pImage)) {
        prepare(fill, m_bFillEmpty[nLayer], nullptr);
        prepare(second, m_bSecondEmpty[nLayer], nullptr);
        m_bFillEmpty[nLayer] = m_bSecondEmpty[nLayer] = 1;
    } else {
        prepare(fill, m_bFillEmpty[nLayer], pImage);
        fill.FbCopy(pImage, 0, 0, W(pImage), H(pImage), 0, 0, 0);
        m_bFillEmpty[nLayer] = 0;
        prepare(second, m_bSecondEmpty[nLayer], pImage2);
        if (IsEmpty(pImage2)) {
            m_bSecondEmpty[nLayer] = 1;
        } else {
            second.FbCopy(pImage2, 0, 0, W(pImage2), H(pImage2), 0, 0, 0);
            m_bSecondEmpty[nLayer] = 0;
        }
    }

    // Laid over the cleared picture, the highest fill comes out as itself:
    // one as large as the picture is copied instead of cleared under.
    int nTop = kLayers - 1;
    while (nTop >= 0 && (IsEmpty(&m_fbFill[nTop]) || m_bFillEmpty[nTop])) --nTop;
    // The last argument of FbCopy is 0 for a plain copy and 1 for laying over what is there. With
    // no filled layer nTop is -1, and the picture is just cleared.
    if (nTop >= 0 && W(&m_fbFill[nTop]) >= W(&m_fbCompose) && H(&m_fbFill[nTop]) >= H(&m_fbCompose)) {
        m_fbCompose.FbCopy(&m_fbFill[nTop], 0, 0, W(&m_fbFill[nTop]), H(&m_fbFill[nTop]), 0, 0, 0);
    } else {
        m_fbCompose.Clear();
        if (nTop >= 0) m_fbCompose.FbCopy(&m_fbFill[nTop], 0, 0, W(&m_fbFill[nTop]), H(&m_fbFill[nTop]), 0, 0, 1);
    }
    // Going down puts lower layers on top: with layers 0 and 2 filled, nTop is 2, layer 1 is
    // skipped and layer 0 is laid over layer 2.
    for (int k = nTop - 1; k >= 0; --k)
        if (!IsEmpty(&m_fbFill[k]) && !m_bFillEmpty[k])
            m_fbCompose.FbCopy(&m_fbFill[k], 0, 0, W(&m_fbFill[k]), H(&m_fbFill[k]), 0, 0, 1);

    int n = 0;
    // The second pictures share the width side by side above all fills. With three of them, 1920
    // wide, each is squeezed to 640; layer 2 lands at 1280, layer 1 at 640 and layer 0 at 0. A
    // single one keeps its full size.
    for (int k = 0; k < kLayers; ++k)
        if (!IsEmpty(&m_fbSecond[k]) && !m_bSecondEmpty[k]) ++n;
    int nSlot = n;
    for (int k = kLayers - 1; k >= 0 && n > 0; --k) {
        CKWFrameBuffer& src = m_fbSecond[k];
        if (IsEmpty(&src) || m_bSecondEmpty[k]) continue;
        if (n == 1) {
            m_fbCompose.FbCopy(&src, 0, 0, W(&src), H(&src), 0, 0, 1);
            continue;
        }
        const LONG nWidth = W(&src) / n, nHeight = H(&src);
        // A picture with fewer columns than there are shares would give a part of no width.
        if (nWidth <= 0) continue;
        CKWFrameBuffer part(nWidth, nHeight, 1);
        const double dFactor = double(nWidth) / double(W(&src));
        const bool bOk = KwResizeKernelFor(dFactor, 1.0) == EKwResizeKernel::Cubic
                             ? KwResizeCubic(src.GetBufferByte(), W(&src), nHeight, part.GetBufferByte(), nWidth, nHeight)
                             : KwResizeSuper(src.GetBufferByte(), W(&src), nHeight, part.GetBufferByte(), nWidth, nHeight);
        // When the resize fails the share stays as the fills left it; nSlot still goes down, so
        // the other pictures keep their places.
        if (bOk) m_fbCompose.FbCopy(&part, 0, 0, nWidth, nHeight, nWidth * (nSlot - 1), 0, 1);
        --nSlot;
    }
    PutLine1(&m_fbCompose);
}

// ---- Pictures ----

int CKwOutputInterfaceVac3D::InstantPut(int nLine, CKWFrameBuffer* pImage)
{
    if (nLine == 0) return CKwOutputInterfaceWnd::InstantPut(0, pImage);
    if (nLine != 1) return 0;
    const bool bEmpty = IsEmpty(pImage);
    if (GetVac()) {
        if (!m_bMultiChannel) {
            if (bEmpty) ClearLine1();
            else PutLine1(pImage);
            LogBoardCounters();
        } else if (m_nLines == 1) {
            (m_pMainInterface ? m_pMainInterface : this)->ComposeNext(m_nLayerIndex, pImage, nullptr);
            LogBoardCounters();
        }
    }
    // Called with or without a board, so that the stored next picture follows in either case.
    PutNext(bEmpty ? nullptr : pImage);
    return 1;
}

int CKwOutputInterfaceVac3D::PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2)
{
    const bool bEmpty = IsEmpty(pImage);
    if (GetVac()) {
        if (!m_bMultiChannel) {
            if (bEmpty) {
                ClearLine1();
            } else if (!IsEmpty(pImage2)) {
                // The second picture is laid over a working copy, because pImage belongs to the
                // caller and is passed on alone to PutNext below.
                CKWFrameBuffer work(W(pImage), H(pImage), 1);
                work.FbCopy(pImage, 0, 0, W(pImage), H(pImage), 0, 0, 0);
                work.FbCopy(pImage2, 0, 0, W(pImage2), H(pImage2), 0, 0, 1);
                PutLine1(&work);
            } else {
                PutLine1(pImage);
            }
            LogBoardCounters();
        } else if (m_nLines == 1) {
            (m_pMainInterface ? m_pMainInterface : this)->ComposeNext(m_nLayerIndex, pImage, pImage2);
            LogBoardCounters();
        }
    }
    PutNext(bEmpty ? nullptr : pImage);
    return 1;
}

int CKwOutputInterfaceVac3D::PutOutputImage(int nLine, CKWFrameBuffer* pImage)
{
    if (nLine == 1) return InstantPut(1, pImage);
    if (nLine != 0) return 0;
    // The normal way is the window class's put. Any other m_nBoard3DDebug value builds a fresh
    // scene by hand below, and that needs a renderer.
    if (m_nBoard3DDebug == 0) return CKwOutputInterfaceWnd::InstantPut(0, pImage);
    if (!m_p3DRender) return 0;

    Lock3DRender();
    SwapCurrentSceneRender(19);
    Remove3DSceneCommon();
    MakeNewScene();
    CKWFrameBuffer* pSource = pImage ? pImage : &m_fbOAImage;
    // A null pImage shows m_fbOAImage. The copy is skipped when the source is the output picture
    // itself, and an empty source shows again what m_fbOutputImage already holds.
    if (pSource != &m_fbOutputImage && !IsEmpty(pSource))
        m_fbOutputImage.FbCopy(pSource, 0, 0, W(pSource), H(pSource), 0, 0, 0);
    SetPlainImage(&m_fbOutputImage, 0, 0);
    {
        // Taken inside the 3D render lock. Code that needs both must take them in this order, or
        // two threads could block each other. The timer objects are made before the rebuild so
        // that it includes them.
        std::lock_guard lock(TimerDisplayLock());
        MakeTimerObjects(1);
        RebuildCurrentScene();
    }
    // One draw request without waiting, then the board's queue emptied
    // and the picture drawn.
    m_p3DRender->DoRequestDraw(1, 0);
    Clear3dBuffer(nLine);
    for (int i = 0; i < 3; ++i) DoRequestDraw();
    SwapCurrentSceneRender(19);
    Unlock3DRender();
    return 1;
}

int64_t CKwOutputInterfaceVac3D::WaitNextFrame(int)
{
    // Paces a caller that loops on this: by rendered frames while the renderer runs by itself, by
    // a 10 ms pause when it is stopped or draws only on request.
    if (m_bPlaying && !m_bRequestDraw && m_p3DRender) m_p3DRender->WaitRendering(2, 200);
    else Sleep(10);
    MSG msg;
    // Emptied after each wait so that windows of the calling thread keep answering while it loops
    // here.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
    return 0;
}
