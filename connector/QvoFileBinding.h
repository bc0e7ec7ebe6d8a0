#pragma once
// The render library as the plug-in binds it: one process-wide table of
// the 23 entry points it uses, filled by name from the library loaded at
// its fixed install path. The module handle is stored last, so a set
// handle means a complete binding; everything else reads the table
// without the binding lock.

#include <atomic>
#include <string>

#include "render/VyrRender64.h"

namespace OVRINCaptoConnector {

// "ok" for every entry point: success, or the library's "changed".
constexpr bool IsVyrOk(int32_t nResult) { return nResult == VYR_SUCCESS || nResult == VYR_CHANGED; }

extern std::atomic<decltype(&::InitLog)> s_InitLog;
extern std::atomic<decltype(&::WriteLog)> s_WriteLog;
extern std::atomic<decltype(&::InitializeVyrRender)> s_InitializeVyrRender;
extern std::atomic<decltype(&::SetPlugInType)> s_SetPlugInType;
extern std::atomic<decltype(&::FinalizeVyrRender)> s_FinalizeVyrRender;
extern std::atomic<decltype(&::GetCaptoDefaultSaveFolder)> s_GetCaptoDefaultSaveFolder;
extern std::atomic<decltype(&::GetCaptoEditorBackgroundImagePath)> s_GetCaptoEditorBackgroundImagePath;
extern std::atomic<decltype(&::GetCaptoEditorName)> s_GetCaptoEditorName;
extern std::atomic<decltype(&::GetCaptoEditorPath)> s_GetCaptoEditorPath;
extern std::atomic<decltype(&::CallCaptoEditor)> s_CallCaptoEditor;
extern std::atomic<decltype(&::MakeNewQvo)> s_MakeNewQvo;
extern std::atomic<decltype(&::OpenQvo)> s_OpenQvo;
extern std::atomic<decltype(&::OpenQvoEx)> s_OpenQvoEx;
extern std::atomic<decltype(&::CloseQvo)> s_CloseQvo;
extern std::atomic<decltype(&::CheckQvo)> s_CheckQvo;
extern std::atomic<decltype(&::RenewQvo)> s_RenewQvo;
extern std::atomic<decltype(&::LockQvo)> s_LockQvo;
extern std::atomic<decltype(&::UnlockQvo)> s_UnlockQvo;
extern std::atomic<decltype(&::GetQvoInfo)> s_GetQvoInfo;
extern std::atomic<decltype(&::GetQvoThumbnail)> s_GetQvoThumbnail;
extern std::atomic<decltype(&::GetQvoImageRandom)> s_GetQvoImageRandom;
extern std::atomic<decltype(&::GetQvoImageSequential)> s_GetQvoImageSequential;
extern std::atomic<decltype(&::CopyQvoData)> s_CopyQvoData;
// The library's handle; set only once every entry point is bound and the
// library has started.
extern std::atomic<void*> s_hVyrRender;

// The library file the fixed install folder stands for on this system.
std::string VyrRenderLibraryPath();

// Tests only: forgets a partial binding (the library stays loaded), so a
// later test starts from an empty table.
void ClearBindingForTest();

}  // namespace OVRINCaptoConnector
