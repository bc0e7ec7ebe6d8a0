#pragma once
// The interface through which a program drives one output: connect it,
// stand a caption (a scene-store event) by, play it, take its steps, pause
// and clear it, capture pictures, change the background. The direct
// control drives the local board and the 3D renderer, the remote control
// forwards to an output server; both return the result codes of
// LogWrite.h.
//
// The interface has no fields and no virtual destructor: an implementation
// takes CLogWrite as its second base and is deleted through it, so the
// destructor here is protected and nobody deletes through the interface.

#include <cstdint>

#include "system/output/OutputCtrlEnums.h"

class CKWFrameBuffer;
class CNextImageParam;
struct VYR_EVENT_INFO;

namespace ovrin::plumo {

class CVacOutputManager;
class CPlumo3D_SceneCtrl;
class CPlumo3D_Main;
class CPlumo3D_RenderCtrl;
class CPlumo3D_CaptureCtrl;
class CVacLineCtrl;
class CSceneAudioCtrl;

class IOutputCtrl {
public:
    virtual bool IsConnected() = 0;
    virtual bool IsVideoOutputEnable() = 0;
    virtual bool IsAudioOutputEnable() = 0;
    virtual StandbyStatus GetStandbyStatus() = 0;
    virtual PlayStatus GetPlayStatus() = 0;
    virtual bool IsOpenDebugWindow() = 0;
    virtual void OpenDebugWindow() = 0;
    virtual void CloseDebugWindow() = 0;
    // pInfo: the connect record of the implementation, the caller's.
    virtual int64_t Connect(const void* pInfo) = 0;
    virtual void Disconnect() = 0;
    virtual int64_t EnableVideoOutput(bool bEnable) = 0;
    virtual int64_t EnableAudioOutput(bool bEnable) = 0;
    // Loads the event's caption from the folder in the background.
    virtual int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) = 0;
    virtual int64_t StandbyClear(bool bUpdateNext) = 0;
    // Puts the stood-by caption on air with the start mode.
    virtual int64_t Play(int nMode) = 0;
    // Loads a caption at once and puts it on air.
    virtual int64_t DirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) = 0;
    // -1 takes the caption to its end; other values go to the caption.
    virtual int64_t Take(int nTake) = 0;
    virtual int64_t Clear() = 0;
    virtual int64_t Pause() = 0;
    virtual int64_t Resume() = 0;
    virtual int64_t ChangeScrollSpeed(int nSpeed) = 0;
    // The picture stays the caller's.
    virtual int64_t CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut) = 0;
    virtual int64_t ChangeBackground(BackgroundType nType) = 0;
    virtual int64_t Command(int nCommand, int nFirst, int nSecond, void* pData) = 0;

protected:
    IOutputCtrl() = default;
    IOutputCtrl(const IOutputCtrl&) = default;
    IOutputCtrl& operator=(const IOutputCtrl&) = default;
    ~IOutputCtrl() = default;
};

// What the output manager hands each direct output control's Connect. The
// record and everything it points to stay the manager's; the control
// copies what it keeps.
struct DIRECT_CONNECT_INFO {
    int32_t nFrameSize;                     // the manager's frame-size code: 2 HD, 4 4K
    int32_t nLine;                          // 0 or 1
    int32_t nLayer;                         // 0 the caption layer; higher layers show the caller's pictures
    CVacOutputManager* pManager;
    CPlumo3D_SceneCtrl* pSceneCtrl[3];      // one per caption slot
    CPlumo3D_Main* pMain;                   // the renderer of the line
    CPlumo3D_RenderCtrl* pRenderCtrl;
    CPlumo3D_CaptureCtrl* pCaptureCtrl;
    CVacLineCtrl* pLineCtrl;                // the board line buffers of the line
    CSceneAudioCtrl* pAudioCtrl[3];         // one per caption slot
    CNextImageParam* pNextImageParam;       // the next-image preview's settings
    int32_t nStartDelay;                    // frames before a still caption starts
    int32_t nMotionStartDelay;              // frames before a motion caption starts
    uint8_t bNextWait;
    // 1: a caption played directly while the one on air has drawn its last
    // next image starts with its next image marked as drawn.
    uint8_t bNextOutSkip;
    const char16_t* pszTempFolder;          // the manager's local temporary folder
    uint8_t bSupportCapto[2];
};

} // namespace ovrin::plumo
