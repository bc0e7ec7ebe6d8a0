#pragma once
// Window-position files: the framework's layout section saved under a name
// as "WindowPosRegist%02d.ini" in the window-position folder, in the
// registry text format. Loading one is CCptDrawApp::LoadWindowPosFile.
// Both functions work on the running application (GetCptDrawApp).

#include "platform/CString.h"
#include "platform/WinTypes.h"

// "WindowPosRegist%02d.ini" in the folder.
CString GetWindowPosFilePath(const CString& strFolder, int n);
// The "Name" of the root block of file n in the window-position folder;
// empty when the folder or file is missing, or the file's first block is
// not "[]" or holds no "Name".
CString GetWindowPosName(int n);
// Saves the framework section (without the keyboard customisation) with
// "Name" and "Ver" = 700.
BOOL SaveWindowPosFile(const char16_t* pszPath, const char16_t* pszName);
