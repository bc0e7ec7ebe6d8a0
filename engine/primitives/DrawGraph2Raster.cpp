// CDrawGraph2's rasterisers: each figure kind drawn white on black into a
// 1-bit raster at the figure's super-sampling scale.

#include "engine/primitives/DrawGraph2.h"

#include "raster/KWMonoBitmap.h"

int CDrawGraph2::RasteriseKind(CKWMonoBitmap*, POINT*)
{
    return 0;
}
