#pragma once
// The per-pixel rules of the slide blends (types 10 to 14) over one row of
// the area: pA and pB the pictures' pixels at the same places, pDst the
// target's; t the progress, 0 to 1. Every channel is computed in single
// precision and rounded to the nearest integer; the vector path of types 13
// and 14 does the same operations in the same order, so both give the
// same bits.

#include <cstdint>

void SlideBlendRow(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst, int32_t nWidth);

namespace kw_slide {
// The paths by name, for tests and benchmarks.
void SlideBlendRowScalar(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst,
                         int32_t nWidth);
void SlideBlendRowVector(int32_t nType, float t, const uint32_t* pA, const uint32_t* pB, uint32_t* pDst,
                         int32_t nWidth);
// Off: every row takes the scalar path.
void SetVectorBlend(bool bOn);
} // namespace kw_slide
