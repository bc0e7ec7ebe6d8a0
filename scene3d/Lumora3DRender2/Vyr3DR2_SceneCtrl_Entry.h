#pragma once
// CVyr3DR2_SceneCtrl_Entry: the renderer's scene control. It owns one
// scene object and double-buffers its scenes: loads and mesh builds go
// into the object's current root (the work root) while the render thread
// draws stored scene 0 (the rendered root); SwapCurrentScene(0) exchanges
// them. Mesh work is posted to the make thread and waited for.
//
// Locks: mScene.sysLocker around every call into the scene object,
// mRenderLocker around every use of the rendered root; when both are
// held, sysLocker is taken first and released last. The render thread
// takes only mRenderLocker; the make thread mMakeMeshLocker, then
// sysLocker. The operations the threads call are virtual, so test
// controls plug in under the same pool.

#include <atomic>
#include <cstdint>

#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"

class CLumora3DScene;
class CRenderMain_Interface;
class CVyr3DScene;
struct KwGLSurface;

// Real-time stepping: the 16 ms steps that nElapsed milliseconds make with
// the remainder carried. A frame within 2 ms of the period is one step, so
// a steady output near 60 frames a second never drifts a step.
int Ren2FixedSpeedSteps(int nElapsed, int& nRemainder);

class CVyr3DR2_SceneCtrl_Entry : public CVyr3DR2_SceneCtrl {
public:
    CVyr3DR2_SceneCtrl_Entry(CRenderMain_Interface* pOwner, int nIndex);
    ~CVyr3DR2_SceneCtrl_Entry() override;

    int GetIndex() const { return m_nIndex; }
    CRenderMain_Interface* GetOwner() const { return m_pOwner; }

    // ---- what the render thread calls, once per frame ----
    // Motion step with the scene pbuffer's context current.
    virtual void UpdateFrame();
    // A round of the loop that rested instead of drawing: the time at rest
    // is no time of a motion stepping in real time, which goes on from
    // here when the loop draws again.
    void RestTiming();
    // Into the scene buffer with the viewport set; aspect = width / height
    // and the normalised rectangle left, bottom, right, top.
    virtual void DrawScene(float fAspect, float fLeft, float fBottom, float fRight, float fTop);
    virtual void DrawCapture(float fAspect, float fLeft, float fBottom, float fRight, float fTop);
    // The texture each drawn frame is copied into; 0 while there is none.
    virtual unsigned int GetFrameTexture();
    // After DrawScene: the frame texture already holds this frame's
    // picture, blank, so the loop's copy into it is left out.
    bool IsFrameTextureCurrent() const { return m_bFrameTextureCurrent; }
    // After DrawScene: the frame texture holds (or, once copied, will
    // hold) a blank picture.
    bool IsFramePictureBlank() const { return m_nFrameTexture != 0 && m_nBlankTexture == m_nFrameTexture; }
    // The root drawn on air, or null; read under mRenderLocker.
    virtual CVyr3DScene* GetRenderedRoot();
    // A rendered root with the display flag on.
    virtual bool IsShowing();
    // Showing the picture marked still, with its textures settled: a
    // frame would draw what the last one drew.
    virtual bool IsStillPicture();

    // ---- what the make thread calls, every pass, make context current ----
    // The request it ran (Req_Make ... Req_Release), Req_None when none.
    virtual int RunMakeRemoveMesh(KwGLSurface* hDC, int nWidth, int nHeight);

    // ---- the interface ----
    int Init() override;
    int Release() override;
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DSceneOnly(const char16_t* pszPath) override;
    int Load3DScene_Mem(CMemFile* pFile) override;
    int Load3DScene_MemOnly(CMemFile* pFile) override;
    int Remove3DScene(int bAgain) override;
    int Remove3DSceneOnly() override;
    int32_t DetachAttachScene(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2) override;
    int32_t DetachAttachScene2(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2,
                               int32_t nExtra1, int32_t nExtra2) override;
    CLumora3DCommon* GetCommonClass() override;
    int MakeMesh3DScene() override;
    int RemoveMesh3DScene() override;
    void Disp(int bOn) override;
    int SwapCurrentScene(int nScene) override;
    int Play3DMotion(int32_t nTake) override;
    int Pause3DMotion(int32_t nTake) override;
    int32_t Get3DMotionFrame(int bRelative) override;
    void StepMotionFrame(int nFrames) override;
    int32_t GetSceneTakeNum() override;
    int Take3DMotion(int32_t nTake) override;
    int JumpTake3DMotion(int32_t nTake, int32_t nTarget) override;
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
    void PausePausePoint(int nPoint) override;
    int IsPausePoint() override;
    int GetPausePointLength() override;
    void SetFixedSpeed(int bOn) override;
    void SetStillPicture(int bOn) override;
    int LoadCollada(const char16_t* pszPath) override;
    int UnloadCollada(const char16_t* pszPath) override;
    void SetUseColladaBinFile(int bOn) override;
    void RemoveColladaBinFile(const char16_t* pszPath) override;
    int GetColladaTextureCount(const char16_t* pszPath) override;
    void GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszBuffer, int nSize) override;
    void InitColladaChangeTexture(const char16_t* pszPath) override;
    void ChangeColladaTexture(const char16_t* pszPath, int nIndex, const uint8_t* pPixels, int n1, int n2,
                              int n3) override;
    void ChangeColladaTexture(const char16_t* pszPath, const char16_t* pszTexture, const uint8_t* pPixels, int n1,
                              int n2, int n3) override;
    int SetCtrlTextureFrame(uint32_t nObjectId, int nFrame) override;
    void SetTexMemStreaming(int bOn) override;
    void AdjustLongrollSpeed(float fFactor) override;
    int SetAudioCtrl(void* pAudio) override;
    int GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize) override;
    int GetSoundDelay(int nSound) override;
    int IsExistSound(int nSound) override;
    int DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t nTake, int32_t nFlag) override;
    int AttachQglScene(qglSceneWrapper* pScene, int nWhich) override;
    int DetachQglScene(qglSceneWrapper* pScene) override;
    int AttachQglScene_NowRendering(qglSceneWrapper* pScene, int nWhich) override;
    int DetachQglScene_NowRendering(qglSceneWrapper* pScene) override;

    // Guards the rendered root against the render loop.
    CSemaphore_ mRenderLocker;

    // The texture-streaming worker of the rendered root (made by Init).
    class CTextureStreaming;
    enum { Req_None = 0, Req_Make = 1, Req_Remove = 2, Req_Init = 3, Req_Release = 4 };

    // ---- for the library and its tests ----
    unsigned int GetCaptureTexture() const { return m_nCaptureTexture; }
    unsigned int GetLightingProgram() const { return m_nLightingProgram; }
    unsigned int GetMaskProgram() const { return m_nMaskProgram; }
    CTextureStreaming* GetStreaming() const { return m_pStreaming; }
    int GetTimeRemainder() const { return m_nTimeRemainder; }
    int IsFixedSpeed() const { return m_bFixedSpeed.load(); }
    // Waits of the make thread for a frame that ran out (no frame came).
    int GetFrameWaitTimeouts() const { return m_nFrameWaitTimeouts.load(); }
    // Written every frame by the hardware output: its SDI input textures.
    void SetSdiTextures(const unsigned int* p10);
    // One entry (0 to 9) of that table, as the hardware output writes it.
    void SetSdiTexture(int n, unsigned int nTexture)
    {
        if (n >= 0 && n < 10) m_anSdiTextures[n] = nTexture;
    }
    unsigned int GetSdiTexture(int n) const { return n >= 0 && n < 10 ? m_anSdiTextures[n].load() : 0u; }

