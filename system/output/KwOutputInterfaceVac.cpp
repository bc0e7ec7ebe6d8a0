/*
 * Runs one line of a playout board: opening and warm-up, still pictures, capture, pause and
 * clearing. Open brings up the board, then the common base with the renderer the board handed
 * over, then the sound control, and last resets the planes and the compose order. A sub-channel
 * line works on its owner's board and renderer, and its Close lets go of its own objects without
 * shutting the board. Still pictures go into plane 0 of a line, and a put ends in Scrub and a 34
 * ms pause.
 */
#include "system/output/KwOutputInterfaceVac.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"
#include "platform/ShellFiles.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputTimerDisplay.h"
#include "system/playout/KwVideoLayerVac.h"

CKwOutputInterfaceVac::CKwOutputInterfaceVac(int& nLogLevel, int& nLogFlush)
    : CKwOutputInterface(nLogLevel, nLogFlush), CKwOutputInterfaceVacBase(nLogLevel, nLogFlush)
{
    m_pAudioCtrl = &m_AudioCtrl;
    m_nTakeWaitStatus = 8;
    m_OutputTimer.SetCallbackFunc(this, &OnTimerCounterClock, &OnTimerThreadStart, &OnTimerThreadEnd,
                                  &OnTimerInEffect, &OnTimerOutEffect, &OnTimerDraw, &OnTimerRefresh,
                                  &OnTimerPrepared, &OnTimerRemoved);
}

CKwOutputInterfaceVac::~CKwOutputInterfaceVac()
{
    // The timers' pictures and board calls need this object whole.
    KwDetachOutputTimer(m_OutputTimer);
    // A sub-channel line borrows the owner's renderer: the base's close
    // in its destructor must not release it.
    if (m_bSubChannel) ReleaseObjects();
    // The scenes may still show the copies of this class's pictures: the
    // renderer goes before they do.
    else if (m_p3DRender) Close();
}

CKWFrameBuffer* CKwOutputInterfaceVac::GetOutputImage() { return ReadOutputImage(); }

CKWFrameBuffer* CKwOutputInterfaceVac::GetNextImage()
{
    if (m_nLines == 1) GetGfbOut(1, 0, &m_fbNextImage);
    return &m_fbNextImage;
}

int CKwOutputInterfaceVac::SetEnableMovieAudio(int bEnable, int bApply)
{
    if (bApply) m_AudioCtrl.SetVolumeTemp(m_nChannel, bEnable);
    else m_bMovieAudio = bEnable;
    return 0;
}

CVyrAudioCtrl* CKwOutputInterfaceVac::GetAudioCtrl() { return m_pAudioCtrl; }

void CKwOutputInterfaceVac::SetAudioDelayMode(int nMode)
{
    // Only the low 16 bits count, so 65536 acts as mode 0. Mode 1 delays the sound by the board's
    // buffer count; values other than 0 and 1 leave the delay as it is.
    const int16_t n = int16_t(nMode);
    if (n == 0) m_AudioCtrl.SetDelayFrames(0);
    else if (n == 1) m_AudioCtrl.SetDelayFrames(GetBufferCount());
}

