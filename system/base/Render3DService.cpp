#include "system/base/Render3DService.h"

#include <mutex>

namespace {

std::mutex s_cs;
PFN_CreateLumora3DRender s_pfnCreate = nullptr;   // guarded by s_cs
PFN_ReleaseLumora3DRender s_pfnRelease = nullptr; // guarded by s_cs

} // namespace

void KwSetLumora3DRenderLibrary(PFN_CreateLumora3DRender pfnCreate, PFN_ReleaseLumora3DRender pfnRelease)
{
    std::lock_guard lock(s_cs);
    s_pfnCreate = pfnCreate;
    s_pfnRelease = pfnRelease;
}

CLumora3DRender* CreateLumora3DRender(const LUMORA3DRENDER_CREATEPARAM* pParam)
{
    PFN_CreateLumora3DRender pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnCreate;
    }
    return pfn ? pfn(pParam) : nullptr;
}

void ReleaseLumora3DRender(CLumora3DRender* pRender)
{
    if (!pRender) return;
    PFN_ReleaseLumora3DRender pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnRelease;
    }
    if (pfn) pfn(pRender);
}
