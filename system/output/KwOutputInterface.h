#pragma once
// CKwOutputInterface: the device layer under the playout engine. The
// engine owns one per connected output and reaches the device only
// through the virtual operations below; the window, DVI, board and
// board-3D outputs implement them.
//
// The base holds what every device needs: the 3D renderer and the scene
// object of its channel, the output size, three full-frame pictures, the
// output timers, the per-layer playout object and the engine's settings.
// It owns the process-wide 3D render lock, the GL error check around
// scene loading, the "CKwOIf" log lines and the logged calls into the 3D
// libraries that every implementation shares.
//
// The 3D render lock: one recursive lock for the whole process, because
// one renderer serves up to four channels and keeps one current channel.
// Every call into the renderer or the scene object on behalf of an
// interface is made between Lock3DRender and Unlock3DRender (or
// BeginRenderAccess and EndRenderAccess); the logged calls take no lock
// themselves. The GL-error lock is taken only inside the render lock.

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/base/VyrRecords.h"
#include "system/output/KwOutputCaptionTimers.h"
#include "system/output/KwOutputTimer.h"

class CLumora3DRender;
class CLumora3DCommon;
class CKwVideoLayer;
class CVyrAudioCtrl;
class CVyr3DScene;
struct DATA_LAYER_INFO;
struct HWND__;
using HWND = HWND__*;

class CKwOutputInterface {
public:
    CKwOutputInterface(int& nLogLevel, int& nLogFlush);
    // Runs the base Close (not the virtual one).
    virtual ~CKwOutputInterface();
    CKwOutputInterface(const CKwOutputInterface&) = delete;
    CKwOutputInterface& operator=(const CKwOutputInterface&) = delete;