int64_t CKwOutputInterfaceVac::Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                                    HWND /*hWnd4*/)
{
    CLumora3DRender* pRender = nullptr;
    const int64_t nResult = OpenBoard(dwFormat, dwMulti, hWnd1, hWnd2, &pRender, 4, false);
    // A failure ends here, before OpenBase, so neither the base nor the sound control is set up on
    // a board that did not open.
    if (nResult != 0) return nResult;
    OpenBase(dwFormat, dwMulti, hWnd1, hWnd2, hWnd3, pRender, new CKwVideoLayerVac);
    m_AudioCtrl.Initialize(this, GetVac(), m_nLines, m_nLayersPerLine);

    const int nChannels = m_nLines * m_nLayersPerLine;
    if (m_p3DRender) {
        for (int i = 0; i < nChannels; ++i) {
            OutputDebugStringA("SetAudioCtrl\n");
            AddLogTraceFormat(u" CLumora3DRender::ChangeCurrentTargetChannel(%d)", i);
            m_p3DRender->ChangeCurrentTargetChannel(i);
            AddLogTrace(u" CLumora3DRender::SetAudioCtrl()");
            m_p3DRender->SetAudioCtrl(m_pAudioCtrl);
            if (CLumora3DCommon* pScene = m_p3DRender->Get3DCommon()) {
                AddLogTrace(u" CLumora3DCommon::SetAudioCtrl()");
                pScene->SetAudioCtrl(m_pAudioCtrl);
            }
        }
        m_p3DRender->ChangeCurrentTargetChannel(0);

        const int nLayers = m_nLayersPerLine > 0 ? m_nLayersPerLine : 1;
        const int nRounds = GetFrameMode() == 0 ? 4 : 2;
        for (int i = 0; i < nChannels; ++i) {
            AddLogTraceFormat(u" CLumora3DRender::ChangeCurrentTargetChannel(%d)", i);
            m_p3DRender->ChangeCurrentTargetChannel(i);
            StartSceneRendering();
            // The warm-up waits for frames, which a paused renderer never
            // draws: each wait would run into its time-out. It plays for
            // the rounds and is paused again after them.
            CKwOutputInterface::Play();
            for (int n = 0; n < nRounds; ++n) {
                Clear3dBuffer(i / nLayers);
                WaitRendering(1);
            }
            StopSceneRendering();
            CKwOutputInterface::Pause();
        }
    }

    PrimeEffectPath();
    WarmUpMovies();
    // InitComposeLayer has to follow this: the last pass in here leaves the compose order at 4, 0,
    // 0, 0, with plane 3 alone on the line.
    ResetPlanes();
    InitComposeLayer();
    TakeMovieHostUse();
    return 0;
}

int64_t CKwOutputInterfaceVac::OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain)
{
    auto* pOwner = dynamic_cast<CKwOutputInterfaceVac*>(pMain);
    // A null pMain or one of another class gives a null pOwner; the line then opens without a
    // renderer and the call still returns 0.
    if (pOwner) {
        ShareBoardOf(*pOwner);
        OpenBase(dwFormat, dwMulti, nullptr, nullptr, pOwner->m_hWnd3, pOwner->m_p3DRender, new CKwVideoLayerVac);
    } else {
        OpenBase(dwFormat, dwMulti, nullptr, nullptr, nullptr, nullptr, new CKwVideoLayerVac);
    }
    m_bSubChannel = 1;
    PrimeEffectPath();
    ResetPlanes();
    InitComposeLayer();
    return 0;
}

void CKwOutputInterfaceVac::PrimeEffectPath()
{
    Lock3DRender();
    m_fbOutputImage.Clear();
    VYR_EVENT_EFFECT_W effect;
    std::memset(&effect, 0, sizeof effect);
    effect.Type = 8;
    effect.Pattern = 61;
    effect.Speed = 10;
    const RECT rc {0, 0, m_nOutputWidth, m_nOutputHeight};
    Set2DEffect(&effect, 1, &m_fbOutputImage, nullptr, rc);
    Play2DEffect(&effect, 1);
    // A board that never reports the end would hold the output thread; the
    // bound counts the pauses so that it holds on any clock.
    DWORD dwWaited = 0;
    while (Check2DEffect(&effect, 1) != 0) {
        // Each pass adds 10, so a bound of 1000 allows 100 pauses, and the next busy answer logs
        // the error and leaves. The clean-up below runs in both cases.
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
    m_fbOutputImage.Clear();
    Unlock3DRender();
}

void CKwOutputInterfaceVac::WarmUpMovies()
{
    // Loads blank.avi from the program folder and clears it again; without the folder or the file
    // nothing is done. A folder with or without its final slash gives the same path.
    CString strPath = kw::ProgramFolder();
    if (strPath.IsEmpty()) return;
    if (strPath.Right(1) != u"/") strPath += u"/";
    strPath += u"blank";
    strPath += u".avi";
    if (!kw::FileExists(strPath)) return;
    for (int n = 0; n < (m_nLines == 2 ? 2 : 1); ++n) {
        MovieEnable(n, 0, false);
        MovieClear(n, 0);
        MovieSetLoop(n, 0, strPath.GetString(), 0, 0, 1, 0);
        Sleep(500);
        MovieClear(n, 0);
    }
}

void CKwOutputInterfaceVac::ResetPlanes()
{
    m_fbTimerImage.DeleteFrameBuffer();
    m_fbTimerImage.CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
    for (int p = 0; p < 4; ++p) {
        ScreenClear(m_nLineIndex, p);
        // A compose code is the plane number plus one: pass 0 writes 1, 0, 0, 0 for plane 0 by
        // itself, pass 3 writes 4, 0, 0, 0. The four passes take at least 136 ms of pauses.
        const int32_t codes[4] = {p + 1, 0, 0, 0};
        SetComposeLayer(m_nLineIndex, codes);
        Scrub(m_nLineIndex, 0);
        Sleep(34);
    }
}

void CKwOutputInterfaceVac::Close()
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
    m_scenePictures.clear();
}

