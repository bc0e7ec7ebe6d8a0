#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputCtrl_Entry.h"

#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"

CVyr3DR2_OutputCtrl_Entry::CVyr3DR2_OutputCtrl_Entry(CRenderMain_Interface* pOwner) : m_pOwner(pOwner) {}

CVyr3DR2_OutputCtrl_Entry::~CVyr3DR2_OutputCtrl_Entry() = default;

int CVyr3DR2_OutputCtrl_Entry::Init() { return 1; }
int CVyr3DR2_OutputCtrl_Entry::Release() { return 1; }

int CVyr3DR2_OutputCtrl_Entry::EnableDraw(int bOn)
{
    m_bDrawEnabled = bOn;
    m_pOwner->WakeRender();
    return 1;
}

int CVyr3DR2_OutputCtrl_Entry::IsDrawEnabled() { return m_bDrawEnabled; }
int CVyr3DR2_OutputCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl*, int) { return 0; }
int CVyr3DR2_OutputCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl*) { return 0; }
void CVyr3DR2_OutputCtrl_Entry::Unused() {}
void CVyr3DR2_OutputCtrl_Entry::RunRequest(KwGLSurface*, KwGLContext*, int, int) {}
int CVyr3DR2_OutputCtrl_Entry::GetPassCount() { return 1; }
int CVyr3DR2_OutputCtrl_Entry::Draw(int) { return 0; }
void CVyr3DR2_OutputCtrl_Entry::PutFrame(const std::atomic<uint8_t>*, int) {}
void CVyr3DR2_OutputCtrl_Entry::PrepareFrame() {}
void CVyr3DR2_OutputCtrl_Entry::CountFPS() {}
void CVyr3DR2_OutputCtrl_Entry::DrawFPS(int) {}
void CVyr3DR2_OutputCtrl_Entry::DrawText(const char16_t*, float, float, float, int) {}
