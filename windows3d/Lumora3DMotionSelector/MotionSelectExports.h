#pragma once
// The motion selector library's exports, bound by name (dlsym). The
// ordinals of the original interface, kept for reference: 1
// DoModalMotionSelect_Handle, 2 DoModalMotionSelect_Common, 3
// CreateMotionSelectDialog, 4 ReleaseMotionSelectDialog.

#include "platform/WinTypes.h"

class CLumora3DCommon;
class CMemFile;
class CMotionSelect;

extern "C" {
// The dialog run once over a scene image or a live scene with one target
// object; the root folder and the initial motion path are set when given.
// 1 OK (the image or the scene then holds the motion), 2 Cancel, -1 when
// no dialog can be shown. The chosen path is not returned.
int DoModalMotionSelect_Handle(CMemFile* pImage, int nId, const char16_t* pszRoot, const char16_t* pszPath);
int DoModalMotionSelect_Common(CLumora3DCommon* pScene, int nId, const char16_t* pszRoot, const char16_t* pszPath);
// A new selector (no window yet); null when it cannot be made.
CMotionSelect* CreateMotionSelectDialog();
// Deletes a selector made by CreateMotionSelectDialog; null or another
// implementation of the interface is ignored. Always 1.
int ReleaseMotionSelectDialog(CMotionSelect* pSelect);
}
