#pragma once
// The library's plain exports, bound by name by their callers: the two
// queries on a stored 3D caption and the two cut-out dialogs. Paths are
// UTF-16, at most 259 units (longer ones are cut).

#include <cstdint>

#include "platform/CString.h"

struct VYR_EX3D_INFO;

extern "C" {
// 1 when the caption is a 3D scene with a cut-out record (more than the
// 256-byte header) and its ".lm3d" scene file; else 0.
int IsCroppingSetting(const char16_t* pszEventPath);
// 0 without a setting, 2 when its target name is empty, else 1.
int GetCroppingSettingType(const char16_t* pszEventPath);
// File mode: 0 OK, 1 cancelled, 2 no setting or the download wait cancelled.
int DoCroppingSettingDialog(const char16_t* pszEventPath);
// Direct mode on the caller's record and scene interface (whose current
// root the dialog takes over): 1 OK (the record edited), else 0.
int DoCroppingSettingDialogDirect(VYR_EX3D_INFO* pInfo, void* pScene);
}

// The scene files of a caption: the ".lm3d" alone, or, when a "2.lm3d"
// exists and the ".lm3d" was written less than 300 s after it (or before
// it), the "2.lm3d" as source and the ".lm3d" as pre-rendered scene.
struct CroppingScenes {
    CString strSource;
    CString strPrerender;   // empty without a pre-rendered scene
};
CroppingScenes ChooseCroppingScenes(const CString& strEventPath);

extern "C" {
// Opens the argument in the caption editor (default "CptBoard" beside the
// host program): handed to the running editor through its "ReStart"
// profile value and message 32801, or the editor started with it. 1 when
// handed over or started, else 0.
int OpenCptDraw(const char16_t* pszEditor, const char16_t* pszArgument);
// OpenCptDraw with the argument ",%s,%s,%d,".
int OpenCptDrawWyl(const char16_t* pszEditor, const char16_t* pszText1, const char16_t* pszText2, int nValue);
}
