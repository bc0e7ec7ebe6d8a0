// A package folder from a shared folder tree; the first byte picks the
// file: even the package's "package.dat" (loaded, written back, loaded
// again: every title comes back as written), odd an entry's draw file
// through the header probe.

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/package/PackageFolder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const std::string strFolder = kwfuzz::Folder() + "/package";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    if ((pData[0] & 1) != 0) {
        const CString strQvo = kwfuzz::WriteInputWide("package/000.qvo", pData + 1, cb - 1);
        CPackageFolder::ReadQvoVideoType(strQvo);
        return 0;
    }
    kwfuzz::WriteInput("package/package.dat", pData + 1, cb - 1);
    CStringArray titles;
    {
        CPackageFolder folder;
        if (folder.LoadFolder(CString(strFolder)) != 1) __builtin_trap();
        for (const CString& str : folder.m_arrTitle)
            if (str.str().find(u'\0') != std::u16string::npos) return 0;
        titles = folder.m_arrTitle;
        if (!folder.WritePackageList()) return 0;
    }
    CPackageFolder again;
    if (again.LoadFolder(CString(strFolder)) != 1 || again.m_arrTitle != titles) __builtin_trap();
    return 0;
}
