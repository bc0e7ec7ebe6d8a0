#pragma once
// CVyr3DR2_RenderCtrl_Entry: the renderer's render control. It composes
// its two scene sources every frame (source 1 below, source 0 on top) into
// the output buffer, each plainly or through its scene-change transition,
// and keeps two frame textures the render loop copies the composed picture
// into. The operations the threads call are virtual, so a test control
// plugs in under the same pool.
//
// Locks: the sources change under the renderer's inner lock and then the
// control's own lock; the render loop holds the inner lock for a whole
// frame and takes the control's lock while it draws, so a frame never sees
// a half-changed pair. The DVE matrices are replaced under the inner lock
// too, so the frame drawing them never reads a freed array.

#include <atomic>
#include <cstdint>

#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl.h"

class CRenderMain_Interface;
class CVyr3DR2_SceneCtrl_Entry;
struct EFFECT_PLUGIN_BINDING;

// One scene source's change: what the setters give and the countdown the
// drawing runs down (-1: no change).
struct R2_SCENE_CHANGE {
    std::atomic<int32_t> nType {0};
    std::atomic<int32_t> nDirection {0};
    std::atomic<int32_t> nPluginPass {0};
    std::atomic<int32_t> nPluginEffect {0};
    std::atomic<int32_t> nPluginType {0};
    std::atomic<int32_t> nDelay {0};
    std::atomic<float> fSoftWipeWidth {0};
    // Replaced only under the renderer's inner lock.
    int32_t nMatrixCount = 0;
    float* pMatrices = nullptr;
    std::atomic<int32_t> nCountdown {-1};
    std::atomic<int32_t> nFrames {0};
    // The performance count at which the change was last armed, and how
    // often it was; the drawing's own: the arming it saw, the count of its
    // last step and the milliseconds carried.
    std::atomic<int64_t> nArmedAt {0};
    std::atomic<uint32_t> nArms {0};
    uint32_t nSeenArms = 0;
    int64_t nSteppedAt = 0;
    int nRemainder = 0;
};

// The progress a countdown shows (0 to 1): 0 during the delay, then rising
// over the frame count. A change of 0 frames shows 1 once its countdown
// has run out, or the incoming scene would never appear.
float Ren2SceneChangeProgress(int nCountdown, int nFrames);

class CVyr3DR2_RenderCtrl_Entry : public CVyr3DR2_RenderCtrl {
public:
    enum { kRequestNone = 0, kRequestCreate = 3, kRequestDelete = 4 };

    // The picture rectangle is in pixels around the centre (left, bottom,
    // right, top).
    CVyr3DR2_RenderCtrl_Entry(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding, int nWidth,
                              int nHeight, float fLeft, float fBottom, float fRight, float fTop);
    ~CVyr3DR2_RenderCtrl_Entry() override;
    CVyr3DR2_RenderCtrl_Entry(const CVyr3DR2_RenderCtrl_Entry&) = delete;
    CVyr3DR2_RenderCtrl_Entry& operator=(const CVyr3DR2_RenderCtrl_Entry&) = delete;

    // ---- what the render thread calls, output context current ----
    virtual void DrawFrame();
    // The frame texture that is not current (0 while there is none), and
    // making it the current one.
    virtual unsigned int GetBackTexture();
    virtual void FlipFrameTexture();
    // After DrawFrame: the back texture already holds this frame's
    // picture, blank, so the loop's copy into it is left out.
    bool IsBackTextureCurrent() const { return m_bBackCurrent; }
    // After DrawFrame: the frame was drawn straight into the back texture
    // (the output buffer's colour left as it was), so no copy is needed.
    bool DrewIntoBackTexture() const { return m_bDrewIntoBack; }
    // Frames drawn so, counted for the tests.
    int64_t GetDrawsIntoBackTexture() const { return m_nDrawsIntoBack.load(); }
    // After the loop's copy: both frame textures hold a blank picture.
    bool HoldsBlankPictures() const { return m_nFrameTex[0] && m_nFrameTex[1] && m_abBlank[0] && m_abBlank[1]; }
    // Whether one of the sources has a rendered root with its display on.
    virtual bool IsShowing();
    // Every source it shows shows a still picture (none shown: false).
    bool IsShowingOnlyStill();

    // ---- what the make thread calls, every pass, make context current ----
    virtual void RunTextureRequest();

    CRenderMain_Interface* GetOwner() const { return m_pOwner; }
    EFFECT_PLUGIN_BINDING* GetBinding() const { return m_pBinding; }
    int GetViewportWidth() const { return m_nViewportWidth; }
    int GetViewportHeight() const { return m_nViewportHeight; }
    const float* GetPictureRect() const { return m_fRect; }
    // Source 0 or 1 (null for another index).
    CVyr3DR2_SceneCtrl* GetSource(int n);
    // The change of source 0 or 1 as the drawing sees it.
    const R2_SCENE_CHANGE& GetSceneChange(int n) const { return m_change[n & 1]; }
    const unsigned int* GetBurstTextures() const { return m_nBurstTex; }
    const unsigned int* GetWorkTextures() const { return m_nWorkTex; }
    const unsigned int* GetFrameTextures() const { return m_nFrameTex; }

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
    // The place (0, 1) that holds the scene, or -1.
    int SourceIndex(CVyr3DR2_SceneCtrl* pScene);
    // The steps the change of source n runs down in this drawing, and the
    // count-down itself from the countdown read for this frame, answering
    // the countdown the frame shows; with the control's lock held.
    int ChangeSteps(int n);
    int CountDown(int n, int nCountdown);
    // Both with the output context current and the control's lock held.
    void DrawPlain(unsigned int nTexture);
    void DrawWithChange(unsigned int nTexture, int nSource, float fProgress);
    // The scene-change program to draw a changeType with.
    unsigned int SceneChangeProgram(int nChangeType);
    // The types the scene-change program draws; false for the others.
    bool DrawShaderChange(unsigned int nTexture, const R2_SCENE_CHANGE& c, float fProgress);
    // Type 11, in the transitions' view.
    void DrawPluginChange(unsigned int nTexture, const R2_SCENE_CHANGE& c, float fProgress);
    void ServeRequest(int nCode);

    CRenderMain_Interface* m_pOwner;
    std::atomic<int32_t> m_bDisp {1};
    CVyr3DR2_SceneCtrl_Entry* m_pSources[2] = {nullptr, nullptr};
    CSemaphore_ m_lock;
    int m_nViewportWidth;
    int m_nViewportHeight;
    unsigned int m_nFrameTex[2] = {0, 0};
    int m_nCurrent = 0;
    // Render thread: which frame textures hold a blank picture, and
    // whether this frame left the copy into the back one out.
    bool m_abBlank[2] = {false, false};
    bool m_bBackCurrent = false;
    bool m_bDrewIntoBack = false;
    std::atomic<int64_t> m_nDrawsIntoBack {0};
    std::atomic<int32_t> m_nRequest {kRequestNone};
    CKwEvent m_evRequestDone {TRUE, FALSE};
    R2_SCENE_CHANGE m_change[2];
    float m_fRect[4];
    EFFECT_PLUGIN_BINDING* m_pBinding;
    unsigned int m_nWorkTex[2] = {0, 0};
    unsigned int m_nBurstTex[2] = {0, 0};
};
