#pragma once
// Pixel operations on 32-bit key pictures (0xAARRGGBB, the key A straight,
// 0 transparent, 255 opaque): a vertical flip, a 3 x 3 weighted filter that
// respects the key, the clearing of fully transparent pixels and three
// conversions into pictures without a key. No operation takes a frame
// buffer's lock for its pixel work: the caller keeps other writers away
// while it runs.

#include <cstdint>

#include "platform/WinTypes.h"

class CKWFrameBuffer;

class CKwImgFillter {
public:
    CKwImgFillter() = default;
    CKwImgFillter(const CKwImgFillter&) = default;
    CKwImgFillter& operator=(const CKwImgFillter&) = default;
    virtual ~CKwImgFillter() = default;

    // Turns the picture upside down in place.
    static void FlipVImage(CKWFrameBuffer* pFb);
    // Writes the source filtered with the kernel (k[row][column], centred
    // on the pixel) into the destination, which is first made the source's
    // size (not cleared) when it differs or has no pixels. Neighbours
    // outside the picture are left out; a transparent neighbour adds its
    // weight to the key's divisor only, so transparent pixels never darken
    // an edge. Source and destination are two different buffers.
    static void ImageFilter(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, const int32_t (&k)[3][3]);
    // Every pixel of key 0 becomes 0.
    static void Key0Clear(CKWFrameBuffer* pFb);
    // Each pixel becomes the opaque grey picture of its key.
    static void ConvertKeyImage(DWORD* pdw, DWORD dwCount);
    // Each pixel is laid onto black and made opaque.
    static void ConvertSelfKey(DWORD* pdw, DWORD dwCount);
    // Each pixel is laid over the background colour (key included).
    static void ConvertSelfKeyCol(DWORD* pdw, DWORD dwCount, DWORD dwBackColor);
};
