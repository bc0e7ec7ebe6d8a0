#pragma once
// The rendering controller: one object that owns a GL context bound to a
// window, the scenes drawn in it, its off-screen buffers and extra
// windows, and every per-frame setting. It has no locks and starts no
// threads: its operations run on the thread where one of its contexts is
// current, and callers serialise them.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"

#include <vector>

class CqglRendCtrl;
struct QGL_FX_EFFECT;

struct QGL_RENDER_WINDOW {
    HWND hWnd;
    KwGLSurface* hDC;
    HGLRC hRC;
    int32_t nWidth;
    int32_t nHeight;
    intptr_t nValueA;
    intptr_t nValueB;
};

struct QGL_RENDER_TARGET {
    CqglPBuffer* pPBuffer;
    float fAspect;
    float fTranslateX, fTranslateY;
    float fScaleX, fScaleY;
    int32_t bTextured;
    uint32_t nTexture;
};

struct QGL_CUSTOM_CAMERA {
    intptr_t nValueA;
    intptr_t nValueB;
    int32_t nValue;
};

// The environment the controller had at the end of start-up.
class CqglDefControl : public CqglVirtualDefControl {
public:
    void NoOp() override {}
    void BindShadowTexture() override;

    uint32_t m_nPixelFormat = 0;
    HWND m_hWnd = nullptr;
    KwGLSurface* m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_caps[64] = {};
    uint32_t m_textures[8] = {};
};

// The camera placement the serial plug-in fills for virtual-reality
// camera control.
class CVRPositions : public CCabPositions {
public:
    void Projection() override;
    void View() override;

    float m_eye[3] = {};
    float m_headRotation[3] = {};
    float m_fFieldOfView = 0;
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fReserved = 0;
    float m_headPosition[3] = {};
    float m_shift[2] = {};
    float m_fAspect = 0;
    float m_objectRotation[3] = {};
    float m_objectTranslation[3] = {};
    float m_fScale = 0;
};

class CqglRendCtrl : public CqglVirtualRender {
public:
    static constexpr int kSlots = 256;

    // Empties the process-wide extension dump file name, so a probe writes
    // only to a log named since this controller was made.
    CqglRendCtrl();
    // Removes the debug log of this run, when it is one (the daily file
    // stays). Releasing the controller's holdings is qglDeleteRender's.
    virtual ~CqglRendCtrl();
    CqglRendCtrl(const CqglRendCtrl&) = delete;
    CqglRendCtrl& operator=(const CqglRendCtrl&) = delete;

