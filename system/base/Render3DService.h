#pragma once
// The 3D render library as the system library and the engine see it: the
// renderer interface, its factory pair, its GL error ring and memory
// figures. The render library installs its entry points with
// KwSetLumora3DRenderLibrary when it is loaded; until then
// CreateLumora3DRender gives null and callers work without 3D. The output
// interfaces create theirs through KwCreateOutputRenderer, which falls
// back to the software renderer.
//
// One renderer serves four channels; nearly every operation acts on the
// current target channel (ChangeCurrentTargetChannel). The defaults of
// the virtual operations answer as a channel without a displayed scene.

#include "platform/WinTypes.h"

class CLumora3DCommon;
class CErrorMessenger;
// The stopwatches both render libraries hand out
// (scene3d/Lumora3DRender2/StopWatch.h).
class CStopWatch;
struct HWND__;
using HWND = HWND__*;

// The creation block; the renderer copies it whole. Callers zero it and
// fill what they use.
struct RenderCreateInfo {
    HWND hMainWnd;            // the preview window; null when none
    struct { float r, g, b, a; } bg; // background colour
    float aspect;             // 1.7777778f (16:9)
    HWND hCaptureWnd;         // the capture buffer's window
    int antiAliasing;         // 0, 2, 3, 4, 6, 8, 9 or 16
    int shdQueueDepth;
    int captureShareFlag;
    int vramLimiter;          // 248832000 (1920 x 1080 x 4 x 30); not read
    HWND hRenderCtrlWnd;
    int loadThreadCount;      // 4
    int texLoadBufferSize;    // 536870912
    HWND hLevelMonitorWnd;
    HWND hLevelSourceWnd;
};

class CKwVac;
class CMemFile;

// Hands the renderer's finished frames to a board front: type 0 to board
// output 0, types 1 and 3 to output 2; anything else, or no front, does
// nothing. The caller keeps ownership of the front.
class CTR57Simple {
public:
    CTR57Simple() = default;
    explicit CTR57Simple(CKwVac* pOutput) : m_pOutput(pOutput) {}
    virtual ~CTR57Simple() = default;
    int Initialize() { return 1; }
    void Finalize() {}
    void Output(int nType, void* const* ppBuffers);
    // The board output a frame type goes to: 0 for type 0, 2 for types 1
    // and 3, -1 for every other type.
    static int BoardOutputOf(int nType);

    CKwVac* m_pOutput = nullptr;
};

