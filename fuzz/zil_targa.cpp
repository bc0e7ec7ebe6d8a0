// Targa files through the image loader's reader, in a 4-byte and a 3-byte
// format, then resampled and saved again.

#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("in.tga", pData, cb);
    zilCheckHeader(strPath.c_str());
    for (int format : {ZIL_FORMAT_BGRA, ZIL_FORMAT_RGB}) {
        ZilImage* p = zilCreateFromTARGA(strPath.c_str(), format);
        if (!p) continue;
        std::vector<uint8_t> out(5 * 3 * 4);
        zilStretchReadPixels(p, 5, 3, out.data(), format == ZIL_FORMAT_RGB);
        zilReleaseImage(p);
    }
    return 0;
}
