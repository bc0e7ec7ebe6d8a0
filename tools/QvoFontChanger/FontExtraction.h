#pragma once
// The main dialog's work without its windows: the installed fonts offered
// as replacements, the targets of a mode, the fonts the draw files use, a
// font's em height and its sample. GUI thread.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tools/QvoFontChanger/FontReplaceWork.h"

struct HWND__;
using HWND = HWND__*;

namespace OVRIN::QvoFontChanger {

// The face names put first for the command-line strategy, after its
// private fonts are registered; the last is the separator.
extern const char16_t* const kPrivateFontNames[10];

// Enumerated families without raster fonts and "@" faces, then the face
// names; with bCommandLine the program's own fonts of strExeFolder's
// "R_FONT" are registered and their names put first. Answers how many font
// files were registered.
int BuildInstalledFontList(InstalledFontList& list, HWND hWnd, bool bCommandLine, const CString& strExeFolder);
// The face names of the enumerated records: consecutive records of one
// face (differing only in their character set) give one name; sorted by
// UTF-16 code units, equal names kept.
void CollectFaceNames(InstalledFontList& list);

// The line folders of a programme path, in the order they are tried.
extern const char16_t* const kLineFolderSuffixes[8];
// Programme mode: one of the path's line folders is a directory; folder
// mode: the path is one.
bool IsValidTarget(const CString& strPath, bool bProgramMode);
// Programme mode: every directory named after the path followed by ".T"
// and anything (without regard to case, ascending names, the path as
// given followed by the rest of the found name); folder mode: the path.
std::vector<CString> GetTargetFolders(const CString& strPath, bool bProgramMode);

// The font names of the text blocks of the draw files under the targets,
// ordered by UTF-16 code units, each once; files that do not load are
// logged and skipped.
std::vector<CString> ExtractFontNames(const std::vector<CString>& folders, bool bProgramMode);

// tmHeight - tmInternalLeading of the face at height 100 and weight 400;
// 0 for a face that is not found, -1 when no font can be made.
int MeasureEmHeight(HWND hWnd, const CString& strFace);
// The entry's font em height over its replacement's; 1.0 when either is
// not above 0.
double ComputeHeightRatio(const FontReplaceEntry& entry, HWND hWnd);

// The sample of a face: the logical font found for it (or made of the
// name with the Japanese character set) at height 26, and its text.
struct FontSample {
    LOGFONTW lf {};
    CString strText;
};
FontSample MakeFontSample(HWND hWnd, const CString& strFace);

} // namespace OVRIN::QvoFontChanger