// How Output reaches the board front's SetImageBuffer(output, buffers):
// installed by the board front library when it is loaded; until then
// frames are dropped.
using PFN_KwVacSetImageBuffer = void (*)(CKwVac* pFront, int nOutput, void* const* ppBuffers);
void KwSetTR57ImageSink(PFN_KwVacSetImageBuffer pfnSink);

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
    // 1 (nFlag: the displayed scene moves back into the working slot).
    virtual int Remove3DScene(int nFlag) = 0;
    // The channel's render flag; 1.
    virtual int Play() = 0;
    virtual int Pause() = 0;
    // Motions of a layer group, -1 every group; 1.
    virtual int Play3DMotion(int nGroup) = 0;
    virtual int Pause3DMotion(int nGroup) = 0;
    virtual int Take3DMotion(int nGroup) = 0;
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
    // 1, or 0 with nothing changed for a channel outside 0 to 3.
    virtual int ChangeCurrentTargetChannel(int /*nChannel*/) { return 0; }
    virtual CLumora3DCommon* Get3DCommon() { return nullptr; }
    virtual CErrorMessenger* GetErrorRecoder() { return nullptr; }
    // The current channel's stopwatch for 0; null for anything else and
    // in a renderer without channels.
    virtual CStopWatch* GetStopWatch(int /*nChannel*/) { return nullptr; }
    // The current channel's frame-rate display; 1.
    virtual int ShowFPS(int /*bOn*/) { return 1; }
    // Stereo output: mode, viewing method and value, a negative one left
    // unchanged; the fourth value is kept when it differs. The previous
    // fourth value. A renderer without stereo keeps nothing and answers
    // the value given.
    virtual float SetStereo(int /*nMode*/, float /*fValue*/, int /*nView*/, float fFourth) { return fFourth; }
    // The stereo focal length of one layer, or of every layer for -1; 0
    // without a scene or with the layer missing.
    virtual int SetLayerStereoFocalLength(int /*nLayer*/, float /*fLength*/) { return 0; }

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
    virtual int MakeTargetChannel(int /*nChannel*/) { return 0; }
    // Binds a window to a channel for output index nIndex (0 to 3).
    virtual int SetPreviewWindow(HWND /*hWnd*/, int /*nChannel*/, int /*nIndex*/) { return 0; }
    // Stored and handed to each channel scene's draw.
    virtual void AdjustLongrollSpeed(float /*fFactor*/) {}

    // ---- What the output interfaces add: board and SHD outputs, channel
    // wiring, scene exchange and layer groups, waits and picture settings.
    // Defaults as above ----
    virtual void SetMioInitCommand(const char16_t* /*pszCommand*/) {}
    // 1 one board line, 3 two; non-zero when the board output exists.
    virtual int InstanceMIO2Render(int /*nOutputFlags*/) { return 0; }
    virtual void SetCKwMio(CKwVac* /*pFront*/) {}
    virtual int InstanceSHDRender(CTR57Simple* /*pLink*/, int /*bHlg*/, float /*fLevel*/, int /*nFormat*/) { return 0; }
    virtual int InstanceHDRender(CTR57Simple* /*pLink*/, int /*bHlg*/, float /*fLevel*/, int /*nFormat*/) { return 0; }
    virtual void PlayMIO2(int /*nOutput*/) {}
    virtual int SetChannelOutput(int /*nChannel*/, int /*bOn*/) { return 0; }
    virtual int SetChannelVisible(int /*nChannel*/, int /*bVisible*/) { return 0; }
    virtual int ConnectChannel(int /*nBus*/, int /*nChannel*/, int /*nDepth*/) { return 0; }
    // The channel's audio control (a CVyrAudioCtrl); 1.
    virtual int SetAudioCtrl(void* /*pAudio*/) { return 1; }
    // Loads a scene file image as the displayed scene; non-zero on success.
    virtual int Load3DScene(CMemFile* /*pFile*/) { return 0; }
    virtual int MakeMesh3DScene() { return 1; }
    virtual int RemoveMesh3DScene() { return 1; }
    virtual int SwapCurrentScene(int /*nScene*/) { return 1; }
    virtual int FinishRepeatAnimTexture(int /*nId*/) { return 0; }
    virtual int SetLayerGroupNo(int /*nLayer*/, int /*nGroup*/) { return 0; }
    // -1 without a displayed scene.
    virtual int GetLayerGroupNo(int /*nLayer*/) { return -1; }
    virtual int DetachScene(int /*nGroup*/) { return 1; }
    // The group the attached scene's layers got; -1 on failure.
    virtual int DetachAttachScene(int /*nScene*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/) { return -1; }
    virtual int DetachAttachScene2(int /*nScene*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, int /*e*/, int /*f*/)
    {
        return -1;
    }
    // 0 when no later take waits.
    virtual int CheckInfTake(int /*nGroup*/, int /*nFlag*/) { return 0; }
    // Shows page nFrame of the animated texture set nKey.
    virtual int SetCtrlTextureFrame(int /*nKey*/, int /*nFrame*/) { return 0; }
    // How many nWidth x nHeight pictures the channel can still hold; the
    // available memory in KiB through pnAvailable when given.
    virtual int CheckGMemory(int /*nCount*/, int /*nWidth*/, int /*nHeight*/, int* pnAvailable)
    {
        if (pnAvailable) *pnAvailable = 0;
        return 0;
    }
    virtual void StartSceneRendering() {}
    virtual void StopSceneRendering() {}
    // nCount rendered frames, at most nMilliseconds each; 258 on a time-out.
    virtual int WaitRendering(int /*nCount*/, int /*nMilliseconds*/) { return 0; }
    // The underlay picture (nBits 24 packed RGB rows, else RGBA); 1.
    virtual int SetBGTexture(void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/) { return 1; }
    virtual void SetBGSwitch(int /*bOn*/) {}
    virtual void ChangeBGColor(float /*r*/, float /*g*/, float /*b*/, float /*a*/) {}
    virtual void SetViewport(int /*x*/, int /*y*/, int /*nWidth*/, int /*nHeight*/) {}
    virtual void SetFixedSpeed(int /*bOn*/) {}
    // Three integer settings the window outputs give after attaching their
    // window. The frame interval n: the per-frame framebuffer work is done
    // on every n-th rendered frame only. The other two are the renderer's
    // own to keep.
    virtual void SetRenderValue1(int /*nValue*/) {}
    virtual void SetFrameInterval(int /*nFrames*/) {}
    virtual void SetRenderValue3(int /*nValue*/) {}
};

using PFN_CreateLumora3DRender = CLumora3DRender* (*)(const RenderCreateInfo* pParam);
using PFN_ReleaseLumora3DRender = void (*)(CLumora3DRender* pRender);

// Null when no render library is installed or it refused.
CLumora3DRender* CreateLumora3DRender(const RenderCreateInfo* pParam);
// Releases a renderer of either factory; null is accepted. 1.
int ReleaseLumora3DRender(CLumora3DRender* pRender);

// The renderer of an output interface: the installed render library's,
// unless none is installed or the setting Output/Renderer (registry key
// "Software\OVRIN\Output", value "Renderer") is "soft"; then the software
// renderer, when one is registered. Null when neither exists.
CLumora3DRender* KwCreateOutputRenderer(const RenderCreateInfo* pParam);
// Registers the software renderer's factory (null removes it). Its
// renderers are deleted through their virtual destructor.
void KwSetSoftOutputRenderer(PFN_CreateLumora3DRender pfnCreate);

// The process-wide ring of GL error codes that the renderers and the 3D
// scene library record into: 1024 codes, a count of all codes recorded
// and the last code overwritten.
void Ren_OpenGL_SetGlErrorList(unsigned int* pCodes, int nCapacity);
void Ren_OpenGL_InitGlError();
int Ren_OpenGL_CheckGlError(int nCode);
// Kept code nIndex, oldest first once the ring has wrapped.
int Ren_OpenGL_GetGlErrorList(int nIndex);
// The kept codes: min(count, capacity).
int Ren_OpenGL_GetGlErrorCount();
// Every code recorded since the last clear.
int Ren_OpenGL_GetGlErrorRealCount();
// Records one code, as the render core does after GL work.
void Ren_OpenGL_AddGlError(unsigned int nCode);

// Video memory in KiB as the render thread measured it; 0 without a
// measurement (no GL device, or no memory extension).
int GetVram_DedicatedVidmemKb();
int GetVram_TotalAvailableMemKb();
int GetVram_AvailableMemKb();

// Installs the render library's entry points (null, null removes them).
void KwSetLumora3DRenderLibrary(PFN_CreateLumora3DRender pfnCreate, PFN_ReleaseLumora3DRender pfnRelease);
