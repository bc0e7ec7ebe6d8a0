#pragma once
// CKwOutputInterfaceWnd: the output on the computer's own screen and into
// output files. Every picture goes through the 3D renderer into the main
// window; sounds play through its own PC audio control.
//
// In file-output mode (made for the file device) nothing is drawn on
// request: the engine runs an output twice, a counting pass that only
// advances the scene and counts frames, then a writing pass in which
// WaitNextFrame captures every frame and hands it to the output-file
// writer. Capture pictures alternate because the writer reads the frame
// it was handed until its next Write returns.
//
// CKwOutputInterfaceDvi: the 3D display outputs; every line but 0 goes to
// the next picture.
//
// Lock order: the 3D render lock first, then the timer-display lock.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CriticalSection.h"
#include "system/output/KwOutputCaptionTimers.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputSaveImage.h"
#include "system/output/VyrAudioCtrlPC.h"

struct KW_TIMER_OIFWND;

class CKwOutputInterfaceWnd : public CKwOutputInterface {
public:
    CKwOutputInterfaceWnd(int& nLogLevel, int& nLogFlush);
    ~CKwOutputInterfaceWnd() override;

    CVyrAudioCtrl* GetAudioCtrl() override;
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3, HWND hWnd4) override;
    int64_t OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain) override;
    void Close() override;
    int CaptureStart(int, int, CKWFrameBuffer*) override { return 0; }
    int CaptureEnd(int, int) override { return 0; }
    int CaptureLine(int, int) override { return 0; }
    int CaptureFreeze(int, int, CKWFrameBuffer*, int) override { return 0; }
    int CaptureUnFreeze(int, int) override { return 0; }
    int CaptureImage(int, int, CKWFrameBuffer*) override { return 0; }
    int SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage) override;
    int PauseOutput() override;
    int ResumeOutput() override;
    int InitComposeLayer() override { return 0; }
    int WaitFrames(int nFrames) override;
    int SetEffectAudio(int bOn, int nVolume) override;
    int ClearEffectAudio(int bKeep) override;
    int InstantPut(int nLine, CKWFrameBuffer* pImage) override;
    int PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2) override;
    int OAClear(DATA_LAYER_INFO* pLayer, int bFlag) override;
    int OutClear(DATA_LAYER_INFO* pLayer) override;
    int64_t WaitNextFrame(int bFlag) override;
    int64_t OpenOutputFile() override;
    int64_t CloseOutputFile() override;
    int BeginSceneUpdate() override;
    int EndSceneUpdate() override;
    // MakeTimerObjects for a caller outside this class (the layer object),
    // which holds the render lock: the timer-display lock is taken here.
    int MakeTimerObjectsLocked(int bAttach);

    // ---- The caption effect families (KwOutputInterfaceWndEffects.cpp).
    // A set places the effect's objects in a stored scene (14 on air, 15 for
    // the Out stage), the play exchanges it in and starts its motion, the
    // check answers 1 while it runs, the clear empties both scenes ----
    int SetSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, CKWFrameBuffer* pImage, RECT rcArea43) override;
    int PlaySlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) override;
    int CheckSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) override;
    int ClearSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, int bKeep) override;
    int SetEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA, CKWFrameBuffer* pImage,
                       CKWFrameBuffer* pKey) override;
    int PlayEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) override;
    // 1 not started, 0 ended (or an animation runs on air), 2 running.
    int CheckEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) override;
    int ClearEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA, int bKeep) override;
    int SetAnime(VYR_ANIME_INFO_W* pItems, int nCount, CKWFrameBuffer* pImage, int bFlag, int bUnit) override;
    int PlayAnime(CKWFrameBuffer* pImage) override;
    int CheckAnime() override;
    int ClearAnime(int bNoStop) override;
    int SetScroll(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces) override;
    int ShowScrollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage) override;
    int WaitScrollStart(VYR_SCROLL_INFO_W*) override { return 1; }
    int PlayScroll(VYR_SCROLL_INFO_W* pScroll) override;
    int CheckScroll(VYR_SCROLL_INFO_W* pScroll) override;
    int ClearScroll(VYR_SCROLL_INFO_W* pScroll, int bKeep) override;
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
    int Set3DScene(const char16_t* pszPath, CKWFrameBuffer* pImage, int bKeepSounds, int nVolume) override;
    int Play3DScene(int nMode) override;
    int Clear3DScene(const char16_t* pszObject, int bKeep) override;

    // ---- File-output settings: plain stores the engine copies in before
    // every command. The mode and the active flag recompute the counting
    // pass ----
    void SetFileOutputMode(int bOn);
    void SetOutputFileActive(int bActive);
    void SetOutputFilePath(const char16_t* pszPath) { m_strOutputFile = pszPath ? pszPath : u""; }
    void SetOutputFileOption(int64_t nOption) { m_nFileOption = nOption; }
    void SetOutputFileStartNumber(int64_t n) { m_nStartNumber = n; }
    void SetOutputFileTotalFrames(int64_t n) { m_nTotalFrames = n; }
    void SetOutputFileWidth(int n) { m_nFileWidth = n; }
    void SetOutputFileHeight(int n) { m_nFileHeight = n; }
    void SetOutputFileLeadIn(int64_t n) { m_nLeadInFrames = n; }
    void SetOutputFileCounterPtr(int64_t* p) { m_pFrameCounter = p; }
    void SetOutputFileTimeCode(int64_t h, int64_t m, int64_t s, int64_t f) { m_nTimeCode = {h, m, s, f}; }
    // n 0 to 7; others are ignored.
    void SetOutputFileExtended(int n, int64_t nValue);
    // n 0 to 3; others are ignored.
    void SetAudioFile(int n, const char16_t* pszPath);
    void SetAudioDelay(int64_t nDelay) { m_nAudioDelay = nDelay; }
    // At least 1.
    void SetStepsPerFrame(int n) { m_nStepsPerFrame = n < 1 ? 1 : n; }
    void SetWriterOption(int n) { m_nWriterOption = n; }

    int IsFileOutputMode() const { return m_bFileOutputMode; }
    // The counting pass: file-output mode with the output file not active.
    int IsOutputFileActive() const { return m_bCountingPass; }
    int64_t* GetOutputFileCounterPtr() const { return m_pFrameCounter; }
    int64_t GetOutputFileOption() const { return m_nFileOption; }

    // The timer objects of every timer not hidden, in stored scene 20, and
    // with bAttach 1 attached to the current scene: 0 nothing to do, 1 no
    // timer shown any more, 2 placed. The caller holds the render lock and
    // the timer-display lock.
    int MakeTimerObjects(int bAttach);

    // The timer displays, registered with the output timers (see
    // KwOutputTimerWnd.cpp).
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
    const std::vector<KW_TIMER_OIFWND*>& GetTimerDisplays() const { return m_aTimerDisp; }

    // Builds a caption with fnBuild (its answer is handed back). An output
    // opened under the renderer choice "auto" on a software rasteriser
    // starts on the software renderer; when that renderer marks what it
    // was given as beyond it (a 3D scene, an effect it would draw
    // otherwise than GL), the output moves to the render library, once,
    // and builds the caption again there. The caller holds no render lock.
    template <typename F>
    int BuildOnTheRendererItNeeds(F&& fnBuild)
    {
        TakeNeedsLibrary();
        int nAnswer = fnBuild();
        if (TakeNeedsLibrary() && MoveToLibrary()) nAnswer = fnBuild();
        return nAnswer;
    }

