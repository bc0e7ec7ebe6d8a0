#pragma once
// What a plug-in library of the rendering controller provides. A library
// exports two C entries, QglPluginCreate and QglPluginRelease, and its
// file name ends in its kind's extension (".qglshader", ".qglcontrol",
// ".qglserial", ".qglstream", ".qglvideoctrl", ".qglperipheral",
// ".qglcamera", any case); the controller loads it only from its plug-in
// folder.
//
// Each kind's class below is the object the create entry returns. Its
// virtual operations are the controller's fixed table positions in order,
// so no class has a virtual destructor: the table is exactly the
// positions. The fields after the table are read by the controller.
// Texts are 8-bit.

#include <cstddef>
#include <cstdint>

class CqglVirtualRender;
class CVRPositions;

extern "C" {
// The create entry: the plug-in object for the calling controller, or null.
typedef void* (*QglPluginCreateFn)(CqglVirtualRender* pRender);
// The release entry of stream, video-input, peripheral and camera plug-ins.
typedef void (*QglPluginReleaseObjectFn)(void* pObject);
// The release entry of shader, control and serial plug-ins.
typedef void (*QglPluginReleaseFn)();
}

#define QGL_PLUGIN_CREATE_ENTRY "QglPluginCreate"
#define QGL_PLUGIN_RELEASE_ENTRY "QglPluginRelease"

// The record a video-input plug-in's Command receives; which fields a
// controller operation fills is fixed, their meaning is agreed between
// the caller and the plug-in.
struct VideoInputCommand {
    char szText[256];
    int32_t nZero;
    int32_t nA;
    int32_t nB;
    int32_t nC;
    float fD;
    int32_t nUnused;
    int64_t nValue;
    int32_t nSource0;
    int32_t nSource4;
    int32_t nSource16;
    int32_t nE;
};
static_assert(sizeof(VideoInputCommand) == 304);
static_assert(offsetof(VideoInputCommand, nZero) == 256);
static_assert(offsetof(VideoInputCommand, nA) == 260);
static_assert(offsetof(VideoInputCommand, nB) == 264);
static_assert(offsetof(VideoInputCommand, nC) == 268);
static_assert(offsetof(VideoInputCommand, fD) == 272);
static_assert(offsetof(VideoInputCommand, nValue) == 280);
static_assert(offsetof(VideoInputCommand, nSource0) == 288);
static_assert(offsetof(VideoInputCommand, nSource4) == 292);
static_assert(offsetof(VideoInputCommand, nSource16) == 296);
static_assert(offsetof(VideoInputCommand, nE) == 300);

class CqglVirtualScene;

// Scene extension: the scene-script reader calls the first operation with
// its extension record; the controller finds it by its 16-byte identifier.
// A scene it extends then calls the next five with itself at each step of
// its frame cycle and once as it is destroyed; an extension that has no
// use for a step leaves its operation as it is here.
// What a scene extension's Extend receives for an "Extension" section of a
// scene script: it reads its section itself from the path and offset.
struct QGL_EXTENSION_INFO {
    void* pControl;                 // the controller's CqglDefControl
    CqglVirtualScene* pScene;       // the scene being loaded
    float fFrameScale;
    char szScriptPath[256];
    int32_t nBodyOffset;            // byte offset of the line after the section's GUID list
};
static_assert(sizeof(QGL_EXTENSION_INFO) == 280);
static_assert(offsetof(QGL_EXTENSION_INFO, pScene) == 8);
static_assert(offsetof(QGL_EXTENSION_INFO, fFrameScale) == 16);
static_assert(offsetof(QGL_EXTENSION_INFO, szScriptPath) == 20);
static_assert(offsetof(QGL_EXTENSION_INFO, nBodyOffset) == 276);

class CqglShaderPlugin {
public:
    virtual intptr_t Extend(void* pExtensionRecord) = 0;
    virtual void OnSceneBeginFrame(CqglVirtualScene*) {}
    virtual void OnSceneEndFrame(CqglVirtualScene*) {}
    virtual void OnSceneAdvanceFrame(CqglVirtualScene*) {}
    virtual void OnSceneResetAnimation(CqglVirtualScene*) {}
    virtual void OnSceneDestroy(CqglVirtualScene*) {}

    const char* m_pszName;
    const char* m_pszDescription;
    const uint8_t* m_pId;
};

class CqglControlPlugin {
public:
    virtual int Initialize(void* hLibrary, CqglVirtualRender* pRender) = 0;
    virtual void Terminate() = 0;
    virtual void Reserved3() = 0;
    // The controller has just stored a new current scene.
    virtual void SceneChanged() = 0;

