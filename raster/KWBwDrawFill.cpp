// The layer painting of CKWBwDraw: colour, gradation and texture fills.

#include "raster/KWBwDraw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWWorkerPool.h"

namespace {

// Atomic, so a loader can be installed on one thread while another paints; it holds null until
// SetTextureLoader is called.
std::atomic<CKWBwDraw::TextureLoader> s_pfnTextureLoader{nullptr};

// Fresh zero-filled output at the coverage's size; 0 when the coverage is
// empty (the output then stays empty).
bool RecreateFor(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb)
{
    pFb->DeleteFrameBuffer();
    return pFb->CreateFrameBuffer(pGray->m_nWidth, pGray->m_nHeight, 1) == 0;
}

// alpha := alpha * c / 255; with bClearUncovered an uncovered pixel loses
// its colour bytes too.
void ScaleAlpha(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, bool bClearUncovered)
{
    DWORD* px = pFb->GetBufferDWord();
    const LONG w = pGray->m_nWidth;
    // Output rows lie exactly w pixels apart, while coverage rows lie m_dwLineByte bytes apart and
    // may be padded, so the two strides must not be mixed. A band touches its own rows only, so
    // bands can run in any order.
    KwForRows(pGray->m_nHeight, static_cast<size_t>(w) * pGray->m_nHeight, [&](int nBegin, int nEnd) {
        for (LONG r = nBegin; r < nEnd; ++r)
            KwScaleAlphaRow(px + static_cast<size_t>(r) * w, pGray->m_pData + r * pGray->m_dwLineByte,
                            static_cast<size_t>(w), bClearUncovered);
    });
}

// Strips the 100 that Pis_Grad_Paint adds to mark a pattern with a centre: 107 and 7 both give 7.
int PatternBase(int nPattern) { return nPattern >= 100 ? nPattern - 100 : nPattern; }

}  // namespace

void CKWBwDraw::SetTextureLoader(TextureLoader pfnLoader) { s_pfnTextureLoader.store(pfnLoader); }

CKWBwDraw::TextureLoader CKWBwDraw::GetTextureLoader() { return s_pfnTextureLoader.load(); }

// Colour and coverage go through one row kernel, so no ScaleAlpha pass follows. A result of 0 also
// covers an output that could not be created, so it does not prove that there are pixels.
int CKWBwDraw::MakeFb_Color(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, DWORD* pCol)
{
    if (!pGray || !pFb || !pCol) return -1;
    if (!RecreateFor(pGray, pFb)) return 0;
    const DWORD k = *pCol;
    DWORD* px = pFb->GetBufferDWord();
    const LONG w = pGray->m_nWidth;
    KwForRows(pGray->m_nHeight, static_cast<size_t>(w) * pGray->m_nHeight, [&](int nBegin, int nEnd) {
        for (LONG r = nBegin; r < nEnd; ++r)
            KwCoverageColourRow(px + static_cast<size_t>(r) * w, pGray->m_pData + r * pGray->m_dwLineByte,
                                static_cast<size_t>(w), k);
    });
    return 0;
}

int CKWBwDraw::MakeFb_Grad(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagGRADINFO* pGrad)
{
    if (!pGray || !pFb || !pGrad) return -1;
    if (!RecreateFor(pGray, pFb)) return 0;
    // The gradation fills the whole rectangle, alpha included, so the coverage has to be applied
    // afterwards. Uncovered pixels end with alpha 0 but keep their gradation colour.
    Pis_Grad_Paint(pFb->GetBufferDWord(), pGray->m_nWidth, pGray->m_nHeight, pGrad->x, pGrad->y, pGrad->dwCol1,
                   pGrad->dwCol2, pGrad->lPatern);
    ScaleAlpha(pGray, pFb, false);
    return 0;
}

