// The cropping-setting dialog of the draw control library, bound on first
// use. The library is looked for in the program's own folder only, never
// along a search path, where a library of the same name could be planted.
// A missing library or entry is logged once; the command then refuses.

#include <dlfcn.h>

#include <mutex>

#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawCommandCropping.h"
#include "engine/command/EngineLog.h"
#include "platform/Process.h"

namespace {

std::mutex s_mutex;
CCptDrawCommand::CroppingDialogFn s_pfnInstalled = nullptr;  // guarded by s_mutex
CCptDrawCommand::CroppingDialogFn s_pfnBound = nullptr;      // guarded by s_mutex
bool s_bBindTried = false;                                   // guarded by s_mutex

constexpr const char16_t* kLibraryName = u"libCptDrawCtrl.so";

CCptDrawCommand::CroppingDialogFn BindLibrary()
{
    const CString strFolder = kw::ProgramFolder();
    if (strFolder.IsEmpty()) {
        AddEngineLog(2, 0, u"CCptDrawCommand", u"%s: the program's folder is unknown", kLibraryName);
        return nullptr;
    }
    const CString strPath = strFolder + kLibraryName;
    // The library stays loaded for the process: the dialog's code may be
    // called again at any time.
    void* hModule = ::dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hModule == nullptr) {
        AddEngineLog(2, 0, u"CCptDrawCommand", u"%s: cannot be loaded", strPath.GetString());
        return nullptr;
    }
    void* pEntry = ::dlsym(hModule, "DoCroppingSettingDialogDirect");
    if (pEntry == nullptr) {
        AddEngineLog(2, 0, u"CCptDrawCommand", u"%s: DoCroppingSettingDialogDirect is missing", strPath.GetString());
        return nullptr;
    }
    return reinterpret_cast<CCptDrawCommand::CroppingDialogFn>(pEntry);
}

} // namespace

void CCptDrawCommand::SetCroppingDialog(CroppingDialogFn fn)
{
    std::lock_guard lock(s_mutex);
    s_pfnInstalled = fn;
}

CCptDrawCommand::CroppingDialogFn CroppingSettingDialog()
{
    std::lock_guard lock(s_mutex);
    if (s_pfnInstalled) return s_pfnInstalled;
    if (!s_bBindTried) {
        s_bBindTried = true;
        s_pfnBound = BindLibrary();
    }
    return s_pfnBound;
}
