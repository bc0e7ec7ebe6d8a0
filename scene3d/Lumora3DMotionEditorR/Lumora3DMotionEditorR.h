#pragma once
// The modal motion editor: edits the motions of the scene it is given and
// answers IDOK (1) when the user accepts, IDCANCEL (2) when not; on cancel
// it restores the scene itself.
//
// Until the editor itself is built here every call answers IDCANCEL. A
// host or a test may put an editor in place with SetMEditorCommonRHandler.

class CLumora3DCommon;

using MEditorCommonRHandler = int (*)(void* pContext, CLumora3DCommon* pScene, const char16_t* pszCaption);

extern "C" {
int DoModalMEditorCommonR(CLumora3DCommon* pScene, const char16_t* pszCaption);
// Switches the editor's sound preview on (non-zero) or off.
void SetSoundEnabled(int bEnabled);
int GetSoundEnabled();
// The editor to run; null puts the built-in answer (IDCANCEL) back.
void SetMEditorCommonRHandler(MEditorCommonRHandler pHandler, void* pContext);
}
