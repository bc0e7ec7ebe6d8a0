#pragma once
// CMainRender: the library's one caption 3D renderer, shared by every open
// caption. Every caller holds the library lock while it calls in; the
// object has no lock and no thread of its own.
//
// Four render channels of one renderer hold the scenes of the captions
// played last; a channel that is needed for another caption gives its
// scene to the snapshot pool (a detached scene root), from which it comes
// back without being built again. MainRender.cpp holds the channels, the
// pool and the stepping; MainRenderScenes.cpp the effect scenes of a
// caption; MainRenderMedia.cpp its anime, zoom, scroll, movie and 3D
// scenes.

#include <cstdint>
#include <set>
#include <vector>

#include "raster/KWFrameBuffer.h"

struct HWND__;
using HWND = HWND__*;
class CQvoObject;
class CLumora3DRender;
class CLumora3DCommon;
class CVyr3DScene;
class CCptDrawObject;
class CString;
struct VYR_EVENT_EFFECT_W;
struct VYR_SLIDE_INFO;
struct VYR_ANIME_INFO_W;
struct VYR_ZOOM_INFO_W;

class CMainRender {
public:
    static constexpr int kChannels = 4;
    static constexpr int kSlots = 4;
    static constexpr int kStills = 24;
    // An in-effect measured longer than an hour of 1/60 s steps is taken
    // for a motion that never ends.
    static constexpr int kMaxInEffectSteps = 216000;
    // The most one anime record's frames or one scroll's pages may take:
    // 2 GiB, 256 HD pages. Lowered by the fuzz targets.
    static inline int64_t s_nMaxTableBytes = int64_t(2) << 30;

    CMainRender();
    ~CMainRender();
    CMainRender(const CMainRender&) = delete;
    CMainRender& operator=(const CMainRender&) = delete;

    // The library start, with the bounded BuffMax setting; takes the
    // library's windows and manual-take setting. 0.
    int Initialize(int64_t nCount);
    // 0, or 3 when the renderer cannot be created; 3D ready is 1 either
    // way and no later call retries.
    int Initialize3D();
    // The library end: every scene and the renderer released. 0.
    int Finalize();
    // Before a caption object goes: its channels, pool entries and still
    // entries. 0; 1 for null.
    int DeleteScene(CQvoObject* pQvo);
    // The number of motion steps of the caption's in-effect, or -1.
    int CalcInEffect(CQvoObject* pQvo);
    // Makes the caption's channel, a free one or the least recently used
    // one current. 0.
    int SwitchRender(CQvoObject* pQvo);
    // The current channel's scene into the pool; the channel is free. 0.
    int ClearRender();
    // The caption's scene of the part on the current channel: restored or
    // built. 0, or the builder's failure.
    int SetRender(CQvoObject* pQvo, int nPart, int nTotal);
    // The current channel's motion to the step. 0.
    int StepRender(CQvoObject* pQvo, int nPart, int nStep);

    // ---- Frames (MainRenderImage.cpp) ----
    // One picture of the caption at a frame of a clip of nTotal frames into
    // the caller's nWidth x nHeight pixels. 0, or 7 from the still path.
    int GetImage(CQvoObject* pQvo, int nFrame, int nTotal, DWORD* pBuffer, int nWidth, int nHeight, double dScale,
                 int nFieldOrder, int nFieldSelect, int bKeepPassed);
    // The caption's still at the size. 0, or 7 without a picture (the
    // buffer then stays as it was and no still entry is left).
    int GetImageStill(CQvoObject* pQvo, DWORD* pBuffer, int nWidth, int nHeight, double dScale, int nFieldSelect);
    // Makes the caption's still entry current. 0.
    int SwitchStill(CQvoObject* pQvo);
    // The current channel's picture at the render size, placed into the
    // buffer. 0.
    int GetImageCapture(CQvoObject* pQvo, int nPart, DWORD* pBuffer, int nWidth, int nHeight, int nRenderWidth,
                        int nRenderHeight, int nFieldOrder, int nFieldSelect, int nNextStep);
    // The width a picture takes at a scale: nWidth for scale 0, else the
    // source's width kept to its aspect at the height; -1 beyond what a
    // picture can have.
    static int RenderWidthOf(double dScale, int nWidth, int nHeight, int nFieldSelect, int nCaptionWidth,
                             int nSourceWidth, int nSourceHeight);
    // Pictures above this many pixels a side are refused (2).
    static constexpr int kMaxSide = 16384;

