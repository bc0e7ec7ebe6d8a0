#pragma once
// The renderer's binding of the 2D transition-effect plug-in,
// "<library folder>/effectplugin/libLumora3D2DEffectPlugin.so", opened by
// that absolute path (never searched for). Its ten entries are bound by
// name in the plug-in's order. A library that does not load leaves every
// entry null and writes one line; names it lacks are named in one line
// and stay null. Callers skip null entries.

#include "platform/CString.h"

struct EFFECT_PLUGIN_BINDING;

CString RenEffectPluginPath(const CString& strModuleFolder);
// False when the library did not load.
bool RenBindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding, const CString& strModuleFolder);
// Unloads the library and clears the record.
void RenUnbindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding);
