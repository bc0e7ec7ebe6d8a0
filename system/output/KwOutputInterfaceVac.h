#pragma once
// CKwOutputInterfaceVac: the board output. Pictures go into the planes of
// a board line and the board's own objects move them; what the board
// cannot draw itself is rendered into the board's 3D output of the line.
//
// Plane 0 of a line holds the on-air picture, plane 1 the picture an
// effect brings in, plane 3 the timers. The on-air stage uses board
// object 9000, the out stage slide 9001.
//
// No lock of its own: the engine's command and layer threads never
// overlap on one interface; every renderer call runs under the process
// 3D render lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "board/core/KwfbCs.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceVacBase.h"
#include "system/output/VyrAudioCtrlVac.h"

class CKwOutputInterfaceVac : public CKwOutputInterface, public CKwOutputInterfaceVacBase {
public:
    static constexpr int kOnAirObject = 9000;
    static constexpr int kOutObject = 9001;

    CKwOutputInterfaceVac(int& nLogLevel, int& nLogFlush);
    ~CKwOutputInterfaceVac() override;

    CKWFrameBuffer* GetOutputImage() override;
    CKWFrameBuffer* GetNextImage() override;
    int SetEnableMovieAudio(int bEnable, int bApply) override;
    CVyrAudioCtrl* GetAudioCtrl() override;
    void SetAudioDelayMode(int nMode) override;
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3, HWND hWnd4) override;
    int64_t OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain) override;
    void Close() override;
    int CaptureStart(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) override;
    int CaptureEnd(int nOutputLine, int nInputLine) override;
    int CaptureLine(int nOutputLine, int nInputLine) override;
    int CaptureFreeze(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage, int bField) override;
    int CaptureUnFreeze(int nOutputLine, int nInputLine) override;
    int CaptureImage(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) override;
    int SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage) override;
    CKWFrameBuffer* ReadOutputImage() override;
    int PauseOutput() override;
    int ResumeOutput() override;
    int InitComposeLayer() override;
    int WaitFrames(int nFrames) override;
    int SetEffectAudio(int bOn, int nVolume) override;
    int ClearEffectAudio(int bKeep) override;
    // Line 0 the on-air plane, line 1 the next picture (and, outside
    // multi-channel mode, plane 0 of board line 1); any other line 0.
    int InstantPut(int nLine, CKWFrameBuffer* pImage) override;
    int PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2) override;
    int OAClear(DATA_LAYER_INFO* pLayer, int bWith3D) override;
    int OutClear(DATA_LAYER_INFO* pLayer) override;

    // ---- The effect families ----
    int SetSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, CKWFrameBuffer* pImage, RECT rcArea43) override;
    int PlaySlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) override;
    int CheckSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) override;
    int ClearSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, int bKeep) override;
    int SetEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA, CKWFrameBuffer* pImage,
                       CKWFrameBuffer* pKey) override;
    int PlayEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) override;
    int CheckEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) override;
    int ClearEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA, int bKeep) override;
    int SetAnime(VYR_ANIME_INFO_W* pItems, int nCount, CKWFrameBuffer* pImage, int bFlag, int bUnit) override;
    int PlayAnime(CKWFrameBuffer* pImage) override;
    int CheckAnime() override;
    int ClearAnime(int bNoStop) override;
    int SetScroll(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces) override;
    int ShowScrollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage) override;
    int WaitScrollStart(VYR_SCROLL_INFO_W* pScroll) override;
    int PlayScroll(VYR_SCROLL_INFO_W* pScroll) override;
    int CheckScroll(VYR_SCROLL_INFO_W* pScroll) override;
    int ClearScroll(VYR_SCROLL_INFO_W* pScroll, int bNoStop) override;
    int ChangeScrollSpeed(int nPixels) override;
    int SetZoom(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage) override;
    int PlayZoom() override;
    int CheckZoom() override;
    int ClearZoom(int bKeep) override;
    int SetMovie(const char16_t* pszPath, int nLoop, int nValue2, CKWFrameBuffer* pImage, int bSound,
                 int nVolume) override;
    int ShowMovieImage(CKWFrameBuffer* pImage, const char16_t* pszPath, int bFlag) override;
    int PlayMovie() override;
    int CheckMovie() override;
    int ClearMovie(int bNoStop) override;
    int SetComp(const char16_t* pszPath) override;
    int PlayComp() override;
    int CheckComp() override;
    int ClearComp(int bKeep) override;
    int SetDve(VYR_EVENT_EFFECT_W* pDve, int bOA, CKWFrameBuffer* pImage, RECT rcArea43) override;
    int PlayDve(VYR_EVENT_EFFECT_W* pDve, int bOA) override;
    int CheckDve(VYR_EVENT_EFFECT_W* pDve, int bOA) override;
    int ClearDve(VYR_EVENT_EFFECT_W* pDve, int bOA, int bKeep) override;
    int Set2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2,
                    RECT rcArea43) override;
    int Play2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA) override;
    int Check2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA) override;
    int Clear2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, int bKeep) override;
    int Set3DScene(const char16_t* pszPath, CKWFrameBuffer* pImage, int bSound, int nVolume) override;
    int Play3DScene(int nMode) override;
    int Clear3DScene(const char16_t* pszObject, int bKeep) override;

    // Two rendered frames while playing outside request-draw, else 10 ms;
    // then the calling thread's waiting messages. 0.
    int64_t WaitNextFrame(int bFlag) override;
    int64_t OpenOutputFile() override { return 0; }
    int64_t CloseOutputFile() override { return 0; }
    int BeginSceneUpdate() override { return 0; }
    int EndSceneUpdate() override { return 0; }

    // One show of the current 3D scene after a change, under the lock.
    void RenderAndShow();

    CKWFrameBuffer* GetTimerImage() { return &m_fbTimerImage; }

    // The compose order of the line with its second and third entries
    // replaced; the first and fourth stay.
    void SetComposeEntries(int nSecond, int nThird);

    // The board's timer displays, registered with the output timers (see
    // KwOutputTimerVac.cpp): plane 3 of the line, board slides 9901 and
    // 9902 for the effects.
    static uint64_t OnTimerCounterClock(void* pContext);
    static void OnTimerThreadStart(void* pContext);
    static void OnTimerThreadEnd(void* pContext);
    static void OnTimerInEffect(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nValue1,
                                int nValue2, int nValue3);
    static void OnTimerOutEffect(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nValue1,
                                 int nValue2, int nValue3);
    static void OnTimerDraw(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nMode);
    static void OnTimerRefresh(void* pContext, int nFlag);
    static void OnTimerPrepared(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt);
    static void OnTimerRemoved(void* pContext, void** ppObject);

    // A board that never reports the end of the 2D-effect priming is left
    // after this long.
    static constexpr DWORD kPrimingBoundMs = 1000;

