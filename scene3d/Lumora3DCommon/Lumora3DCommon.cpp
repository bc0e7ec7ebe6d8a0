#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

#include <atomic>

#include "scene3d/Lumora3DCommon/MatroxHook.h"

extern "C" CLumora3DCommon* CreateLumora3DCommon(unsigned int /*nSceneVersion*/)
{
    // No scene implementation exists yet: callers fall back to 2D.
    return nullptr;
}

extern "C" int ReleaseLumora3DCommon(CLumora3DCommon* pCommon)
{
    delete pCommon;
    return 1;
}

namespace {
std::atomic<PFN_MatroxInitialize> g_pfnMatroxInitialize {nullptr};
} // namespace

void KwSetMatroxInitialize(PFN_MatroxInitialize pfn) { g_pfnMatroxInitialize = pfn; }

extern "C" int Matrox_Initialize()
{
    const PFN_MatroxInitialize pfn = g_pfnMatroxInitialize.load();
    return pfn ? pfn() : 1;
}

extern "C" int Matrox_Terminate() { return 1; }
