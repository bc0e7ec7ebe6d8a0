#pragma once
// The blur stage by running sums (KWDrawFilterRunning.cpp): the same bytes
// as the weighted sums of the defined form, at a cost per pixel that does
// not grow with the radii. The blur of the draw filter takes it for large
// radii.

#include <cstddef>

#include "platform/WinTypes.h"

namespace kw_blur_running {

// H rows of W coverage bytes, nStride apart; radii a (horizontal) and b
// (vertical) from 0 up to the filter's largest amount.
void BlurGray(BYTE* p, size_t nStride, int W, int H, int a, int b);
// H rows of W pixels, nStride pixels apart.
void BlurColor(DWORD* p, size_t nStride, int W, int H, int a, int b);
// The same, right only inside the rectangle [l, r) x [t, bt) of the
// picture, which the caller alone reads: the work outside it is left out,
// and what lies there afterwards is no pixel of the blur.
void BlurColorIn(DWORD* p, size_t nStride, int W, int H, int a, int b, int l, int t, int r, int bt);

// The vector kernels (KWDrawFilterBlur.cpp, built for every target). One
// step of the running sums over n columns: pAcc holds the planes' a, then
// b, then y, n values each (one plane for coverage, five for pixels);
// rows as the blur reads them.
// The sums in double, or in float where they stay within its exact
// integers.
void StepGray(double* pAcc, size_t n, const BYTE* pNew, const BYTE* p2, const BYTE* p1, const BYTE* pOld, double c);
void StepColor(double* pAcc, size_t n, const DWORD* pNew, const DWORD* p2, const DWORD* p1, const DWORD* pOld,
               double c);
void StepGray(float* pAcc, size_t n, const BYTE* pNew, const BYTE* p2, const BYTE* p1, const BYTE* pOld, float c);
void StepColor(float* pAcc, size_t n, const DWORD* pNew, const DWORD* p2, const DWORD* p1, const DWORD* pOld, float c);
// A row from its summed planes (pixels: the five planes n apart) and the
// kernel's total weight, rounded as the blur rounds.
void StoreGray(BYTE* pOut, const double* pSums, double total, size_t n);
void StoreColor(DWORD* pOut, const double* pSums, double total, size_t n);
void StoreGray(BYTE* pOut, const float* pSums, float total, size_t n);
void StoreColor(DWORD* pOut, const float* pSums, float total, size_t n);
// The float running sums of whole vectors of columns (of nCols), each
// strip of one vector down all H rows in place, rows nStride pixels apart,
// radius r and total weight total; pRing holds min(r + 2, H) rows of
// ColumnsColorLanes() pixels. Only rows [nFrom, nTo) are written. Returns
// the columns done, the first ones; the rest are the caller's.
size_t ColumnsColor(DWORD* p, size_t nStride, size_t nCols, int H, int r, float total, DWORD* pRing, int nFrom,
                    int nTo);
size_t ColumnsColorLanes();
// The same for coverage bytes, pRing of min(r + 2, H) rows of
// ColumnsColorLanes() bytes.
size_t ColumnsGray(BYTE* p, size_t nStride, size_t nCols, int H, int r, float total, BYTE* pRing, int nFrom, int nTo);
// The picture turned on its side: column x of the H x W source, rows
// nSrcStride apart, becomes row x of the destination, rows nDstStride
// apart.
void Transpose(const BYTE* pSrc, size_t nSrcStride, int W, int H, BYTE* pDst, size_t nDstStride);
void Transpose(const DWORD* pSrc, size_t nSrcStride, int W, int H, DWORD* pDst, size_t nDstStride);

} // namespace kw_blur_running