int CKWBwDraw::MakeFb_Text(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagTEXTUREINFO* pText)
{
    if (!pGray || !pFb || !pText) return -1;
    if (!RecreateFor(pGray, pFb)) return 0;
    const LONG W = pGray->m_nWidth, H = pGray->m_nHeight;
    CKWFrameBuffer image;
    const TextureLoader pfnLoad = GetTextureLoader();
    // The tests run left to right, so the loader is called only when it exists and the name is not
    // empty. IsBuffer is true for an image without pixels; ruling that out here also keeps the
    // tiling below from dividing by a zero width or height.
    const bool bLoaded = pText->lpFile && pText->lpFile[0] != u'\0' && pfnLoad && pfnLoad(pText->lpFile, &image) == 0 &&
                         !image.IsBuffer();
    if (!bLoaded) {
        // An unreadable texture becomes opaque black, which the coverage then cuts to the layer's
        // shape.
        pFb->ClearCol(0xFF000000);
    } else {
        const LONG w = static_cast<LONG>(image.GetWidth()), h = static_cast<LONG>(image.GetHeight());
        switch (pText->lMode) {
        case 0:
            pFb->ClearCol(0xFF000000);
            // A layer 100 wide and an image 40 wide give an offset of 50 - 20 = 30, and the margin
            // stays opaque black. An image 300 wide gives 50 - 150 = -100, which lines up the two
            // middles.
            pFb->FbCopy(&image, 0, 0, w, h, W / 2 - w / 2, H / 2 - h / 2, 0);
            break;
        case 1:
            // The inclusive bounds add the partly visible last tile: with W = 100 and w = 40,
            // tiles start at 0, 40 and 80. When W is an exact multiple of w, the last one starts
            // just outside the layer.
            for (LONG j = 0; j <= H / h; ++j)
                for (LONG i = 0; i <= W / w; ++i) pFb->FbCopy(&image, 0, 0, w, h, i * w, j * h, 0);
            break;
        case 2:
            // The results of these calls are not looked at; the size test after the switch catches
            // an output that did not come out at W by H.
            pFb->DeleteFrameBuffer();
            pFb->CreateFrameBuffer(W, H, 1);
            image.SizeChange(pFb, W, H);
            break;
        // An unknown mode leaves the zero-filled output as it is, so the layer is fully
        // transparent.
        default:
            break;
        }
    }
    // A failed resize can leave the output empty or at another size.
    if (!pFb->IsBuffer() && static_cast<LONG>(pFb->GetWidth()) == W && static_cast<LONG>(pFb->GetHeight()) == H)
        ScaleAlpha(pGray, pFb, true);
    return 0;
}

// Only the pointer that belongs to lType has to be set, since the chosen fill rejects a null one
// with -1. An unknown type also gives -1 and leaves the output untouched.
int CKWBwDraw::GrayToFb(CKWGrayBitmap* pGray, CKWFrameBuffer* pFb, tagMAPINFO* pMap)
{
    if (!pMap) return -1;
    switch (pMap->lType) {
    case 0: return MakeFb_Color(pGray, pFb, pMap->pCol);
    case 1: return MakeFb_Grad(pGray, pFb, pMap->pGrad);
    case 2: return MakeFb_Text(pGray, pFb, pMap->pText);
    default: return -1;
    }
}

// Finds the range R over which the colours spread, and the centre that patterns 4 to 10 measure
// from. Patterns 0 to 3 measure from an edge or corner, so for them a given centre changes R only.
int CKWBwDraw::Pis_Grad_Paint_Set1(int nPattern, int nGx, int nGy, int nLeft, int nTop, int nRight, int nBottom,
                                   int* pCx, int* pCy, int* pRange)
{
    const bool bCentre = nPattern >= 100;
    const int p = PatternBase(nPattern);
    const int W = nRight - nLeft + 1, H = nBottom - nTop + 1;
    // T and U are the longest distances from the given centre to a side, across and down. With
    // columns 0 to 99 and nGx = 30, T is 69, and pattern 7 gets R = 70.
    const int T = std::max(std::abs(nGx - nRight), std::abs(nGx - nLeft));
    const int U = std::max(std::abs(nGy - nBottom), std::abs(nGy - nTop));
    int R = W;
    switch (p) {
    case 0: R = bCentre ? 2 * T + 1 : W; break;
    case 1: R = bCentre ? 2 * U + 1 : H; break;
    case 2:
    case 3: R = bCentre ? 2 * (T + U) + 2 : W + H; break;
    case 4:
    case 5:
    case 6: R = bCentre ? T + U + 1 : (W + H) / 2; break;
    case 7: R = bCentre ? T + 1 : W / 2; break;
    case 8: R = bCentre ? U + 1 : H / 2; break;
    case 9:
    case 10: R = bCentre ? T + U + 2 : (W + H) / 2; break;
    default: R = W; break;
    }
    *pRange = R;
    // Without a given centre the middle is used, and an even size takes the later of its two
    // middle pixels: columns 0 to 3 give 3 - 1 = 2.
    if (bCentre) {
        *pCx = nGx;
        *pCy = nGy;
    } else {
        *pCx = nRight - (nRight - nLeft) / 2;
        *pCy = nBottom - (nBottom - nTop) / 2;
    }
    return 0;
}

// The value is 0 where colour 2 lies (an edge, a corner, the centre or a line through it) and
// falls below 0 with distance. Pis_Grad_Paint writes the same formulas out as table indexes of -v,
// so a change to one has to be made in both.
int CKWBwDraw::Pis_Grad_Paint_Conv(int nPattern, int x, int y, int nLeft, int /*nTop*/, int nRight, int nBottom,
                                   int nCx, int nCy, double* pValue)
{
    const double dx = x - nCx, dy = y - nCy;
    double v = 0;
    switch (PatternBase(nPattern)) {
    case 1: v = y - nBottom; break;
    case 2: v = x + y - nRight - nBottom; break;
    case 3: v = y + nLeft - x - nBottom; break;
    case 4: v = -(std::fabs(dx) + std::fabs(dy)); break;
    case 5: v = -2 * std::max(std::fabs(dx), std::fabs(dy)); break;
    case 6: v = -std::sqrt(dx * dx + dy * dy); break;
    case 7: v = -std::fabs(dx); break;
    case 8: v = -std::fabs(dy); break;
    case 9: v = -std::fabs(static_cast<double>(x + y - nCx - nCy)); break;
    case 10: v = -std::fabs(static_cast<double>(y - x + nCx - nCy)); break;
    default: v = x - nRight; break;
    }
    *pValue = v;
    return 0;
}

