#pragma once
// CVyr3DR2_RenderCtrl_Entry: the renderer's render control. It answers as
// a control that composes nothing: no scene is attached, nothing is drawn
// and it has no frame textures, so the render loop copies nothing for it.
// The operations the threads call are virtual, so a composing control
// plugs in under the same pool.

#include <cstdint>

#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"

class CRenderMain_Interface;
struct EFFECT_PLUGIN_BINDING;

class CVyr3DR2_RenderCtrl_Entry : public CVyr3DR2_RenderCtrl {
public:
    // The picture rectangle is in pixels around the centre (left, bottom,
    // right, top).
    CVyr3DR2_RenderCtrl_Entry(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int nWidth,
                              int nHeight, float fLeft, float fBottom, float fRight, float fTop);
    ~CVyr3DR2_RenderCtrl_Entry() override;

    // ---- what the render thread calls, output context current ----
    virtual void DrawFrame();
    // The frame texture that is not current (0 while there is none), and
    // making it the current one.
    virtual unsigned int GetBackTexture();
    virtual void FlipFrameTexture();
    // Whether one of the sources has a rendered root with its display on.
    virtual bool IsShowing();

    // ---- what the make thread calls, every pass, make context current ----
    virtual void RunTextureRequest();

    CRenderMain_Interface* GetOwner() const { return m_pOwner; }
    EFFECT_PLUGIN_BINDING* GetBinding() const { return m_pBinding; }
    int GetViewportWidth() const { return m_nViewportWidth; }
    int GetViewportHeight() const { return m_nViewportHeight; }
    const float* GetPictureRect() const { return m_fRect; }

    // ---- the interface ----
    int Init() override;
    int Release() override;
    int AttachScene(CVyr3DR2_SceneCtrl* pScene, int nPlace) override;
    int DetachScene(CVyr3DR2_SceneCtrl* pScene) override;
    void SwapPriority() override;
    void SetViewport(int32_t nWidth, int32_t nHeight) override;
    int SetString(int n, const char16_t* pszText, float x, float y, float fSize, int bFlag) override;
    int DsipSwitch(int bOn) override;
    void WaitRendering(int nCount, uint32_t nMilliseconds) override;
    void SetSceneChangeFrame(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl* pScene, int32_t nType) override;
    void SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl* pScene, int32_t nDirection) override;
    void SetSceneChangePlugin(CVyr3DR2_SceneCtrl* pScene, const char16_t* pszEffect, const char16_t* pszType) override;
    void SetSceneChangeDelay(CVyr3DR2_SceneCtrl* pScene, int nFrames) override;
    void SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl* pScene, float fWidth) override;
    void Set3DDVEMatriArray(CVyr3DR2_SceneCtrl* pScene, float* pMatrices, int nCount) override;
    int StartSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    void ResetSceneChange(CVyr3DR2_SceneCtrl* pScene) override;
    int CheckEndSceneChange(CVyr3DR2_SceneCtrl* pScene) override;

protected:
    CRenderMain_Interface* m_pOwner;
    EFFECT_PLUGIN_BINDING* m_pBinding;
    int m_bDisp = 1;
    int m_nViewportWidth;
    int m_nViewportHeight;
    float m_fRect[4];
};
