#pragma once
// The records the rendering controller keeps per loaded plug-in, and the
// plug-in folder every kind is loaded from. Code is loaded only from that
// folder: never from the current folder or a path a file or a caller
// names.

#include <string>

#include "scene3d/QGLSys4_6_64/sdk/QglPluginSdk.h"

struct PluginRecord {
    void* hLibrary;
    void* pObject;
    QglPluginCreateFn pfnCreate;
    void* pfnRelease;      // QglPluginReleaseObjectFn or QglPluginReleaseFn, by kind
};

// The control handle sits between the object and the entries.
struct CameraPluginRecord {
    void* hLibrary;
    void* pObject;
    void* hControl;
    QglPluginCreateFn pfnCreate;
    void* pfnRelease;
};

extern "C" {
// Sets the process-wide plug-in folder (absolute; before start-up); null
// goes back to "QGLPlugins" beside this library's file. A relative folder
// is refused: -1, and the folder stays as it was.
int qglSetPluginFolder(const char* pszFolder);
}

// The folder plug-ins are listed in now.
std::string QglPluginFolder();
// Tests: how many times a plug-in folder has been listed.
int QglPluginListingCountForTest();
