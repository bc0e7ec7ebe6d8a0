#pragma once
// The render library 2's GL error ring. At load it hands its ring to
// Lumora3DCommon, so that the common library's GL checks and its own fill
// one ring; a later Ren2_OpenGL_SetGlErrorList moves only this library's
// codes (the counter and last code stay shared).

#include "scene3d/Lumora3DCommon/GlErrorList.h"

CGlErrorRing& Ren2GlErrorRing();
// One GL check into this library's ring; callers hold a current context.
void Ren2RecordGlError();

extern "C" {
void Ren2_OpenGL_SetGlErrorList(unsigned* pCodes, int nCapacity);
void Ren2_OpenGL_InitGlError();
int Ren2_OpenGL_CheckGlError(int nCode);
int Ren2_OpenGL_GetGlErrorList(int i);
int Ren2_OpenGL_GetGlErrorCount();
int Ren2_OpenGL_GetGlErrorRealCount();
}
