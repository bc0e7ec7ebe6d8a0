/*
 * Finds the effect library below a module folder, loads it and copies its entry addresses into an
 * EFFECT_PLUGIN_BINDING. Binding clears the record before it tries to load, so a failed load
 * leaves no stale pointer behind. The record then owns the library handle until the unbind call
 * closes it, and a record in use must be unbound before it is bound again.
 */
#include "scene3d/Lumora3DRender2/Render2EffectPlugin.h"

#include <dlfcn.h>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/EffectPluginApi.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"

CString Ren2EffectPluginPath(const CString& strModuleFolder)
{
    return strModuleFolder + u"/effectplugin/libLumora3D2DEffectPlugin.so";
}

namespace {

template <typename T>
void Bind(void* pModule, const char* pszName, T& entry)
{
    // The address is stored even when it is null, so a missing name also overwrites the entry.
    void* p = dlsym(pModule, pszName);
    if (!p) Ren2DbgLog().Printf(u"effect plug-in: no %s", kw::Utf8ToUtf16(pszName).c_str());
    entry = reinterpret_cast<T>(p);
}

} // namespace

bool Ren2BindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding, const CString& strModuleFolder)
{
    if (!pBinding) return false;
    *pBinding = EFFECT_PLUGIN_BINDING {};
    const std::string path = Ren2EffectPluginPath(strModuleFolder).ToUtf8();
    void* pModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pModule) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* pszError = dlerror();
        Ren2DbgLog().Printf(u"effect plug-in not loaded: %s", kw::Utf8ToUtf16(pszError ? pszError : "").c_str());
        return false;
    }
    pBinding->module = pModule;
    // The index is the only link between name and entry: the order of this table must match the
    // lines below, as the cast in Bind hides a mismatch.
    const char* const* n = kEffectPluginEntryNames;
    Bind(pModule, n[0], pBinding->make);
    Bind(pModule, n[1], pBinding->release);
    Bind(pModule, n[2], pBinding->count);
    Bind(pModule, n[3], pBinding->title);
    Bind(pModule, n[4], pBinding->name);
    Bind(pModule, n[5], pBinding->typeCount);
    Bind(pModule, n[6], pBinding->typeTitle);
    Bind(pModule, n[7], pBinding->typeName);
    Bind(pModule, n[8], pBinding->polyCount);
    Bind(pModule, n[9], pBinding->draw);
    // True means the library loaded, not that each entry was found.
    return true;
}

void Ren2UnbindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding)
{
    if (!pBinding) return;
    // The entries point into the library, so they are cleared together with its handle; a second
    // call then finds a null module and closes nothing.
    if (pBinding->module) dlclose(pBinding->module);
    *pBinding = EFFECT_PLUGIN_BINDING {};
}
