#pragma once
// Scene-store folder and file paths and history-copy names, built from a
// command's text fields. The paths stay in their stored (Windows) form;
// whoever opens them maps them with kw::LocalPath.

#include "platform/CString.h"

class CCptDrawEnv;

// base\option\programme\broadcast\<area letter>\<address>\ with the empty
// sub-folders left out. A result that would not fit in 260 characters is
// empty rather than cut (a cut path names another folder); so is the
// address component of an address outside 0 to 999.
CString MakeQvsFolderPath(const CString& strBase, const CString& strOption, const CString& strProgram,
                          const CString& strBroadcast, int nArea, int nAddress);
// The folder path followed by "<area letter><address>.qvo"; empty when
// the folder path is.
CString MakeQvsCaptionPath(const CString& strBase, const CString& strOption, const CString& strProgram,
                           const CString& strBroadcast, int nArea, int nAddress);

// The drawing environment's scene-store backup folder, then the base path
// as one component (trailing "\" removed, ":" and separators made "_"),
// then each non-empty sub-folder, with a closing "\". Empty when the
// environment names no backup folder.
CString MakeQvsBackupFolderPath(const CCptDrawEnv& env, const CString& strBase, const CString& strSub1,
                                const CString& strSub2, const CString& strSub3);

// "A007_20240131235959_STUDIO1": area letter and address, the local time
// of the platform clock and this computer's name cut to 15 characters.
CString MakeHistoryFileName(int nArea, int nAddress);
CString MakeHistoryFileName(int nArea, int nAddress, const CString& strComputer);
