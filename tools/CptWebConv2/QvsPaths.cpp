/*
 * Builds the folder, file and history names of stored scenes by joining text components.
 * AppendComponent does the joining for both folder builders and skips empty parts, so a missing
 * level leaves no doubled separator. The caption path extends the folder path, and the history
 * name uses the same letter and address text. An empty result means that no path could be made,
 * and callers have to test for it.
 */
#include "tools/CptWebConv2/QvsPaths.h"

#include "engine/command/CptDrawEnv.h"
#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr int kComputerNameLength = 15;

bool EndsWithSeparator(const CString& s)
{
    const char16_t ch = s.GetAt(s.GetLength() - 1);
    return ch == u'\\' || ch == u'/';
}

// PathAppend: one "\" between the path and a non-empty component.
void AppendComponent(CString& strPath, const CString& strComponent)
{
    if (strComponent.IsEmpty()) return;
    // A first component on an empty path gets no separator, so the path does not turn into one
    // from the root.
    if (!strPath.IsEmpty() && !EndsWithSeparator(strPath)) strPath += u'\\';
    strPath += strComponent;
}

CString AreaLetter(int nArea)
{
    const char16_t ch = CVyrFiles::QvsAreaNoToChar(nArea);
    // An area number without a letter gives 0, which becomes an empty string, so that level is
    // left out.
    return ch ? CString(ch) : CString();
}

} // namespace

CString MakeQvsFolderPath(const CString& strBase, const CString& strOption, const CString& strProgram,
                          const CString& strBroadcast, int nArea, int nAddress)
{
    CString strPath = strBase;
    AppendComponent(strPath, strOption);
    AppendComponent(strPath, strProgram);
    AppendComponent(strPath, strBroadcast);
    AppendComponent(strPath, AreaLetter(nArea));
    AppendComponent(strPath, CVyrFiles::QvsAddrIntToStr(nAddress));
    // The closing separator is added before the length check and counts towards it: 259 characters
    // pass, 260 give an empty string.
    if (!EndsWithSeparator(strPath)) strPath += u'\\';
    // The buffer holds MAX_PATH characters with the closing NUL.
    if (strPath.GetLength() >= MAX_PATH) return CString();
    return strPath;
}

CString MakeQvsCaptionPath(const CString& strBase, const CString& strOption, const CString& strProgram,
                           const CString& strBroadcast, int nArea, int nAddress)
{
    CString strPath = MakeQvsFolderPath(strBase, strOption, strProgram, strBroadcast, nArea, nAddress);
    // Without this return the result would be a bare file name with no folder.
    if (strPath.IsEmpty()) return strPath;
    // For folder "D:\qvs\A\007\" this gives "D:\qvs\A\007\A007.qvo".
    strPath += AreaLetter(nArea);
    strPath += CVyrFiles::QvsAddrIntToStr(nAddress);
    strPath += u".qvo";
    return strPath;
}

CString MakeQvsBackupFolderPath(const CCptDrawEnv& env, const CString& strBase, const CString& strSub1,
                                const CString& strSub2, const CString& strSub3)
{
    CString strPath = env.GetSetCptDrawFolderQvsBackup();
    // Going on with an empty root would give a relative path.
    if (strPath.IsEmpty()) return strPath;
    // Trailing separators go first, so that they do not turn into "_": "D:\qvs\" becomes "D__qvs",
    // not "D__qvs_".
    CString strBaseName = strBase;
    while (EndsWithSeparator(strBaseName)) strBaseName = strBaseName.Left(strBaseName.GetLength() - 1);
    // "/" separates here as "\" does; the base must stay one component.
    for (char16_t& ch : strBaseName.str())
        if (ch == u':' || ch == u'\\' || ch == u'/') ch = u'_';
    AppendComponent(strPath, strBaseName);
    AppendComponent(strPath, strSub1);
    AppendComponent(strPath, strSub2);
    AppendComponent(strPath, strSub3);
    if (!EndsWithSeparator(strPath)) strPath += u'\\';
    return strPath;
}

CString MakeHistoryFileName(int nArea, int nAddress, const CString& strComputer)
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    const CString strCaption = AreaLetter(nArea) + CVyrFiles::QvsAddrIntToStr(nAddress);
    CString s;
    // The fixed-width, zero-padded fields make names of one scene sort by time.
    s.Format(u"%s_%04d%02d%02d%02d%02d%02d_%s", strCaption.GetString(), int(t.wYear), int(t.wMonth), int(t.wDay),
             int(t.wHour), int(t.wMinute), int(t.wSecond), strComputer.Left(kComputerNameLength).GetString());
    return s;
}

CString MakeHistoryFileName(int nArea, int nAddress)
{
    return MakeHistoryFileName(nArea, nAddress, KwGetComputerName());
}
