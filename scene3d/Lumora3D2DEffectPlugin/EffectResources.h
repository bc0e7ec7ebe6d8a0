#pragma once
// The plug-in's own pictures, compiled in: device-independent bitmaps,
// rows stored bottom row first.

#include <cstddef>
#include <cstdint>

struct FX_BITMAP_RESOURCE {
    int nWidth;
    int nHeight;
    int nBitsPerPixel;
    const uint8_t* pBits;
    size_t cbBits;
};

// The light beam's picture.
inline constexpr int kLightBitmapId = 5000;

// Null for an id the plug-in does not hold.
const FX_BITMAP_RESOURCE* FindEffectBitmap(int nId);
// Tests: the picture answered for every id until reset with null.
void FxSetEffectBitmapForTest(const FX_BITMAP_RESOURCE* pBitmap);
