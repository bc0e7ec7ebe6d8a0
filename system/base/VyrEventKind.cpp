/*
 * Turns an event's file name into a caption kind: the name is read from the record's fixed-size
 * field, split for its extension and looked up in one table without regard to case.
 */
#include "system/base/VyrEventKind.h"

#include <iterator>

#include "platform/WinPath.h"

const VYR_EVENT_FILE_EXT g_VyrEventFileExts[8] = {
    {u".SCD", 1}, {u".ZOOM", 2}, {u".AND", 3}, {u".LIK", 4},
    {u".lm3d", 5}, {u".lay", 6}, {u".RCD", 7}, {u".COMP", 8},
};

int VyrEventKindOfExt(const char16_t* pszExt)
{
    if (pszExt == nullptr || *pszExt == 0) return 0;
    const CString strExt(pszExt);
    for (const auto& ext : g_VyrEventFileExts)
        if (strExt.CompareNoCase(ext.pszExt) == 0) return ext.nKind;
    return 0;
}

CString VyrEventFileName(const VYR_EVENT_INFO_W& info)
{
    return VyrFieldText(info.FileName, static_cast<int>(std::size(info.FileName)));
}

int VyrEventFileKind(const VYR_EVENT_INFO_W& info)
{
    // A name without an extension leaves strExt empty, and the lookup answers that with 0, the
    // same as for an unknown extension.
    CString strExt;
    kw::SplitPath(VyrEventFileName(info), nullptr, nullptr, nullptr, &strExt);
    return VyrEventKindOfExt(strExt.GetString());
}

const char16_t* VyrStillImageSuffix(int nFormat)
{
    switch (nFormat) {
    case 1: return u"-SD.tga";
    case 2:
    case 3: return u"-HD.tga";
    case 4: return u"-4K.tga";
    case 5: return u"-8K.tga";
    default: return u".tga";
    }
}
