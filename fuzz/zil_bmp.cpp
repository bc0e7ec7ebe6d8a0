// Picture files through the image loader's codec route, which picks the
// decoder by content (BMP, PNG, JPEG, TIFF, a GIF's first frame), in the
// BGRA format that is copied straight in and in one written pixel by
// pixel.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("in.bmp", pData, cb);
    zilCheckHeader(strPath.c_str());
    zilReleaseImage(zilCreateFromBMP(strPath.c_str(), ZIL_FORMAT_BGRA));
    zilReleaseImage(zilCreateFromPNG(strPath.c_str(), ZIL_FORMAT_ABGR));
    return 0;
}
