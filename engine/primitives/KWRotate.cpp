/*
 * Turns points, grey bitmaps and colour frame buffers by any angle, given in degrees for images
 * and in radians for points. An image rotation first finds the enclosing rectangle of the turned
 * source, recreates the destination at that size, then walks the destination pixels and reads the
 * source back through a bilinear sampler. The caller's box is moved and resized to match the new
 * image.
 */
#include "engine/primitives/KWRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/primitives/KWRound.h"
#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

namespace {

// True for whole turns of either sign: 720 gives 2 * 360 and matches, while 450 truncates to 360
// and does not.
bool NoTurn(double dAngle) { return dAngle == 0 || std::trunc(dAngle / 360) * 360 == dAngle; }

// The four neighbours of a sample point and their bilinear weights.
struct CTaps {
    // x1 is always x0 + 1 and y1 is y0 + 1; either may lie outside the image, so the samplers
    // check each tap.
    int x0, x1, y0, y1;
    double w00, w10, w01, w11;
};
CTaps Taps(double x, double y)
{
    double fx0 = std::floor(x), fx1 = std::ceil(x), fy0 = std::floor(y), fy1 = std::ceil(y);
    // On a whole coordinate floor and ceil agree and both weights would be 0, losing the pixel.
    // With x = 2 the taps become 2 and 3, weighted 1 and 0; x = 2.25 gives 0.75 and 0.25.
    if (fx1 == fx0) fx1 = fx0 + 1;
    if (fy1 == fy0) fy1 = fy0 + 1;
    return {int(fx0), int(fx1), int(fy0), int(fy1), (fx1 - x) * (fy1 - y), (x - fx0) * (fy1 - y),
            (fx1 - x) * (y - fy0), (x - fx0) * (y - fy0)};
}

// Destination pixel (j − l, i − t) samples the source at the point turned
// back by θ about the source centre.
template <typename Sample>
void TurnInto(int W, int H, const RECT& rc, double dTheta, Sample sample)
{
    // Mapping backwards from the destination gives each output pixel exactly one value, so no
    // holes appear as they could when pushing source pixels forward.
    const double c = std::cos(-dTheta), s = std::sin(-dTheta);
    const double hw = W / 2.0, hh = H / 2.0;
    // Both bounds are inclusive, which is why the callers size the destination as right - left +
    // 1.
    for (int i = rc.top; i <= rc.bottom; ++i) {
        for (int j = rc.left; j <= rc.right; ++j) {
            const double xs = (j - hw) * c - (i - hh) * s + hw;
            const double ys = (j - hw) * s + (i - hh) * c + hh;
            sample(j - rc.left, i - rc.top, xs, ys);
        }
    }
}

} // namespace

void RotatePoints(tagDBLPOINT* pPoints, double dRadian, int nCount)
{
    const double c = std::cos(dRadian), s = std::sin(dRadian);
    for (int i = 0; i < nCount; ++i) {
        // Both results need the old x and y, so they are copied before the point is overwritten.
        const double x = pPoints[i].x, y = pPoints[i].y;
        pPoints[i].x = x * c - y * s;
        pPoints[i].y = x * s + y * c;
    }
}

