// AVI movies through the image loader: the frame rate and count of the
// first stream, then its first and third frames.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("in.avi", pData, cb);
    zilGetFrameRateFromAVI(strPath.c_str());
    zilGetFrameCountFromAVI(strPath.c_str());
    for (int frame : {0, 2}) zilReleaseImage(zilCreateFromAVI(strPath.c_str(), ZIL_FORMAT_BGRA, frame));
    return 0;
}