    // ---- The scene builders (on the current channel's scene) ----
    int MakeSceneIn(CQvoObject* pQvo);
    int MakeSceneOut(CQvoObject* pQvo, int nTotal);
    int AddImageEffectObject(int nLayer, CKWFrameBuffer* pPicture, int nType, int nDirection, int nDuration,
                             int nDelay, int x, int y, int nTake, int nRefWidth, int nRefHeight, int nTexFlag);
    int AddPlainImage(CKWFrameBuffer* pPicture, int nTexFlag);
    int Add2DEffectImage(CKWFrameBuffer* pPicture, const VYR_EVENT_EFFECT_W& block, int nPart, int nTexFlag,
                         int nRate);
    int AddRevealImage(CKWFrameBuffer* pPicture, const VYR_EVENT_EFFECT_W& block, int nPart, int nTexFlag,
                       int nRate);
    int AddSlideParts(CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlides, int nCount, int nPart, int nRate);
    int AddAnimeObjects(CKWFrameBuffer* pPicture, const VYR_ANIME_INFO_W* pRecords, int nCount);
    int AddZoomObject(CKWFrameBuffer* pPicture, const VYR_ZOOM_INFO_W& zoom, int nRate);
    int AddScrollObject(CQvoObject* pQvo);
    int AddMovieObject(CQvoObject* pQvo);
    int Load3DSceneOfCaption(CQvoObject* pQvo);
    // A caption of layers (its m_layerParts): each layer's own scene built
    // and joined into one, front first, so every layer plays its own In.
    int AddLayerScenes(CQvoObject* pQvo);
    // One layer's scene as the current scene; bLight 1 when its light is
    // the layer's own (a 3D layer).
    int AddLayerPart(CQvoObject* pQvo, int nLayer, int& bLight);
    int Load3DSceneFile(const CString& strPath);
    static int HasMovieObject(CCptDrawObject* pObject);
    static int HasCutObject(const CString& strPath);

    // The type and direction of a 2D effect block, as Add2DEffectImage
    // gives them to the scene.
    static void EffectTypeOf(const VYR_EVENT_EFFECT_W& block, int nPart, int& nType, int& nDirection);
    // The reveal's n matrices of 16 floats for a W x H picture.
    static std::vector<float> RevealMatrices(int nDirection, int nFrames, int nWidth, int nHeight);
    // The zoom's n matrices, after the record's defaults.
    static std::vector<float> ZoomMatrices(const VYR_ZOOM_INFO_W& zoom, int nWidth, int nHeight, int nRate);
    // a x b / c in 128 bits, saturated to 64: a host's rate times a value
    // of a record.
    static int64_t MulDiv(int64_t a, int64_t b, int64_t c);
    // The scroll's output page size for an event record's size code.
    static void PageSizeOf(int nSizeCode, int& nWidth, int& nHeight);

    // ---- The fields, in their defined order ----
    int64_t m_nSnapshotCount = 100;
    HWND m_hMainWnd = nullptr;
    HWND m_hCaptureWnd = nullptr;
    int m_bInit3D = 0;
    CLumora3DRender* m_pRender = nullptr;
    int m_bTrace = 0;
    int m_bManualTake = 0;
    int m_nNtscFlag = 0;
    int m_nNtscRgb100 = 255;
    int m_nNtscRgb0 = 0;
    int m_nNtscUplevel = 130;
    int m_nNtscLolevel = -40;
    int m_nCurrent = 0;
    int m_nAge[kChannels] = {};
    CQvoObject* m_pOwner[kChannels] = {};
    int m_nPart[kChannels] = {};
    int m_nLastFrame[kChannels] = {-1, -1, -1, -1};
    int m_nMotionStep[kChannels] = {-1, -1, -1, -1};
    int m_nTakeCount[kChannels] = {};
    int m_nTotal[kChannels] = {};
    double m_dLastScale[kChannels] = {};
    int m_nLastFieldOrder[kChannels] = {-1, -1, -1, -1};
    int m_nLastFieldSelect[kChannels] = {-1, -1, -1, -1};
    int m_nLastWidth[kChannels] = {};
    int m_nLastHeight[kChannels] = {};
    CKWFrameBuffer* m_pStillEnd[kChannels] = {};
    int m_nSlotStep[kChannels][kSlots];
    double m_dSlotScale[kChannels][kSlots] = {};
    int m_nSlotFieldOrder[kChannels][kSlots];
    CKWFrameBuffer* m_pSlotBuffer[kChannels][kSlots] = {};
    int m_nSlotWidth[kChannels] = {};
    int m_nSlotHeight[kChannels] = {};
    int m_nCurrentStill = 0;
    int m_nStillAge[kStills] = {};
    CQvoObject* m_pStillOwner[kStills] = {};
    CKWFrameBuffer m_stillFrames[kStills][3];
    double m_dStillScale[kStills] = {};
    CKWFrameBuffer m_layerScene;
    std::vector<CQvoObject*> m_poolOwner;
    std::vector<CVyr3DScene*> m_poolScene;
    std::vector<int> m_poolPart;
    std::vector<int> m_poolTotal;
    int m_nPoolPosition = -1;
    // The capture buffer and its key (caption, size, motion step).
    CKWFrameBuffer* m_pCapture = nullptr;
    CQvoObject* m_pCaptureOwner = nullptr;
    int m_nCaptureWidth = 0;
    int m_nCaptureHeight = 0;
    int m_nCaptureStep = -1;
    // Captures (tests).
    int m_nCaptures = 0;
    // UseLibraryFor has tried to make the library for this start.
    bool m_bLibraryTried = false;

