// PSD files: the whole picture, the layer names and each layer.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "raster/ImgFileLT.h"
#include "raster/ImgFileLTEx.h"
#include "raster/KWFrameBuffer.h"

// One file on disk serves three readers in turn: the whole picture first, then the names, whose
// count limits the layer loads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (kwfuzz::IsPageDocument(pData, cb)) return 0;
    const CString strPath = kwfuzz::WriteInputWide("in.psd", pData, cb);
    CImgFileLT::LoadLibraries();
    CImgFileLT kit;
    CKWFrameBuffer fb;
    kit.LoadImg(strPath, &fb);
    CStringArray names;
    if (CImgFileLTEx::LoadLayerNames(strPath, names)) {
        CImgFileLTEx layers;
        // At most eight layers load: 12 names give indexes 0 to 7, three give 0 to 2.
        for (int i = 0; i < static_cast<int>(names.size()) && i < 8; ++i) layers.LoadLayer(strPath, i);
    }
    return 0;
}
