#pragma once
// CVyr3DR2_SceneCtrl: one 3D scene channel of the render library 2. It
// owns one scene object, which holds a work scene (where loads and mesh
// builds happen) and the displayed scene the render thread draws; a swap
// exchanges them. The renderer creates and deletes scene controls
// (CLumora3DRender2::CreateSceneCtrl, ReleaseSceneCtrl).
//
// Blocking: Init, Release, the loads, Remove3DScene and the two mesh
// operations wait for the renderer's make thread; DoCapture, DoRequestDraw
// and DoRequestStep wait for its render thread, which holds the render
// lock for every frame, so a caller holding that lock must not call them.
//
// Takes are take numbers of the scene's motions, -1 meaning all; flags are
// ints where 1 means on.

#include <cstddef>
#include <cstdint>

class CLumora3DCommon;
class CMemFile;
// A scene of the rendering controller; passed on, never opened here.
class qglSceneWrapper;

class CVyr3DR2_SceneCtrl {
public:
    virtual int Init() = 0;
    virtual int Release() = 0;
    // Loads into the work scene, builds its meshes and swaps it in as the
    // displayed scene, freeing the one that was shown; the load's result.
    virtual int Load3DScene(const char16_t* pszPath) = 0;
    virtual int Load3DSceneOnly(const char16_t* pszPath) = 0;
    virtual int Load3DScene_Mem(CMemFile* pFile) = 0;
    virtual int Load3DScene_MemOnly(CMemFile* pFile) = 0;
    // 1 also without a scene object.
    virtual int Remove3DScene(int bAgain) = 0;
    virtual int Remove3DSceneOnly() = 0;
    // The new group number of the moved layers in the displayed scene; -1
    // on failure or for a scene number below 1.
    virtual int32_t DetachAttachScene(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2) = 0;
    virtual int32_t DetachAttachScene2(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2,
                                       int32_t nExtra1, int32_t nExtra2) = 0;
    // The control's own scene object; it lives as long as the control.
    virtual CLumora3DCommon* GetCommonClass() = 0;
    virtual int MakeMesh3DScene() = 0;
    virtual int RemoveMesh3DScene() = 0;
    virtual void Disp(int bOn) = 0;
    virtual int SwapCurrentScene(int nScene) = 0;
    virtual int Play3DMotion(int32_t nTake) = 0;
    virtual int Pause3DMotion(int32_t nTake) = 0;
    virtual int32_t Get3DMotionFrame(int bRelative) = 0;
    virtual void StepMotionFrame(int nFrames) = 0;
    // -1 without a displayed scene.
    virtual int32_t GetSceneTakeNum() = 0;
    // Both answer 0.
    virtual int Take3DMotion(int32_t nTake) = 0;
    virtual int JumpTake3DMotion(int32_t nTake, int32_t nTarget) = 0;
    virtual void SetMode_RequestDraw(int bOn) = 0;
    virtual void SetMode_RequestStep(int bOn) = 0;
    virtual int CheckMode_RequestDraw() = 0;
    virtual int CheckMode_RequestStep() = 0;
    // 0 when every frame came (or nothing is displayed), 258 when a wait
    // timed out.
    virtual uint32_t DoRequestDraw(int nCount, uint32_t nMilliseconds) = 0;
    virtual uint32_t DoRequestStep(int nSteps, uint32_t nMilliseconds) = 0;
    virtual void ReSet3DMotionAndTake() = 0;
    // The motion queries answer 1 without a displayed scene, CheckInfTake
    // 0.
    virtual int CheckEnd3DSceneMotion(int32_t nTake) = 0;
    virtual int CheckEnd3DMotion(int32_t nTake) = 0;
    virtual int CheckStillEnd3DMotion(int32_t nTake) = 0;
    virtual int CheckLastTake(int32_t nTake) = 0;
    virtual int CheckInfTake(int32_t nTake, int bFlag) = 0;
    // 0 is the scene root.
    virtual int FinishRepeatAnimTexture(uint32_t nObjectId) = 0;
    virtual void PausePausePoint(int nPoint) = 0;
    virtual int IsPausePoint() = 0;
    virtual int GetPausePointLength() = 0;
    virtual void SetFixedSpeed(int bOn) = 0;
    // The displayed scene shows one picture that nothing but the caller's
    // own calls change (no motion, movie or clock in it): while it stays,
    // the renderer need not draw it again. Any later call that moves or
    // replaces the displayed scene ends it; 0 ends it at once.
    virtual void SetStillPicture(int bOn) { (void)bOn; }
    virtual int LoadCollada(const char16_t* pszPath) = 0;
    virtual int UnloadCollada(const char16_t* pszPath) = 0;
    virtual void SetUseColladaBinFile(int bOn) = 0;
    virtual void RemoveColladaBinFile(const char16_t* pszPath) = 0;
    virtual int GetColladaTextureCount(const char16_t* pszPath) = 0;
    virtual void GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszBuffer, int nSize) = 0;
    virtual void InitColladaChangeTexture(const char16_t* pszPath) = 0;
    virtual void ChangeColladaTexture(const char16_t* pszPath, int nIndex, const uint8_t* pPixels, int n1, int n2,
                                      int n3) = 0;
    virtual void ChangeColladaTexture(const char16_t* pszPath, const char16_t* pszTexture, const uint8_t* pPixels,
                                      int n1, int n2, int n3) = 0;
    virtual int SetCtrlTextureFrame(uint32_t nObjectId, int nFrame) = 0;
    virtual void SetTexMemStreaming(int bOn) = 0;
    virtual void AdjustLongrollSpeed(float fFactor) = 0;
    // The scene audio control; 1.
    virtual int SetAudioCtrl(void* pAudio) = 0;
    virtual int GetSoundPath(int nSound, char16_t* pszBuffer, size_t nSize) = 0;
    virtual int GetSoundDelay(int nSound) = 0;
    virtual int IsExistSound(int nSound) = 0;
    // Draws the displayed scene into the caller's buffer on the render
    // thread and waits for it; 1 when done.
    virtual int DoCapture(uint8_t* pBuffer, int32_t nWidth, int32_t nHeight, int32_t nTake, int32_t nFlag) = 0;
    // 0 when there is no rendering controller.
    virtual int AttachQglScene(qglSceneWrapper* pScene, int nWhich) = 0;
    virtual int DetachQglScene(qglSceneWrapper* pScene) = 0;
    virtual int AttachQglScene_NowRendering(qglSceneWrapper* pScene, int nWhich) = 0;
    virtual int DetachQglScene_NowRendering(qglSceneWrapper* pScene) = 0;

protected:
    // Only the renderer deletes its controls.
    virtual ~CVyr3DR2_SceneCtrl() = default;
};
