#pragma once
// CVyr3DR2_SceneCtrl_Entry: the renderer's scene control. It answers as a
// control without a scene: nothing is loaded or drawn, the queries give
// their no-scene values, and the render and make threads find nothing to
// do in it. The operations the threads call are virtual, so a control
// with a scene plugs in under the same pool.

#include <cstdint>

#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl.h"

class CRenderMain_Interface;
class CVyr3DScene;
struct KwGLSurface;

class CVyr3DR2_SceneCtrl_Entry : public CVyr3DR2_SceneCtrl {
public:
    CVyr3DR2_SceneCtrl_Entry(CRenderMain_Interface* pOwner, int nIndex);
    ~CVyr3DR2_SceneCtrl_Entry() override;

    int GetIndex() const { return m_nIndex; }
    CRenderMain_Interface* GetOwner() const { return m_pOwner; }

    // ---- what the render thread calls, once per frame ----
    // Motion step with the scene pbuffer's context current.
    virtual void UpdateFrame();
    // Into the scene buffer with the viewport set; aspect = width / height
    // and the normalised rectangle left, bottom, right, top.
    virtual void DrawScene(float fAspect, float fLeft, float fBottom, float fRight, float fTop);
    virtual void DrawCapture(float fAspect, float fLeft, float fBottom, float fRight, float fTop);
    // The texture each drawn frame is copied into; 0 while there is none.
    virtual unsigned int GetFrameTexture();
    // The root drawn on air, or null; read under mRenderLocker.
    virtual CVyr3DScene* GetRenderedRoot();
    // A rendered root with the display flag on.
    virtual bool IsShowing();

    // ---- what the make thread calls, every pass, make context current ----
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

protected:
    CRenderMain_Interface* m_pOwner;
    int m_nIndex;
    int m_bDisp = 1;
    int m_nModeRequestDraw = 0;
    int m_nModeRequestStep = 0;
};
