#pragma once
// The render library's settings: string values under
// "Software\OVRIN\VyrRender64\<sub-key>", taken from HKEY_CURRENT_USER and,
// where a value is missing there or empty, from HKEY_LOCAL_MACHINE; and the
// caption editor's own settings files in the folder of Editor\Path.

#include <cstdint>

#include "platform/CString.h"

// The value's text; empty when it is missing under both roots.
CString ReadVyrRenderSetting(const char16_t* pszSubKey, const char16_t* pszValue);
// The C library's text-to-int rule: leading blanks, a sign, leading
// digits; 0 for anything else.
int ReadVyrRenderSettingInt(const char16_t* pszSubKey, const char16_t* pszValue);
// The snapshot pool size of Editor\BuffMax: 0 gives 100, below 10 gives
// 10, above 9999 gives 9999.
int BoundBuffMax(int nValue);

// What the start reads from the caption editor's settings files.
struct VYR_EDITOR_SETTINGS {
    int nNtscFlag = 0;
    int nNtscRgb100 = 255;
    int nNtscRgb0 = 0;
    int nNtscUplevel = 130;
    int nNtscLolevel = -40;
    int nStartWaitMode2 = 2;
    int nFigureAnti256 = 1;
    int nCreateFontSizeHeight = 0;
};

// The folder part (drive and folder) of the editor's program path; a
// path without one gives the empty text, which names the current folder.
CString EditorSettingsFolder(const CString& strEditorPath);
// Reads "CptDraw.Env" (one read per key, the first line whose name equals
// the key without regard to case, its field 0), "CptSystem.ini" [Anime]
// and "CptDraw2.ini" [Initial]; a missing file or key keeps the default.
VYR_EDITOR_SETTINGS ReadEditorSettings(const CString& strEditorPath);