    const char* m_pszName;
    const char* m_pszDescription;
};

class CqglSerialPlugin {
public:
    virtual int Initialize(void* hLibrary, intptr_t nValue, CqglVirtualRender* pRender) = 0;
    virtual void Terminate() = 0;
    virtual int Request(intptr_t nA, intptr_t nB, intptr_t nC) = 0;
    virtual void UpdatePositions(intptr_t nCameraValue, CVRPositions* pPositions) = 0;
    virtual int Transfer(intptr_t nA, intptr_t nB) = 0;
    virtual void OnAfterDraw() = 0;

    const char* m_pszName;
    const char* m_pszDescription;
    uint8_t m_bFlag;      // the controller clears it after a successful Initialize
};

class CqglStreamPlugin {
public:
    virtual int Initialize(void* hLibrary, CqglVirtualRender* pRender, intptr_t nValue) = 0;
    virtual void Terminate() = 0;
    virtual int StartOutput(int nValue) = 0;
    virtual void StopOutput() = 0;
    // Non-zero: the plug-in takes the frame and the window is not swapped.
    virtual int OnBeginFrame(int bNoKey) = 0;
    virtual void OnAfterClear(uint32_t nTexture) = 0;
    virtual int OnPresentFrame(uint32_t nTexture) = 0;
    virtual void SetChannel(int nChannel, int nZero) = 0;
    virtual void OnEndFrame() = 0;
    virtual void Reserved10() = 0;
    virtual void SwitchOn(int nZero) = 0;
    virtual void SwitchOff(int nZero) = 0;
    virtual int SendCommand(const char* pszText, int nZero) = 0;
    virtual void Notify() = 0;

    const char* m_pszName;
    const char* m_pszDescription;
    int32_t m_nComponentOrder;      // 0 none required, 1 RGBA, 2 BGRA
    int32_t m_nWidth;
    int32_t m_nHeight;
    float m_fAspect;
};

class CqglVideoInputPlugin {
public:
    virtual int Initialize(void* hLibrary, CqglVirtualRender* pRender, intptr_t nValue) = 0;
    virtual void Terminate() = 0;
    virtual int Command(VideoInputCommand* pCommand) = 0;
    virtual int Query(int nChannelIndex, intptr_t nA, intptr_t nB) = 0;
    virtual void OnBeginFrame() = 0;
    virtual void OnAfterClear() = 0;
    virtual void OnBeforePresent() = 0;
    virtual void SetChannel(int nChannel) = 0;
    virtual void OnEndFrame() = 0;
    // Fills at least five values.
    virtual void GetArea(int32_t* pArea, int nKind) = 0;
    virtual int BindInput(int nChannel) = 0;
    virtual int SendCommand(const char* pszText, int nZero) = 0;

    const char* m_pszName;
    const char* m_pszDescription;
};

class CqglPeripheralPlugin {
public:
    virtual int Initialize(void* hLibrary, CqglVirtualRender* pRender, intptr_t nValue) = 0;
    virtual void Terminate() = 0;

    const char* m_pszName;
    const char* m_pszDescription;
};

class CqglCameraPlugin {
public:
    // The control handle the controller hands out; null is a failure.
    virtual void* Initialize(void* hLibrary, CqglVirtualRender* pRender, intptr_t nValue) = 0;
    virtual void Terminate() = 0;
    virtual int Call(intptr_t nA, intptr_t nB, intptr_t nB2) = 0;

    const char* m_pszName;
    const char* m_pszDescription;
};

// The record state a stream plug-in works with while the controller's
// recording or playback switch is on: the record file (a file descriptor
// the controller opened, -1 when none; written while recording, read
// while playing back), the playback mode, the frame limit of the
// recording and the count of frames recorded so far, which the plug-in
// keeps. The controller never reads or writes frame data itself.
extern "C" {
const char* qglRecordFilePath(CqglVirtualRender* pRender);
int qglRecordFileDescriptor(CqglVirtualRender* pRender);
int qglIsRecording(CqglVirtualRender* pRender);
int qglIsPlayingBack(CqglVirtualRender* pRender);
int qglPlaybackMode(CqglVirtualRender* pRender);
int qglRecordFrameLimit(CqglVirtualRender* pRender);
int qglRecordedFrames(CqglVirtualRender* pRender);
void qglSetRecordedFrames(CqglVirtualRender* pRender, int nFrames);
}
