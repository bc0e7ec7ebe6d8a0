#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"

#include <mutex>

namespace {

std::mutex s_cs;
PFN_CreateLumora3DRender2 s_pfnCreate = nullptr;   // guarded by s_cs
PFN_ReleaseLumora3DRender2 s_pfnRelease = nullptr; // guarded by s_cs

} // namespace

void KwSetLumora3DRender2Library(PFN_CreateLumora3DRender2 pfnCreate, PFN_ReleaseLumora3DRender2 pfnRelease)
{
    std::lock_guard lock(s_cs);
    s_pfnCreate = pfnCreate;
    s_pfnRelease = pfnRelease;
}

extern "C" CLumora3DRender2* CreateLumora3DRender2(RENDER2_INFO* pInfo)
{
    PFN_CreateLumora3DRender2 pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnCreate;
    }
    // No renderer exists yet: callers go on without 3D.
    return pfn ? pfn(pInfo) : nullptr;
}

extern "C" int ReleaseLumora3DRender2(CLumora3DRender2* pRender)
{
    PFN_ReleaseLumora3DRender2 pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnRelease;
    }
    // Without a renderer of its own the library holds none to delete.
    return pfn ? pfn(pRender) : 1;
}