int CKWBwDraw::Pis_Grad_Paint(DWORD* pPixels, int nWidth, int nHeight, int nCx, int nCy, DWORD dwCol1,
                              DWORD dwCol2, int nPattern)
{
    if (!pPixels || nWidth < 1 || nHeight < 1) return 0;
    // Position 0,0 is a real centre, the top left pixel; -1 in either coordinate is enough to mean
    // none.
    const bool bCentre = nCx >= 0 && nCx < nWidth && nCy >= 0 && nCy < nHeight;
    const int nPat = bCentre ? nPattern + 100 : nPattern;
    int cx = 0, cy = 0, R = 0;
    Pis_Grad_Paint_Set1(nPat, nCx, nCy, 0, 0, nWidth - 1, nHeight - 1, &cx, &cy, &R);
    const size_t nCount = static_cast<size_t>(nWidth) * nHeight;
    // A band one pixel across has no range to spread over; it is colour 2
    // throughout, which the division by the range would not give.
    if (R == 0) {
        for (size_t i = 0; i < nCount; ++i) pPixels[i] = dwCol2;
        return 0;
    }
    // Each of the four bytes, alpha included, runs on its own line: colour 2 at v = 0 and colour 1
    // at v = -R. With bytes 0 and 200 and R = 100 the step is 2, so v = -50 gives 200 - 100 = 100.
    double aStep[4];
    int32_t aBase[4];
    for (int k = 0; k < 4; ++k) {
        const int b1 = (dwCol1 >> (8 * k)) & 0xFF, b2 = (dwCol2 >> (8 * k)) & 0xFF;
        aStep[k] = static_cast<double>(b2 - b1) / R;
        aBase[k] = b2;
    }
    const int p = PatternBase(nPat);
    // A radial distance is generally not a whole number and cannot index the table, so this
    // pattern is computed pixel by pixel.
    if (p == 6) {
        KwForRows(nHeight, nCount, [&](int nBegin, int nEnd) {
            for (int y = nBegin; y < nEnd; ++y)
                KwRadialGradRow(pPixels + static_cast<size_t>(y) * nWidth, static_cast<size_t>(nWidth), cx, y - cy,
                                aStep, aBase);
        });
        return 0;
    }
    // Every other pattern's value is a whole number between -2 (W + H) and
    // 0, so each colour is worked out once, indexed by -v, and the pixels
    // only look it up.
    std::vector<DWORD> aLut;
    try {
        aLut.resize(2 * (static_cast<size_t>(nWidth) + nHeight) + 1);
    } catch (const std::bad_alloc&) {
        // The pixels stay as they were; from MakeFb_Grad they are zero, so that layer comes out
        // transparent.
        return 0;
    }
    for (size_t i = 0; i < aLut.size(); ++i) {
        const double v = -static_cast<double>(i);
        DWORD px = 0;
        for (int k = 0; k < 4; ++k) {
            // Truncation rounds the offset towards 0, that is towards colour 2: -1.5 becomes -1.
            const int n = aBase[k] + static_cast<int>(std::trunc(aStep[k] * v));
            px |= static_cast<DWORD>(n & 0xFF) << (8 * k);
        }
        aLut[i] = px;
    }
    // The table is complete before the bands start and is only read from here on, so they share it
    // without locking.
    const DWORD* lut = aLut.data();
    const int r = nWidth - 1, b = nHeight - 1;
    KwForRows(nHeight, nCount, [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y) {
            DWORD* row = pPixels + static_cast<size_t>(y) * nWidth;
            const int ay = std::abs(y - cy);
            switch (p) {
            case 1: std::fill_n(row, nWidth, lut[b - y]); break;
            case 2: for (int x = 0; x < nWidth; ++x) row[x] = lut[r + b - x - y]; break;
            case 3: for (int x = 0; x < nWidth; ++x) row[x] = lut[x - y + b]; break;
            case 4: for (int x = 0; x < nWidth; ++x) row[x] = lut[std::abs(x - cx) + ay]; break;
            case 5: for (int x = 0; x < nWidth; ++x) row[x] = lut[2 * std::max(std::abs(x - cx), ay)]; break;
            case 7: for (int x = 0; x < nWidth; ++x) row[x] = lut[std::abs(x - cx)]; break;
            case 8: std::fill_n(row, nWidth, lut[ay]); break;
            case 9: for (int x = 0; x < nWidth; ++x) row[x] = lut[std::abs(x + y - cx - cy)]; break;
            case 10: for (int x = 0; x < nWidth; ++x) row[x] = lut[std::abs(y - x + cx - cy)]; break;
            default: for (int x = 0; x < nWidth; ++x) row[x] = lut[r - x]; break;
            }
        }
    });
    return 0;
}
