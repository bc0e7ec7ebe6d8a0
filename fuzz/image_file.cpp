// The image-file dispatcher as the editor calls it on a picture path: the
// first byte picks the extension the path carries, the rest is the file.
// Page formats (EPS, PDF) are left out: they go to a child process with its
// own limits and would make every input cost a process start.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const char* const s_ext[] = {"tga", "pct", "bmp", "dib", "png", "jpg", "tif", "gif", "psd", "webp", "jp2", "j2k"};
    if (cb < 1 || kwfuzz::IsPageDocument(pData + 1, cb - 1)) return 0;
    const char* pszExt = s_ext[pData[0] % (sizeof(s_ext) / sizeof(s_ext[0]))];
    const CString strPath = kwfuzz::WriteInputWide(std::string("in.") + pszExt, pData + 1, cb - 1);
    CKWFrameBuffer fb;
    LONG lKey = 0;
    CImgFile::LoadImg(strPath, &fb, &lKey);
    return 0;
}
