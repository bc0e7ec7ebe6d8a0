// Formats read through the image kit (PNG, JPEG, TIFF, WebP, JPEG 2000,
// GIF, PSD); the first byte picks the extension, the rest is the file.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "raster/ImgFileLT.h"
#include "raster/ImgFileLTEx.h"
#include "raster/KWFrameBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const char* const s_ext[] = {"png", "jpg", "tif", "webp", "jp2", "j2k", "gif", "psd"};
    if (cb < 1 || kwfuzz::IsPageDocument(pData + 1, cb - 1)) return 0;
    const char* pszExt = s_ext[pData[0] % (sizeof(s_ext) / sizeof(s_ext[0]))];
    const CString strPath = kwfuzz::WriteInputWide(std::string("in.") + pszExt, pData + 1, cb - 1);
    CImgFileLT::LoadLibraries();
    _LT_FILEINFO info{};
    CImgFileLT::GetInfo(strPath, &info);
    CImgFileLT kit;
    CKWFrameBuffer fb;
    kit.LoadImg(strPath, &fb);
    return 0;
}
