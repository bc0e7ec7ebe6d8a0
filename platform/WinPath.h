#pragma once
// Windows paths as the system stores them ("D:\Caption\A\001\A001.qvo",
// "\\server\share\x") and the local paths they stand for.
//
// The drive map is a setting: the INI file "PathMap.ini" in $KW_ROOT, with
//   [Drives]  D=/srv/caption          (a drive letter to a local folder)
//   [UNC]     \\server\share=/mnt/x   (a UNC prefix to a local folder)
// A drive without an entry maps to $KW_ROOT/<letter>, a UNC share without
// one to $KW_ROOT/unc/<server>/<share>. $KW_ROOT defaults to
// ~/.local/share/kwcaption. A path that starts with "/" is already local.
// A path without drive or root stays relative, with "/" separators.

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;
constexpr int MAX_PATH = 260;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

namespace kw {

// $KW_ROOT, or ~/.local/share/kwcaption; no trailing "/".
std::string KwRootFolder();

// The local form of a stored path, without looking at the disk. Empty for
// a path that names no place (a UNC path whose server or share is "." or
// ".."), which no open finds.
std::string MapPath(const CString& strPath);

// The local form with every existing component found without regard to
// case when the exact name is missing; the first component that exists in
// no case and everything after it stay as written. Use it for every open,
// create, delete and listing.
std::string LocalPath(const CString& strPath);

// Case-insensitive resolution of an already local path (see LocalPath).
std::string ResolveCase(const std::string& strLocal);

// Splits like _wsplitpath: drive "D:" (or empty), folder with its trailing
// separator, name, extension with its dot. Null outputs are skipped.
void SplitPath(const CString& strPath, CString* pDrive, CString* pDir, CString* pFname, CString* pExt);
// Joins like _wmakepath: adds ":" after a one-letter drive, "\" after a
// folder that lacks a separator and "." before an extension that lacks one.
CString MakePath(const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszFname, const char16_t* pszExt);

} // namespace kw

// The C run-time forms. Outputs are cut to their sizes (the _s forms) or to
// the _MAX_ sizes; the _s forms return 0, or EINVAL/ERANGE and empty outputs.
int _wsplitpath_s(const char16_t* pszPath, char16_t* pDrive, size_t nDrive, char16_t* pDir, size_t nDir,
                  char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt);
void _wsplitpath(const char16_t* pszPath, char16_t* pDrive, char16_t* pDir, char16_t* pFname, char16_t* pExt);
int _wmakepath_s(char16_t* pPath, size_t nPath, const char16_t* pszDrive, const char16_t* pszDir,
                 const char16_t* pszFname, const char16_t* pszExt);
void _wmakepath(char16_t* pPath, const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszFname,
                const char16_t* pszExt);

// The shell's path routines on stored Windows paths. Both separators are
// read; results use "\". Output buffers hold MAX_PATH characters, and a
// result that would not fit in them fails.

// FALSE for a path that starts with a separator or a drive ("D:").
BOOL PathIsRelativeW(const char16_t* pszPath);

// The path from pszFrom to pszTo, written as ".\x\y" or "..\..\x".
// pszFrom is a folder when dwAttrFrom has FILE_ATTRIBUTE_DIRECTORY, else a
// file whose folder counts. Components compare without regard to case, and
// the result takes the letter case of pszTo. FALSE, with an empty result,
// when the two share no root (another drive or share, one relative).
BOOL PathRelativePathToW(char16_t* pszPath, const char16_t* pszFrom, DWORD dwAttrFrom, const char16_t* pszTo,
                         DWORD dwAttrTo);

// pszFile joined to pszDir, with "." and ".." segments resolved (".."
// never climbs above the root). An absolute pszFile stands alone, one that
// starts with a single separator goes under pszDir's drive or share.
// Returns pszDest, or null with an empty pszDest when the result would not
// fit or both inputs are null.
char16_t* PathCombineW(char16_t* pszDest, const char16_t* pszDir, const char16_t* pszFile);

// The path with "." and ".." segments resolved as PathCombineW resolves
// them; FALSE, with an empty pszDest, when the result would not fit.
BOOL PathCanonicalizeW(char16_t* pszDest, const char16_t* pszSrc);
