#include "raster/KWBwDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWMonoBitmap.h"

namespace {

struct CCountTables {
    BYTE aScale8[65];
    BYTE aScale4[17];
    BYTE aBits[256];
    CCountTables()
    {
        for (int i = 0; i < 64; ++i) aScale8[i] = static_cast<BYTE>(i * 4);
        aScale8[64] = 255;
        for (int i = 0; i < 16; ++i) aScale4[i] = static_cast<BYTE>(i * 16);
        aScale4[16] = 255;
        for (int i = 0; i < 256; ++i) aBits[i] = static_cast<BYTE>(__builtin_popcount(i));
    }
};
const CCountTables s_tables;

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Row half-widths of the disc of radius n, indexed by dy + n.
std::vector<int> DiscWidths(int n)
{
    std::vector<int> aWidth(2 * n + 1);
    for (int dy = -n; dy <= n; ++dy) {
        const double n2 = static_cast<double>(n) * n;
        int w = Round(std::sqrt(n2 - static_cast<double>(dy) * dy));
        while (w < n && Round(std::sqrt(n2 - static_cast<double>(w + 1) * (w + 1))) == std::abs(dy)) ++w;
        aWidth[dy + n] = w;
    }
    return aWidth;
}

// Fresh zero-filled bitmap; the old pixels go first. Sizes come from
// stored records, so they are summed wide and refused when out of range.
int Recreate(CKWGrayBitmap* p, int64_t w, int64_t h)
{
    p->Delete();
    if (w > INT32_MAX || h > INT32_MAX) return 4;
    return p->Create(static_cast<LONG>(w), static_cast<LONG>(h));
}

// The edge passes write n pixels beyond the source on every side.
bool FitsEdge(const CKWGrayBitmap* pSrc, const CKWGrayBitmap* pDst, int n)
{
    return pDst->m_pBuffer && int64_t{pSrc->m_nWidth} + 2 * int64_t{n} <= pDst->m_nWidth &&
           int64_t{pSrc->m_nHeight} + 2 * int64_t{n} <= pDst->m_nHeight;
}

BYTE GrayAt(const CKWGrayBitmap* p, LONG r, LONG c) { return p->m_pData[r * p->m_dwLineByte + c]; }

}  // namespace

// The three layers of one drawing and where each stands relative to the
// body's top-left corner.
struct CKWBwDraw::CLayers {
    CKWGrayBitmap grayBody, grayEdge, grayShad;
    CKWFrameBuffer fbBody, fbEdge, fbShad;
    bool bEdge = false;
    bool bShad = false;
};

