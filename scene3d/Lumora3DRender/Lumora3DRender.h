#pragma once
// The 3D render library's interface: the creation block and the renderer
// CLumora3DRender, as every caller and every renderer (the library's
// CVyr3DRender, the software renderer, the tests' recording renderers)
// shares it. Header only, so the system library can include it without
// linking the render library.
//
// One renderer serves four channels; nearly every operation acts on the
// current target channel (ChangeCurrentTargetChannel). The defaults of
// the virtual operations answer as a renderer without channels: nothing
// kept, no scene, every motion ended.

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

class CLumora3DCommon;
class CErrorMessenger;
// The stopwatches both render libraries hand out
// (scene3d/Lumora3DRender2/StopWatch.h).
class CStopWatch;
class CKwVac;
class CMemFile;
class CString;
// The board link of the SHD and HD outputs (system/base/Render3DService.h);
// renderers only keep the pointer.
class CTR57Simple;
struct HWND__;
using HWND = HWND__*;

// The creation block; the renderer copies it whole. Callers zero it and
// fill what they use.
struct RenderCreateInfo {
    HWND hMainWnd;            // the preview window; null when none
    struct { float r, g, b, a; } bg; // background colour
    float aspect;             // 1.7777778f (16:9); 0 without a window: 16:9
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
// Callers of other builds fill the block by these offsets.
static_assert(sizeof(RenderCreateInfo) == 88);
static_assert(offsetof(RenderCreateInfo, bg) == 8);
static_assert(offsetof(RenderCreateInfo, aspect) == 24);
static_assert(offsetof(RenderCreateInfo, hCaptureWnd) == 32);
static_assert(offsetof(RenderCreateInfo, antiAliasing) == 40);
static_assert(offsetof(RenderCreateInfo, vramLimiter) == 52);
static_assert(offsetof(RenderCreateInfo, hRenderCtrlWnd) == 56);
static_assert(offsetof(RenderCreateInfo, loadThreadCount) == 64);
static_assert(offsetof(RenderCreateInfo, texLoadBufferSize) == 68);
static_assert(offsetof(RenderCreateInfo, hLevelMonitorWnd) == 72);
static_assert(offsetof(RenderCreateInfo, hLevelSourceWnd) == 80);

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

