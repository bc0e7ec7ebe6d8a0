#pragma once
// CKwSoftSceneCtrl2: a scene control of the render library 2 over the
// software scene (KwSoftScene.h), for a software path of the outputs that
// use that library. The caption code builds its scenes through the scene
// object it hands out (GetCommonClass), as it builds them on the
// library's; a software render control (KwSoftRenderCtrl2.h) composes
// its picture. The motion calls act on the displayed scene (stored scene
// 0), as the library's do.
//
// What the software scene cannot draw as the library does (a 3D scene
// file, an object of another type, an effect it draws otherwise, a
// layer caption's scene moves, a COLLADA model) is marked
// (TakeNeedsLibrary): an owner that must show every caption as the
// library would moves to the library.
//
// The renderer that owns the control calls StepFrame once a frame before
// drawing it and FrameDrawn after; the request waits (DoRequestDraw,
// DoRequestStep) are answered by those frames. The control's own lock guards its state; the
// scene object has a lock of its own, taken after it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"
#include "system/output/soft/KwSoftRenderCtrl2.h"
#include "system/output/soft/KwSoftScene.h"

class CKwSoftSceneCtrl2 : public CVyr3DR2_SceneCtrl, public IKwSoftPictureSource {
public:
    CKwSoftSceneCtrl2() = default;
    ~CKwSoftSceneCtrl2() override = default;
    CKwSoftSceneCtrl2(const CKwSoftSceneCtrl2&) = delete;
    CKwSoftSceneCtrl2& operator=(const CKwSoftSceneCtrl2&) = delete;

    int Init() override { return 1; }
    int Release() override { return 1; }
    // 3D scene files are the library's: 0 and marked.
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DSceneOnly(const char16_t* pszPath) override;
    int Load3DScene_Mem(CMemFile* pFile) override;
    int Load3DScene_MemOnly(CMemFile* pFile) override;
    int Remove3DScene(int bAgain) override;
    int Remove3DSceneOnly() override;
    // A layer caption's moves between stored scenes: -1 and marked.
    int32_t DetachAttachScene(int32_t, int, int32_t, int32_t, int) override;
    int32_t DetachAttachScene2(int32_t, int, int32_t, int32_t, int, int32_t, int32_t) override;
    CLumora3DCommon* GetCommonClass() override { return &m_scene; }
    int MakeMesh3DScene() override { return 1; }
    int RemoveMesh3DScene() override { return 1; }
    void Disp(int bOn) override;
    int SwapCurrentScene(int nScene) override;
    int Play3DMotion(int32_t nTake) override;
    int Pause3DMotion(int32_t nTake) override;
    int32_t Get3DMotionFrame(int) override { return 0; }
    void StepMotionFrame(int nFrames) override;
    int32_t GetSceneTakeNum() override;
    int Take3DMotion(int32_t nTake) override;
    // Jumps between takes belong to 3D scenes: nothing here.
    int JumpTake3DMotion(int32_t, int32_t) override { return 0; }
    void SetMode_RequestDraw(int bOn) override;
    void SetMode_RequestStep(int bOn) override;
    int CheckMode_RequestDraw() override;
    int CheckMode_RequestStep() override;
    uint32_t DoRequestDraw(int nCount, uint32_t nMilliseconds) override;
    uint32_t DoRequestStep(int nSteps, uint32_t nMilliseconds) override;
    void ReSet3DMotionAndTake() override;
    int CheckEnd3DSceneMotion(int32_t nTake) override;
    int CheckEnd3DMotion(int32_t nTake) override;
    int CheckStillEnd3DMotion(int32_t nTake) override;
    int CheckLastTake(int32_t nTake) override;
    int CheckInfTake(int32_t nTake, int bFlag) override;
    int FinishRepeatAnimTexture(uint32_t nObjectId) override;
    // Pause points are cues of 3D scenes' motions: a 2D scene has none.
    void PausePausePoint(int) override {}
    int IsPausePoint() override { return 0; }
    int GetPausePointLength() override { return 0; }
    void SetFixedSpeed(int bOn) override;
    void SetStillPicture(int bOn) override;
    int LoadCollada(const char16_t*) override;
    int UnloadCollada(const char16_t*) override { return 0; }
    void SetUseColladaBinFile(int) override {}
    void RemoveColladaBinFile(const char16_t*) override {}
    int GetColladaTextureCount(const char16_t*) override { return 0; }
    void GetColladaTextureUri(const char16_t*, int, char16_t* pszBuffer, int nSize) override;
    void InitColladaChangeTexture(const char16_t*) override {}
    void ChangeColladaTexture(const char16_t*, int, const uint8_t*, int, int, int) override {}
    void ChangeColladaTexture(const char16_t*, const char16_t*, const uint8_t*, int, int, int) override {}
    int SetCtrlTextureFrame(uint32_t nObjectId, int nFrame) override;
    void SetTexMemStreaming(int) override {}
    void AdjustLongrollSpeed(float fFactor) override;
    int SetAudioCtrl(void* pAudio) override;
    int GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize) override;
    int GetSoundDelay(int nSound) override;
    int IsExistSound(int nSound) override;
    // The displayed scene drawn into the caller's buffer (cleared first) at
    // once, on the calling thread; 1 when a scene is displayed.
    int DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t nTake, int32_t nFlag) override;
    int AttachQglScene(qglSceneWrapper*, int) override { return 0; }
    int DetachQglScene(qglSceneWrapper*) override { return 0; }
    int AttachQglScene_NowRendering(qglSceneWrapper*, int) override { return 0; }
    int DetachQglScene_NowRendering(qglSceneWrapper*) override { return 0; }

    // IKwSoftPictureSource: false while hidden or without a displayed scene.
    bool DrawSourcePicture(uint32_t* pDst, int nWidth, int nHeight) override;
    bool IsRealTimeStepping() const override;

    // The renderer's frame: the displayed scene's motion one step on (or,
    // stepping in real time, the 16 ms steps of the platform clock since
    // the last frame; with request stepping only the steps asked for),
    // nothing while held still.
    void StepFrame();
    // A frame fell due and the renderer drew none, nothing having moved:
    // the time at rest is no time of the motion, which starts afresh
    // from here when it moves again.
    void RestFrame();
    // The renderer's frame that drew the control has been handed on.
    void FrameDrawn();
    // Whether the scene is held still (SetStillPicture) and need not be
    // drawn again.
    bool IsStill() const;
    bool TakeNeedsLibrary();
    // Whether the next frame would show something new: the displayed
    // scene changed or moves, and is not held still; and a count of the
    // calls that change what is shown.
    bool NeedsFrame();
    void MarkDrawn() { m_scene.MarkDrawn(); }
    uint64_t Revision() const { return m_nRevision.load(); }

private:
    // A call that moves or replaces the displayed scene ends a still
    // picture.
    void EndStill();

    CKwSoftScene m_scene;
    mutable std::mutex m_cs;
    std::condition_variable m_cv;        // frames drawn, steps done
    bool m_bDisp = true;
    bool m_bFixedSpeed = false;
    bool m_bStill = false;
    bool m_bRequestDraw = false, m_bRequestStep = false;
    bool m_bNeedsLibrary = false;
    bool m_bTimingReset = true;
    int64_t m_nLastStep = 0;
    int m_nRemainder = 0;
    int m_nStepsAsked = 0;
    uint64_t m_nFrames = 0;              // frames the renderer drew
    float m_fLongroll = 1.0f;
    std::atomic<uint64_t> m_nRevision {0};
};
