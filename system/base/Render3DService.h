#pragma once
// What the take count of 3D captions needs of the 3D render library: a
// renderer of its own in which it plays a caption's scene step by step.
// The render library installs its entry points with
// KwSetLumora3DRenderLibrary when it is loaded; until then
// CreateLumora3DRender gives null and a 3D caption counts no takes.
// Channel -1 addresses the renderer's current channel.

#include "platform/WinTypes.h"

class CLumora3DCommon;
class CErrorMessenger;
struct HWND__;
using HWND = HWND__*;

struct LUMORA3DRENDER_CREATEPARAM {
    HWND hMainWnd;          // the application's main window; null when none
    float fAspect;          // 1.7777778f (16:9)
    DWORD dwMemorySize;     // 248832000 (1920 x 1080 x 4 x 30)
    // The engine's own renderer: the loader threads and the texture
    // loading buffer; zero elsewhere.
    int loadThreadCount;    // 4
    int texLoadBufferSize;  // 536870912
};

class CLumora3DRender {
public:
    virtual ~CLumora3DRender() = default;
    // Non-zero on success.
    virtual int Init() = 0;
    // With 1 the renderer draws and advances only when asked.
    virtual void SetMode_RequestDraw(int bFlag) = 0;
    virtual void SetMode_RequestStep(int bFlag) = 0;
    // Non-zero on success.
    virtual int Load3DScene(const char16_t* pszPath) = 0;
    virtual void Remove3DScene(int nFlag) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Play3DMotion(int nChannel) = 0;
    virtual void Pause3DMotion(int nChannel) = 0;
    virtual void Take3DMotion(int nChannel) = 0;
    // Non-zero when the current take's motion has ended.
    virtual int CheckEnd3DMotion(int nChannel) = 0;
    // Non-zero when the whole scene's motion has ended.
    virtual int CheckEnd3DSceneMotion(int nChannel) = 0;
    // Non-zero when the motion has ended at rest.
    virtual int CheckStillEnd3DMotion(int nChannel) = 0;
    virtual void StepMotionFrame(int nSteps) = 0;
    // The channel (0 to 3) that later calls address; the scene object of
    // the selected channel; the renderer's own error record. A renderer
    // without channels keeps the defaults.
    virtual void ChangeCurrentTargetChannel(int /*nChannel*/) {}
    virtual CLumora3DCommon* Get3DCommon() { return nullptr; }
    virtual CErrorMessenger* GetErrorRecoder() { return nullptr; }

    // ---- Stepping and capturing a channel's played scene (the scene
    // store's 3D captions). The defaults are a renderer without channels:
    // modes off, nothing played, every motion ended, nothing captured ----
    // The channel's request modes; a negative channel ANDs those of every
    // channel with output on.
    virtual int CheckMode_RequestDraw(int /*nChannel*/) { return 0; }
    virtual int CheckMode_RequestStep(int /*nChannel*/) { return 0; }
    // Render nCount frames, waiting up to nMilliseconds for each (0: no
    // wait); 258 when a wait timed out, else 0.
    virtual int DoRequestDraw(int /*nCount*/, int /*nMilliseconds*/) { return 0; }
    // Advance nSteps fields and wait up to nMilliseconds for them; 258 on
    // a time-out, else 0.
    virtual int DoRequestStep(int /*nSteps*/, int /*nMilliseconds*/) { return 0; }
    virtual int CheckLastTake(int /*nGroup*/) { return 1; }
    // The played scene and its movie textures back at time 0 and take 0.
    virtual int ReSet3DMotionAndTake() { return 1; }
    // Clears the channel's scene-change transition.
    virtual void ResetSceneChange() {}
    // The scene object's current scene becomes the played one; the one
    // played until now takes its place there and, with bRemoveOld, is
    // removed.
    virtual int Switch3DScene(int /*bRemoveOld*/) { return 1; }
    // Reads the channel's output (32-bit pixels, nWidth x nHeight);
    // nGroup -1 is every layer group. 0 when nothing was read.
    virtual int DoCapture(void* /*pBuffer*/, int /*nWidth*/, int /*nHeight*/, int /*nGroup*/, int /*bSceneOnly*/,
                          int /*nColourMode*/)
    {
        return 0;
    }

    // ---- Channels as the engine's start-up prepares them. The defaults
    // are a renderer without channels ----
    virtual void MakeTargetChannel(int /*nChannel*/) {}
    // Binds a window to a channel for output index nIndex (0 to 3).
    virtual void SetPreviewWindow(HWND /*hWnd*/, int /*nChannel*/, int /*nIndex*/) {}
    // Stored and handed to each channel scene's draw.
    virtual void AdjustLongrollSpeed(float /*fFactor*/) {}
};

using PFN_CreateLumora3DRender = CLumora3DRender* (*)(const LUMORA3DRENDER_CREATEPARAM* pParam);
using PFN_ReleaseLumora3DRender = void (*)(CLumora3DRender* pRender);

// Null when no render library is installed or it refused.
CLumora3DRender* CreateLumora3DRender(const LUMORA3DRENDER_CREATEPARAM* pParam);
void ReleaseLumora3DRender(CLumora3DRender* pRender);

// Installs the render library's entry points (null, null removes them).
void KwSetLumora3DRenderLibrary(PFN_CreateLumora3DRender pfnCreate, PFN_ReleaseLumora3DRender pfnRelease);
