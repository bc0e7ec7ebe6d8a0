// An effect plug-in for the host's tests, built once per behaviour:
// FAKE_TAG names it (its effects are "<tag>.e<n>", each with the variants
// "IN" and "R_OUT"), FAKE_EFFECTS is its effect count, FAKE_MAKE what its
// MakeMesh and ReleaseMesh answer, FAKE_NO_DISP leaves Disp out. Calls are
// reported to the test program.
#include <cstdio>
#include <cstring>

#include "scene3d/Lumora3DCommon/EffectPluginApi.h"

extern "C" void EffectFakeRecord(const char* pszCall, const void* pOwner);
extern "C" void EffectFakeDisp(const char* pszTag, const void* pOwner, const EFFECT_DISP_PARAM* pParam);

#ifndef FAKE_MAKE
#define FAKE_MAKE 1
#endif

namespace {

void Put(char16_t* pszOut, size_t nSize, const char* pszText)
{
    if (!pszOut || nSize == 0) return;
    size_t i = 0;
    for (; pszText[i] && i + 1 < nSize; ++i) pszOut[i] = static_cast<char16_t>(pszText[i]);
    pszOut[i] = u'\0';
}

void Record(const char* pszCall, const void* pOwner)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%s.%s", FAKE_TAG, pszCall);
    EffectFakeRecord(sz, pOwner);
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int MakeMesh(const void* pOwner)
{
    Record("MakeMesh", pOwner);
    return FAKE_MAKE;
}
FAKE_EXPORT int ReleaseMesh(const void* pOwner)
{
    Record("ReleaseMesh", pOwner);
    return FAKE_MAKE;
}
FAKE_EXPORT int GetEffectNum() { return FAKE_EFFECTS; }
FAKE_EXPORT int GetEffectTitle(char16_t* pszOut, size_t nSize, int nEffect)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%s title %d", FAKE_TAG, nEffect);
    Put(pszOut, nSize, sz);
    return 1;
}
FAKE_EXPORT int GetEffectName(char16_t* pszOut, size_t nSize, int nEffect)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%s.e%d", FAKE_TAG, nEffect);
    Put(pszOut, nSize, sz);
    return 1;
}
FAKE_EXPORT int GetEffectTypeNum(int nEffect) { return nEffect >= 0 && nEffect < FAKE_EFFECTS ? 2 : 0; }
FAKE_EXPORT int GetEffectTypeTitle(char16_t* pszOut, size_t nSize, int nEffect, int nType)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "%s type %d/%d", FAKE_TAG, nEffect, nType);
    Put(pszOut, nSize, sz);
    return 1;
}
FAKE_EXPORT int GetEffectTypeName(char16_t* pszOut, size_t nSize, int, int nType)
{
    Put(pszOut, nSize, nType == 0 ? "IN" : "R_OUT");
    return 1;
}
FAKE_EXPORT int GetPolyCount(int nEffect) { return 100 + nEffect * 10; }
#ifndef FAKE_NO_DISP
FAKE_EXPORT int Disp(const void* pOwner, const EFFECT_DISP_PARAM* pParam)
{
    EffectFakeDisp(FAKE_TAG, pOwner, pParam);
    return 1;
}
#endif