    int ReservedNoOp1() override { return 0; }
    void ResetGLState() override { ApplyDefaultGLState(); }
    int CreateFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, float fScaleX, float fScaleY,
                     float fScaleZ, float fDepth, int bItalic, const char* pszText) override;
    int CreateFittedFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, int bFitHeight, int bItalic,
                           const char* pszText) override;
    QGL_IMAGE_ENTRY* CreateImageFromFile(const char* pszPath) override;
    int CopyImage(QGL_IMAGE_ENTRY* pDst, QGL_IMAGE_ENTRY* pSrc) override;
    void ReleaseImage(QGL_IMAGE_ENTRY* pEntry) override;
    int TransferSubTexture(QGL_IMAGE_ENTRY* pEntry, const void* pPixels, int x, int y, int nWidth,
                           int nHeight) override;
    int SetLogFile(const char* pszFile) override;
    int32_t GetLastResult() override { return m_nLastResult; }
    void Log(const char* pszText) override;
    CqglVirtualDefControl* GetDefControl() override { return &m_defControl; }
    uint64_t GetRecordableFrames() override;
    QGL_SCREEN_QUAD* CreateScreenQuad(int nWidth, int nHeight, int nOrder) override;
    QGL_SPRITE* CreateSprite(int nWidth, int nHeight, const void* pPixels, int nOrder) override;
    int ReservedCheck1(void* p) override { return p ? 0 : -1; }
    int ReservedCheck2(void* p) override { return p ? 0 : -1; }
    int ReservedCheck3(void* p) override { return p ? 0 : -1; }
    int ReservedCheck4(void* p) override { return p ? 0 : -1; }
    int ReservedCheck5(void* p) override { return p ? 0 : -1; }
    int ReservedCheck6(void* p) override { return p ? 0 : -1; }
    int ReservedNoOp2() override { return 0; }
    QGL_RENDER_TARGET* CreateRenderTarget(int nWidth, int nHeight, float fAspect, int nSamples, float fScaleX,
                                          float fScaleY, float fTranslateX, float fTranslateY, int bTextured,
                                          const void* pBGRA) override;
    int DeleteRenderTarget(QGL_RENDER_TARGET* pTarget) override;
    void SetReservedPair(int nA, int nB) override;
    int SetMessage(const char* pszText) override;
    const char* GetMessage() override { return m_szMessage; }
    void SetMessageBuffer(char* pBuffer) override { m_pMessageBuffer = pBuffer; }
    QGL_RENDER_WINDOW* CreateRenderWindow(HWND hWnd, int nWidth, int nHeight, intptr_t nValueA,
                                          intptr_t nValueB) override;
    QGL_RENDER_WINDOW* CreateRenderWindowSimple(HWND hWnd, int nWidth, int nHeight) override
    {
        return CreateRenderWindow(hWnd, nWidth, nHeight, 0, 0);
    }
    int DeleteRenderWindow(QGL_RENDER_WINDOW* pWindow) override;
    int AssignChannelWindow(int n, QGL_RENDER_WINDOW* pWindow) override;
    int AssignFirstChannelWindow(QGL_RENDER_WINDOW* pWindow) override;
    void SetReservedValue(int nValue) override { m_nReservedValue = nValue; }

    // Start-up on a window; the last result code (0 on success). The
    // shorter forms fix stencil 0, texture-renderer mode 0 and the
    // extensions on.
    int Start(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType);
    int StartWithStencil(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil);
    int StartWithRenderer(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                          int nRendererMode);
    int StartFull(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil, int nRendererMode,
                  int bExtensions);
    int InitializeSystem(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                         int nRendererMode);

    // The release steps of qglDeleteRender, each with its log text.
    void Release();
    // The GL state the renderer expects, on the context current now.
    void ApplyDefaultGLState();
    // One frame of output 0 counted; every sixtieth times the last sixty
    // on the process-wide counter stamp into the frames per second (one
    // decimal).
    void CountFrameRate();
    // The stream mode word for the current output channel: its stream
    // plug-in's answer (asked with 1 when the key output is off), always 1
    // above channel 16, unchanged for a channel without a plug-in.
    int32_t AskStreamMode();

    // Plug-ins (loaded from the plug-in folder). Install results: 0
    // loaded, -1 not; channels outside their tables are refused.
    void InstallShaderPlugins();
    int InstallControlPlugins();
    int InstallSerialPlugin(const char* pszName, intptr_t nValue);
    int InstallStreamPlugin(int nChannel, const char* pszName, intptr_t nValue);
    int InstallVideoInputPlugin(int nChannel, const char* pszName, intptr_t nValue);
    int InstallPeripheralPlugin(int nChannel, const char* pszName, intptr_t nValue);
    void* FindCameraPlugin(const char* pszName, intptr_t nValue);
    CqglShaderPlugin* FindShaderPlugin(const void* pId16);
    int BindVideoInput(int nChannel);
    int SerialRequest(intptr_t nA, intptr_t nB, intptr_t nC);
    int SerialTransfer(intptr_t nA, intptr_t nB);
    // pSource: the caller's 36-byte block.
    int SendVideoInputBlock(int nChannel, const void* pSource);
    int SendVideoInputText(int nChannel, const char* pszText, int nA, int nB, int nC, float fD);
    int SendVideoInputBlockUnit(int nChannel, const void* pSource, int nA, int nE);
    int SendVideoInputTextUnit(int nChannel, const char* pszText, int nA, int nE);
    int SendVideoInputValues(int nChannel, int nA, int nB, int nC, float fD);
    int GetVideoInputArea(int nChannel, int nKind);
    int QueryVideoInput(int nChannel, intptr_t nA, intptr_t nB);
    void ActivateVideoInput(int nChannel, intptr_t nValue);
    void DeactivateVideoInput(int nChannel, intptr_t nValue);
    int SendChannelCommand(int nChannel, const char* pszText);
    void NotifyControlPluginsSceneChanged();
    int GetCameraPluginCount();
    void* GetCameraPluginHandle(int nIndex);
    const char* GetCameraPluginName(int nIndex);
    int CallCameraPlugin(void* hControl, intptr_t nA, intptr_t nB);

    // context
    uint32_t m_nVersion = 0;
    HWND m_hWnd = nullptr;
    KwGLSurface* m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    uint32_t m_nPixelFormat = 0;
    GLCapabilities* m_pCaps = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    float m_fAspect = 0;
    int32_t m_bComponentOrder = 0;
    int32_t m_bExtensions = 1;
    // files
    char m_szLogFile[256] = {};         // controller log; empty: none
    int32_t m_nLastResult = 0;
    // clearing, counters, switches
    float m_background[4] = {};
    int32_t m_bUseBackground = 0;
    int32_t m_bShowFps = 0;
    int32_t m_nFrameCounter = 0;
    float m_fFps = 0;
    int32_t m_bFrameHold = 0;
    int32_t m_bOutputsStarted = 0;
    int32_t m_bKeyOutput = 0;
    int32_t m_bVRCameraControl = 0;
    int32_t m_bSecondSet = 0;
    // placement and fade
    float m_viewOffset[3] = {};
    float m_viewScale[3] = {1.0f, 1.0f, 1.0f};
    float m_fFadeLevel = 1.0f;
    float m_fFadeStep = 0;
    float m_fFadeSpeed = 0;
    // output
    int32_t m_nOutputChannel = 0;
    int32_t m_bStream = 0;
    int32_t m_bBackgroundImage = 0;
    uint32_t m_nBackgroundTexture = 0;
    int32_t m_bPresentTextureAuto = 0;
    int32_t m_bBeginTextureAuto = 0;
    uint32_t m_nPresentTexture = 0;
    uint32_t m_nBeginTexture = 0;
    // recording
    int32_t m_hRecordFile = -1;
    int32_t m_bRecordFileSet = 0;
    int32_t m_bRecording = 0;
    int32_t m_bPlayback = 0;
    int32_t m_nPlaybackMode = 1;
    char m_szRecordFile[256] = {};      // Windows form, as the caller set it
    int32_t m_nFrameLimit = 60;
    int32_t m_nRecordedFrames = 0;
    // textures
    uint32_t m_videoInputTextures[16] = {};
    // The channel of each video-input name's number; start-up writes the
    // same values.
    int32_t m_videoInputChannels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int32_t m_nTextureRendererMode = 0;
    CqglPBuffer* m_pTextureRenderer = nullptr;
    uint32_t m_nTextureRendererTexture = 0;
    // capture, cameras, windows
    int32_t m_bCapture = 0;
    QGL_RENDER_TARGET* m_pCaptureTarget = nullptr;
    QGL_RENDER_TARGET* m_targets[kSlots] = {};
    QGL_CUSTOM_CAMERA* m_cameras[kSlots] = {};
    QGL_RENDER_WINDOW* m_windows[kSlots] = {};
    QGL_RENDER_WINDOW* m_channelWindows[16] = {};
    // messages
    char m_szMessage[256] = {};
    char* m_pMessageBuffer = nullptr;
    // stereo
    int32_t m_nStereoMode = 0;
    float m_fEyeSeparation = 0.65f;
    float m_fConvergence = 50.0f;
    // effects: made zero-filled with new by start-up; released and deleted
    // by the release steps
    QGL_FX_EFFECT* m_pAnaFX = nullptr;
    QGL_FX_EFFECT* m_pMRcvkFX = nullptr;
    // reserved
    int32_t m_nReservedA = 0;
    int32_t m_nReservedB = 0;
    int32_t m_nReservedValue = 0;

    // plug-ins
    std::vector<PluginRecord*> m_shaderPlugins;
    std::vector<PluginRecord*> m_controlPlugins;
    PluginRecord* m_pSerialPlugin = nullptr;
    PluginRecord* m_streamPlugins[32] = {};
    PluginRecord* m_videoInputPlugins[32] = {};
    PluginRecord* m_peripheralPlugins[16] = {};
    CameraPluginRecord* m_cameraPlugins[16] = {};

    CqglDefControl m_defControl;
    CVRPositions m_vrPositions;

