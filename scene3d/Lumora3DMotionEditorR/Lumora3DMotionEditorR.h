#pragma once
// The modal motion editor over a 3D scene of the scene interface. Each
// dialog-running export hands the dialog a scene whose root stands at time
// 0, runs it and keeps the edits on IDOK (1); on IDCANCEL (2) export 2
// restores the scene it was given from a snapshot taken before the run.
// -1 means the dialog could not be created (no editor module, no Qt
// application): nothing is saved and the scene is left as it was.
//
// Export ordinals of the library's interface: 1 DoModalDUvidevE,
// 2 DoModalMEditorCommonR, 3 DoModalMEditorMemR, 4 SetSoundEnabled.
//
// The dialog itself lives in the editor module
// "<this library's folder>/libLumora3DMotionEditorRUi.so", loaded by
// absolute path on the first run that needs it; the module stands on the
// editor's control kit, so this library (linked by the engine) never links
// it.

#include "scene3d/Lumora3DMotionEditorR/MEditorRun.h"

class CLumora3DCommon;
class CMemFile;
class CErrorRecoder;

using MEditorCommonRHandler = int (*)(void* pContext, CLumora3DCommon* pScene, const char16_t* pszFolder);

extern "C" {
// Ordinal 1. Edits the scene file at pszPath (null: a new scene that is
// never saved). On IDOK the scene is saved back to the path when the file
// was read or did not exist; a file that exists but cannot be read is left
// as it is, so a file of a newer version is never overwritten by an empty
// scene. 2 without a dialog when no scene interface can be made.
int DoModalDUvidevE(const char16_t* pszPath, const char16_t* pszFolder);
// Ordinal 2. Edits the caller's scene in place. On IDCANCEL the scene is
// read back from the snapshot: its root is then a new tree, so pointers
// into the old one are no longer valid. The interface stays the caller's.
int DoModalMEditorCommonR(CLumora3DCommon* pScene, const char16_t* pszFolder);
// Ordinal 3. Edits the scene image the memory file holds; on IDOK the file
// is rewritten from its start with the edited scene, otherwise it is left
// byte for byte. 2 without a dialog when the image cannot be read.
int DoModalMEditorMemR(CMemFile* pFile, const char16_t* pszFolder);
// Ordinal 4. 0 hides sound objects from the object trees of every later
// run; other values show them.
void SetSoundEnabled(int bEnabled);
int GetSoundEnabled();
// Replaces export 2 whole (null puts the editor back); the engine's tests
// script an editing run with it.
void SetMEditorCommonRHandler(MEditorCommonRHandler pHandler, void* pContext);
}

// What every window of the editor shares: one error recorder without a log
// file, which the movie players of the dialog record into, and the scene
// units per pixel of the 1920 x 1080 output frame (tan(pi/8) x 200 / 1080).
CErrorRecoder& GetMEditorErrorRecoder();
float GetMEditorViewScale();

// Tests: the run given replaces the dialog inside the exports' own steps
// (null puts the editor module back), and the folder the editor module is
// looked for in (null: this library's own).
void SetMEditorDialogRunForTest(MEditorDialogRun pRun, void* pContext);
void SetMEditorModuleFolderForTest(const char16_t* pszFolder);