    // The renderer that is not drawing the current caption, with its own
    // channels, pool and current channel, as the fields above hold them
    // for the one that is: under "auto" the software renderer draws the
    // 2D captions and the library those the software renderer would draw
    // otherwise than GL, each caption on its own one for as long as it is
    // open. Empty while one renderer serves every caption.
    struct CRendererSide {
        CRendererSide();
        CLumora3DRender* pRender = nullptr;
        int nCurrent = 0;
        int nAge[kChannels] = {};
        CQvoObject* pOwner[kChannels] = {};
        int nPart[kChannels] = {};
        int nLastFrame[kChannels] = {-1, -1, -1, -1};
        int nMotionStep[kChannels] = {-1, -1, -1, -1};
        int nTakeCount[kChannels] = {};
        int nTotal[kChannels] = {};
        double dLastScale[kChannels] = {};
        int nLastFieldOrder[kChannels] = {-1, -1, -1, -1};
        int nLastFieldSelect[kChannels] = {-1, -1, -1, -1};
        int nLastWidth[kChannels] = {};
        int nLastHeight[kChannels] = {};
        CKWFrameBuffer* pStillEnd[kChannels] = {};
        int nSlotStep[kChannels][kSlots];
        double dSlotScale[kChannels][kSlots] = {};
        int nSlotFieldOrder[kChannels][kSlots];
        CKWFrameBuffer* pSlotBuffer[kChannels][kSlots] = {};
        int nSlotWidth[kChannels] = {};
        int nSlotHeight[kChannels] = {};
        std::vector<CQvoObject*> poolOwner;
        std::vector<CVyr3DScene*> poolScene;
        std::vector<int> poolPart;
        std::vector<int> poolTotal;
        int nPoolPosition = -1;
    };
    CRendererSide m_other;
    // The captions the library draws while the software renderer draws
    // the others.
    std::set<CQvoObject*> m_onLibrary;

    // The current channel's scene when the renderer draws 3D: null without
    // a renderer and on the software renderer, whose scenes hold no 3D.
    CLumora3DCommon* Scene3D() const;
    // Gives the caption to the library, made on first need, for a caption
    // only the library draws as it should: true when the library now draws
    // it, its scene then to be built there on a free channel. The software
    // renderer keeps its channels for the other captions.
    bool UseLibraryFor(CQvoObject* pQvo);
    // Scene3D of the caption's renderer handed to the caption's document,
    // which starts a new scene in it: the caption scene the channel held
    // goes to the pool first.
    CLumora3DCommon* LendScene3D(CQvoObject* pQvo);
    // Makes the renderer that draws the caption current (nothing while one
    // renderer serves every caption).
    void ServeBy(CQvoObject* pQvo);
    // Whether the current renderer is the library, not the software one.
    bool OnLibrarySide() const;

private:
    DWORD* CaptureBuffer(CQvoObject* pQvo, int nWidth, int nHeight, int nMode);
    void FreeCaptureBuffer();
    void FreeSlots(int c);
    CLumora3DCommon* Scene() const;
    void ChangeChannel(int nChannel);
    void ResetChannel(int c);
    void FullResetChannel(int c, bool bFreeSlots);
    void ClearStill(int i);
    void EvictSequence();
    void StartSequence();
    // The renderer for work of a kind (KwRendererWork) and its channels' start.
    CLumora3DRender* MakeRenderer(int nWork);
    void SetUpChannels();
    // Whether the software renderer's current scene was given something
    // only the library draws as GL does, since the last call.
    bool SceneNeedsLibrary();
    // Removes the channel's played scene; the seam's renderers stop
    // drawing a channel so emptied until told to start again.
    void RemoveChannelScene();
    // 0 from an eviction, 1 from ClearRender (the lines differ).
    void StoreInPool(int nFrom);
    // A detached root released on the current channel's scene, whose own
    // scene must be gone already.
    void ReleaseRoot(CVyr3DScene* pRoot);
    void EmptyPoolEntry(size_t i);
    // BuffMax free entries.
    void EmptyPool();
    // The current and the other renderer change places with what they hold.
    void SwapSides();
    // The caption's channels and pool entries on the current renderer.
    void DeleteSceneHere(CQvoObject* pQvo);
    // Before the caption goes to the library: what the software renderer
    // holds of it.
    void LeaveSoftwareRenderer(CQvoObject* pQvo);
    // The current renderer's scenes, channels and pool released with it.
    void ReleaseSide();
    int BuildOutEffect(CQvoObject* pQvo, CKWFrameBuffer* pSource, int nTexFlag);
};
