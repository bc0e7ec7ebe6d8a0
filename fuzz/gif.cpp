// GIF files through the kit.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

// Stores the input as a file and loads it by path, ignoring the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    // Page formats would cost a process start per input.
    if (kwfuzz::IsPageDocument(pData, cb)) return 0;
    const CString strPath = kwfuzz::WriteInputWide("in.gif", pData, cb);
    CImgFileLT::LoadLibraries();
    CImgFileLT kit;
    CKWFrameBuffer fb;
    kit.LoadImg(strPath, &fb);
    return 0;
}