protected:
    // The next-picture path: made at the on-air size when empty, the
    // picture copied in or the picture cleared; the preview repainted.
    int PutNext(CKWFrameBuffer* pImage);
    int PutOnAir(CKWFrameBuffer* pImage);
    CCriticalSection& TimerDisplayLock() { return m_csTimerDisp; }

private:
    // The effect families' common steps: the stored scene of a stage, the
    // bracket of a set (render lock, that scene current, then exchanged
    // back), the play and the clear.
    static int EffectScene(int bOA) { return bOA ? 14 : 15; }
    void BeginEffectSet(int nScene);
    void EndEffectSet(int nScene);
    int EffectPlay(int bOA);
    int EffectClear(int bOA, int bKeep);
    // 1 while the last take has not been reached.
    int RunningCheck();
    // Output frames while the repeating texture plays to its end, at most
    // ten seconds of them.
    void WaitRepeatEnd(int (CKwOutputInterfaceWnd::*pfnCheck)(), const char16_t* pszWhat);

    int64_t WaitNextFileFrame(int bFlag);
    // The first renderer step of a frame, or the clearing of the step-skip
    // flag in its place.
    void FirstStep(bool bAdvanceOnly);
    void RecomputeCountingPass() { m_bCountingPass = (m_bFileOutputMode && !m_bOutputFileActive) ? 1 : 0; }
    // The record whose pictures are the user object; null when none is.
    KW_TIMER_OIFWND* FindTimerDisp(void* pObject) const;
    void PlayTimerEffect(void* pObject, int nKind, int nDirection, int nLength, bool bIn);
    void FreeTimerDisplays();

    // The renderer's start as Open makes it: channel, window, frame
    // interval, audio, stepping and drawing on request, playing.
    void StartRenderer();
    // Whether the software renderer this output may leave marked what it
    // was given since the last call as needing the library; clears it.
    bool TakeNeedsLibrary();
    // On the software renderer while the move is still open.
    bool HandsSceneFilesOn() const override;
    // Moves to the render library (tried once per open): the software
    // renderer stops drawing into the window and is kept until Close (the
    // window may still hold its last frame); the library gets the start,
    // the background and the on-air picture with the timers. False when
    // the library cannot be had (the setting, no GL): the output stays.
    bool MoveToLibrary();

    int32_t m_bFileOutputMode = 0;
    int32_t m_bOutputFileActive = 0;
    int32_t m_bCountingPass = 0;
    std::u16string m_strOutputFile;
    int64_t m_nFileOption = 0;
    int64_t m_nStartNumber = 0;
    int64_t m_nTotalFrames = 0;
    int32_t m_nFileWidth = 1920;
    int32_t m_nFileHeight = 1080;
    int64_t m_nLeadInFrames = 0;
    int64_t* m_pFrameCounter = nullptr;
    std::array<int64_t, 4> m_nTimeCode = {};
    std::array<std::u16string, 4> m_strAudioFile;
    int64_t m_nAudioDelay = 0;
    std::array<int64_t, 8> m_nExtended = {};
    int32_t m_bAnime = 0;
    int32_t m_nMovieObject = 0;
    std::array<int32_t, 128> m_nAnimeObjects = {};
    CVyrAudioCtrlPC m_AudioCtrl;
    CKwOutputSaveImage m_SaveImage;
    int32_t m_nFrameToggle = 0;
    CKWFrameBuffer m_fbCapture1;
    CKWFrameBuffer m_fbCapture2;
    CKWFrameBuffer m_fbOddField;   // the field of an interlaced frame's odd rows
    CKWFrameBuffer m_fbLetterbox;
    int32_t m_nStepsPerFrame = 1;
    int32_t m_nWriterOption = 0;
    std::vector<KW_TIMER_OIFWND*> m_aTimerDisp;   // owned
    int32_t m_bTimerRebuildBusy = 0;
    int32_t m_bTimersShown = 0;
    CCriticalSection m_csTimerDisp;
    // The renderer choice: whether this output may still move to the
    // library, the software renderer it left, the level monitor window of
    // the open, and the background to give the library.
    bool m_bMayMoveToLibrary = false;
    CLumora3DRender* m_pLeftRenderer = nullptr;   // owned
    HWND m_hLevelMonitor = nullptr;
    int32_t m_nBackgroundMode = 0;
    uint32_t m_dwBackgroundColor = 0;
    CKWFrameBuffer m_fbBackground;
    // The timers of the 3D caption on air, drawn on their planes.
    std::unique_ptr<CKwOutputCaptionTimers> m_pCaptionTimers = std::make_unique<CKwOutputCaptionTimers>();
};

class CKwOutputInterfaceDvi : public CKwOutputInterfaceWnd {
public:
    using CKwOutputInterfaceWnd::CKwOutputInterfaceWnd;
    int InstantPut(int nLine, CKWFrameBuffer* pImage) override;

    void SetDviPosition(int64_t nPosition) { m_nDviPosition = nPosition; }
    void SetDviSubMode(int nMode) { m_nDviSubMode = nMode; }

private:
    int64_t m_nDviPosition = 0;
    int32_t m_nDviSubMode = 0;
};
