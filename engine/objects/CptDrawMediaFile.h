#pragma once
// The disk checks the picture and media objects make on the Windows paths
// their documents hold: mapped to the local path, found without regard to
// case.

#include <filesystem>
#include <system_error>

#include "platform/CString.h"
#include "platform/WinPath.h"

// The name and extension of a path, without its folder.
inline CString FileNameOf(const CString& strPath)
{
    CString strName, strExt;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, &strExt);
    return strName + strExt;
}

// An existing file that is not a folder.
inline bool IsMediaFile(const CString& strPath)
{
    std::error_code ec;
    return !strPath.IsEmpty() && std::filesystem::is_regular_file(kw::LocalPath(strPath), ec);
}
