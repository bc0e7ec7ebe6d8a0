/*
 * Implements the preview output as a control that takes part in attaching and resource requests
 * but is never reported as ready to draw. Calls shared with the other kinds go to the entry base,
 * while the window, picture and waveform settings are accepted without being stored.
 */
#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

// Until an output kind draws, it must not count as active: an active
// output makes the render loop run its next frame at once, and one that
// never puts a frame would keep it spinning.

Vyr3DR2_PreviewCtrl_Entry::Vyr3DR2_PreviewCtrl_Entry(CRenderMain_Interface* pOwner)
    : CVyr3DR2_OutputCtrl_Entry(pOwner)
{
}
Vyr3DR2_PreviewCtrl_Entry::~Vyr3DR2_PreviewCtrl_Entry() = default;
// Both bases declare this function; the one override here serves callers of either, and so do the
// forwarders below.
int Vyr3DR2_PreviewCtrl_Entry::Init() { return CVyr3DR2_OutputCtrl_Entry::Init(); }
int Vyr3DR2_PreviewCtrl_Entry::Release() { return CVyr3DR2_OutputCtrl_Entry::Release(); }
int Vyr3DR2_PreviewCtrl_Entry::EnableDraw(int bOn) { return CVyr3DR2_OutputCtrl_Entry::EnableDraw(bOn); }
// Stays 0 even after EnableDraw(1) has set the base's flag.
int Vyr3DR2_PreviewCtrl_Entry::IsDrawEnabled() { return 0; }
int Vyr3DR2_PreviewCtrl_Entry::AttachRender(CVyr3DR2_RenderCtrl* p, int n)
{
    return CVyr3DR2_OutputCtrl_Entry::AttachRender(p, n);
}
int Vyr3DR2_PreviewCtrl_Entry::DetachRender(CVyr3DR2_RenderCtrl* p) { return CVyr3DR2_OutputCtrl_Entry::DetachRender(p); }
void Vyr3DR2_PreviewCtrl_Entry::SetShowFPS(int bOn) { m_bShowFPS = bOn; }
// Reads the base meter's value, which is 0 until CountFPS first computes one.
float Vyr3DR2_PreviewCtrl_Entry::GetFPS() { return m_fFPS; }
void Vyr3DR2_PreviewCtrl_Entry::SetWindow(HWND) {}
void Vyr3DR2_PreviewCtrl_Entry::Start() {}
void Vyr3DR2_PreviewCtrl_Entry::SetSync(int) {}
void Vyr3DR2_PreviewCtrl_Entry::EnableDrawGuide(int32_t) {}
void Vyr3DR2_PreviewCtrl_Entry::ChangeBGColor(float, float, float, float) {}
// Answers 1 without touching the pixels, so the buffer stays entirely the caller's.
int Vyr3DR2_PreviewCtrl_Entry::SetBGTexture(uint8_t*, int, int, int) { return 1; }
int Vyr3DR2_PreviewCtrl_Entry::SetFGTexture(uint8_t*, int, int, int) { return 1; }
void Vyr3DR2_PreviewCtrl_Entry::SetBGSwitch(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetFGSwitch(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetCvk(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformWindow(HWND) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformSwitch(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformBG(uint8_t*, int, int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformPattern(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformDrawStep(int) {}
void Vyr3DR2_PreviewCtrl_Entry::SetWaveformBright(int) {}
// The argument is dropped, so m_nSkip keeps its initial 1.
int Vyr3DR2_PreviewCtrl_Entry::SetSkipFrame(int) { return 1; }
