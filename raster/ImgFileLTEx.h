#pragma once
// CImgFileLTEx: the layers of Photoshop (PSD) files. A loaded layer is
// placed at its own position on a white, fully transparent canvas of the
// document's size and becomes the object's image, served by GetImg,
// GetResizeImg and ResizeImage like any decoded picture.
//
// The layer operations take no kit lock of their own (only ReleaseImage
// does); callers use them from the window thread.

#include <vector>

#include "platform/CString.h"
#include "raster/ImgFileLT.h"

namespace kit {
struct CKitBitmap;
}


class CImgFileLTEx : public CImgFileLT {
public:
    CImgFileLTEx() = default;

    // True when the file has more than one layer.
    static bool IsPsdLayerFile(const char16_t* pszPath);
    // Appends every layer's name in layer order; false for files with
    // fewer than two layers or a layer that cannot be read (the names read
    // until then stay).
    static bool LoadLayerNames(const char16_t* pszPath, CStringArray& names);
    // 0 when the layer became the object's image, -1 otherwise.
    int64_t LoadLayer(const char16_t* pszPath, int nLayer);

protected:
    // The layers of a PSD file; 0 for any other format, -1 when the file
    // cannot be read.
    static int GetFileLayerCount(const char16_t* pszPath);
    // Copies the layer's rows onto the canvas at (x, y), clipped to it.
    bool CopyBitmap(const kit::CKitBitmap* pBitmap, CKWFrameBuffer* pCanvas, int x, int y);
};