int CKWBwDraw::MakeAntiGray(int nScale, CKWMonoBitmap* pSrc, CKWGrayBitmap* pDst)
{
    if (nScale != 1 && nScale != 4 && nScale != 8 && nScale != 16) {
        pDst->Delete();
        return -1;
    }
    const LONG L = static_cast<LONG>(pSrc->m_dwLineByte);
    const LONG H = pSrc->m_nHeight;
    LONG w = 0;
    switch (nScale) {
    case 1: w = 8 * L; break;
    case 4: w = 2 * L; break;
    case 8: w = L; break;
    default: w = L / 2; break;
    }
    const LONG h = H / nScale;
    if (Recreate(pDst, w, h) != 0) return 0;
    const BYTE* src = pSrc->m_pData;
    for (LONG r = 0; r < h; ++r) {
        BYTE* dst = pDst->m_pData + r * pDst->m_dwLineByte;
        const BYTE* row = src + static_cast<size_t>(r) * nScale * L;
        switch (nScale) {
        case 1:
            for (LONG c = 0; c < w; ++c) dst[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            break;
        case 4:
            for (LONG c = 0; c < w; ++c) {
                int nCount = 0;
                const int nShift = (c & 1) ? 0 : 4;
                for (int k = 0; k < 4; ++k) nCount += s_tables.aBits[(row[k * L + (c >> 1)] >> nShift) & 0x0F];
                dst[c] = s_tables.aScale4[nCount];
            }
            break;
        case 8:
            for (LONG c = 0; c < w; ++c) {
                int nCount = 0;
                for (int k = 0; k < 8; ++k) nCount += s_tables.aBits[row[k * L + c]];
                dst[c] = s_tables.aScale8[nCount];
            }
            break;
        default:
            for (LONG c = 0; c < w; ++c) {
                int nCount = 0;
                for (int k = 0; k < 16; ++k) {
                    const BYTE* p = row + k * L + 2 * c;
                    nCount += s_tables.aBits[p[0]] + s_tables.aBits[p[1]];
                }
                dst[c] = static_cast<BYTE>(nCount == 256 ? 255 : nCount);
            }
            break;
        }
    }
    return 0;
}

int CKWBwDraw::KeyToGray(CKWFrameBuffer* pFb, CKWGrayBitmap* pDst)
{
    const LONG w = static_cast<LONG>(pFb->GetWidth());
    const LONG h = static_cast<LONG>(pFb->GetHeight());
    if (Recreate(pDst, w, h) != 0) return 0;
    const DWORD* src = pFb->GetBufferDWord();
    for (LONG r = 0; r < h; ++r) {
        BYTE* dst = pDst->m_pData + r * pDst->m_dwLineByte;
        for (LONG c = 0; c < w; ++c) dst[c] = static_cast<BYTE>(src[static_cast<size_t>(r) * w + c] >> 24);
    }
    return 0;
}

int CKWBwDraw::MakeEdge(int nSoft, int nSize, int nSoftPen, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst)
{
    if (nSize <= 0 || !pSrc->m_pBuffer) return -1;
    if (Recreate(pDst, int64_t{pSrc->m_dwLineByte} + 2 * int64_t{nSize}, int64_t{pSrc->m_nHeight} + 2 * int64_t{nSize}) != 0)
        return -1;
    return nSoft ? GrayMakeSoftEdge(nSize, nSoftPen, pSrc, pDst) : GrayMakeNomEdge(nSize, pSrc, pDst);
}

// A pixel whose upper neighbour holds the same value would repeat the upper
// half of its disc, and one whose left neighbour does would repeat all but
// the last column of every row: the dilation stays the same without them.
int CKWBwDraw::GrayMakeNomEdge(int nSize, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst)
{
    const int n = nSize;
    if (n <= 0 || !pSrc->m_pBuffer) return 0;
    if (!FitsEdge(pSrc, pDst, n)) return -1;
    std::vector<int> aWidth;
    try {
        aWidth = DiscWidths(n);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const LONG nDstLine = static_cast<LONG>(pDst->m_dwLineByte);
    for (LONG r = 0; r < pSrc->m_nHeight; ++r) {
        for (LONG c = 0; c < pSrc->m_nWidth; ++c) {
            const BYTE v = GrayAt(pSrc, r, c);
            if (!v) continue;
            const bool bUp = r > 0 && GrayAt(pSrc, r - 1, c) == v;
            const bool bLeft = c > 0 && GrayAt(pSrc, r, c - 1) == v;
            for (int dy = bUp ? 0 : -n; dy <= n; ++dy) {
                const int w = aWidth[dy + n];
                BYTE* row = pDst->m_pData + (r + n + dy) * nDstLine + c + n;
                for (int dx = bLeft ? w : -w; dx <= w; ++dx)
                    if (row[dx] < v) row[dx] = v;
            }
        }
    }
    return 0;
}

// Every covered pixel spreads the same cone, so a covered neighbour already
// casts the larger values over the half of the cone that faces it.
int CKWBwDraw::GrayMakeSoftEdge(int nSize, int /*nSoftPen*/, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst)
{
    const int n = nSize;
    if (n <= 0 || !pSrc->m_pBuffer || !FitsEdge(pSrc, pDst, n)) return 0;
    CKWGrayBitmap work(*pSrc);
    if (!work.m_pBuffer) return 0;
    const std::vector<int> aWidth = DiscWidths(n);
    const int nSide = 2 * n + 1;
    std::vector<BYTE> aCone(static_cast<size_t>(nSide) * nSide, 0);
    for (int dy = -n; dy <= n; ++dy) {
        for (int dx = -n; dx <= n; ++dx) {
            if (std::abs(dx) > aWidth[dy + n]) continue;
            const double w = (n - std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)) / n;
            if (w > 0) aCone[(dy + n) * nSide + dx + n] = static_cast<BYTE>(std::floor(255 * w));
        }
    }
    const LONG nDstLine = static_cast<LONG>(pDst->m_dwLineByte);
    const LONG H = work.m_nHeight, W = work.m_nWidth;
    for (LONG r = 0; r < H; ++r) {
        for (LONG c = 0; c < W; ++c) {
            if (!GrayAt(&work, r, c)) continue;
            const bool bUp = r > 0 && GrayAt(&work, r - 1, c);
            const bool bDown = r + 1 < H && GrayAt(&work, r + 1, c);
            const bool bLeft = c > 0 && GrayAt(&work, r, c - 1);
            const bool bRight = c + 1 < W && GrayAt(&work, r, c + 1);
            const int dy0 = bUp ? 0 : -n, dy1 = bDown ? 0 : n;
            const int dx0 = bLeft ? 0 : -n, dx1 = bRight ? 0 : n;
            for (int dy = dy0; dy <= dy1; ++dy) {
                BYTE* row = pDst->m_pData + (r + n + dy) * nDstLine + c + n;
                const BYTE* cone = aCone.data() + (dy + n) * nSide + n;
                for (int dx = dx0; dx <= dx1; ++dx)
                    if (row[dx] < cone[dx]) row[dx] = cone[dx];
            }
        }
    }
    return 0;
}

int CKWBwDraw::Make3DShadow(DWORD dwDepth, CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst)
{
    const LONG nDstLine = static_cast<LONG>(pDst->m_dwLineByte);
    for (DWORD i = 0; i < dwDepth; ++i) {
        const LONG k = static_cast<LONG>(i);
        if (k + pSrc->m_nHeight > pDst->m_nHeight || k + pSrc->m_nWidth > pDst->m_nWidth) break;
        for (LONG r = 0; r < pSrc->m_nHeight; ++r) {
            const BYTE* src = pSrc->m_pData + r * pSrc->m_dwLineByte;
            BYTE* dst = pDst->m_pData + (r + k) * nDstLine + k;
            for (LONG c = 0; c < pSrc->m_nWidth; ++c)
                if (dst[c] < src[c]) dst[c] = src[c];
        }
    }
    return 0;
}

int CKWBwDraw::MakeShadow(int nType, int nSize, int nSoftSize, int nSoftPen, CKWGrayBitmap* pSrc,
                          CKWGrayBitmap* pDst)
{
    if (!pSrc->m_pBuffer) return -1;
    const LONG L = static_cast<LONG>(pSrc->m_dwLineByte);
    const LONG H = pSrc->m_nHeight;
    if (nType == 1) {
        const int64_t d = std::abs(int64_t{nSize});
        if (Recreate(pDst, L + d, H + d) != 0) return -1;
        return Make3DShadow(static_cast<DWORD>(d), pSrc, pDst);
    }
    if (nType == 2) {
        if (nSoftSize < 0) return -1;
        if (Recreate(pDst, L + 2 * int64_t{nSoftSize}, H + 2 * int64_t{nSoftSize}) != 0) return -1;
        return GrayMakeSoftEdge(nSoftSize, nSoftPen, pSrc, pDst);
    }
    if (Recreate(pDst, L, H) != 0) return -1;
    std::memcpy(pDst->m_pBuffer, pSrc->m_pBuffer, std::min(pDst->m_dwSize, pSrc->m_dwSize));
    return 0;
}

int CKWBwDraw::FilterBlush(unsigned char* pBrush, int nSize, int nHard)
{
    int P = 255;
    int h = nHard;
    if (h <= 0) {
        if (h + 255 > 0) P = h + 255;
        h = 1;
    }
    if ((nSize % 2 == 0) != (h % 2 == 0)) ++h;
    const int c = nSize / 2;
    const int d = (h - 1) / 2;
    const double k = static_cast<double>(P) / (c - d);
    for (int r = 0; r < nSize; ++r) {
        for (int q = 0; q < nSize; ++q) {
            const double dist = std::sqrt(static_cast<double>((c - r) * (c - r) + (c - q) * (c - q)));
            const double v = P - std::trunc((dist - d) * k);
            // A hard value as large as the size makes the slope infinite;
            // clamping before the conversion keeps that brush defined.
            pBrush[r * nSize + q] = static_cast<unsigned char>(v > 255 ? 255 : (v > 0 ? static_cast<int>(v) : 0));
        }
    }
    return 0;
}

int CKWBwDraw::PaintLayer(LONG lMode, DWORD* pCol, tagGRADINFO* pGrad, tagTEXTUREINFO* pText,
                          CKWGrayBitmap* pGray, CKWFrameBuffer* pFb)
{
    switch (lMode) {
    case 0: return MakeFb_Color(pGray, pFb, pCol);
    case 1: return MakeFb_Grad(pGray, pFb, pGrad);
    case 2: return MakeFb_Text(pGray, pFb, pText);
    default: return -1;
    }
}

int CKWBwDraw::BuildShapeLayers(CLayers& layers, CKWMonoBitmap* pBmp)
{
    if (MakeAntiGray(m_pInfo->lAntiScale, pBmp, &layers.grayBody) != 0) return -1;
    return BuildBodyLayers(layers);
}

int CKWBwDraw::BuildBodyLayers(CLayers& layers)
{
    const LONG lMode = m_pInfo->lBodyMode;
    if (lMode < 0 || lMode > 2) return -1;
    const int nResult = PaintLayer(lMode, &m_pInfo->dwBodyCol, &m_pInfo->BodyGrad, &m_pInfo->BodyText,
                                   &layers.grayBody, &layers.fbBody);
    if (nResult != 0) return nResult;
    BuildEdgeAndShadow(layers);
    return 0;
}

void CKWBwDraw::BuildImageLayers(CLayers& layers, CKWFrameBuffer* pImg)
{
    KeyToGray(pImg, &layers.grayBody);
    layers.fbBody = *pImg;
    BuildEdgeAndShadow(layers);
}

void CKWBwDraw::BuildEdgeAndShadow(CLayers& layers)
{
    tagKWBWDRAWINFO& info = *m_pInfo;
    const LONG e = info.lEdgeSize;
    if (e > 0 && layers.grayBody.m_pBuffer &&
        MakeEdge(info.lEdgeType, e, info.lEdgeSoftPen, &layers.grayBody, &layers.grayEdge) == 0) {
        layers.bEdge = PaintLayer(info.lEdgeMode, &info.dwEdgeCol, &info.EdgeGrad, &info.EdgeText,
                                  &layers.grayEdge, &layers.fbEdge) == 0;
    }
    const LONG s = info.lShadSize;
    if (s != 0) {
        CKWGrayBitmap* pFrom = layers.bEdge ? &layers.grayEdge : &layers.grayBody;
        if (MakeShadow(info.lShadType, s, info.lShadSoftSize, info.lShadSoftPen, pFrom, &layers.grayShad) == 0) {
            layers.bShad = PaintLayer(info.lShadMode, &info.dwShadCol, &info.ShadGrad, &info.ShadText,
                                      &layers.grayShad, &layers.fbShad) == 0;
        }
    }
}

int CKWBwDraw::Composite(CKWFrameBuffer* pPic, CKWGrayBitmap* pGray, LONG dx, LONG dy, CBox* pWritten)
{
    const LONG w = static_cast<LONG>(pPic->GetWidth()), h = static_cast<LONG>(pPic->GetHeight());
    if (m_pInfo->lShadSoftPen != 0) return m_pFb->FbCopyMask(pPic, pGray, 0, 0, w, h, dx, dy, pWritten);
    return m_pFb->FbCopy(pPic, 0, 0, w, h, dx, dy, 1, pWritten);
}

namespace {

// Offset of the shadow from the body's top-left corner.
LONG ShadowOffset(const tagKWBWDRAWINFO& info)
{
    const LONG e = info.lEdgeSize, s = info.lShadSize;
    return (info.lShadType == 1 && s >= 0) ? -e : s - e;
}

CBox PictureBox(LONG x, LONG y, const CKWFrameBuffer& fb)
{
    return CBox(x, y, static_cast<LONG>(fb.GetWidth()), static_cast<LONG>(fb.GetHeight()));
}

}  // namespace

int CKWBwDraw::ComposeNew(CLayers& layers, bool bFullImage, CBox& boxArea, CBox& boxBody, CBox& boxEdge,
                          CBox& boxShad)
{
    const tagKWBWDRAWINFO& info = *m_pInfo;
    const LONG e = info.lEdgeSize;
    boxArea = boxBody = boxEdge = boxShad = CBox();
    boxBody = PictureBox(0, 0, layers.fbBody);
    if (layers.bEdge) boxEdge = PictureBox(-e, -e, layers.fbEdge);
    if (layers.bShad) {
        const LONG o = ShadowOffset(info);
        boxShad = PictureBox(o, o, layers.fbShad);
    }
    CBox* aBoxes[] = {&boxBody, &boxEdge, &boxShad};
    const auto shift = [&](LONG CBox::*pField, LONG v) {
        if (v < 0)
            for (CBox* p : aBoxes) p->*pField -= v;
    };
    shift(&CBox::x, boxShad.x);
    shift(&CBox::y, boxShad.y);
    shift(&CBox::x, boxEdge.x);
    shift(&CBox::y, boxEdge.y);
    for (CBox* p : {&boxShad, &boxEdge})
        if (p->width <= 0 || p->height <= 0) p->x = p->y = 0;
    LONG nWidth = 0, nHeight = 0;
    for (CBox* p : aBoxes) {
        nWidth = std::max(nWidth, p->x + p->width);
        nHeight = std::max(nHeight, p->y + p->height);
    }
    boxArea = CBox(info.x - boxBody.x, info.y - boxBody.y, nWidth, nHeight);

    m_pFb->DeleteFrameBuffer();
    if (bFullImage)
        m_pFb->CreateFrameBuffer(boxBody.width, boxBody.height, 1);
    else
        m_pFb->CreateFrameBuffer(nWidth, nHeight, 1);
    const LONG ox = bFullImage ? boxBody.x : 0, oy = bFullImage ? boxBody.y : 0;
    if (layers.bShad) Composite(&layers.fbShad, &layers.grayShad, boxShad.x - ox, boxShad.y - oy, nullptr);
    if (layers.bEdge) Composite(&layers.fbEdge, &layers.grayEdge, boxEdge.x - ox, boxEdge.y - oy, nullptr);
    Composite(&layers.fbBody, &layers.grayBody, boxBody.x - ox, boxBody.y - oy, nullptr);
    return 0;
}

int CKWBwDraw::DispFb(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWMonoBitmap* pBmp, CBox* pBox)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    const int nResult = BuildShapeLayers(layers, pBmp);
    if (nResult != 0) return nResult;
    return DispLayers(layers, pBox);
}

