/*
 * Compiles the 1-bit bitmap template here, sparing each including file.
 */
#include "raster/KWMonoBitmap.h"

template class CKWBitmapT<1>;