    // ---- The device operations, in their slot order. Those with a body
    // here are the base's; the others every implementation gives ----
    virtual CKWFrameBuffer* GetOutputImage();
    virtual CKWFrameBuffer* GetNextImage();
    virtual int SetEnableMovieAudio(int bEnable, int bApply);
    virtual CVyrAudioCtrl* GetAudioCtrl();
    // nMode is read as 16 bits.
    virtual void SetAudioDelayMode(int nMode);
    // 0 or an engine result code.
    virtual int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3, HWND hWnd4) = 0;
    virtual int64_t OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain) = 0;
    virtual void Close();
    // 0.
    virtual int ReleaseObjects();
    virtual int CaptureStart(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) = 0;
    virtual int CaptureEnd(int nOutputLine, int nInputLine) = 0;
    virtual int CaptureLine(int nOutputLine, int nInputLine) = 0;
    virtual int CaptureFreeze(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage, int bField) = 0;
    virtual int CaptureUnFreeze(int nOutputLine, int nInputLine) = 0;
    virtual int CaptureImage(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) = 0;
    virtual int SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage) = 0;
    virtual CKWFrameBuffer* ReadOutputImage();
    virtual int PauseOutput() = 0;
    virtual int ResumeOutput() = 0;
    virtual int InitComposeLayer() = 0;
    virtual int WaitFrames(int nFrames) = 0;
    virtual int SetEffectAudio(int bOn, int nVolume) = 0;
    virtual int ClearEffectAudio(int bKeep) = 0;
    // A null picture clears.
    virtual int InstantPut(int nLine, CKWFrameBuffer* pImage) = 0;
    virtual int PutOutputImage(int nLine, CKWFrameBuffer* pImage);
    virtual int PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2) = 0;
    virtual int OAClear(DATA_LAYER_INFO* pLayer, int bFlag) = 0;
    virtual int OutClear(DATA_LAYER_INFO* pLayer) = 0;
    // The Check operations answer 1 while the effect runs, 0 once ended.
    virtual int SetSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, CKWFrameBuffer* pImage, RECT rcArea43) = 0;
    virtual int PlaySlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) = 0;
    virtual int CheckSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA) = 0;
    virtual int ClearSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, int bKeep) = 0;
    virtual int SetEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA, CKWFrameBuffer* pImage,
                               CKWFrameBuffer* pKey) = 0;
    virtual int PlayEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) = 0;
    virtual int CheckEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA) = 0;
    virtual int ClearEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA, int bKeep) = 0;
    virtual int SetAnime(VYR_ANIME_INFO_W* pItems, int nCount, CKWFrameBuffer* pImage, int bFlag, int bUnit) = 0;
    virtual int PlayAnime(CKWFrameBuffer* pImage) = 0;
    virtual int CheckAnime() = 0;
    virtual int ClearAnime(int bNoStop) = 0;
    virtual int SetScroll(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces) = 0;
    virtual int ShowScrollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage) = 0;
    virtual int WaitScrollStart(VYR_SCROLL_INFO_W* pScroll) = 0;
    virtual int PlayScroll(VYR_SCROLL_INFO_W* pScroll) = 0;
    virtual int CheckScroll(VYR_SCROLL_INFO_W* pScroll) = 0;
    virtual int ClearScroll(VYR_SCROLL_INFO_W* pScroll, int bNoStop) = 0;
    // Speed change of the long roll in pixels.
    virtual int ChangeScrollSpeed(int nPixels);
    virtual int SetZoom(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage) = 0;
    virtual int PlayZoom() = 0;
    virtual int CheckZoom() = 0;
    virtual int ClearZoom(int bKeep) = 0;
    virtual int SetMovie(const char16_t* pszPath, int nLoop, int nValue2, CKWFrameBuffer* pImage, int bSound,
                         int nVolume) = 0;
    virtual int ShowMovieImage(CKWFrameBuffer* pImage, const char16_t* pszPath, int bFlag) = 0;
    virtual int PlayMovie() = 0;
    virtual int CheckMovie() = 0;
    virtual int ClearMovie(int bNoStop) = 0;
    virtual int SetComp(const char16_t* pszPath) = 0;
    virtual int PlayComp() = 0;
    virtual int CheckComp() = 0;
    virtual int ClearComp(int bKeep) = 0;
    virtual int SetDve(VYR_EVENT_EFFECT_W* pDve, int bOA, CKWFrameBuffer* pImage, RECT rcArea43) = 0;
    virtual int PlayDve(VYR_EVENT_EFFECT_W* pDve, int bOA) = 0;
    virtual int CheckDve(VYR_EVENT_EFFECT_W* pDve, int bOA) = 0;
    virtual int ClearDve(VYR_EVENT_EFFECT_W* pDve, int bOA, int bKeep) = 0;
    virtual int Set2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2,
                            RECT rcArea43) = 0;
    virtual int Play2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA) = 0;
    virtual int Check2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA) = 0;
    virtual int Clear2DEffect(VYR_EVENT_EFFECT_W* pEffect, int bOA, int bKeep) = 0;
    virtual int Set3DScene(const char16_t* pszPath, CKWFrameBuffer* pImage, int bSound, int nVolume) = 0;
    virtual int Play3DScene(int nMode) = 0;
    virtual int Clear3DScene(const char16_t* pszObject, int bKeep) = 0;
    // Waits one output frame, then dispatches the thread's waiting
    // messages; 0 or a result code.
    virtual int64_t WaitNextFrame(int bFlag) = 0;
    virtual int64_t OpenOutputFile() = 0;
    virtual int64_t CloseOutputFile() = 0;
    virtual int BeginSceneUpdate() = 0;
    virtual int EndSceneUpdate() = 0;

    // ---- Accessors ----
    int GetOutputWidth() const { return m_nOutputWidth; }
    int GetOutputHeight() const { return m_nOutputHeight; }
    int Has3DRender() const { return m_p3DRender ? 1 : 0; }
    CLumora3DRender* Get3DRender() const { return m_p3DRender; }
    CLumora3DCommon* Get3DCommon() const { return m_p3DCommon; }
    int GetComposeSelect() const { return m_nTimerLayerMode; }
    int GetRenderChannel() const { return m_nChannel; }
    CKwVideoLayer* GetVideoLayer() const { return m_pVideoLayer; }
    CKwOutputTimer* GetTimerClass() { return &m_OutputTimer; }
    int GetAntiAliasing() const { return m_nAntiAliasing; }
    int IsMultiChannel() const { return m_bMultiChannel; }
    int GetLineIndex() const { return m_nLineIndex; }
    int GetLayerIndex() const { return m_nLayerIndex; }
    int GetLines() const { return m_nLines; }
    int GetLayersPerLine() const { return m_nLayersPerLine; }
    int IsSubChannel() const { return m_bSubChannel; }
    int GetTakeWaitStatus() const { return m_nTakeWaitStatus; }
    int IsPlaying() const { return m_bPlaying; }
    int Is3DMotionPlaying() const { return m_b3DMotionPlaying; }
    int GetRequestDrawMode() const { return m_bRequestDraw; }
    int GetRequestStepMode() const { return m_bRequestStep; }
    int GetEnableMovieAudio() const { return m_bMovieAudio; }
    // The picture held for the on-air effect.
    CKWFrameBuffer* GetOAImage() { return &m_fbOAImage; }
    // What the layer object reads of the engine's connection: the output
    // format word it connected with, the automatic control (debug command
    // 9996) and the next-image-loaded setting (3 is the 3D take mode).
    uint32_t GetConnectOption() const { return m_dwOutputFormat; }
    int GetNextLoadLoop() const { return m_bNextLoadLoop; }
    int GetEnableNextImageLoaded() const { return m_bNextImageLoaded; }
    int GetDebugValue() const { return m_nDebugValue; }

    // ---- The engine's settings: plain stores, read by the outputs ----
    void SetTimerLayerMode(int nMode) { m_nTimerLayerMode = nMode; }
    void SetNextPv(HWND hWnd) { m_hNextPv = hWnd; }
    void SetBoard3DDebug(int nValue) { m_nBoard3DDebug = nValue; }
    void SetNextLoadLoop(int bFlag) { m_bNextLoadLoop = bFlag; }
    void SetEnableNextImageLoaded(int bEnable) { m_bNextImageLoaded = bEnable; }
    void SetDebugValue(int nValue) { m_nDebugValue = nValue; }
    void SetStepSkip(int bFlag) { m_bStepSkip = bFlag; }

    // ---- The 3D render lock ----
    // Enters the lock; the first level selects this interface's channel.
    void Lock3DRender();
    void Unlock3DRender();
    // Enters the lock and selects the channel every time, uncounted.
    void BeginRenderAccess();
    void EndRenderAccess();
    // The page switch of the timers of a scene built now: on this renderer
    // and this interface's channel, whichever channel of the renderer
    // another interface last selected. It takes no render lock: a timer's
    // step thread, which a holder of that lock may be stopping, calls it.
    CKwOutputCaptionTimers::FrameShow TimerPageSwitch() const;

    // ---- The GL error check around scene loading ----
    // A caller-owned list that collects the GL error codes; null stops.
    static void SetGlErrorLogArray(std::vector<uint32_t>* pList);
    void BeginGlErrorCheck();
    // 0 after a severe GL error (0x502 to 0x505), else 1; leaves the
    // GL-error lock that BeginGlErrorCheck entered.
    int CheckGlErrorLog();
    // The debug window's hold on the GL-error log: entering counts one
    // holder, so a window tick can see the log held and skip rather than
    // wait on the lock.
    static void LockGlErrorLog();
    static void UnlockGlErrorLog();
    static bool IsGlErrorLogBusy();
    // Moves the codes the render library keeps into the registered list
    // (none registered: they are dropped) and clears the library's list.
    static void CollectGlErrors();

    // The error lists of the renderer and of the scene object, written as
    // error lines and cleared.
    void LogLibraryErrors();

    // ---- Logged calls into the renderer (the caller holds the render
    // lock; none tests for a missing renderer) ----
    int Play3DMotion(int nGroup);
    int Pause3DMotion(int nGroup);
    int Take3DMotion(int nGroup);
    int Play();
    int Pause();
    int MakeMesh3DScene();
    int RemoveMesh3DScene();
    int Switch3DScene(int bFlag);
    int Remove3DScene(int bFlag);
    int SwapCurrentSceneRender(int nScene);
    int DoCapture(void* pPixels, int nWidth, int nHeight, int nMode, int bFlag, int nCount);
    int FinishRepeatAnimTexture(int nValue);
    int SetLayerGroupNo(int nLayer, int nGroup);
    int SetBGTexture(void* pPixels, int nWidth, int nHeight, int nValue);
    int DetachScene(int nLayer);
    // -1 on failure.
    int DetachAttachScene(int nScene, int bFlag, int nLayer1, int nLayer2, int bFlag2);
    int DetachAttachScene2(int nScene, int bFlag, int nLayer1, int nLayer2, int bFlag2, int nValue1, int nValue2);
    void AdjustLongrollSpeed(float fSpeed);
    void SetMode_RequestDraw(int bFlag);
    void SetMode_RequestStep(int bFlag);
    void StartSceneRendering();
    void StopSceneRendering();
    // Waits nCount frames, at most nCount seconds in all.
    int WaitRendering(int nCount);
    int DoRequestDraw();
    int DoRequestStep(int nSteps);
    void SetBGSwitch(int bFlag);
    void ChangeBGColor(float r, float g, float b, float a);
    void SetViewport(int x, int y, int nWidth, int nHeight);
    void SetFixedSpeed(int bFlag);

    // ---- Logged calls into the scene object ----
    int MakeNewScene();
    int SwapCurrentScene(int nScene);
    int GetLayer(int nLayer);
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName);
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode);
    int Set2DEffectInfo(int nId, int nType, int nDirection, int nValue);
    int Set2DEffectSpeed(int nId, float fSpeed, int nValue);
    int Set2DEffectFirstDelay(int nId, int nDelay, int nValue);
    int Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop);
    int Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, int nValue);
    int SetGoTakeNoMode(int nId, int nGroup, int nValue);
    int DoCaptureCommon(void* pPixels, HWND hWnd, int nWidth, int nHeight, int bFlag, int nValue, int nMode,
                        int nCount, int nAntiAliasing);
    int Remove3DSceneCommon();
    // -1 on failure.
    int AttachScene_CurrentFromTemp(int nScene, int nLayer, int bFlag1, int bFlag2);
    int SetSoundPath(int nTake, const char16_t* pszPath);
    int InsertLayer(int nLayer, int nPosition);
    int SetLayerGroupNoCommon(int nLayer, int nGroup);
    int RemoveLayerGroup(int nGroup);
    CVyr3DScene* GetCurrentSceneHandle();
    CVyr3DScene* GetTempSceneHandle(int nScene);
    CVyr3DScene* GetFirstTempSceneHandle();

    // ---- Plain calls, no line ----
    int IsMotionSet(int nGroup);
    int IsLastTake(int nGroup);
    int IsMotionDone(int nGroup);
    int IsLastTakeAll(int nGroup);
    int IsTakeWaiting(int nGroup);
    void AdvanceScene(int nSteps);
    int SelectTexturePage(int nSet, int nPage);
    int GetRenderLayerGroupNo(int nLayer);
    // -1 when the layer is absent.
    int GetLayerGroupNo(int nLayer);
    int Remove3DSceneQuiet();
    int SwapCurrentSceneQuiet(int nScene);
    int SetLayerGroupNoQuiet(int nLayer, int nGroup);

    // ---- 3D placement of output pictures. Every object goes into the
    // current scene; pictures are copied and loaded before the render lock
    // is taken. Positions are pixels of the output picture (W x H); boxes
    // are left, bottom, right, top about the output's centre, y upwards ----
    // Layer 6; texture mode 1 when bTextureMode is set, else 0.
    void SetPlainImage(CKWFrameBuffer* pImage, int bSkipTexture, int bTextureMode);
    // nChoice: 0 layer 5 for the output picture and 4 for any other, 1 layer
    // 4, 2 layer 5, others parent 0.
    void Set2DEffectImage(CKWFrameBuffer* pImage, int nType, int nDirection, float fLength, int nFirstDelay,
                          int nX, int nY, int nGroup, int nTextureMode, int bSkipTexture, int nChoice);
    // A full-frame picture moved between the anchor (0 to 14, others the
    // full frame) and the full frame in 2 x nCount matrices.
    void Set3DDveImage(CKWFrameBuffer* pImage, int bIn, int nAnchor, int nCount, int bSkipTexture);
    // Default sources: the on-air picture (first) and the output picture
    // (second). 1 when a step was placed.
    int SetEffectImages(VYR_SLIDE_INFO* pSteps, int nCount, CKWFrameBuffer* pFirst, CKWFrameBuffer* pSecond,
                        int bSkip);
    // One numbered-image animation as a page texture; its object id, 0 on
    // failure with everything freed. bUnit 0 doubles the counts.
    int Add3DAnimeOne(VYR_ANIME_INFO_W* pItem, int bUnit);
    // Completes the record's rectangles (written back); 1.
    int SetZoomImage(VYR_ZOOM_INFO_W* pZoom, CKWFrameBuffer* pImage, int bSkipTexture);
    // 1, or 0 when memory could not be had (nothing added).
    int Add3DLongRollImage(VYR_SCROLL_INFO_W* pScroll, CKWFrameBuffer* pImage, CKWFrameBuffer* pPieces);
    // The renderer's 2D effect type of an engine effect code, 0 for none.
    static int GetEffectType(int nCode, int bIn);
    // 0 to 4 from the units digit; negative codes 0.
    static int GetEffectDirection(int nCode);
    static int HasItemKind10To14(const VYR_SLIDE_INFO* pSteps, int nCount);
    static void ClearFrameRect(CKWFrameBuffer* pImage, int x, int y, int nWidth, int nHeight);
    // Tenths of a decibel in the low 16 bits (signed) to a gain of at most 8.
    static float VolumeToGain(int nVolume);
    // nWidth x nRows pixels from (x, y) into pDst, rows limited to the
    // picture and each row to its width.
    static void CopyPictureRect(const CKWFrameBuffer* pImage, int x, int y, int nWidth, int nRows, DWORD* pDst);
    // 16 floats, elements counted from 1: identity 1, 6, 11, 16;
    // translation 13 to 15. Each answers 1.
    static int MatrixIdentity(float* m);
    static int MatrixSetTranslation(float x, float y, float z, float* m);
    static int MatrixScale(float x, float y, float z, float* m);

    // ---- 3D scene control. The unlocked ones are called with the render
    // lock held ----
    // Exchanges the current scene with stored scene n.
    void SelectScene(int nScene);
    // As SelectScene, then an empty scene where none is.
    void SelectOrMakeScene(int nScene);
    void RebuildCurrentScene();
    // -1 without renderer, 0 no motion, 1 set, 2 at the last take and
    // moving, 3 done.
    int Get3DMotionStatus(int nGroup);
    // 1 not all at the last take, 2 waiting or moving, 3 done.
    int Get3DMotionStatus2(int nGroup);
    int Take3DMotionLocked(int nGroup);
    int IsLastTakeLocked(int nGroup);
    int IsMotionSetLocked(int nGroup);
    // The rendered picture into pImage: the capture's answer, 0 when it
    // failed (the picture then holds nothing to pass on) or without
    // renderer.
    int CaptureRender(CKWFrameBuffer* pImage, int nMode);
    int CaptureOutputImage();
    // The scene object's capture of the current scene; as CaptureRender.
    int CaptureScene(CKWFrameBuffer* pImage, int nMode);
    // The load's answer; 0 for a missing, empty or unreadable file.
    int Load3DScene(const char16_t* pszPath);
    // A scene whose movies are missing (given with a drive or folder) is
    // replaced by an empty one; the answer stays the load's.
    int Preload3DScene(const char16_t* pszPath);
    // 1 removes the timer layer, 2 attaches the timer scene; others nothing.
    void SwitchTimerLayer(int nType);

