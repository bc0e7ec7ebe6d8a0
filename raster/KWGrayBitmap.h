#pragma once
// 8-bit coverage: one byte per pixel, 0 not covered, 255 fully covered;
// an odd-width row carries one pad byte that starts as 0.

#include "raster/KWBitmapT.h"

extern template class CKWBitmapT<8>;

class CKWGrayBitmap : public CKWBitmapT<8> {};
