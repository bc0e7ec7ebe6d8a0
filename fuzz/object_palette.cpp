// An object palette page from a shared folder; the first byte picks the
// file: even the page's "page.txt" (LoadPageInfo), odd a cell line
// "000.sta" (ReadCell). A refresh then reads both again.

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/palettes/ObjectPaletteData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const std::string strFolder = kwfuzz::Folder() + "/page";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    const bool bPage = (pData[0] & 1) == 0;
    kwfuzz::WriteInput(bPage ? "page/page.txt" : "page/000.sta", pData + 1, cb - 1);
    CObjectPaletteData page;
    page.m_strPath = CString(strFolder);
    page.m_bLoaded = page.LoadPageInfo();
    page.ReadCell(0);
    page.Refresh();
    for (int nPos = 0; nPos < OBJPALETTE_CELL_MAX; ++nPos)
        if (page.PosToCell(nPos) < 0) __builtin_trap();
    return 0;
}