protected:
    // The board audio control writes its debug lines as this interface's.
    friend class CVyrAudioCtrlVac;

    // Whether a scene file this output cannot load now is handed on: the
    // software renderer it starts on marks the caption, and the output
    // moves to the render library and loads it there. Such a load is no
    // error; one the output keeps is.
    virtual bool HandsSceneFilesOn() const { return false; }

    // The base open step, after an Open made the renderer and the layer
    // object; it owns the layer object from here on.
    void OpenBase(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                  CLumora3DRender* pRender, CKwVideoLayer* pLayer);
    // The anti-aliasing level of an output format's bits 4-7.
    static int AntiAliasingOf(uint32_t dwFormat);
    // An opening that holds a use of the movie host bridge until Close.
    void TakeMovieHostUse();

    // "CKwOIf" lines: a trace at log level 3 and up (severity 0), an error
    // at 2 and up (severity 1); formatted only after the level test.
    void AddLogTrace(const char16_t* pszText) const;
    void AddLogTraceFormat(const char16_t* pszFormat, ...) const;
    void AddLogError(const char16_t* pszText) const;
    void AddLogErrorFormat(const char16_t* pszFormat, ...) const;

    int& m_nLogLevel;                   // the engine's; never written here
    int& m_nLogFlush;
    CLumora3DRender* m_p3DRender = nullptr;
    CLumora3DCommon* m_p3DCommon = nullptr;
    int32_t m_nChannel = 0;             // the renderer's target channel, 0 to 3
    int32_t m_nLockCount = 0;           // Lock3DRender nesting; guarded by the render lock
    int32_t m_nTimerLayerMode = 0;
    CKwOutputTimer m_OutputTimer;
    uint32_t m_dwOutputFormat = 0;
    uint32_t m_dwMultiOption = 0;
    HWND m_hWnd1 = nullptr;
    HWND m_hWnd2 = nullptr;
    HWND m_hWnd3 = nullptr;             // handed to the scene object's capture
    int32_t m_nAntiAliasing = 4;
    int32_t m_bMultiChannel = 0;
    int32_t m_nLineIndex = 0;
    int32_t m_nLayerIndex = 0;
    int32_t m_nLines = 0;
    int32_t m_nLayersPerLine = 0;
    int32_t m_bSubChannel = 0;          // opened with OpenMultiChannelSub
    int32_t m_nOutputWidth = 0;
    int32_t m_nOutputHeight = 0;
    int32_t m_nBoardBackMode = 0;
    CKwVideoLayer* m_pVideoLayer = nullptr; // owned
    CKWFrameBuffer m_fbOAImage;
    CKWFrameBuffer m_fbOutputImage;
    CKWFrameBuffer m_fbNextImage;
    int32_t m_nScrollSpeed = 0;
    int32_t m_nScrollBaseSpeed = 0;
    int32_t m_bPlaying = 1;
    int32_t m_b3DMotionPlaying = 1;
    int32_t m_bRequestDraw = 0;
    int32_t m_bRequestStep = 0;
    int32_t m_bMovieAudio = 0;
    HWND m_hNextPv = nullptr;
    int32_t m_nBoard3DDebug = 0;        // CommandDebug 9997
    int32_t m_bNextLoadLoop = 0;        // CommandDebug 9996
    int32_t m_nTakeWaitStatus = 7;      // 8 in the board classes
    int32_t m_bNextImageLoaded = 0;
    int32_t m_nDebugValue = 0;          // CommandDebug 9995
    int32_t m_bStepSkip = 0;

private:
    void CloseBase();
    // The movie check of a preloaded scene: 0 when a file it names is
    // missing and was given with a drive or folder.
    int SceneMoviesPresent();

    int32_t m_bMovieHostUse = 0;        // this opening took a use of the bridge
    int32_t m_nGlCheckDepth = 0;        // GL-error lock entries of this interface
};
