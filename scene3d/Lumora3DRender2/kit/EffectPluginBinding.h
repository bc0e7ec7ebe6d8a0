#pragma once
// The render libraries' binding of the 2D transition-effect plug-in: its
// ten entry points in the order they are bound, and the library's handle.
// The record's own address is the owner key handed to MakeMesh,
// ReleaseMesh and Disp, so each renderer owns its own set of meshes. A
// name the plug-in lacks, or a plug-in that did not load, leaves its entry
// null, and every caller skips a null entry.

#include <cstddef>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"

using PFN_EffectMakeMesh = int (*)(const void* pOwner);
using PFN_EffectReleaseMesh = int (*)(const void* pOwner);
using PFN_EffectGetEffectNum = int (*)();
using PFN_EffectGetEffectTitle = int (*)(char16_t* pszBuffer, size_t nCapacity, int nEffect);
using PFN_EffectGetEffectName = int (*)(char16_t* pszBuffer, size_t nCapacity, int nEffect);
using PFN_EffectGetEffectTypeNum = int (*)(int nEffect);
using PFN_EffectGetEffectTypeTitle = int (*)(char16_t* pszBuffer, size_t nCapacity, int nEffect, int nType);
using PFN_EffectGetEffectTypeName = int (*)(char16_t* pszBuffer, size_t nCapacity, int nEffect, int nType);
using PFN_EffectGetPolyCount = int (*)(int nEffect);
using PFN_EffectDisp = int (*)(const void* pOwner, const EFFECT_DISP_PARAM* pParam);

struct EFFECT_PLUGIN_BINDING {
    PFN_EffectMakeMesh make = nullptr;
    PFN_EffectReleaseMesh release = nullptr;
    PFN_EffectGetEffectNum count = nullptr;
    PFN_EffectGetEffectTitle title = nullptr;
    PFN_EffectGetEffectName name = nullptr;
    PFN_EffectGetEffectTypeNum typeCount = nullptr;
    PFN_EffectGetEffectTypeTitle typeTitle = nullptr;
    PFN_EffectGetEffectTypeName typeName = nullptr;
    PFN_EffectGetPolyCount polyCount = nullptr;
    PFN_EffectDisp draw = nullptr;
    void* module = nullptr;             // the loaded library, or null
};
