#pragma once
// The plug-in's ten exports, with C linkage and undecorated names, in the
// order of their ordinals 1 to 10. Every result is a 32-bit int; texts are
// UTF-16 and a size counts characters with the terminator. No exception
// leaves an export.
//
// The owner table: 512 registrations, each an opaque key the plug-in never
// dereferences and six effect objects, under one process-wide lock that
// guards only the table; the effects run outside it on the caller's
// thread and GL context.

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"

#define LUMORA_FX_EXPORT extern "C" __attribute__((visibility("default")))

LUMORA_FX_EXPORT int32_t MakeMesh(const void* pOwner);                                          // 1
LUMORA_FX_EXPORT int32_t ReleaseMesh(const void* pOwner);                                       // 2
LUMORA_FX_EXPORT int32_t GetEffectNum();                                                        // 3
LUMORA_FX_EXPORT int32_t GetEffectTitle(char16_t* pszOut, size_t nSize, int nEffect);           // 4
LUMORA_FX_EXPORT int32_t GetEffectName(char16_t* pszOut, size_t nSize, int nEffect);            // 5
LUMORA_FX_EXPORT int32_t GetEffectTypeNum(int nEffect);                                         // 6
LUMORA_FX_EXPORT int32_t GetEffectTypeTitle(char16_t* pszOut, size_t nSize, int nEffect, int nType); // 7
LUMORA_FX_EXPORT int32_t GetEffectTypeName(char16_t* pszOut, size_t nSize, int nEffect, int nType);  // 8
LUMORA_FX_EXPORT int32_t GetPolyCount(int nEffect);                                             // 9
LUMORA_FX_EXPORT int32_t Disp(const void* pOwner, const EFFECT_DISP_PARAM* pParam);             // 10

class C2DEffectPlugin;

// Tests: the effect object of the first registration of the owner, null
// when the owner is not registered or the index is outside 0..5.
C2DEffectPlugin* FxOwnerEffect(const void* pOwner, int nEffect);
// Tests: the table entry of the first registration of the owner, -1 when
// there is none.
int FxOwnerEntry(const void* pOwner);
