#pragma once
// The effect plug-ins of the process: every "*.so" in the "effectplugin"
// folder beside the library, loaded by the first load request only (later
// requests, also after a first one that found nothing, load nothing) and
// kept loaded until the process ends. Their effects form one list: the
// first plug-in's effects come first, then the second's, and so on, the
// plug-ins taken in the byte order of their file names.
//
// The table is filled once on the thread that creates the first scene
// interface and read afterwards without a lock.

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DCommon/EffectPluginApi.h"

// One plug-in's entry points, in the exported order.
struct EffectPluginRow {
    EffectPlugin_MakeMesh pfnMakeMesh;
    EffectPlugin_ReleaseMesh pfnReleaseMesh;
    EffectPlugin_GetEffectNum pfnGetEffectNum;
    EffectPlugin_GetEffectTitle pfnGetEffectTitle;
    EffectPlugin_GetEffectName pfnGetEffectName;
    EffectPlugin_GetEffectTypeNum pfnGetEffectTypeNum;
    EffectPlugin_GetEffectTypeTitle pfnGetEffectTypeTitle;
    EffectPlugin_GetEffectTypeName pfnGetEffectTypeName;
    EffectPlugin_GetPolyCount pfnGetPolyCount;
    EffectPlugin_Disp pfnDisp;
};

// A resolved plug-in effect: the row, the effect within it and its
// variant; -1 each when none.
struct PluginEffectRef {
    int32_t nPlugin = -1;
    int32_t nEffect = -1;
    int32_t nType = -1;
    bool IsResolved() const { return nPlugin >= 0; }
};

// Always 1. A file that does not load, or lacks one of the ten names, is
// closed and left out with one module-log line.
int LoadEffectPlugins();
// Load requests so far.
int32_t GetEffectPluginLoadCount();
int32_t GetEffectPluginCount();
// Null past the last row.
const EffectPluginRow* GetEffectPluginRow(int32_t nPlugin);

// The effects of every plug-in, by global index. Out texts are cleared
// first and stay empty for an index past the last effect; nSize is in
// characters (nothing is written when it is not positive).
int GetPluginEffectNum();
void GetPluginEffectTitle(char16_t* pszOut, int nSize, int nEffect);
void GetPluginEffectName(char16_t* pszOut, int nSize, int nEffect);
int GetPluginEffectTypeNum(int nEffect);
void GetPluginEffectTypeTitle(char16_t* pszOut, int nSize, int nEffect, int nType);
void GetPluginEffectTypeName(char16_t* pszOut, int nSize, int nEffect, int nType);

// Every plug-in's MakeMesh / ReleaseMesh with the owner, in table order,
// with the owner's GL context current: 1 when every one answered nonzero.
int MakeMeshEffectPlugins(const void* pOwner);
int ReleaseMeshEffectPlugins(const void* pOwner);

// The first effect named pszName (plug-ins in table order, effects and
// then variants in index order) with a variant named pszType, compared
// exactly over 128-character buffers; unresolved when there is none.
PluginEffectRef ResolvePluginEffect(const char16_t* pszName, const char16_t* pszType);
// The resolved effect's polygon count, 0 when unresolved; plug-ins count
// per effect, the same for each of its variants.
int PluginEffectPolyCount(const PluginEffectRef& ref);
// Draws one frame through the resolved plug-in; 0 when unresolved.
int PluginEffectDisp(const PluginEffectRef& ref, const void* pOwner, const EFFECT_DISP_PARAM* pParam);
