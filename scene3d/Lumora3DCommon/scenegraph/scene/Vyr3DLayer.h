#pragma once
// CVyr3DLayer: one stage of a scene ("Object_Plain_Group_Layer") with its
// own camera (perspective centre, camera distance, orthographic flag,
// stereo focal length), a render mode that decides how opaque and
// translucent drawables are combined, the stencil-mask and cut-out passes
// and an afterimage ("blur") that blends each frame with the ones before it
// where the picture moved. CVyr3DQglLayer
// ("Object_Plain_Group_Layer_QGL") hands its drawing to the rendering
// controller's scenes attached to the scene root.
//
// The afterimage keeps three render targets of the output size (frames,
// trail mask, output), each a pair of RGBA textures that swap every frame.
// The mix and the trail step are compiled into the programs, so a new
// SetBlur shows only once the buffers are made again.

#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroup.h"

struct DrawContext;

// Camera distance of a new layer: 100 / kLm3dUnit key units.
float Lm3dDefaultCameraZDistance();

struct LM3D_BLUR_INFO {
    int32_t nMode = 0;                  // 0 off
    float fMix = 0.02f;                 // weight of the present picture
    int32_t nLength = 10;               // frames a changed pixel trails
    uint8_t reserved[24] = {};          // kept as read
};
static_assert(sizeof(LM3D_BLUR_INFO) == 36);

// One render target of the afterimage: the texture pair, its depth
// buffer, the framebuffer and the program of its pass.
struct LM3D_BLUR_SET {
    uint32_t anTextures[2];
    uint32_t nDepth;
    uint32_t nFramebuffer;
    int32_t nIndex;                     // the current texture of the pair
    uint32_t nProgram;
};

struct LM3D_BLUR_CTRL {
    uint8_t bCreated;
    uint8_t bPrimed;
    uint8_t pad[2];
    int32_t nWidth;
    int32_t nHeight;
    LM3D_BLUR_SET a;                    // frames, trail program
    LM3D_BLUR_SET b;                    // trail mask, mix program
    LM3D_BLUR_SET c;                    // output, output program
};
static_assert(sizeof(LM3D_BLUR_CTRL) == 84);

class CVyr3DLayer : public CVyr3DGroup {
public:
    explicit CVyr3DLayer(int32_t nID = 0);
    ~CVyr3DLayer() override;

    int QueryFlag1() override { return 0; }
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    void DumpOwnInfo(CString& strOut, const CString& strIndent) override;
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    // Non-null when the layer is orthographic (the flag's value).
    void* GetLayerSetting() override;

    virtual void SetBlur(int32_t nMode, float fMix, int32_t nLength);
    virtual void SetGroupNo(int32_t n);
    virtual int32_t GetGroupNo();
    virtual int32_t DrawLayer(int nIgnored, DrawContext* pContext, void* pSceneData);
    virtual void DrawLayerPickNames();
    virtual void SetPersCenter(float x, float y);
    virtual void GetPersCenter(float* pOut2);
    virtual void SetCameraZDistance(float f);
    virtual float GetCameraZDistance();
    virtual void SetProjectionMatrix(const float* p16);
    const float* GetProjectionMatrixPtr() override;
    virtual void GetProjectionMatrix(float* pOut16);
    virtual void SetOrthographic(int32_t b);
    virtual int32_t GetOrthographic();
    virtual void SetStereoFocalLength(float f);
    virtual float GetStereoFocalLength();
    virtual void SetFocalGuide(int32_t b);
    virtual int32_t GetFocalGuide();
    virtual void SetRenderMode(int32_t n);
    virtual int32_t GetRenderMode();
    virtual void SetSeparateRender(int32_t b);
    virtual int32_t GetSeparateRender();

    const LM3D_BLUR_INFO& GetBlurInfo() const { return m_blur; }
    const LM3D_BLUR_CTRL& GetBlurCtrl() const { return m_blurCtrl; }

    // The afterimage buffers at w x h (nothing for a size below 1): a
    // different size releases them first; existing ones stay.
    void CreateBlurBuffers(int32_t nWidth, int32_t nHeight);
    void ReleaseBlurBuffers();

protected:
    // The render mode's drawing of the layer's drawables.
    int32_t DrawContents(DrawContext* pContext);
    void DrawFocalGuide();
    void PrimeBlurHistory(DrawContext* pContext);
    int32_t DrawBlurFrame(DrawContext* pContext);

    int32_t m_nGroupNo = 0;
    float m_persCenter[2] = {0.0f, 0.0f};
    float m_fCameraZDistance;
    int32_t m_bOrthographic = 0;
    float m_fStereoFocalLength = 0.0f;
    int32_t m_nRenderMode = 1;
    int32_t m_bSeparateRender = 0;
    LM3D_BLUR_INFO m_blur;
    float m_projection[16];
    int32_t m_bFocalGuide = 0;
    LM3D_BLUR_CTRL m_blurCtrl {};
};

// Draws the rendering controller's scenes attached to a scene root; set
// by the render wrapper, null until then.
class CVyr3DScene;
using Lm3dQglLayerDrawer = void (*)(CVyr3DScene* pRoot);
void SetQglLayerDrawer(Lm3dQglLayerDrawer pfnDrawer);

class CVyr3DQglLayer : public CVyr3DLayer {
public:
    explicit CVyr3DQglLayer(int32_t nID = 0);
    ~CVyr3DQglLayer() override;

    // None of the layer's own children is drawn.
    int32_t DrawLayer(int nIgnored, DrawContext* pContext, void* pSceneData) override;
};