private:
    // What an earlier start-up made, released before the next one.
    void ReleaseStartup();
    // The controller's own context current again, on its window's surface.
    void MakeOwnCurrent();
    void ReleasePluginsBeforeContext();
    void ReleaseOutputPlugins();
    void ReleaseControlPlugins();
    void ReleaseCameraPlugins();
    void ReleaseShaderPlugins();
    CqglVideoInputPlugin* VideoInput(int nChannel) const;
    int SendVideoInputCommand(int nChannel, VideoInputCommand* pCommand);
};

// The stream mode word of the frame being drawn, shared by the process:
// 0, the controller presents into its own window; else the channel's
// stream plug-in takes the frame.
int32_t QglStreamMode();
void QglSetStreamMode(int32_t nMode);

// The most recently created controller of the process (null when none).
CqglRendCtrl* QglMostRecentRender();

extern "C" {
// Ordinal 2: a new controller, inert until a start operation; null when
// memory runs out.
CqglVirtualRender* qglGetRender();
// Ordinal 1: releases everything the controller holds and frees it; null
// is accepted. Either way one line goes to the debugger output.
void qglDeleteRender(CqglVirtualRender* pRender);
}

// Tests: the next controller's record allocations fail.
void QglFailRenderAllocationForTest(int bFail);
