#include "scene3d/Lumora3DRender2/GlErrorList2.h"

#include <GL/gl.h>

namespace {

int s_nCounter = 0;
unsigned s_codes[1024] = {};
int s_nLast = 0;

} // namespace

CGlErrorRing& Ren2GlErrorRing()
{
    static CGlErrorRing s_ring(1024, &s_nCounter, s_codes, &s_nLast);
    return s_ring;
}

void Ren2RecordGlError() { Ren2GlErrorRing().Record(glGetError()); }

namespace {
// At load: from now on Lumora3DCommon records into this library's ring.
[[maybe_unused]] const bool s_bHandedOver = (Ren2GlErrorRing(), OpenGL_SetGlErrorList(1024, &s_nCounter, s_codes, &s_nLast), true);
} // namespace

extern "C" {

void Ren2_OpenGL_SetGlErrorList(unsigned* pCodes, int nCapacity) { Ren2GlErrorRing().SetCodes(pCodes, nCapacity); }
void Ren2_OpenGL_InitGlError() { Ren2GlErrorRing().Init(); }
int Ren2_OpenGL_CheckGlError(int nCode) { return Ren2GlErrorRing().Check(nCode); }
int Ren2_OpenGL_GetGlErrorList(int i) { return Ren2GlErrorRing().GetAt(i); }
int Ren2_OpenGL_GetGlErrorCount() { return Ren2GlErrorRing().GetCount(); }
int Ren2_OpenGL_GetGlErrorRealCount() { return Ren2GlErrorRing().GetRealCount(); }

} // extern "C"
