/*
 * Copies a rectangle of four-byte pixels into a target, either all rows or only those of one
 * parity, so that two calls can weave two images together. The rectangle is clipped to both
 * buffers first, and the target stays locked from the pointer reads to the report of the rows
 * written.
 */
#include "board/actions/FieldCopy.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "board/core/KwfbCs.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Shrinks the span [s, s + n) -> [d, d + n) so that both ends lie inside
// their buffer's extents; false when nothing is left.
bool ClipSpan(int64_t& s, int64_t& d, int64_t& n, int64_t nSourceExtent, int64_t nTargetExtent)
{
    if (s < 0) { d -= s; n += s; s = 0; }
    // Both starts move together, so pixels keep their places: a target start of -10 with 100
    // pixels becomes source 10, target 0, length 90.
    if (d < 0) { s -= d; n += d; d = 0; }
    n = std::min({n, nSourceExtent - s, nTargetExtent - d});
    return n > 0;
}

} // namespace

bool FieldCopy(CKwfbCs* pTarget, const CKWFrameBuffer* pSource, int32_t sx, int32_t sy, int32_t w, int32_t h,
               int32_t dx, int32_t dy, int32_t nSelector)
{
    if (!pTarget || !pSource || w <= 0 || h <= 0) return false;
    std::lock_guard lock(*pTarget);
    const BYTE* pSrc = pSource->GetBufferByte();
    BYTE* pDst = pTarget->GetBufferByte();
    if (!pSrc || !pDst) return false;
    int64_t x0 = sx, x1 = dx, nw = w, y0 = sy, y1 = dy, nh = h;
    if (!ClipSpan(x0, x1, nw, pSource->GetWidth(), pTarget->GetWidth())) return false;
    if (!ClipSpan(y0, y1, nh, pSource->GetHeight(), pTarget->GetHeight())) return false;
    int64_t nStep = 1;
    if (nSelector == 0 || nSelector == 1) {
        nStep = 2;
        // Parity is that of the target row, hence after clipping: from row 101 with 100 rows,
        // selector 0 starts at 102 and writes 50 rows, up to 200.
        if ((y1 & 1) != nSelector) {
            ++y0;
            ++y1;
            --nh;
        }
        nh = (nh + 1) / 2;
        if (nh <= 0) return false;
    }
    const size_t nSrcLine = pSource->GetLineByte(), nDstLine = pTarget->GetLineByte();
    const size_t nBytes = static_cast<size_t>(nw) * 4;
    for (int64_t i = 0; i < nh; ++i)
        std::memmove(pDst + static_cast<size_t>(y1 + i * nStep) * nDstLine + static_cast<size_t>(x1) * 4,
                    pSrc + static_cast<size_t>(y0 + i * nStep) * nSrcLine + static_cast<size_t>(x0) * 4, nBytes);
    // The end is one past the last row written, here 201, and the skipped rows between count as
    // reported.
    pTarget->ReportWrite(static_cast<LONG>(y1), static_cast<LONG>(y1 + (nh - 1) * nStep + 1));
    return true;
}
