/*
 * Reads and writes a caption's cut-out record and works out the names that go with it. Ex3DPathOf
 * and CaptionFilePath build paths from any file of the caption, ReadEx3DFile and WriteEx3DFile
 * move the record between disk and memory as raw bytes, and two readers take names out of its
 * fixed-size fields. No state is kept between calls.
 */
#include "windows3d/CptDrawCtrl/CroppingRecord.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

size_t ReadEx3DFile(const CString& strPath, VYR_EX3D_INFO* pInfo)
{
    std::memset(pInfo, 0, sizeof(*pInfo));
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return 0;
    const UINT cbRead = CVyrFiles::FileRead(&file, pInfo, static_cast<UINT>(sizeof(*pInfo)));
    CVyrFiles::FileClose(&file);
    return cbRead;
}

int WriteEx3DFile(const CString& strPath, const VYR_EX3D_INFO& info)
{
    // Only success or failure reaches the caller; which file error occurred is dropped here.
    return kw::SafeWriteFile(strPath, &info, sizeof(info)) == CFileException::none ? 1 : 0;
}

CString Ex3DPathOf(const CString& strPath)
{
    CString strDrive, strDir, strName, strExt;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, &strExt);
    const CString strFolder = strDrive + strDir;
    const CString strWanted = strFolder + strName + u".ex3D";
    // The local form finds an existing file of the name in any case; its
    // last component is the name the file has on the disk.
    const std::string strLocal = kw::LocalPath(strWanted);
    struct stat st {};
    // A directory of that name does not count, and a failed stat ends in the wanted name.
    if (::stat(strLocal.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const size_t nSlash = strLocal.find_last_of('/');
        const CString strFound = CString(strLocal.substr(nSlash == std::string::npos ? 0 : nSlash + 1).c_str());
        CString strFoundName, strFoundExt;
        // For a caption "Cap" with "cap.ex3d" on the disk the answer is the caller's folder, then
        // "Cap", then ".ex3d".
        kw::SplitPath(strFound, nullptr, nullptr, &strFoundName, &strFoundExt);
        // Only the extension's case is taken from the disk: the caption's
        // own name stays as the caller wrote it.
        if (strFoundName.CompareNoCase(strName.GetString()) == 0 && strFoundExt.CompareNoCase(u".ex3D") == 0)
            return strFolder + strName + strFoundExt;
    }
    return strWanted;
}

CString CaptionFilePath(const CString& strPath, const char16_t* pszTail)
{
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    return strDrive + strDir + strName + pszTail;
}

CString Ex3DSlotName(const char16_t (&slot)[VYR_EX3D_NAME_CHARS], int nMaxChars)
{
    // A full slot has no NUL, so both bounds are tested before slot[n] is read.
    int n = 0;
    while (n < VYR_EX3D_NAME_CHARS && n < nMaxChars && slot[n] != u'\0') ++n;
    return CString(slot, n);
}

CString Ex3DTargetName(const VYR_EX3D_INFO& info)
{
    constexpr int kUnits = static_cast<int>(sizeof(info.TargetName) / sizeof(info.TargetName[0]));
    int n = 0;
    while (n < kUnits && info.TargetName[n] != u'\0') ++n;
    return CString(info.TargetName, n);
}
