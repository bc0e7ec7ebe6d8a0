/*
 * Resolves the render library's entry points from a shared object into a table of typed pointers,
 * given the path VyrRenderLibraryPath builds or another absolute one. Load fills a local table
 * first and copies it over the object only once the last name has resolved, so a failed attempt
 * leaves the caller's object as it was.
 */
#include "tools/VyrMovieMaker64/VyrRenderBinding.h"

#include <dlfcn.h>

#include "platform/Process.h"

namespace {

template <class Fn>
bool Bind(void* hModule, const char* pszName, Fn*& pfn)
{
    pfn = reinterpret_cast<Fn*>(dlsym(hModule, pszName));
    return pfn != nullptr;
}

} // namespace

CString VyrRenderLibraryPath()
{
    const CString strFolder = kw::ProgramFolder();
    if (strFolder.IsEmpty()) return CString();
    return strFolder + u"libVyrRender64.so";
}

bool CVyrRenderBinding::Load(const CString& strPath)
{
    // A name without a slash would send dlopen along its search path. The emptiness test comes
    // first because it guards index 0.
    if (strPath.IsEmpty() || strPath[0] != u'/') return false;
    void* hModule = dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hModule == nullptr) return false;
    CVyrRenderBinding bound;
    const bool bAll = Bind(hModule, "InitializeVyrRender", bound.pfnInitializeVyrRender) &&
                      Bind(hModule, "FinalizeVyrRender", bound.pfnFinalizeVyrRender) &&
                      Bind(hModule, "OpenQvo", bound.pfnOpenQvo) && Bind(hModule, "OpenQvoEx", bound.pfnOpenQvoEx) &&
                      Bind(hModule, "CloseQvo", bound.pfnCloseQvo) &&
                      Bind(hModule, "SetQvoImageTake", bound.pfnSetQvoImageTake) &&
                      Bind(hModule, "SaveQvoMovieFile", bound.pfnSaveQvoMovieFile) &&
                      Bind(hModule, "CancelQvoMovieFile", bound.pfnCancelQvoMovieFile) &&
                      Bind(hModule, "GetQvoMovieFileStatus", bound.pfnGetQvoMovieFileStatus) &&
                      Bind(hModule, "InitLog", bound.pfnInitLog) && Bind(hModule, "WriteLog", bound.pfnWriteLog);
    if (!bAll) {
        // Nothing of it ran yet, so it may go.
        dlclose(hModule);
        return false;
    }
    *this = bound;
    // Has to follow the copy, which brought over the local table's null handle.
    m_hModule = hModule;
    return true;
}
