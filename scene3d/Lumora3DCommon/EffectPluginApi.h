#pragma once
// What an effect plug-in exports: ten entry points, looked up by these
// names, and the display record its Disp reads. Texts are UTF-16; the size
// of an out text is in characters, terminator included. The owner is an
// opaque key naming one rendering context's set of plug-in meshes.

#include <cstddef>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"

using EffectPlugin_MakeMesh = int (*)(const void* pOwner);
using EffectPlugin_ReleaseMesh = int (*)(const void* pOwner);
using EffectPlugin_GetEffectNum = int (*)();
using EffectPlugin_GetEffectTitle = int (*)(char16_t* pszOut, size_t nSize, int nEffect);
using EffectPlugin_GetEffectName = int (*)(char16_t* pszOut, size_t nSize, int nEffect);
using EffectPlugin_GetEffectTypeNum = int (*)(int nEffect);
using EffectPlugin_GetEffectTypeTitle = int (*)(char16_t* pszOut, size_t nSize, int nEffect, int nType);
using EffectPlugin_GetEffectTypeName = int (*)(char16_t* pszOut, size_t nSize, int nEffect, int nType);
using EffectPlugin_GetPolyCount = int (*)(int nEffect);
using EffectPlugin_Disp = int (*)(const void* pOwner, const EFFECT_DISP_PARAM* pParam);

// The exported names, in the order a plug-in's row holds them.
inline constexpr const char* kEffectPluginEntryNames[10] = {
    "MakeMesh",         "ReleaseMesh",        "GetEffectNum",      "GetEffectTitle", "GetEffectName",
    "GetEffectTypeNum", "GetEffectTypeTitle", "GetEffectTypeName", "GetPolyCount",   "Disp",
};