int CKwOutputInterfaceVac::CaptureStart(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureStart(nOutputLine, nInputLine, pImage, m_nBoardBackMode, m_nOutputWidth,
                                            m_nOutputHeight);
    return 1;
}

int CKwOutputInterfaceVac::CaptureEnd(int nOutputLine, int /*nInputLine*/)
{
    if (m_bSubChannel) return 0;
    CKwOutputInterfaceVacBase::CaptureEnd(nOutputLine, &m_fbOutputImage, m_nBoardBackMode);
    return 1;
}

int CKwOutputInterfaceVac::CaptureLine(int nOutputLine, int nInputLine)
{
    if (m_bSubChannel) return 0;
    // The base is named in full because the plain name would find this very function and call it
    // without end.
    CKwOutputInterfaceVacBase::CaptureLine(nOutputLine, nInputLine);
    return 1;
}

int CKwOutputInterfaceVac::CaptureFreeze(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage, int bField)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureFreeze(nOutputLine, nInputLine, pImage, bField, m_nOutputWidth,
                                             m_nOutputHeight);
    return 1;
}

int CKwOutputInterfaceVac::CaptureUnFreeze(int nOutputLine, int nInputLine)
{
    if (m_bSubChannel) return 0;
    CKwOutputInterfaceVacBase::CaptureUnFreeze(nOutputLine, nInputLine);
    return 1;
}

int CKwOutputInterfaceVac::CaptureImage(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage)
{
    if (m_bSubChannel || !pImage) return 0;
    CKwOutputInterfaceVacBase::CaptureImage(nOutputLine, nInputLine, pImage, m_nOutputWidth, m_nOutputHeight);
    return 1;
}

int CKwOutputInterfaceVac::SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage)
{
    if (!CKwOutputInterfaceVacBase::SetBackground(m_nLineIndex, nMode, dwColor, pImage,
                                                  CKwOutputInterfaceVacBase::GetOutputFormat()))
        return 0;
    // Stored only once the background was accepted, because CaptureStart and CaptureEnd pass this
    // mode on.
    m_nBoardBackMode = nMode;
    return 1;
}

CKWFrameBuffer* CKwOutputInterfaceVac::ReadOutputImage()
{
    // Reads plane 0 of the line back into a member, so a pointer from an earlier call shows the
    // new picture too; a caller that wants to keep one must copy it.
    GetGfbOut(m_nLineIndex, 0, &m_fbOutputImage);
    return &m_fbOutputImage;
}

int CKwOutputInterfaceVac::PauseOutput()
{
    // Pausing needs play mode 2 and resuming needs 4; in any other mode the call changes nothing
    // and returns 0.
    if (!GetVac() || !m_pVideoLayer || GetPlayMode(m_nLineIndex) != 2) return 0;
    CKwOutputInterfaceVacBase::Pause(m_nLineIndex);
    if (m_p3DRender) SetMode_RequestStep(TRUE);
    return 1;
}

int CKwOutputInterfaceVac::ResumeOutput()
{
    if (!GetVac() || !m_pVideoLayer || GetPlayMode(m_nLineIndex) != 4) return 0;
    // Play gets the frame count the line has reached, so that it goes on from there and not from
    // frame 0.
    const uint32_t nFrame = GetVac()->GetFrameCount(m_nLineIndex);
    CKwOutputInterfaceVacBase::Play(m_nLineIndex, nFrame);
    if (m_p3DRender) SetMode_RequestStep(FALSE);
    return 1;
}

void CKwOutputInterfaceVac::SetComposeEntries(int nSecond, int nThird)
{
    int32_t codes[4] = {0, 0, 0, 0};
    // Reading first keeps the first and fourth codes. After ResetPlanes, the call with 1 and 0
    // turns 4, 0, 0, 0 into 4, 1, 0, 0: the timer plane and the on-air plane.
    GetComposeLayer(m_nLineIndex, codes);
    codes[1] = nSecond;
    codes[2] = nThird;
    SetComposeLayer(m_nLineIndex, codes);
}

