#pragma once
// CKWDrawFilter: the post-processing of a rendered shape. Five stages run in
// order, each a bevel (kind 1), a blur (3) or a noise (4); kind 0 is an
// empty stage and any other kind does nothing. Every stage works on the
// coloured picture and on its 8-bit coverage together, so the two stay in
// step.
//
// Blur and noise spread pixels outward by their first two parameters
// (horizontal and vertical), so buffers are grown by that margin before
// the filter runs (CalcRect, GetPos, ResizeBuffer). Negative amounts count
// as 0 everywhere, margins included: no buffer ever shrinks; so do amounts
// above MaxAmount.
//
// A plain value class, copied whole; its archive form is 72 bytes a stage,
// 360 in all, with no count or version.

#include <cstdint>
#include <vector>

#include "engine/primitives/EngineLimits.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CArchive;
class CKWFrameBuffer;
class CKWGrayBitmap;
class CMsvcRand;

class CKWDrawFilter {
public:
    static constexpr int StageCount = 5;
    enum { KindNone = 0, KindBevel = 1, KindBlur = 3, KindNoise = 4 };

    CKWDrawFilter();
    CKWDrawFilter(const CKWDrawFilter& src) = default;
    CKWDrawFilter& operator=(const CKWDrawFilter& src) = default;

    void Serialize(CArchive& ar);

    // 1 when any stage has a kind, even one that does nothing.
    int IsFilter() const;
    // 1 when a blur or noise stage needs a margin.
    int IsReisize() const;
    // Stages of kind 0 compare by kind only.
    int IsSame(const CKWDrawFilter& other) const;

    void CalcRect(RECT* pRect) const;
    void CalcRect2(RECT* pRect) const;
    // Where the ungrown picture lies inside a grown buffer.
    CPoint GetPos() const;

    void ResizeBuffer(CKWGrayBitmap* pGB) const;
    void ResizeBuffer(CKWFrameBuffer* pFB) const;
    // Both grow, or neither does.
    void ResizeBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const;
    // 0 when no growth is needed (destination untouched), else 1.
    int ResizeCopyBuffer(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc) const;
    int ResizeCopyBuffer(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) const;
    // The inverse: the inner region without the margins. 0 when the size
    // is unchanged.
    int ResizeCopyBuffer2(CKWGrayBitmap* pDst, CKWGrayBitmap* pSrc) const;
    int ResizeCopyBuffer2(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) const;

    void Do(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const;
    // The picture only; the bevel still reads the coverage.
    void DoFrameBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB) const;
    // The coverage only; bevels are skipped.
    void DoGrayBitmap(CKWGrayBitmap* pGB) const;

    // The stage routines. Each returns without change when its buffers are
    // missing or its amounts give nothing to do.
    static void DoBebelFilter(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, int a, int b, int nAngle, int nDepth,
                              int nSoft, DWORD dwLight, DWORD dwShadow);
    static void DoBlurFilterGB(CKWGrayBitmap* pGB, int a, int b);
    static void DoBlurFilterFB(CKWFrameBuffer* pFB, int a, int b);
    // The same for a caller that reads only the pixels inside rcKeep: they
    // are the blur's, the rest may be anything.
    static void DoBlurFilterFBIn(CKWFrameBuffer* pFB, int a, int b, const RECT& rcKeep);
    // In place over rows of nLineByte bytes (or nWidth pixels) that already
    // carry the margins; only the region inside them is guaranteed.
    static void DoBlurFilter__8bit(BYTE* pData, int nLineByte, int nHeight, int a, int b);
    static void DoBlurFilter_32bit(DWORD* pData, int nWidth, int nHeight, int a, int b);
    static void DoNoiseFilterGB(CKWGrayBitmap* pGB, int a, int b);
    static void DoNoiseFilterFB(CKWFrameBuffer* pFB, int a, int b);

    // The inner filter: built but called by no drawing path. a or b of 0
    // does nothing.
    static void DoInsideFilter(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, int a, int b, int nAngle, int nIgnored,
                               int nMode, DWORD dwLight, DWORD dwShadow);
    // Tables over dy -b..b (rows) and dx -a..a (columns), row by row.
    static void CalcDistance(int a, int b, int nAngle, int* pDx, int* pDy, int* pRank, int* pCode);
    static void AddCoeff(int* pCode, int nCount, int nMode);
    // One value per pixel (NoValue where the coverage is 0): the average
    // coefficient of the three nearest uncovered kernel cells, nearness
    // being the rank. Shared by the bevel and the inner filter.
    static void CalcFilter(const CKWGrayBitmap* pGB, int a, int b, const int* pRank, const int* pCoeff,
                           int32_t* pValues);
    static void BlurFilter(int32_t* pValues, int nWidth, int nHeight, int nRadius);
    static void RefProc(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, const int32_t* pValues, int nMode, DWORD dwLight,
                        DWORD dwShadow);

    static void CopyBufferSame(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst);
    static void CopyBufferSame(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst);
    // Only when the source is smaller in at least one direction: the
    // destination becomes width x height, zero-filled, with the source at
    // (x, y).
    static void CopyBufferBig(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int x, int y, int nWidth,
                              int nHeight);
    static void CopyBufferBig(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int x, int y, int nWidth,
                              int nHeight);
    // Only when width x height is smaller in at least one direction: the
    // destination becomes the source's region from (x, y).
    static void CopyBufferSmall(const CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int x, int y, int nWidth,
                                int nHeight);
    static void CopyBufferSmall(const CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int x, int y, int nWidth,
                                int nHeight);

    // The blur and noise weights for n = 2r + 1 entries: 1, 3, 6, 10, ...
    // up to the centre (r + 1)(r + 2) / 2, mirrored; running sums when
    // nCumulative is set. nTotal gets the sum.
    static std::vector<int64_t> CalcWeight(int n, int64_t& nTotal, int nCumulative);
    // One draw of the noise: an index into the running sums, minus the
    // offset; 0 when the draw falls past them.
    static int GetRandValue(CMsvcRand& rand, const int64_t* pSums, int nCount, int nOffset, int64_t nTotal);

    // The map value of a pixel without one; no real value can take it.
    static constexpr int32_t NoValue = INT32_MAX;
    // Amounts come from stored filter records. Beyond this no picture the
    // system makes is large enough for them to mean anything, while their
    // tables and margins would overflow; such amounts count as 0, as
    // negative ones do.
    static constexpr int MaxAmount = kw::limits::kFilterAmountMax;
    static int SpreadAmount(int n) { return (n < 0 || n > MaxAmount) ? 0 : n; }

    int32_t m_nKind[StageCount];
    int32_t m_nParam[StageCount][5];
    // Stored, copied, compared and archived; no stage uses them.
    double m_dValue[StageCount][5];
    // 0xAARRGGBB: the light colour, then the shadow colour.
    DWORD m_dwColor[StageCount][2];

private:
    // The margins of the blur and noise stages, negative amounts as 0.
    void Margins(LONG& nX, LONG& nY) const;
};
