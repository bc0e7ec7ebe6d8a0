// The frame buffer's image decoration: thin entries into the rasteriser.

#include "raster/KWFrameBuffer.h"

#include "raster/KWBwDraw.h"

// This buffer is passed as the shape and pDst as the target. Apart from a null pDst, the result is
// whatever the rasteriser returns.
int CKWFrameBuffer::SetEdge(CKWFrameBuffer* pDst, tagKWBWDRAWINFO* pInfo, CBox& boxArea, CBox& boxBody,
                            CBox& boxEdge, CBox& boxShad)
{
    if (!pDst) return -1;
    return CKWBwDraw().SetImgEdgeShadow(pDst, pInfo, this, boxArea, boxBody, boxEdge, boxShad);
}

int CKWFrameBuffer::SetEdgeOrgSize(CKWFrameBuffer* pDst, tagKWBWDRAWINFO* pInfo)
{
    if (!pDst) return -1;
    // The rasteriser call needs four boxes to report into; this entry discards them.
    CBox boxArea, boxBody, boxEdge, boxShad;
    return CKWBwDraw().SetFullImgEdgeShadow(pDst, pInfo, this, boxArea, boxBody, boxEdge, boxShad);
}
