#pragma once
// The render library's exports, bound by name (dlsym). The system
// library declares its own C++ wrappers of the same names
// (system/base/Render3DService.h), so this header and that one never
// meet in one source. The ordinals of the original interface, kept for
// reference: 1 CreateLumora3DRender, 2 ReleaseLumora3DRender, 3 to 8 the
// Ren_OpenGL_* ring functions in the order below, 9 to 11 the GetVram_*
// queries.

#include "scene3d/Lumora3DRender/Lumora3DRender.h"

extern "C" {
// Null when the renderer cannot be allocated. Starts no thread: the
// caller calls Init.
CLumora3DRender* CreateLumora3DRender(const RenderCreateInfo* pParam);
// Deletes the renderer (null is accepted); 1.
int ReleaseLumora3DRender(CLumora3DRender* pRender);

// Replaces the ring's code array and capacity; the counter and the last
// code stay.
void Ren_OpenGL_SetGlErrorList(unsigned* pCodes, int nCapacity);
void Ren_OpenGL_InitGlError();
// 1 when the code is among the kept codes.
int Ren_OpenGL_CheckGlError(int nCode);
// Kept code nIndex, oldest first once the ring has wrapped.
int Ren_OpenGL_GetGlErrorList(int nIndex);
// min(counter, capacity).
int Ren_OpenGL_GetGlErrorCount();
int Ren_OpenGL_GetGlErrorRealCount();

int GetVram_DedicatedVidmemKb();
int GetVram_TotalAvailableMemKb();
int GetVram_AvailableMemKb();
}
