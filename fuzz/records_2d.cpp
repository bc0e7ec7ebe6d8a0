// The 2D library's stored records: "IFO0" (image file), "DTO0" (text) and
// "DGO0" (figure). The first byte picks the record; each is read from a
// file, then through an archive.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "raster/DrawGraph.h"
#include "raster/DrawText.h"
#include "raster/ImgFile.h"

namespace {

template <class T>
void ReadBoth(const CString& strPath)
{
    {
        CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return;
        T object;
        object.Read(&file);
    }
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return;
    try {
        CArchive ar(&file, CArchive::load);
        T object;
        object.Serialize(ar);
    } catch (CArchiveException* e) {
        e->Delete();
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const CString strPath = kwfuzz::WriteInputWide("in.rec", pData + 1, cb - 1);
    switch (pData[0] % 3) {
    case 0: ReadBoth<CImgFile>(strPath); break;
    case 1: ReadBoth<CDrawText>(strPath); break;
    default: ReadBoth<CDrawGraph>(strPath); break;
    }
    return 0;
}