int CKWBwDraw::DispFbGray(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWGrayBitmap* pGray, CBox* pBox)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    layers.grayBody.Swap(*pGray);
    const int nResult = BuildBodyLayers(layers);
    if (nResult != 0) return nResult;
    return DispLayers(layers, pBox);
}

int CKWBwDraw::DispLayers(CLayers& layers, CBox* pBox)
{
    const tagKWBWDRAWINFO* pInfo = m_pInfo;
    const LONG px = pInfo->x, py = pInfo->y, e = pInfo->lEdgeSize;
    const LONG o = ShadowOffset(*pInfo);
    bool bAny = false;
    CBox boxAll;
    const auto add = [&](CKWFrameBuffer* pPic, CKWGrayBitmap* pGray, LONG dx, LONG dy) {
        CBox box;
        if (Composite(pPic, pGray, dx, dy, &box) != 0) return;
        if (bAny) boxAll.MaxBox(box);
        else boxAll = box;
        bAny = true;
    };
    if (layers.bShad) add(&layers.fbShad, &layers.grayShad, px + o, py + o);
    if (layers.bEdge) add(&layers.fbEdge, &layers.grayEdge, px - e, py - e);
    add(&layers.fbBody, &layers.grayBody, px, py);
    *pBox = boxAll;
    return 0;
}

