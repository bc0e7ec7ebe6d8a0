/*
 * Tests dropped paths by extension, by numbering and by folder. The sequence test takes the
 * pattern and first number from the first path, rebuilds each following name and compares it with
 * the drop; the folder test compares a path's beginning with the root. Both compare through one
 * common form, so case and the kind of slash do not matter.
 */
#include "editor/app/ReelhouseInfo.h"

#include <cstdint>

#include "engine/command/CptDrawIni.h"
#include "engine/objects/CptDrawAnime.h"
#include "platform/ProfileIni.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

namespace {

CString ExtensionOf(const CString& strPath)
{
    CString strExt;
    kw::SplitPath(strPath, nullptr, nullptr, nullptr, &strExt);
    return strExt;
}

// Without regard to case, and with "\" and "/" as the same separator.
CString ComparableForm(const CString& strPath)
{
    CString str = strPath;
    str.Replace(u'/', u'\\');
    str.MakeLower();
    return str;
}

} // namespace

CString CReelhouseInfo::GetRootDir() const
{
    const CString strIni = CCptDrawIni::GetProgramDirectory() + u"Reelhouse.ini";
    CString strRoot = kw::GetIniString(u"Setting", u"RootDir", u"", strIni);
    // The ending separator makes the prefix test stop at a folder's edge: with root C:\Reel, a
    // file in C:\Reel2 does not match.
    if (strRoot.IsEmpty() || (strRoot.Right(1) != u"\\" && strRoot.Right(1) != u"/")) strRoot += u'\\';
    return strRoot;
}

BOOL CReelhouseInfo::IsMovieDrop(const CStringArray& paths) const
{
    if (paths.empty()) return FALSE;
    const CString strExt = ExtensionOf(paths[0]);
    const bool bMovie = strExt.CompareNoCase(u".mov") == 0 || strExt.CompareNoCase(u".avi") == 0;
    // A .qvo file is refused outright, and a movie counts just when it is dropped alone.
    if (bMovie || strExt.CompareNoCase(u".qvo") == 0) return bMovie && paths.size() == 1 ? TRUE : FALSE;
    if (paths.size() == 1) return FALSE;

    CString strPattern;
    LONG nFirst = 0;
    if (!CCptDrawAnime::CheckNumberFile(paths[0], strPattern, nFirst)) return FALSE;
    // Numbers past the largest a name can carry end no sequence.
    if (nFirst < 0 || int64_t(nFirst) + int64_t(paths.size()) > int64_t(INT32_MAX)) return FALSE;
    // The order of the drop matters: with first number 5, paths[1] must be number 6 and paths[2]
    // number 7.
    for (size_t i = 1; i < paths.size(); ++i) {
        const CString strExpected = CCptDrawAnime::FormatAnimeFileName(strPattern, nFirst + LONG(i));
        if (ComparableForm(strExpected) != ComparableForm(paths[i])) return FALSE;
    }
    // A sequence that goes on past the last file dropped was not dropped
    // whole.
    const CString strNext = CCptDrawAnime::FormatAnimeFileName(strPattern, nFirst + LONG(paths.size()));
    return kw::FileExists(strNext) ? FALSE : TRUE;
}

BOOL CReelhouseInfo::IsReelhouseMovie(const CStringArray& paths) const
{
    if (paths.empty()) return FALSE;
    if (ExtensionOf(paths[0]).CompareNoCase(u".avi") != 0) return FALSE;
    const CString strRoot = ComparableForm(GetRootDir());
    return ComparableForm(paths[0]).Left(strRoot.GetLength()) == strRoot ? TRUE : FALSE;
}