protected:
    // Posts a request for the make thread and waits until it is done.
    int PostRequest(int nRequest, const char16_t* pszName);
    // A line of the mesh requests on the 3D trace board, in the calling
    // thread's slot (tests journal them).
    void Trace(const char16_t* pszFormat, ...);
    virtual void TraceLine(const char16_t* pszLine);
    void RunMake(KwGLSurface* hDC, int nWidth, int nHeight);
    // One wait of the make thread for a frame, at most 64 ms.
    void WaitForFrame(CKwEvent* pEvent);
    void RunRemove();
    void RunInit(int nWidth, int nHeight);
    void RunRelease();
    // The draw record of a pass over the rendered root (render lock held).
    void DrawRoot(CVyr3DScene* pRoot, float fAspect, const float* pRect, int nGroup);
    // Both locks around fn, sysLocker first.
    template <class F> auto Both(F&& fn);
    CVyr3DScene* WorkRoot();
    void ClearStreamingRoot(CVyr3DScene* pRoot);

    CRenderMain_Interface* m_pOwner;
    int m_nIndex;
    std::atomic<int> m_bDisp {1};
    int m_nRequest = Req_None;              // guarded by mMakeMeshLocker
    std::atomic<int> m_nFrameWaitTimeouts {0};
    CKwEvent m_evRequestDone {TRUE, TRUE};
    std::atomic<int> m_nModeRequestDraw {0};
    std::atomic<int> m_nModeRequestStep {0};
    std::atomic<int> m_nPendingStep {0};
    CKwEvent m_evDraw {TRUE, FALSE};
    CKwEvent m_evStep {TRUE, FALSE};
    // The scene object and the lock around every call into it.
    struct CSceneHold {
        CLumora3DScene* p = nullptr;
        CLumora3DScene* operator->() const { return p; }
        explicit operator bool() const { return p != nullptr; }
        CSemaphore_ sysLocker;
    } mScene;
    CVyr3DScene* m_pRenderedRoot = nullptr;  // guarded by mRenderLocker
    // The rendered root marked still, or null; guarded by mRenderLocker.
    CVyr3DScene* m_pStillRoot = nullptr;
    // Any call that moves or replaces what is shown ends the mark.
    void EndStill();
    CSemaphore_ mMakeMeshLocker;
    std::atomic<float> m_fMotionSpeed {1.0f};
    void* m_pAudio = nullptr;
    int m_nChannel = 0;
    float m_afDrawMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    unsigned int m_nFrameTexture = 0;
    // Render thread: the frame texture as it was when a blank picture went
    // into it (0: it holds something else), and whether this frame left
    // its copy out.
    unsigned int m_nBlankTexture = 0;
    bool m_bFrameTextureCurrent = false;
    unsigned int m_nLightingProgram = 0;
    unsigned int m_nMaskProgram = 0;
    int m_nCaptureWidth = 0;
    int m_nCaptureHeight = 0;
    int m_nCaptureLayer = 0;
    int m_nCaptureKey = 0;
    CKwEvent m_evCapture {TRUE, TRUE};
    // One DoCapture at a time: two callers passing the capture event
    // together would share one request and one buffer would stay unfilled.
    CSemaphore_ m_captureLock;
    std::atomic<uint8_t*> m_pCaptureBuffer {nullptr};
    unsigned int m_nCaptureTexture = 0;
    std::atomic<unsigned int> m_anSdiTextures[10] = {};
    std::atomic<int> m_bFixedSpeed {0};
    int64_t m_nLastUpdate = 0;              // the render thread's
    int64_t m_nFrequency = 1;
    int m_nTimeRemainder = 0;
    std::atomic<int> m_bTimingReset {1};
    CTextureStreaming* m_pStreaming = nullptr;
};
