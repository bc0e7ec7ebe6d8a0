#pragma once
// CVyr3DR2_RenderCtrl: composes up to two scene controls of its renderer,
// place 0 over place 1, and runs the scene-change effect between them. The
// scene-change settings belong to the place that holds the scene; for a
// scene in no place they are ignored. The renderer compares scene controls
// by identity.

#include <cstdint>

class CVyr3DR2_SceneCtrl;

class CVyr3DR2_RenderCtrl {
public:
    // Both wait for the renderer's make thread; 1.
    virtual int Init() = 0;
    virtual int Release() = 0;
    // 0 for a place other than 0 or 1.
    virtual int AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace) = 0;
    // 0 when the scene is in no place.
    virtual int DetachScene(CVyr3DR2_SceneCtrl* pScene) = 0;
    virtual void SwapPriority() = 0;
    virtual void SetViewport(int32_t nWidth, int32_t nHeight) = 0;
    // Does nothing; 0.
    virtual int SetString(int n, const char16_t* pszText, float x, float y, float fSize, int bFlag) = 0;
    virtual int DsipSwitch(int bOn) = 0;
    virtual void WaitRendering(int nCount, uint32_t nMilliseconds) = 0;
    virtual void SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames) = 0;
    virtual void SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType) = 0;
    virtual void SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection) = 0;
    virtual void SetSceneChangePlugin(CVyr3DR2_SceneCtrl* pScene, const char16_t* pszEffect,
                                      const char16_t* pszType) = 0;
    virtual void SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames) = 0;
    virtual void SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl* pScene, float fWidth) = 0;
    // Copies nCount 4 x 4 matrices.
    virtual void Set3DDVEMatriArray(CVyr3DR2_SceneCtrl* pScene, float* pMatrices, int nCount) = 0;
    // The frames the change runs: its length plus its delay.
    virtual int StartSceneChange(CVyr3DR2_SceneCtrl* pScene) = 0;
    virtual void ResetSceneChange(CVyr3DR2_SceneCtrl* pScene) = 0;
    // 1 when the change has ended or the scene is in no place.
    virtual int CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene) = 0;

protected:
    virtual ~CVyr3DR2_RenderCtrl() = default;
};