int CKwOutputInterfaceVac::InitComposeLayer()
{
    if (!GetVac()) return 0;
    SetComposeEntries(1, 0);
    LogBoardCounters();
    Scrub(m_nLineIndex, 0);
    Sleep(34);
    return 1;
}

int CKwOutputInterfaceVac::WaitFrames(int nFrames)
{
    CKwOutputInterfaceVacBase::WaitFrames(nFrames);
    return 1;
}

int CKwOutputInterfaceVac::SetEffectAudio(int, int) { return 1; }
int CKwOutputInterfaceVac::ClearEffectAudio(int) { return 1; }

int CKwOutputInterfaceVac::InstantPut(int nLine, CKWFrameBuffer* pImage)
{
    if (nLine != 0 && nLine != 1) return 0;
    const bool bEmpty = !pImage || pImage->GetBufferByte() == nullptr;
    // The stored next picture is updated before the board is looked at, so it changes even when
    // the call then returns 0 for want of a board. In multi-channel mode no board line is touched.
    if (nLine == 1) {
        if (bEmpty) m_fbNextImage.Clear();
        else m_fbNextImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
        if (m_bMultiChannel) return 1;
    }
    int nTarget = nLine;
    if (m_bMultiChannel && nLine == 0) nTarget = m_nLineIndex;
    if (!GetVac()) return 0;
    if (bEmpty) ScreenClear(nTarget, 0);
    else CopyGfbOut(nTarget, 0, pImage, 0, 0, int32_t(pImage->GetWidth()), int32_t(pImage->GetHeight()), 0, 0, 0);
    LogBoardCounters();
    Scrub(nTarget, 0);
    Sleep(34);
    return 1;
}

int CKwOutputInterfaceVac::PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer*) { return InstantPut(1, pImage); }

int CKwOutputInterfaceVac::OAClear(DATA_LAYER_INFO*, int bWith3D)
{
    if (!GetVac() || !m_pVideoLayer) return 0;
    SlideClearNo(m_nLineIndex, kOnAirObject);
    AnimeClearNo(m_nLineIndex, kOnAirObject);
    Roll3Clear(m_nLineIndex);
    FullFadeClearNo(m_nLineIndex, 0);
    FullFadeClearNo(m_nLineIndex, 1);
    MovieEnable(m_nLineIndex, 0, false);
    MovieClear(m_nLineIndex, 0);
    m_pVideoLayer->ClearLayers();
    // Must stay after SlideClearNo, since a slide that still plays reads its pixels from these
    // planes.
    ReleaseStagePlanes(1);
    if (bWith3D && m_p3DRender) {
        Lock3DRender();
        // The renderer and the motion are paused before the clear and the removal, so that no
        // running scene draws into the buffer in between.
        CKwOutputInterface::Pause();
        Pause3DMotion(-1);
        Clear3dBuffer(m_nLineIndex);
        Remove3DScene(TRUE);
        Unlock3DRender();
    }
    return 1;
}

int CKwOutputInterfaceVac::OutClear(DATA_LAYER_INFO*)
{
    SlideClearNo(m_nLineIndex, kOutObject);
    ReleaseStagePlanes(0);
    return 1;
}

int64_t CKwOutputInterfaceVac::WaitNextFrame(int)
{
    if (m_bPlaying && !m_bRequestDraw && m_p3DRender) m_p3DRender->WaitRendering(2, 200);
    else Sleep(10);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
    return 0;
}

void CKwOutputInterfaceVac::RenderAndShow()
{
    if (!m_p3DRender) return;
    Lock3DRender();
    // Motion is held for the first four frames, so the changed scene has been drawn before it
    // starts to move. The renderer is left paused at the end, and whoever wants it to run on must
    // call Play.
    Pause3DMotion(-1);
    StartSceneRendering();
    CKwOutputInterface::Play();
    Clear3dBuffer(m_nLineIndex);
    WaitRendering(4);
    Clear3dBuffer(m_nLineIndex);
    Play3DMotion(-1);
    WaitRendering(GetFrameMode() == 0 ? 8 : 4);
    CKwOutputInterface::Pause();
    Unlock3DRender();
}
