// Targa files through the in-house reader: into an empty frame buffer, and
// in place into one already of the header's size or of another.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("in.tga", pData, cb);
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return 0;
    CKWTargaImage tga;
    CKWFrameBuffer fb;
    tga.LoadImg(&file, &fb);
    file.Close();
    // The header's size when it has one (bytes 12-15), kept small.
    const LONG w = cb >= 16 ? LONG(pData[12] | pData[13] << 8) : 1, h = cb >= 16 ? LONG(pData[14] | pData[15] << 8) : 1;
    CKWFrameBuffer same(w >= 1 && w <= 512 ? w : 1, h >= 1 && h <= 512 ? h : 1, 0);
    tga.LoadImgInPlace(strPath, &same);
    CKWFrameBuffer other(3, 2, 0);
    tga.LoadImgInPlace(strPath, &other);
    return 0;
}
