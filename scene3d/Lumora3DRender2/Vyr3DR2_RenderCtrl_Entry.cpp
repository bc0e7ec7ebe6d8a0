#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"

CVyr3DR2_RenderCtrl_Entry::CVyr3DR2_RenderCtrl_Entry(CRenderMain_Interface* pOwner, EFFECT_PLUGIN_BINDING* pBinding,
                                                     int nWidth, int nHeight, float fLeft, float fBottom,
                                                     float fRight, float fTop)
    : m_pOwner(pOwner), m_pBinding(pBinding), m_nViewportWidth(nWidth), m_nViewportHeight(nHeight),
      m_fRect {fLeft, fBottom, fRight, fTop}
{
}

CVyr3DR2_RenderCtrl_Entry::~CVyr3DR2_RenderCtrl_Entry() = default;

void CVyr3DR2_RenderCtrl_Entry::DrawFrame() {}
unsigned int CVyr3DR2_RenderCtrl_Entry::GetBackTexture() { return 0; }
void CVyr3DR2_RenderCtrl_Entry::FlipFrameTexture() {}
bool CVyr3DR2_RenderCtrl_Entry::IsShowing() { return false; }
void CVyr3DR2_RenderCtrl_Entry::RunTextureRequest() {}

int CVyr3DR2_RenderCtrl_Entry::Init() { return 1; }
int CVyr3DR2_RenderCtrl_Entry::Release() { return 1; }
int CVyr3DR2_RenderCtrl_Entry::AttachScene(CVyr3DR2_SceneCtrl*, int) { return 0; }
int CVyr3DR2_RenderCtrl_Entry::DetachScene(CVyr3DR2_SceneCtrl*) { return 0; }
void CVyr3DR2_RenderCtrl_Entry::SwapPriority() {}

void CVyr3DR2_RenderCtrl_Entry::SetViewport(int32_t nWidth, int32_t nHeight)
{
    m_nViewportWidth = nWidth;
    m_nViewportHeight = nHeight;
}

int CVyr3DR2_RenderCtrl_Entry::SetString(int, const char16_t*, float, float, float, int) { return 0; }

int CVyr3DR2_RenderCtrl_Entry::DsipSwitch(int bOn)
{
    m_bDisp = bOn;
    return 1;
}

void CVyr3DR2_RenderCtrl_Entry::WaitRendering(int, uint32_t) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeFrame(CVyr3DR2_SceneCtrl*, int) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeEffect_Type(CVyr3DR2_SceneCtrl*, int32_t) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeEffect_Direction(CVyr3DR2_SceneCtrl*, int32_t) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangePlugin(CVyr3DR2_SceneCtrl*, const char16_t*, const char16_t*) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeDelay(CVyr3DR2_SceneCtrl*, int) {}
void CVyr3DR2_RenderCtrl_Entry::SetSceneChangeSoftWipeWidth(CVyr3DR2_SceneCtrl*, float) {}
void CVyr3DR2_RenderCtrl_Entry::Set3DDVEMatriArray(CVyr3DR2_SceneCtrl*, float*, int) {}
int CVyr3DR2_RenderCtrl_Entry::StartSceneChange(CVyr3DR2_SceneCtrl*) { return 0; }
void CVyr3DR2_RenderCtrl_Entry::ResetSceneChange(CVyr3DR2_SceneCtrl*) {}
// No scene is a source of this control.
int CVyr3DR2_RenderCtrl_Entry::CheckEndSceneChange(CVyr3DR2_SceneCtrl*) { return 1; }
