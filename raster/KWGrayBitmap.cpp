/*
 * Compiles the 8-bit bitmap template here, sparing each including file.
 */
#include "raster/KWGrayBitmap.h"

template class CKWBitmapT<8>;
