#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

// Until an output kind draws, it must not count as active: an active
// output makes the render loop run its next frame at once, and one that
// never puts a frame would keep it spinning.

Vyr3DR2_HWCtrl_Entry::Vyr3DR2_HWCtrl_Entry(CRenderMain_Interface* pOwner) : CVyr3DR2_OutputCtrl_Entry(pOwner) {}
Vyr3DR2_HWCtrl_Entry::~Vyr3DR2_HWCtrl_Entry() = default;
int Vyr3DR2_HWCtrl_Entry::Init() { return CVyr3DR2_OutputCtrl_Entry::Init(); }
int Vyr3DR2_HWCtrl_Entry::Release() { return CVyr3DR2_OutputCtrl_Entry::Release(); }
int Vyr3DR2_HWCtrl_Entry::EnableDraw(int bOn) { return CVyr3DR2_OutputCtrl_Entry::EnableDraw(bOn); }
int Vyr3DR2_HWCtrl_Entry::IsDrawEnabled() { return 0; }
int Vyr3DR2_HWCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    return CVyr3DR2_OutputCtrl_Entry::AttachRender(p, n);
}
int Vyr3DR2_HWCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* p) { return CVyr3DR2_OutputCtrl_Entry::DetachRender(p); }
void Vyr3DR2_HWCtrl_Entry::SetShowFPS(int bOn) { m_bShowFPS = bOn; }
float Vyr3DR2_HWCtrl_Entry::GetFPS() { return m_fFPS; }
void Vyr3DR2_HWCtrl_Entry::SetVyrFrameCtrl(CVyrFrameCtrl*) {}
void Vyr3DR2_HWCtrl_Entry::EnableInputSDI(int, int) {}
void Vyr3DR2_HWCtrl_Entry::SetCvk(int) {}
void Vyr3DR2_HWCtrl_Entry::shvhdr_SetHdr(int, float, int) {}
void Vyr3DR2_HWCtrl_Entry::shvhdr_SetCoefficient_ABC(float, float, float) {}
void Vyr3DR2_HWCtrl_Entry::shvhdr_SetCoefficient_R(float) {}
