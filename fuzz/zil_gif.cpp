// GIF files through the image loader's reader: the frame count, then the
// first two frames.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("in.gif", pData, cb);
    zilGetFrameCountFromGIF(strPath.c_str());
    for (int frame : {0, 1})
        zilReleaseImage(zilCreateFromGIF(strPath.c_str(), frame ? ZIL_FORMAT_RGB : ZIL_FORMAT_BGRA, frame));
    return 0;
}
