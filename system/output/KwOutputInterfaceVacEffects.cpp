// The caption effect families of the board output that are not built
// yet: each answers 0 (not set, not running) and touches nothing.
#include "system/output/KwOutputInterfaceVac.h"

int CKwOutputInterfaceVac::SetZoom(VYR_ZOOM_INFO_W*, CKWFrameBuffer*) { return 0; }
int CKwOutputInterfaceVac::PlayZoom() { return 0; }
int CKwOutputInterfaceVac::CheckZoom() { return 0; }
int CKwOutputInterfaceVac::ClearZoom(int) { return 0; }
int CKwOutputInterfaceVac::SetComp(const char16_t*) { return 0; }
int CKwOutputInterfaceVac::PlayComp() { return 0; }
int CKwOutputInterfaceVac::CheckComp() { return 0; }
int CKwOutputInterfaceVac::ClearComp(int) { return 0; }
int CKwOutputInterfaceVac::SetDve(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, RECT) { return 0; }
int CKwOutputInterfaceVac::PlayDve(VYR_EVENT_EFFECT_W*, int) { return 0; }
int CKwOutputInterfaceVac::CheckDve(VYR_EVENT_EFFECT_W*, int) { return 0; }
int CKwOutputInterfaceVac::ClearDve(VYR_EVENT_EFFECT_W*, int, int) { return 0; }
int CKwOutputInterfaceVac::Set2DEffect(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, CKWFrameBuffer*, RECT) { return 0; }
int CKwOutputInterfaceVac::Play2DEffect(VYR_EVENT_EFFECT_W*, int) { return 0; }
int CKwOutputInterfaceVac::Check2DEffect(VYR_EVENT_EFFECT_W*, int) { return 0; }
int CKwOutputInterfaceVac::Clear2DEffect(VYR_EVENT_EFFECT_W*, int, int) { return 0; }
int CKwOutputInterfaceVac::Set3DScene(const char16_t*, CKWFrameBuffer*, int, int) { return 0; }
int CKwOutputInterfaceVac::Play3DScene(int) { return 0; }
int CKwOutputInterfaceVac::Clear3DScene(const char16_t*, int) { return 0; }
