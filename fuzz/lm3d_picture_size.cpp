// Picture headers as a model's texture is sized before it is decoded: the
// declared width and height of PNG, JPEG (its segments walked to the
// frame), GIF, BMP, DDS, TIFF (its first directory) and, when the first
// byte is odd, Targa.

#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    int w = 0, h = 0;
    if (Lm3dPictureSizeOfBytes(pData + 1, cb - 1, (pData[0] & 1) != 0, &w, &h) && (w <= 0 || h <= 0)) __builtin_trap();
    return 0;
}
