#pragma once
// The renderer's binding of the 2D transition-effect plug-in,
// "<module folder>/effectplugin/libLumora3D2DEffectPlugin.so", opened by
// that absolute path (never searched for). A library that does not load
// leaves every entry null; a name it lacks is logged once and leaves that
// entry null, and every caller skips null entries.

#include "platform/CString.h"

struct EFFECT_PLUGIN_BINDING;

// The plug-in's file below a module folder.
CString Ren2EffectPluginPath(const CString& strModuleFolder);
// Fills the record's ten entries and its module; false when the library
// did not load.
bool Ren2BindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding, const CString& strModuleFolder);
// Unloads the library and clears the record.
void Ren2UnbindEffectPlugin(EFFECT_PLUGIN_BINDING* pBinding);
