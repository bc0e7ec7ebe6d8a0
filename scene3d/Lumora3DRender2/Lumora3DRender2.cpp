#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"

#include <mutex>
#include <exception>
#include <new>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

namespace {

std::mutex s_cs;
PFN_CreateLumora3DRender2 s_pfnCreate = nullptr;   // guarded by s_cs
PFN_ReleaseLumora3DRender2 s_pfnRelease = nullptr; // guarded by s_cs

const CString& Stars()
{
    static const CString s_str(std::u16string(111, u'*'));
    return s_str;
}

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
    if (pfn) return pfn(pInfo);
    return KwCreateOwnLumora3DRender2(pInfo);
}

CLumora3DRender2* KwCreateOwnLumora3DRender2(RENDER2_INFO* pInfo)
{
    Ren2FncLog().PutLine((u"\r\n" + Stars() + u"\r\nStart!!\r\n").GetString());
    Ren2FncLog().PutLine(u"CreateLumora3DRender2()");
    try {
        return new CLumora3DRender2_Main(pInfo);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

extern "C" int ReleaseLumora3DRender2(CLumora3DRender2* pRender)
{
    PFN_ReleaseLumora3DRender2 pfn;
    {
        std::lock_guard lock(s_cs);
        pfn = s_pfnRelease;
    }
    if (pfn) return pfn(pRender);
    return KwReleaseOwnLumora3DRender2(pRender);
}

int KwReleaseOwnLumora3DRender2(CLumora3DRender2* pRender)
{
    // Anything but this library's renderer (null included) is left alone.
    delete dynamic_cast<CLumora3DRender2_Main*>(pRender);
    Ren2FncLog().PutLine(u"ReleaseLumora3DRender2()");
    Ren2FncLog().PutLine((u"\r\nEnd!!\r\n" + Stars() + u"\r\n").GetString());
    return 1;
}

extern "C" CMPlayerEngene* mplCreateMPlayerEngene(void* const* pRecord, CErrorRecoder* pRecoder)
{
    try {
        return new CMPlayerEngene_Entity(pRecord ? pRecord[0] : nullptr, pRecoder);
    } catch (const std::exception&) {
        return nullptr;
    }
}

extern "C" int mplReleaseMPlayerEngene(CMPlayerEngene* pEngine)
{
    delete pEngine;
    return 1;
}
