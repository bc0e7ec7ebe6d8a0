#pragma once
// 1-bit shape: the most significant bit of each byte is the leftmost
// pixel, a set bit is a covered pixel, rows padded to 16 bits.

#include "raster/KWBitmapT.h"

extern template class CKWBitmapT<1>;

class CKWMonoBitmap : public CKWBitmapT<1> {};
