/*
 * Opens the effect plug-in from the module folder and fills a binding record with its entry
 * points, looked up by name. Binding clears the record before anything is opened, so a failed open
 * leaves no stale pointers. Unbinding closes the library and clears the record again.
 */
#include "scene3d/Lumora3DRender/RenderEffectPlugin.h"

#include <dlfcn.h>

#include <string>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/EffectPluginApi.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender/RenderModule.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

CString RenEffectPluginPath(const CString& strModuleFolder)
{
    return strModuleFolder + u"/effectplugin/libLumora3D2DEffectPlugin.so";
}

namespace {

template <typename T>
void Bind(void* pModule, const char* pszName, T& entry, std::string& strMissing)
{
    void* p = dlsym(pModule, pszName);
    // Missing names are gathered with a comma between them, so two absent entries come out as "a,
    // b" in one log line.
    if (!p) strMissing += std::string(strMissing.empty() ? "" : ", ") + pszName;
    entry = reinterpret_cast<T>(p);
}

} // namespace

bool RenBindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding, const CString& strModuleFolder)
{
    if (!pBinding) return false;
    *pBinding = EFFECT_PLUGIN_BINDING {};
    const CString strPath = RenEffectPluginPath(strModuleFolder);
    // RTLD_NOW makes an unresolved function fail the open here instead of at a first call during
    // drawing; RTLD_LOCAL keeps the plug-in's symbols out of later libraries' lookups.
    void* pModule = dlopen(strPath.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pModule) {
        RenDbgLog().Printf(u"effect plug-in %s not loaded: no transitions", strPath.GetString());
        return false;
    }
    pBinding->module = pModule;
    const char* const* n = kEffectPluginEntryNames;
    std::string strMissing;
    Bind(pModule, n[0], pBinding->make, strMissing);
    Bind(pModule, n[1], pBinding->release, strMissing);
    Bind(pModule, n[2], pBinding->count, strMissing);
    Bind(pModule, n[3], pBinding->title, strMissing);
    Bind(pModule, n[4], pBinding->name, strMissing);
    Bind(pModule, n[5], pBinding->typeCount, strMissing);
    Bind(pModule, n[6], pBinding->typeTitle, strMissing);
    Bind(pModule, n[7], pBinding->typeName, strMissing);
    Bind(pModule, n[8], pBinding->polyCount, strMissing);
    Bind(pModule, n[9], pBinding->draw, strMissing);
    if (!strMissing.empty())
        RenDbgLog().Printf(u"effect plug-in %s lacks %s", strPath.GetString(), kw::Utf8ToUtf16(strMissing).c_str());
    // True even when names are missing, so each entry still needs its own null test before a call.
    return true;
}

void RenUnbindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding)
{
    if (!pBinding) return;
    if (pBinding->module) dlclose(pBinding->module);
    *pBinding = EFFECT_PLUGIN_BINDING {};
}