int CKWBwDraw::SetFb(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWMonoBitmap* pBmp, CBox& boxArea,
                     CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    const int nResult = BuildShapeLayers(layers, pBmp);
    if (nResult != 0) return nResult;
    return ComposeNew(layers, false, boxArea, boxBody, boxEdge, boxShad);
}

int CKWBwDraw::SetFbGray(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWGrayBitmap* pGray, CBox& boxArea,
                         CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    layers.grayBody.Swap(*pGray);
    const int nResult = BuildBodyLayers(layers);
    if (nResult != 0) return nResult;
    return ComposeNew(layers, false, boxArea, boxBody, boxEdge, boxShad);
}

int CKWBwDraw::SetImgEdgeShadow(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWFrameBuffer* pImg,
                                CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    BuildImageLayers(layers, pImg);
    return ComposeNew(layers, false, boxArea, boxBody, boxEdge, boxShad);
}

int CKWBwDraw::SetFullImgEdgeShadow(CKWFrameBuffer* pFb, tagKWBWDRAWINFO* pInfo, CKWFrameBuffer* pImg,
                                    CBox& boxArea, CBox& boxBody, CBox& boxEdge, CBox& boxShad)
{
    m_pFb = pFb;
    m_pInfo = pInfo;
    CLayers layers;
    BuildImageLayers(layers, pImg);
    return ComposeNew(layers, true, boxArea, boxBody, boxEdge, boxShad);
}