private:
    // The 2D effect's plan: the new picture's type, frames and first delay,
    // the old picture's type, frames and delay.
    struct C2DEffectPlan {
        int nType = 0, nDirection = 0, f1 = 0, d1 = 0, t2 = 0, f2 = 0, d2 = 0;
    };
    static C2DEffectPlan Plan2DEffect(const VYR_EVENT_EFFECT_W& e, int bOA);
    // 1 while the scenes have not all reached their last take.
    int MotionNotEnded() { return IsLastTakeLocked(-1) == 0 ? 1 : 0; }
    // The interface writes its own pictures (the output and on-air
    // pictures) again while a scene may still show them: a scene that
    // borrows one gets a copy, which lives until the renderer has gone
    // (Close).
    bool IsOwnPicture(const CKWFrameBuffer* p) const { return p == &m_fbOutputImage || p == &m_fbOAImage; }
    CKWFrameBuffer* ScenePicture(CKWFrameBuffer* pImage);
    // Shows the scene just built: its mesh, the switch (TRUE keeps the
    // mesh, FALSE removes it after the switch), then one render and show.
    void ShowBuiltScene(int bKeepMesh);
    // The 3D cases of the effect images and rolls.
    int SetEffectImage3D(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA, CKWFrameBuffer* pImage,
                         CKWFrameBuffer* pKey);
    int SetScroll3D(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces);
    int SlideNo(int bOA) const { return bOA ? kOnAirObject : kOutObject; }
    // The board reads a slide's source and key while the slide plays: the
    // picture is copied into a plane of the stage that lives until the
    // stage's slides are cleared.
    CKwfbCs* StagePlane(int bOA, CKWFrameBuffer* pImage);
    void ReleaseStagePlanes(int bOA) { m_stagePlanes[bOA ? 1 : 0].clear(); }
    // Pauses of dwPause while bBusy() holds, at most dwBound ms in all;
    // false, with one error line naming the wait, when the bound ended it.
    template <class F>
    bool PollWhile(F bBusy, DWORD dwPause, DWORD dwBound, const char16_t* pszWait);
    void MovieAudioOff();
    // Plays a timer slide that was set to its end, bounded, and clears it.
    void PlayTimerSlide(int nSlide, int nLength);
    void PrimeEffectPath();
    void WarmUpMovies();
    void ResetPlanes();

    CVyrAudioCtrlVac m_AudioCtrl;
    CVyrAudioCtrlVac* m_pAudioCtrl = nullptr;
    CKWFrameBuffer m_fbTimerImage;
    int m_nAnimeFrames = 0;    // the longest animation set, in frames
    int m_nRollFrames = 0;     // the roll's run, in frames
    std::vector<std::unique_ptr<CKwfbCs>> m_stagePlanes[2];   // out stage, on air
    std::vector<std::unique_ptr<CKWFrameBuffer>> m_scenePictures;
};
