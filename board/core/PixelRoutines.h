#pragma once
// The two per-frame pixel operations of slides and scrolls: a region's key
// multiplied by a key mask, and rows blended with their right neighbours
// by a fraction (a scroll's sub-pixel step). Pixels are 32-bit BGRA with
// the key in the top byte; rows follow each other at 4 x width bytes.
//
// Each row routine has two paths with rules of their own: a vector path
// (four pixels a step, single precision, rounded to even) and a scalar
// path (integer arithmetic, truncated). The call that finds the processor
// level still unknown detects it and takes the scalar path; later calls
// take the vector path at level 4 (SSE3) or above. The vector paths set
// flush-to-zero and denormals-are-zero on the calling thread and leave
// them so.

#include <cstdint>

#include "platform/WinTypes.h"

// The processor's SIMD level (6 SSE4.2, 5 SSE4.1, 4 SSE3, 3 SSE2, 2 SSE,
// 1 MMX, 0 none or not an x86 processor), detected and stored.
int DetectSimdLevel();

bool ApplyKeyMask(BYTE* pDst, LONG nDstWidth, LONG nDstHeight, const BYTE* pMask, LONG nMaskWidth, LONG nMaskHeight,
                  LONG x, LONG y, LONG nUnused1, LONG nUnused2, LONG nWidth, LONG nHeight);
void MultiplyKeyRow(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes);

// Selector 0: the even rows of the buffer within the region, 1: the odd
// rows, 2: every row.
bool BlendFieldRows(int nSelector, BYTE* pPixels, LONG nBufferWidth, LONG nBufferHeight, LONG x, LONG y, LONG nWidth,
                    LONG nHeight, float fFraction);
void BlendRowWithNext(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction);

namespace kw_pixels {
// The paths by name, for tests and benchmarks.
void MultiplyKeyRowScalar(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes);
void MultiplyKeyRowVector(BYTE* pDst, const BYTE* pColour, const BYTE* pMask, LONG nBytes);
void BlendRowWithNextScalar(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction);
void BlendRowWithNextVector(BYTE* pDst, const BYTE* pSrc, LONG nBytes, float fFraction);
// Forgets the detected level, so that the next row call detects again
// (tests of the first call).
void ForgetSimdLevel();
// Whether the vector paths exist in this build (x86-64).
bool HasVectorPath();
} // namespace kw_pixels