    // ---- The rest of the render library's operations. Defaults as above:
    // nothing kept, no board or SHD output, no scene ----
    // The board's mode command, bounded to 260 bytes; 0 when copied.
    virtual int SetMioInitCommand(const char* /*pszCommand*/) { return 0; }
    virtual void DestroyMIO2Render() {}
    virtual CKwVac* GetCKwMio() { return nullptr; }
    virtual int InstanceSHDRender() { return 0; }
    virtual int InstanceSHDRender(int /*a*/, int /*b*/, int /*c*/, int /*d*/, int /*e*/) { return 0; }
    virtual void DestroySHDRender() {}
    virtual int InstanceBlueFishRender() { return 0; }
    virtual void DestroyBlueFishRender() {}
    // The tracking input's hold frames; 1 when a receiver exists.
    virtual int LoadRenderIni(int /*nHoldFrames*/) { return 0; }
    // The current scene's sounds by take.
    virtual int GetSoundPath(int /*nTake*/, char16_t* /*pszDst*/, int /*nSize*/) { return 0; }
    virtual int GetSoundDelay(int /*nTake*/) { return 0; }
    virtual int IsExistSound(int /*nTake*/) { return 0; }
    // The channel's scene-change transition: frames, effect, variant.
    virtual void SetSceneChangeFrame(int /*nFrames*/) {}
    virtual void SetSceneChangePlugin(int /*nEffect*/) {}
    virtual void SetSceneChangeEffect_Type(int /*nVariant*/) {}
    virtual void StartSceneChange() {}
    // 1 when no transition runs.
    virtual int CheckEndSceneChange() { return 1; }
    // The level monitor: on/off, a background picture (32-bit pixels the
    // caller owns), waveform 0 or vectorscope 1, every n-th frame, gain.
    virtual void SetLevelMonitorEnable(int /*bOn*/) {}
    virtual int SetLevelMonitorImage(void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/) { return 0; }
    virtual void SetLevelMonitorMode(int /*nMode*/) {}
    virtual void SetLevelMonitorInterval(int /*nFrames*/) {}
    virtual void SetLevelMonitorBright(int /*nBright*/) {}
    // Movie slots: load progress, the frame shown (-1 none), the files.
    virtual float GetMoviePlayTime(int /*nMovie*/) { return 0.0f; }
    virtual int GetMovieShownFrame(int /*nMovie*/) { return -1; }
    virtual const std::vector<CString>* GetMoviePathList(int /*nMovie*/) { return nullptr; }
    virtual int Reserved35() { return 0; }
    virtual int Reserved36() { return 0; }
    virtual int Reserved37() { return 0; }
    virtual int Reserved38() { return 0; }
    virtual void Reserved39() {}
    virtual void SetGuideMask(int /*nBits*/) {}
    // The displayed scene's time, its take count (-1 without a scene).
    virtual int Get3DMotionFrame() { return 0; }
    virtual int GetSceneTakeNum() { return -1; }
    virtual int AdvanceMotionFrame() { return 1; }
    virtual int JumpTake3DMotion(int /*nTake*/, int /*nGroup*/) { return 1; }
    // One overlay text of 16; 0 for an index outside 0 to 15.
    virtual int SetString(int /*nIndex*/, const char16_t* /*pszText*/, float /*fSize*/, float /*x*/, float /*y*/,
                          int /*bOn*/)
    {
        return 0;
    }
    virtual int Load3DSceneOnly(const char16_t* /*pszPath*/) { return 0; }
    // The overlay picture (nBits as SetBGTexture); 1.
    virtual int SetOverlayTexture(void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/) { return 1; }
    virtual void SetOverlaySwitch(int /*bOn*/) {}
    virtual int GetLayerCountInGroup(int /*nGroup*/) { return -1; }
    virtual int GetLayerNoInGroup(int /*nGroup*/, int /*n*/) { return -1; }
    virtual int GetLayerIDInGroup(int /*nGroup*/, int /*n*/) { return 0; }
    virtual int JoinLayerGroupFromStored(int /*nGroup*/) { return 1; }
    virtual int SetLayerFlagInGroup(int /*nGroup*/, int /*nValue*/) { return 0; }
    virtual int Load3DSceneToStored(const char16_t* /*pszPath*/, int /*nScene*/) { return 0; }
    virtual int AttachStoredScene(int /*nScene*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/) { return -1; }
    // The channel's picture texture; null for a non-zero flag.
    virtual void* GetChannelTexture(int /*nFlag*/) { return nullptr; }
    // Scene settings a, b, c and d, each kept when negative; the d before.
    virtual float SetSceneSettings(int /*a*/, float /*b*/, int /*c*/, float d) { return d; }
    // One layer's depth offset, every layer for a negative one.
    virtual int SetLayerZOffset(int /*nLayer*/, float /*z*/) { return 0; }
    // The current channel scene's model pool, passed through.
    virtual int LoadImportModel(const char16_t* /*pszPath*/) { return 0; }
    virtual int ReleaseImportModel(const char16_t* /*pszPath*/) { return 0; }
    virtual void SetImportPoolMode(int /*nMode*/) {}
    virtual void DeleteImportCache(const char16_t* /*pszPath*/) {}
    virtual int GetImportTextureNum(const char16_t* /*pszPath*/) { return 0; }
    virtual int GetImportTextureName(const char16_t* /*pszPath*/, int /*nIndex*/, char16_t* /*pszDst*/,
                                     int /*nSize*/)
    {
        return 0;
    }
    virtual int ReleaseImportTextures(const char16_t* /*pszPath*/) { return 0; }
    virtual int SetImportTextureByIndex(const char16_t* /*pszPath*/, int /*nIndex*/, const void* /*pPixels*/,
                                        int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
    {
        return 0;
    }
    virtual int SetImportTextureByName(const char16_t* /*pszPath*/, const char16_t* /*pszName*/,
                                       const void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
    {
        return 0;
    }
    virtual int SetTexMemStreaming(int /*nOn*/) { return 0; }
    // The SHD output's repeat flag and HLG settings.
    virtual void SetSHDRepeatFrame(int /*bOn*/) {}
    virtual void SetSHDHlg(int /*bHlg*/, float /*fLevel*/, int /*bBt2020*/) {}
    virtual void SetSHDHlgConstants(float /*a*/, float /*b*/, float /*c*/) {}
    virtual void SetSHDHlgR(float /*r*/) {}

    // As SetCtrlTextureFrame, on the channel named, whichever is current:
    // for a caller's thread that does not select channels (a timer's step
    // thread beside the channels' outputs). 0 for a channel outside 0 to 3.
    virtual int SetChannelTextureFrame(int /*nChannel*/, int /*nKey*/, int /*nFrame*/) { return 0; }
};
