#pragma once
// The plug-in remover: deletes the connector plug-in file from the plug-in
// folder of every video-editor installation found under HKEY_LOCAL_MACHINE.
// Without a window toolkit; the program's main only hands it its console.

#include <iosfwd>

namespace PluginRemover {

// The installation keys in the order they are visited. The editor's 32-
// and 64-bit registry views are one store here, so each key is read once.
extern const char16_t* const g_pszInstallationKeys[8];

// The plug-in file's name in each plug-in folder.
extern const char16_t* const g_pszPlugInFileName;

// Visits every key; exit code 0 when each plug-in file was deleted or was
// not there (no installation at all included), else 1 after the failure
// message on err.
int RemovePlugIns(std::ostream& err);

}  // namespace PluginRemover
