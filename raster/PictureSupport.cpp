/*
 * Keeps one process-wide switch in an atomic, and turns PNG bytes into pixels by running the kit's
 * probe, info and load steps in that order over its own copy.
 */
#include "raster/PictureSupport.h"

#include <atomic>
#include <new>

#include "raster/Kit.h"

namespace {

std::atomic<int> s_bPagePictures{0};

} // namespace

void KwSetPagePictureSupport(int bOn) { s_bPagePictures = bOn ? 1 : 0; }

int KwIsPagePictureSupport() { return s_bPagePictures.load(); }

int KwDecodePngMemory(const BYTE* pData, size_t cbData, int& nWidth, int& nHeight, int& nBits,
                      std::vector<BYTE>& pixels)
{
    nWidth = nHeight = nBits = 0;
    pixels.clear();
    if (!pData || cbData == 0) return 0;
    try {
        const kit::Bytes data(pData, pData + cbData);
        if (!kit::PngProbe(data)) return 0;
        kit::CKitInfo info;
        if (kit::PngInfo(data, info) != kit::kSuccess) return 0;
        kit::CKitBitmap bitmap;
        // The outputs are filled only past this check, so a failure before it leaves them cleared.
        // The bit count comes from info: an RGB file gives 24 though its pixels take four bytes.
        if (kit::PngLoad(data, bitmap) != kit::kSuccess || bitmap.nViewPerspective != kit::kTopLeft) return 0;
        nWidth = bitmap.nWidth;
        nHeight = bitmap.nHeight;
        nBits = info.nBits;
        pixels = std::move(bitmap.pixels);
        return 1;
    } catch (const std::bad_alloc&) {
        nWidth = nHeight = nBits = 0;
        pixels.clear();
        return 0;
    }
}
