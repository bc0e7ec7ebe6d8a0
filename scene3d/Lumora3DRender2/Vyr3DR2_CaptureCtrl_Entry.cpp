// The capture entry: one composed frame into a caller's buffer. Between
// captures it answers as disabled, so the render loop spends nothing on it.

#include <GL/gl.h>

#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

Vyr3DR2_CaptureCtrl_Entry::Vyr3DR2_CaptureCtrl_Entry(CRenderMain_Interface* pOwner)
    : CVyr3DR2_OutputCtrl_Entry(pOwner)
{
    m_bOrientation = 1;
}

Vyr3DR2_CaptureCtrl_Entry::~Vyr3DR2_CaptureCtrl_Entry() = default;

int Vyr3DR2_CaptureCtrl_Entry::Init() { return CVyr3DR2_OutputCtrl_Entry::Init(); }
int Vyr3DR2_CaptureCtrl_Entry::Release() { return CVyr3DR2_OutputCtrl_Entry::Release(); }
int Vyr3DR2_CaptureCtrl_Entry::EnableDraw(int) { return 0; }
int Vyr3DR2_CaptureCtrl_Entry::IsDrawEnabled() { return m_pCaptureBuffer.load() != nullptr; }

int Vyr3DR2_CaptureCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    return CVyr3DR2_OutputCtrl_Entry::AttachRender(p, n);
}

int Vyr3DR2_CaptureCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* p) { return CVyr3DR2_OutputCtrl_Entry::DetachRender(p); }
void Vyr3DR2_CaptureCtrl_Entry::SetShowFPS(int bOn) { m_bShowFPS = bOn; }
float Vyr3DR2_CaptureCtrl_Entry::GetFPS() { return m_fFPS; }

void Vyr3DR2_CaptureCtrl_Entry::Capture(uint8_t* pBuffer, int nWidth, int nHeight)
{
    if (!pBuffer || nWidth <= 0 || nHeight <= 0) return;
    m_pOwner->SyncRenderLock_inner();
    m_nCaptureWidth = nWidth;
    m_nCaptureHeight = nHeight;
    m_evCaptureDone.ResetEvent();
    m_pCaptureBuffer = pBuffer;
    m_pOwner->SyncRenderUnlock_inner();
    m_pOwner->WakeRender();
    m_evCaptureDone.Wait(INFINITE);
}

int Vyr3DR2_CaptureCtrl_Entry::Draw(int nPass)
{
    if (!m_pCaptureBuffer.load()) return 0;
    return CVyr3DR2_OutputCtrl_Entry::Draw(nPass);
}

void Vyr3DR2_CaptureCtrl_Entry::PutFrame(const std::atomic<uint8_t>*, int)
{
    uint8_t* pBuffer = m_pCaptureBuffer.load();
    if (!pBuffer) return;
    // Rows of 4-byte pixels need no padding rule, but a caller's earlier
    // setting must not add any.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, m_nCaptureWidth, m_nCaptureHeight, GL_BGRA, GL_UNSIGNED_BYTE, pBuffer);
    m_pCaptureBuffer = nullptr;
    m_evCaptureDone.SetEvent();
}
