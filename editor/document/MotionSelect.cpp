/*
 * Binds the two entries of the selector library at run time and hands them out as a pair.
 * MotionSelectEntries is the way in: entries placed by a test win, otherwise the first call loads
 * the library and its outcome, good or bad, is kept for the life of the process. A load yields
 * both pointers or neither.
 */
#include "editor/document/MotionSelect.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "platform/CString.h"
#include "platform/Process.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char* kLibrary = "libLumora3DMotionSelector.so";

std::optional<CMotionSelectEntries>& TestEntries()
{
    static std::optional<CMotionSelectEntries> entries;
    return entries;
}

void LogMissing(const char16_t* pszWhat)
{
    CString str;
    str.Format(u"%s: %s", u"libLumora3DMotionSelector.so", pszWhat);
    CVyrLog::AddGlobalLog(1, 0, u"CMotionSelect", str.GetString(), 1);
}

// Loaded by absolute path from the program's folder only, once per
// process; the library stays loaded, as selectors it made may be released
// late.
CMotionSelectEntries LoadLibraryEntries()
{
    CMotionSelectEntries entries;
    const CString strFolder = kw::ProgramFolder();
    if (strFolder.IsEmpty()) {
        LogMissing(u"the program folder is unknown");
        return entries;
    }
    const std::string strPath = (strFolder + CString(kLibrary)).ToUtf8();
    // RTLD_NOW resolves the library's undefined functions here, so an unmet dependency fails at
    // this line, where it is logged, and not in a later call.
    void* hModule = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hModule == nullptr) {
        LogMissing(u"the library cannot be loaded");
        return entries;
    }
    auto* pfnCreate = reinterpret_cast<CMotionSelect* (*)()>(::dlsym(hModule, "CreateMotionSelectDialog"));
    auto* pfnRelease = reinterpret_cast<int (*)(CMotionSelect*)>(::dlsym(hModule, "ReleaseMotionSelectDialog"));
    if (pfnCreate == nullptr) LogMissing(u"no entry CreateMotionSelectDialog");
    if (pfnRelease == nullptr) LogMissing(u"no entry ReleaseMotionSelectDialog");
    if (pfnCreate == nullptr || pfnRelease == nullptr) {
        ::dlclose(hModule);
        return entries;
    }
    entries.pfnCreate = pfnCreate;
    entries.pfnRelease = pfnRelease;
    return entries;
}

} // namespace

CMotionSelectEntries MotionSelectEntries()
{
    if (TestEntries()) return *TestEntries();
    static std::once_flag once;
    static CMotionSelectEntries entries;
    // A failed load is not tried again: the lambda still returns normally, which completes the
    // flag with null entries. Threads that arrive during the load wait for it.
    std::call_once(once, [] { entries = LoadLibraryEntries(); });
    return entries;
}

void SetMotionSelectEntriesForTest(const CMotionSelectEntries* pEntries)
{
    if (pEntries != nullptr && pEntries->pfnCreate != nullptr) TestEntries() = *pEntries;
    else TestEntries().reset();
}