void CalcRotateRect(RECT* pRect, SIZE size, double dRadian)
{
    if (!pRect) return;
    // The corners are pixel positions, 0 to size - 1, taken relative to their centre.
    const double hw = (size.cx - 1) / 2.0, hh = (size.cy - 1) / 2.0;
    tagDBLPOINT pts[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    RotatePoints(pts, dRadian, 4);
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Rounding outwards keeps the turned corners inside. A 3 x 3 image at 45 degrees has corners
    // reaching 1.414 from centre 1, so the range is -1 to 3, five pixels wide.
    pRect->left = LONG(std::floor(x0 + hw));
    pRect->top = LONG(std::floor(y0 + hh));
    pRect->right = LONG(std::ceil(x1 + hw));
    pRect->bottom = LONG(std::ceil(y1 + hh));
}

BYTE SampleGrayBilinear(const BYTE* pBytes, int L, int H, double x, double y)
{
    // Up to one pixel outside the image a tap can still touch the border, so edges fade into 0;
    // further out nothing contributes.
    if (x <= -1 || x >= L || y <= -1 || y >= H) return 0;
    const CTaps t = Taps(x, y);
    auto at = [&](int xi, int yi) -> double {
        return (xi < 0 || xi >= L || yi < 0 || yi >= H) ? 0.0 : pBytes[size_t(yi) * L + xi];
    };
    const double v = at(t.x0, t.y0) * t.w00 + at(t.x1, t.y0) * t.w10 + at(t.x0, t.y1) * t.w01 + at(t.x1, t.y1) * t.w11;
    return BYTE(std::clamp(RoundHalfAway(v), 0, 255));
}

DWORD SampleColorBilinear(const DWORD* pPixels, int W, int H, double x, double y)
{
    if (x <= -1 || x >= W || y <= -1 || y >= H) return 0;
    const CTaps t = Taps(x, y);
    auto at = [&](int xi, int yi) -> DWORD {
        return (xi < 0 || xi >= W || yi < 0 || yi >= H) ? 0 : pPixels[size_t(yi) * W + xi];
    };
    const DWORD p00 = at(t.x0, t.y0), p10 = at(t.x1, t.y0), p01 = at(t.x0, t.y1), p11 = at(t.x1, t.y1);
    DWORD out = 0;
    // Alpha is interpolated like the colour channels, each byte on its own.
    for (int sh = 0; sh < 32; sh += 8) {
        const double v = double((p00 >> sh) & 0xFF) * t.w00 + double((p10 >> sh) & 0xFF) * t.w10 +
                         double((p01 >> sh) & 0xFF) * t.w01 + double((p11 >> sh) & 0xFF) * t.w11;
        out |= DWORD(std::clamp(RoundHalfAway(v), 0, 255)) << sh;
    }
    return out;
}

int RotateGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, double dAngle, CBox* pBox)
{
    // A return of 0 leaves the destination and the box untouched. Source and destination must
    // differ because the destination is deleted before the source is read.
    if (NoTurn(dAngle) || !pSrc || !pSrc->m_pData || pSrc->m_nWidth < 1 || pSrc->m_nHeight < 1 || !pDst ||
        pSrc == pDst)
        return 0;
    const double dTheta = dAngle * 3.14159 / 180;
    const int W = pSrc->m_nWidth, H = pSrc->m_nHeight;
    RECT rc;
    CalcRotateRect(&rc, SIZE{W, H}, dTheta);
    const int w = rc.right - rc.left + 1, h = rc.bottom - rc.top + 1;
    pDst->Delete();
    if (pDst->Create(w, h) == 0) {
        const BYTE* pBytes = pSrc->m_pData;
        const int L = int(pSrc->m_dwLineByte);
        BYTE* pOut = pDst->m_pData;
        const size_t nOutLine = pDst->m_dwLineByte;
        TurnInto(W, H, rc, dTheta, [&](int x, int y, double xs, double ys) {
            // Rows are addressed by the bitmap's own line length, which need not equal w.
            pOut[nOutLine * y + x] = SampleGrayBilinear(pBytes, L, H, xs, ys);
        });
    }
    if (pBox) {
        // rc is relative to the unturned image, so the box shifts rather than being replaced: 3 x
        // 3 at (10, 10) turned by 45 degrees becomes 5 x 5 at (9, 9).
        pBox->x += rc.left;
        pBox->y += rc.top;
        pBox->width = w;
        pBox->height = h;
    }
    return 1;
}

int RotateFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, double dAngle, CBox* pRect)
{
    // Unlike the grey version, the box is required here.
    if (NoTurn(dAngle) || !pSrc || !pDst || !pRect || pSrc == pDst) return 0;
    const double dTheta = dAngle * 3.14159 / 180;
    const int W = int(pSrc->GetWidth()), H = int(pSrc->GetHeight());
    RECT rc;
    CalcRotateRect(&rc, SIZE{W, H}, dTheta);
    const int w = rc.right - rc.left + 1, h = rc.bottom - rc.top + 1;
    pDst->DeleteFrameBuffer();
    // Every destination pixel is written, so the storage is not cleared.
    if (!pSrc->IsBuffer() && pDst->CreateFrameBuffer(w, h, 0) == 0) {
        const DWORD* pIn = pSrc->GetBufferDWord();
        DWORD* pOut = pDst->GetBufferDWord();
        TurnInto(W, H, rc, dTheta, [&](int x, int y, double xs, double ys) {
            pOut[size_t(y) * w + x] = SampleColorBilinear(pIn, W, H, xs, ys);
        });
    }
    pRect->x += rc.left;
    pRect->y += rc.top;
    pRect->width = w;
    pRect->height = h;
    return 1;
}
